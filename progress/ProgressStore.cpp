#include "progress/ProgressStore.h"

#include "data/Database.h"
#include "data/ReadWriteConnection.h"
#include "exam/Rules.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace progress {
namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Embedded attachments check no password; the file's owner is the user named here.
const QString kUser = QStringLiteral("SYSDBA");

// Class results not yet taken by the class results database, in the order they were queued
// (poz). Texts are UTF-8 bytes, as the class database keeps them, in columns of the same sizes,
// so a result the class database could not hold is refused here already.
const char* const kOutboxTable =
    "CREATE TABLE wyniki_do_wyslania (poz BIGINT NOT NULL PRIMARY KEY,"
    " wynik_id CHAR(32) CHARACTER SET NONE NOT NULL UNIQUE, uczen_id INTEGER,"
    " klasa VARCHAR(40) CHARACTER SET NONE NOT NULL, uczen VARCHAR(200) CHARACTER SET NONE NOT NULL,"
    " karta SMALLINT NOT NULL, kiedy TIMESTAMP NOT NULL, pytania SMALLINT NOT NULL, bledy SMALLINT NOT NULL,"
    " dopuszczalne SMALLINT NOT NULL, zaliczony SMALLINT NOT NULL,"
    " odpowiedzi VARCHAR(1000) CHARACTER SET NONE NOT NULL, wersja VARCHAR(20) CHARACTER SET NONE NOT NULL,"
    " komputer VARCHAR(100) CHARACTER SET NONE NOT NULL, w_kolejce TIMESTAMP NOT NULL, poczatek TIMESTAMP)";

// Who sat each exam, when the school keeps class results (the chooser asked before the exam): a
// table of its own beside the exams, so a store made before it reads as it always did and gets
// the table with its first exam that names someone. Texts are UTF-8 bytes, cut to fit.
const char* const kTakersTable =
    "CREATE TABLE egzaminy_uczniowie (egz_id BIGINT NOT NULL PRIMARY KEY,"
    " klasa VARCHAR(100) CHARACTER SET NONE NOT NULL, uczen VARCHAR(400) CHARACTER SET NONE NOT NULL,"
    " uczen_id INTEGER)";
constexpr int kTakerClassBytes = 100;
constexpr int kTakerNameBytes = 400;

const char* const kSchema[] = {
    "CREATE SEQUENCE postepy_seq",
    "CREATE TABLE egzaminy (egz_id BIGINT NOT NULL PRIMARY KEY, kiedy TIMESTAMP NOT NULL,"
    " karta SMALLINT NOT NULL, liczba_pytan SMALLINT NOT NULL, bledy SMALLINT NOT NULL,"
    " zaliczony SMALLINT NOT NULL, dozwolone_bledy SMALLINT NOT NULL)",
    // egz_id is null for a check made while learning.
    "CREATE TABLE odpowiedzi (odp_id BIGINT NOT NULL PRIMARY KEY, egz_id BIGINT, nr SMALLINT,"
    " karta SMALLINT NOT NULL, pyt_id INTEGER NOT NULL, udzielona VARCHAR(8) CHARACTER SET NONE,"
    " prawidlowa VARCHAR(8) CHARACTER SET NONE, dobrze SMALLINT NOT NULL, kiedy TIMESTAMP NOT NULL)",
    "CREATE INDEX odpowiedzi_karta_pyt ON odpowiedzi (karta, pyt_id)",
    "CREATE INDEX odpowiedzi_egz ON odpowiedzi (egz_id)",
    kOutboxTable,
    kTakersTable,
};

QDateTime parseTime(const QString& text)
{
    return QDateTime::fromString(text.left(19), kTimeFormat);
}

// How long a call waits for another copy's call on the same store to end.
constexpr int kLockWaitSeconds = 10;

// The OS lock of one call: an exclusive flock on "<store>.lock". The engine holds a shared
// flock on the database file itself while it has it open, so the lock cannot be on that file.
class StoreLock {
public:
    explicit StoreLock(const QString& storePath) : path_(storePath + QStringLiteral(".lock"))
    {
        const QByteArray name = QFile::encodeName(path_);
        fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
            fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC);  // one made before, in a folder now read-only
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        const QDeadlineTimer deadline(kLockWaitSeconds * 1000);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK) {
                const int error = errno;
                ::close(fd_);
                fd_ = -1;
                throw db::Error(QStringLiteral("Nie można zablokować pliku %1: %2").arg(path_, qt_error_string(error)));
            }
            if (deadline.hasExpired()) {
                ::close(fd_);
                fd_ = -1;
                throw db::Error(QStringLiteral("Plik postępów %1 jest zajęty przez inną kopię programu (czekano %2 s).")
                                    .arg(storePath)
                                    .arg(kLockWaitSeconds));
            }
            QThread::msleep(20);
        }
    }
    ~StoreLock()
    {
        if (fd_ >= 0)
            ::close(fd_);  // releases the lock
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool held() const { return fd_ >= 0; }
    void throwIfNotHeld() const
    {
        if (!held())
            throw db::Error(QStringLiteral("Nie można utworzyć pliku %1: %2").arg(path_, qt_error_string(error_)));
    }

private:
    QString path_;
    int fd_ = -1;
    int error_ = 0;
};

// False when the file exists but cannot be opened for writing (permissions, read-only media,
// the immutable attribute): the engine attaches only to files it can write.
bool writable(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno != EACCES && errno != EROFS && errno != EPERM;
}

// The engine's words for a file that is not, or no longer, a whole database. Any other error
// (a full disk, no permission, a busy file) leaves the file where it is.
bool looksBroken(const QString& engineText)
{
    for (const char* words : {"is not a valid database", "File size is less than expected",
                              "database file appears corrupt", "internal Firebird consistency check"})
        if (engineText.contains(QLatin1String(words), Qt::CaseInsensitive))
            return true;
    return false;
}

const char* const kSetAsideMessage =
    "Plik postępów był uszkodzony. Odłożono go bez zmian jako\n%1\n"
    "i zaczęto nową historię egzaminów; dotychczasowej program nie pokaże.\n\nPowód: %2";

template <class F>
auto readFile(const QString& file, F&& work) -> decltype(work(std::declval<db::Database&>()))
{
    db::Database database(db::ConnectionSettings{file, kUser, QString(), QString()});
    return work(database);
}

}  // namespace

Store::Store(QString path) : path_(std::move(path)) {}

Store::~Store() = default;

void Store::prepareFolder()
{
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder))
        throw db::Error(QStringLiteral("Nie można utworzyć folderu %1").arg(folder));
}

// Every copy builds the file under the lock, so with the lock held any build file is one that
// a killed copy left behind.
void Store::removeUnfinished()
{
    if (tidied_)
        return;
    tidied_ = true;
    const QFileInfo info(path_);
    const QRegularExpression unfinished(u'^' + QRegularExpression::escape(info.fileName())
                                        + QStringLiteral("\\.[0-9]+\\.nowy$"));
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (unfinished.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
}

// The file is built under a name of its own and moved into place only when complete, so a
// copy killed meanwhile never leaves half a database under the store's name.
void Store::ensureFile()
{
    if (QFileInfo::exists(path_))
        return;
    const QString building = path_ + QStringLiteral(".%1.nowy").arg(QCoreApplication::applicationPid());
    QFile::remove(building);
    try {
        db::ReadWriteConnection w(building, db::ReadWriteConnection::Mode::CreateDurable);
        for (const char* statement : kSchema)
            w.execute(QString::fromLatin1(statement));
        w.finish(false);
    } catch (...) {
        QFile::remove(building);
        throw;
    }
    if (!QFile::rename(building, path_)) {
        QFile::remove(building);
        throw db::Error(QStringLiteral("Nie można utworzyć pliku %1").arg(path_));
    }
}

// Moves the broken file to a dated name beside it, never over another file, and says so.
void Store::setAside(const QString& reason)
{
    const QFileInfo info(path_);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString aside;
    for (int n = 1;; ++n) {
        aside = info.absoluteDir().filePath(
            QStringLiteral("%1-uszkodzony-%2%3.%4")
                .arg(info.completeBaseName(), stamp, n == 1 ? QString() : QStringLiteral("-%1").arg(n), info.suffix()));
        if (!QFileInfo::exists(aside))
            break;
    }
    if (std::rename(QFile::encodeName(path_).constData(), QFile::encodeName(aside).constData()) != 0)
        throw db::Error(QStringLiteral("%1\nNie można odłożyć uszkodzonego pliku %2: %3")
                            .arg(reason, path_, qt_error_string(errno)));
    if (notice_)
        notice_(QString::fromUtf8(kSetAsideMessage).arg(aside, reason));
}

template <class F>
auto Store::onFreshStoreIfBroken(F&& work) -> decltype(work())
{
    try {
        return work();
    } catch (const db::Error& e) {
        if (!looksBroken(e.text()))
            throw;
        setAside(e.text());
    }
    return work();
}

template <class F>
auto Store::write(F&& work) -> decltype(work(std::declval<db::ReadWriteConnection&>()))
{
    prepareFolder();
    const StoreLock lock(path_);
    lock.throwIfNotHeld();
    removeUnfinished();
    return onFreshStoreIfBroken([&] {
        ensureFile();
        readOnly_ = !writable(path_);
        if (readOnly_)
            throw db::Error(QStringLiteral("Plik jest tylko do odczytu."));
        db::ReadWriteConnection w(path_, db::ReadWriteConnection::Mode::Open);
        return work(w);
    });
}

template <class F>
auto Store::read(F&& work) -> decltype(work(std::declval<db::Database&>()))
{
    prepareFolder();
    const StoreLock lock(path_);
    readOnly_ = QFileInfo::exists(path_) && !writable(path_);
    if (readOnly_) {
        // Nobody can change the file, so it is copied with or without the lock, and the copy
        // is read.
        const QTemporaryDir copyFolder;
        const QString copy = copyFolder.filePath(QStringLiteral("postepy.fdb"));
        if (!copyFolder.isValid() || !QFile::copy(path_, copy)
            || !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner))
            throw db::Error(QStringLiteral("Nie można odczytać pliku %1").arg(path_));
        return readFile(copy, work);
    }
    lock.throwIfNotHeld();
    removeUnfinished();
    return onFreshStoreIfBroken([&] {
        ensureFile();
        return readFile(path_, work);
    });
}

namespace {

const char* const kTakersExist = "select count(*) from rdb$relations where rdb$relation_name = 'EGZAMINY_UCZNIOWIE'";

// The longest start of the text whose UTF-8 takes at most `bytes`, cut between letters.
QByteArray utf8Within(const QString& text, int bytes)
{
    QByteArray out = text.toUtf8();
    if (out.size() <= bytes)
        return out;
    qsizetype end = bytes;
    while (end > 0 && (uchar(out[end]) & 0xC0) == 0x80)
        --end;
    out.truncate(end);
    return out;
}

}  // namespace

void Store::recordExam(const ExamRecord& record)
{
    write([&](db::ReadWriteConnection& w) {
        const bool named = !record.pupilName.isEmpty();
        if (named && w.selectInteger(QString::fromLatin1(kTakersExist)) == 0) {
            w.execute(QString::fromLatin1(kTakersTable));
            w.commit();  // a table is there for statements once its definition is committed
        }
        const qint64 id = w.selectInteger(QStringLiteral("select next value for postepy_seq from rdb$database"));
        const db::Value when = db::Value::text(record.when.toString(kTimeFormat));
        w.execute(QStringLiteral("insert into egzaminy (egz_id, kiedy, karta, liczba_pytan, bledy, zaliczony,"
                                 " dozwolone_bledy) values (?, ?, ?, ?, ?, ?, ?)"),
                  {db::Value::integer(id), when, db::Value::integer(exam::cardNumber(record.card)),
                   db::Value::integer(record.questions), db::Value::integer(record.errors),
                   db::Value::integer(record.passed ? 1 : 0), db::Value::integer(record.allowedErrors)});
        for (const ExamAnswer& a : record.answers)
            w.execute(
                QStringLiteral("insert into odpowiedzi (odp_id, egz_id, nr, karta, pyt_id, udzielona, prawidlowa,"
                               " dobrze, kiedy) values (next value for postepy_seq, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {db::Value::integer(id), db::Value::integer(a.position),
                 db::Value::integer(exam::cardNumber(record.card)), db::Value::integer(a.pytId),
                 db::Value::text(a.given), db::Value::text(a.correct), db::Value::integer(a.right ? 1 : 0), when});
        if (named)
            w.execute(
                QStringLiteral("insert into egzaminy_uczniowie (egz_id, klasa, uczen, uczen_id) values (?, ?, ?, ?)"),
                {db::Value::integer(id), db::Value::rawText(utf8Within(record.className, kTakerClassBytes)),
                 db::Value::rawText(utf8Within(record.pupilName, kTakerNameBytes)),
                 record.pupilId > 0 ? db::Value::integer(record.pupilId) : db::Value::null()});
        w.commit();
    });
}

void Store::recordCheck(const CheckRecord& check)
{
    write([&](db::ReadWriteConnection& w) {
        w.execute(QStringLiteral("insert into odpowiedzi (odp_id, egz_id, nr, karta, pyt_id, udzielona, prawidlowa,"
                                 " dobrze, kiedy) values (next value for postepy_seq, null, null, ?, ?, ?, ?, ?, ?)"),
                  {db::Value::integer(exam::cardNumber(check.card)), db::Value::integer(check.pytId),
                   db::Value::text(check.given), db::Value::text(check.correct),
                   db::Value::integer(check.right ? 1 : 0), db::Value::text(check.when.toString(kTimeFormat))});
        w.commit();
    });
}

void Store::clear()
{
    write([&](db::ReadWriteConnection& w) {
        w.execute(QStringLiteral("delete from odpowiedzi"));
        w.execute(QStringLiteral("delete from egzaminy"));
        if (w.selectInteger(QString::fromLatin1(kTakersExist)) > 0)
            w.execute(QStringLiteral("delete from egzaminy_uczniowie"));
        w.commit();
    });
}

namespace {

const char* const kOutboxExists = "select count(*) from rdb$relations where rdb$relation_name = 'WYNIKI_DO_WYSLANIA'";
const char* const kStartExists =
    "select count(*) from rdb$relation_fields"
    " where rdb$relation_name = 'WYNIKI_DO_WYSLANIA' and rdb$field_name = 'POCZATEK'";

// Stores made before the list of class results lack its table; lists made before results
// carried their start lack that column.
void ensureOutbox(db::ReadWriteConnection& w)
{
    if (w.selectInteger(QString::fromLatin1(kOutboxExists)) == 0) {
        w.execute(QString::fromLatin1(kOutboxTable));
        w.commit();  // a table is there for statements once its definition is committed
    } else if (w.selectInteger(QString::fromLatin1(kStartExists)) == 0) {
        w.execute(QStringLiteral("alter table wyniki_do_wyslania add poczatek timestamp"));
        w.commit();
    }
}

db::Value utf8(const QString& s)
{
    return db::Value::rawText(s.toUtf8());
}

QString utf8Text(const db::Query& q, const QString& column)
{
    return QString::fromUtf8(q.asBytes(column));
}

}  // namespace

void Store::queueResult(const ClassResult& r)
{
    write([&](db::ReadWriteConnection& w) {
        ensureOutbox(w);
        w.execute(QStringLiteral(
                      "insert into wyniki_do_wyslania (poz, wynik_id, uczen_id, klasa, uczen, karta, kiedy,"
                      " pytania, bledy, dopuszczalne, zaliczony, odpowiedzi, wersja, komputer, w_kolejce,"
                      " poczatek) values (next value for postepy_seq, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {utf8(r.id), r.pupilId > 0 ? db::Value::integer(r.pupilId) : db::Value::null(), utf8(r.className),
                   utf8(r.pupilName), db::Value::integer(exam::cardNumber(r.card)),
                   db::Value::text(r.when.toString(kTimeFormat)), db::Value::integer(r.questions),
                   db::Value::integer(r.errors), db::Value::integer(r.allowedErrors),
                   db::Value::integer(r.passed ? 1 : 0), utf8(r.answers), utf8(r.version), utf8(r.computer),
                   db::Value::text(QDateTime::currentDateTime().toString(kTimeFormat)),
                   r.started.isValid() ? db::Value::text(r.started.toString(kTimeFormat)) : db::Value::null()});
        w.commit();
    });
}

std::vector<QueuedResult> Store::waitingResults()
{
    return read([&](db::Database& r) {
        std::vector<QueuedResult> out;
        {
            db::Query exists(r);
            exists.setSql({QString::fromLatin1(kOutboxExists)});
            exists.open();
            if (exists.asInteger(QStringLiteral("count")) == 0)
                return out;
        }
        bool withStart = false;
        {
            db::Query column(r);
            column.setSql({QString::fromLatin1(kStartExists)});
            column.open();
            withStart = column.asInteger(QStringLiteral("count")) > 0;
        }
        db::Query q(r);
        q.setSql(
            {QStringLiteral("select wynik_id, uczen_id, klasa, uczen, karta, cast(kiedy as varchar(24)) as kiedy,"),
             QStringLiteral("pytania, bledy, dopuszczalne, zaliczony, odpowiedzi, wersja, komputer,"),
             QStringLiteral("cast(w_kolejce as varchar(24)) as w_kolejce, %1 as poczatek from wyniki_do_wyslania")
                 .arg(withStart ? QStringLiteral("cast(poczatek as varchar(24))")
                                : QStringLiteral("cast(null as varchar(24))")),
             QStringLiteral("order by poz")});
        q.open();
        for (int row = 1; row <= q.rowCount(); ++row) {
            q.moveTo(row);
            QueuedResult w;
            ClassResult& c = w.result;
            c.id = utf8Text(q, QStringLiteral("wynik_id")).trimmed();
            c.pupilId = q.asInteger(QStringLiteral("uczen_id"));
            c.className = utf8Text(q, QStringLiteral("klasa"));
            c.pupilName = utf8Text(q, QStringLiteral("uczen"));
            c.card = exam::cardFromNumber(q.asInteger(QStringLiteral("karta")));
            c.when = parseTime(q.asString(QStringLiteral("kiedy")));
            c.started = parseTime(q.asString(QStringLiteral("poczatek")));
            c.questions = q.asInteger(QStringLiteral("pytania"));
            c.errors = q.asInteger(QStringLiteral("bledy"));
            c.allowedErrors = q.asInteger(QStringLiteral("dopuszczalne"));
            c.passed = q.asInteger(QStringLiteral("zaliczony")) != 0;
            c.answers = utf8Text(q, QStringLiteral("odpowiedzi"));
            c.version = utf8Text(q, QStringLiteral("wersja"));
            c.computer = utf8Text(q, QStringLiteral("komputer"));
            w.queued = parseTime(q.asString(QStringLiteral("w_kolejce")));
            out.push_back(std::move(w));
        }
        return out;
    });
}

void Store::markSent(const QString& resultId)
{
    write([&](db::ReadWriteConnection& w) {
        ensureOutbox(w);
        w.execute(QStringLiteral("delete from wyniki_do_wyslania where wynik_id = ?"), {utf8(resultId)});
        w.commit();
    });
}

std::vector<ExamRecord> Store::exams(int limit)
{
    return read([&](db::Database& r) {
        db::Query q(r);
        q.setSql({QStringLiteral("select %1 egz_id, cast(kiedy as varchar(24)) as kiedy, karta, liczba_pytan, bledy,")
                      .arg(limit > 0 ? QStringLiteral("first %1").arg(limit) : QString()),
                  QStringLiteral("zaliczony, dozwolone_bledy from egzaminy order by egz_id desc")});
        q.open();
        std::vector<ExamRecord> out;
        std::map<qint64, size_t> index;
        for (int r = 1; r <= q.rowCount(); ++r) {
            q.moveTo(r);
            ExamRecord e;
            e.id = q.asInteger(QStringLiteral("egz_id"));
            e.when = parseTime(q.asString(QStringLiteral("kiedy")));
            e.card = exam::cardFromNumber(q.asInteger(QStringLiteral("karta")));
            e.questions = q.asInteger(QStringLiteral("liczba_pytan"));
            e.errors = q.asInteger(QStringLiteral("bledy"));
            e.passed = q.asInteger(QStringLiteral("zaliczony")) != 0;
            e.allowedErrors = q.asInteger(QStringLiteral("dozwolone_bledy"));
            index[e.id] = out.size();
            out.push_back(std::move(e));
        }
        if (out.empty())
            return out;
        db::Query a(r);
        a.setSql({QStringLiteral("select egz_id, nr, pyt_id, udzielona, prawidlowa, dobrze from odpowiedzi"),
                  QStringLiteral("where egz_id >= :od order by egz_id, nr")});
        a.setParam(QStringLiteral("od"), int(out.back().id));
        a.open();
        for (int r = 1; r <= a.rowCount(); ++r) {
            a.moveTo(r);
            auto it = index.find(a.asInteger(QStringLiteral("egz_id")));
            if (it == index.end())
                continue;
            ExamAnswer ans;
            ans.position = a.asInteger(QStringLiteral("nr"));
            ans.pytId = a.asInteger(QStringLiteral("pyt_id"));
            ans.given = a.asString(QStringLiteral("udzielona"));
            ans.correct = a.asString(QStringLiteral("prawidlowa"));
            ans.right = a.asInteger(QStringLiteral("dobrze")) != 0;
            out[it->second].answers.push_back(ans);
        }
        {
            db::Query exists(r);
            exists.setSql({QString::fromLatin1(kTakersExist)});
            exists.open();
            if (exists.asInteger(QStringLiteral("count")) == 0)
                return out;  // a store from before anyone was named
        }
        db::Query t(r);
        t.setSql({QStringLiteral("select egz_id, klasa, uczen, uczen_id from egzaminy_uczniowie where egz_id >= :od")});
        t.setParam(QStringLiteral("od"), int(out.back().id));
        t.open();
        for (int r = 1; r <= t.rowCount(); ++r) {
            t.moveTo(r);
            auto it = index.find(t.asInteger(QStringLiteral("egz_id")));
            if (it == index.end())
                continue;
            ExamRecord& e = out[it->second];
            e.className = utf8Text(t, QStringLiteral("klasa"));
            e.pupilName = utf8Text(t, QStringLiteral("uczen"));
            e.pupilId = t.asInteger(QStringLiteral("uczen_id"));
        }
        return out;
    });
}

std::vector<AnswerEvent> Store::answers()
{
    return read([&](db::Database& r) {
        db::Query q(r);
        q.setSql({QStringLiteral("select odp_id, karta, pyt_id, dobrze from odpowiedzi order by odp_id")});
        q.open();
        std::vector<AnswerEvent> out;
        out.reserve(size_t(q.rowCount()));
        for (int r = 1; r <= q.rowCount(); ++r) {
            q.moveTo(r);
            out.push_back({q.asInteger(QStringLiteral("odp_id")),
                           exam::cardFromNumber(q.asInteger(QStringLiteral("karta"))),
                           q.asInteger(QStringLiteral("pyt_id")), q.asInteger(QStringLiteral("dobrze")) != 0});
        }
        return out;
    });
}

std::vector<int> Store::mistakes(exam::Card card)
{
    return read([&](db::Database& r) {
        db::Query q(r);
        q.setSql({QStringLiteral("select o.pyt_id from odpowiedzi o where o.karta = :karta and o.dobrze = 0"),
                  QStringLiteral("and o.odp_id = (select max(p.odp_id) from odpowiedzi p"),
                  QStringLiteral("where p.karta = :karta and p.pyt_id = o.pyt_id) order by o.pyt_id")});
        q.setParam(QStringLiteral("karta"), exam::cardNumber(card));
        q.open();
        std::vector<int> out;
        for (int r = 1; r <= q.rowCount(); ++r) {
            q.moveTo(r);
            out.push_back(q.asInteger(QStringLiteral("pyt_id")));
        }
        return out;
    });
}

// ---------------------------------------------------------------------------------------------

QString defaultPath()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Trasolin/postepy.fdb");
}

}  // namespace progress
