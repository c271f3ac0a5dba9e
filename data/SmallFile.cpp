#include "data/SmallFile.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {
namespace {

SmallFile failed(int error)
{
    SmallFile out;
    out.outcome = SmallFile::Outcome::Failed;
    out.error = error;
    return out;
}

// Nothing when a regular file of at most the cap; otherwise why not.
bool unusable(const struct stat& st, qint64 cap, SmallFile& out)
{
    out.size = qint64(st.st_size);
    if (!S_ISREG(st.st_mode))
        out.outcome = SmallFile::Outcome::NotRegular;
    else if (out.size > cap)
        out.outcome = SmallFile::Outcome::TooBig;
    else
        return false;
    return true;
}

// Reads up to `max` bytes; 0 or the error.
int readAtMost(int fd, qint64 max, QByteArray& out)
{
    out.resize(max);
    qint64 got = 0;
    while (got < max) {
        const ssize_t n = ::read(fd, out.data() + got, size_t(max - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            out.clear();
            return errno;
        }
        if (n == 0)
            break;
        got += n;
    }
    out.truncate(got);
    return 0;
}

}  // namespace

SmallFile readSmallFile(const QString& path, qint64 cap)
{
    const QByteArray name = QFile::encodeName(path);
    SmallFile out;
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return errno == ENOENT ? out : failed(errno);
    if (unusable(st, cap, out))
        return out;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    // Checked again on what was opened, in case the path changed meanwhile; one byte past the
    // cap shows a file that grew past it.
    int error = 0;
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (!unusable(st, cap, out)) {
        error = readAtMost(fd, cap + 1, out.bytes);
        st.st_size = off_t(out.bytes.size());
        if (!error && !unusable(st, cap, out))
            out.outcome = SmallFile::Outcome::Read;
    }
    ::close(fd);
    if (error)
        return failed(error);
    if (out.outcome != SmallFile::Outcome::Read)
        out.bytes.clear();
    return out;
}

}  // namespace db
