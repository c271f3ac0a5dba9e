#include "data/AttachWatch.h"

#include "data/Database.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <sys/socket.h>
#include <unistd.h>

namespace db {
namespace {

struct OpenSocket {
    int fd;
    ino_t inode;
};

// The process's sockets, from /proc/self/fd (a link reads "socket:[inode]").
std::vector<OpenSocket> openSockets()
{
    std::vector<OpenSocket> out;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return out;
    while (const dirent* entry = ::readdir(dir)) {
        char path[300];
        char link[64];
        std::snprintf(path, sizeof path, "/proc/self/fd/%s", entry->d_name);
        const ssize_t n = ::readlink(path, link, sizeof link - 1);
        if (n <= 0)
            continue;
        link[n] = '\0';
        if (std::strncmp(link, "socket:[", 8) == 0)
            out.push_back({std::atoi(entry->d_name), ino_t(std::strtoull(link + 8, nullptr, 10))});
    }
    ::closedir(dir);
    return out;
}

bool networkSocket(int fd)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0
           && (address.ss_family == AF_INET || address.ss_family == AF_INET6);
}

// How soon a quit is noticed during an attach.
constexpr auto kPoll = std::chrono::milliseconds(50);

}  // namespace

AttachWatch::AttachWatch(bool server)
{
    if (!server)
        return;
    for (const OpenSocket& s : openSockets())
        before_.insert(s.inode);
    thread_ = std::thread([this] { run(); });
}

AttachWatch::~AttachWatch()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

// Once a quit is asked for, every network socket opened meanwhile is shut (another attach of
// the same moment loses its socket too: it is given up all the same), and again for any the
// attach opens next, until it returns.
void AttachWatch::run()
{
    std::unique_lock lock(mutex_);
    while (!done_) {
        if (serverCallsAreAbandoned())
            for (const OpenSocket& s : openSockets())
                if (!before_.count(s.inode) && networkSocket(s.fd))
                    ::shutdown(s.fd, SHUT_RDWR);
        wake_.wait_for(lock, kPoll);
    }
}

}  // namespace db
