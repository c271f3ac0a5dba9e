#include "data/Connection.h"

#include "data/AttachWatch.h"

#include "data/FbEngine.h"
#include "data/FbHandle.h"
#include "data/FbStatus.h"

#include <firebird/Interface.h>

#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <utility>

using namespace Firebird;

namespace db {

bool isServerLocation(const QString& location)
{
    for (const char* scheme : {"inet://", "inet4://", "inet6://"})
        if (location.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    const qsizetype colon = location.indexOf(u':');
    if (colon <= 1)
        return false;                           // no host, or a drive letter
    const QString host = location.left(colon);  // "host" or "host/port"
    return !host.startsWith(u'/') && !host.startsWith(u'.') && host.count(u'/') <= 1;
}

Error::Error(const QString& text, QString explanation)
    : std::runtime_error(text.toStdString()), text_(text), explanation_(std::move(explanation))
{
}

namespace {

std::atomic<bool> serverCallsAbandoned{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

bool hasCode(IStatus* status, std::initializer_list<ISC_STATUS> codes)
{
    const intptr_t* v = status->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t type = *v++;
        if (type == isc_arg_gds) {
            for (ISC_STATUS c : codes)
                if (*v == c)
                    return true;
            ++v;
        } else if (type == isc_arg_cstring) {
            v += 2;
        } else {
            ++v;
        }
    }
    return false;
}

const std::initializer_list<ISC_STATUS> kNetworkCodes = {
    isc_network_error,  isc_net_read_err,   isc_net_write_err,      isc_net_connect_err, isc_net_connect_listen_err,
    isc_net_lookup_err, isc_connect_reject, isc_lost_db_connection, isc_conn_lost};

// The lines of an explained connection name the database its server serves.
QString named(const QString& what)
{
    return what.isEmpty() ? QStringLiteral("bazy pytań") : what;
}

QString serverUnreachable(const QString& what)
{
    return QStringLiteral("Serwer %1 jest nieosiągalny – sprawdź połączenie z siecią albo powiadom nauczyciela.")
        .arg(named(what));
}

QString serverLost(const QString& what)
{
    return QStringLiteral(
               "Połączenie z serwerem %1 zostało przerwane – spróbuj ponownie, a jeśli to się powtarza, powiadom "
               "nauczyciela.")
        .arg(named(what));
}

QString serverNoAnswer(const QString& what)
{
    return QStringLiteral("Serwer %1 nie odpowiada – spróbuj ponownie za chwilę albo powiadom nauczyciela.")
        .arg(named(what));
}

// What a failed attach means, in one line a pupil understands. For a file the file itself is
// looked at: the engine says "No such file or directory" of /dev/zero.
QString openFailureExplanation(const QString& location, const QString& what, bool server, IStatus* status)
{
    if (server) {
        if (hasCode(status, kNetworkCodes))
            return serverUnreachable(what);
        if (hasCode(status, {isc_login}))
            return QStringLiteral("Serwer %1 nie przyjął nazwy użytkownika lub hasła – powiadom nauczyciela.")
                .arg(named(what));
        return QStringLiteral("Serwer %1 nie może otworzyć bazy – powiadom nauczyciela.").arg(named(what));
    }
    const QFileInfo file(location);
    if (!file.exists())
        return QStringLiteral("Nie ma pliku bazy danych „%1”.").arg(location);
    if (file.isDir())
        return QStringLiteral("„%1” to folder, a nie plik bazy danych.").arg(location);
    if (!file.isFile())
        return QStringLiteral("„%1” nie jest plikiem bazy danych.").arg(location);
    if (!file.isReadable())
        return QStringLiteral("Brak uprawnień do odczytu pliku bazy danych „%1”.").arg(location);
    if (hasCode(status, {isc_login}))
        return QStringLiteral("Nazwa użytkownika lub hasło bazy danych nie zostały przyjęte.");
    if (hasCode(status, {isc_bad_db_format, isc_wrong_ods})
        || (hasCode(status, {isc_io_error}) && !hasCode(status, {isc_io_access_err})))
        return QStringLiteral("Plik „%1” nie jest bazą danych albo jest uszkodzony.").arg(location);
    return QStringLiteral("Nie można otworzyć bazy danych „%1”.").arg(location);
}

}  // namespace

bool connectionBroken(IStatus* status)
{
    return hasCode(status, kNetworkCodes) || hasCode(status, {isc_att_shutdown, isc_shutdown});
}

void abandonServerCalls() noexcept
{
    serverCallsAbandoned.store(true, std::memory_order_relaxed);
}

bool serverCallsAreAbandoned() noexcept
{
    return serverCallsAbandoned.load(std::memory_order_relaxed);
}

// Gives up a server call that gets no answer. From a thread of its own it closes the client's
// end of the connection under the waiting call (fb_cancel_abort does that at once, without a
// word to the server), and the call then fails with a network error. A milder cancel is a
// request to the server, which is what does not answer.
class ServerWatch {
public:
    ServerWatch() : thread_([this] { run(); }) {}
    ~ServerWatch()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    ServerWatch(const ServerWatch&) = delete;
    ServerWatch& operator=(const ServerWatch&) = delete;

    // The watch keeps the attachment alive until disarm(), whatever the call does to it (a
    // detach releases it).
    void arm(IAttachment* attachment)
    {
        attachment->addRef();
        FbHandle<IAttachment> held(attachment);
        {
            std::lock_guard lock(mutex_);
            held_ = std::move(held);
            watching_ = true;
            givenUp_ = false;
            deadline_ = Clock::now() + kPatience;
        }
        wake_.notify_one();
    }
    void beat()
    {
        std::lock_guard lock(mutex_);
        deadline_ = Clock::now() + kPatience;
    }
    // True when the call was given up. Once this returns, the attachment is not touched again.
    bool disarm()
    {
        FbHandle<IAttachment> held;  // given back outside the lock
        bool givenUp = false;
        {
            std::lock_guard lock(mutex_);
            watching_ = false;
            held = std::move(held_);
            givenUp = std::exchange(givenUp_, false);
        }
        return givenUp;
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kPatience = std::chrono::milliseconds(kServerPatienceMs);
    // How soon a quit asked for by a signal is noticed during a call.
    static constexpr auto kPoll = std::chrono::milliseconds(50);

    void run()
    {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            if (!watching_) {
                wake_.wait(lock);
                continue;
            }
            if (serverCallsAbandoned.load(std::memory_order_relaxed) || Clock::now() >= deadline_) {
                CheckStatusWrapper status(master()->getStatus());
                held_->cancelOperation(&status, fb_cancel_abort);
                status.dispose();
                watching_ = false;
                givenUp_ = true;
                continue;
            }
            wake_.wait_until(lock, std::min(deadline_, Clock::now() + kPoll));
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool watching_ = false;       // a call is under way and not given up
    FbHandle<IAttachment> held_;  // its attachment, kept by arm() until disarm()
    Clock::time_point deadline_{};
    bool givenUp_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: starts once the rest is ready
};

// ---------------------------------------------------------------------------------------------
// Connection

struct Connection::Handles {
    FbHandle<IAttachment> attachment;
    FbHandle<ITransaction> transaction;
};

Connection::Connection(ConnectionSettings settings, Access access, bool explained)
    : settings_(std::move(settings)), access_(access), explained_(explained), h_(std::make_unique<Handles>())
{
}

// What is still held when a connection goes is given back without a word to the engine: the
// connections end themselves first.
Connection::~Connection() = default;

bool Connection::onServer() const
{
    return isServerLocation(settings_.location);
}

bool Connection::connected() const
{
    return bool(h_->attachment);
}

IAttachment* Connection::handle() const
{
    return h_->attachment.get();
}

namespace {

// The login data of every connection: user, password and role as set, SQL dialect 3, and
// character set NONE, so texts pass as the bytes they are (Windows-1250 in the bank, UTF-8 in
// our stores). On a server, the connect timeout covers the server's reply too: one that accepts
// the connection and then says nothing is given up as well.
FbHandle<IXpbBuilder> loginData(ThrowStatusWrapper* st, const ConnectionSettings& login)
{
    FbHandle<IXpbBuilder> dpb(util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0));
    dpb->insertString(st, isc_dpb_user_name, login.userName.toUtf8().constData());
    if (!login.password.isEmpty())
        dpb->insertString(st, isc_dpb_password, login.password.toUtf8().constData());
    if (!login.role.isEmpty())
        dpb->insertString(st, isc_dpb_sql_role_name, login.role.toUtf8().constData());
    dpb->insertInt(st, isc_dpb_sql_dialect, 3);
    dpb->insertString(st, isc_dpb_lc_ctype, "NONE");
    if (isServerLocation(login.location))
        dpb->insertInt(st, isc_dpb_connect_timeout, kConnectTimeoutSeconds);
    return dpb;
}

}  // namespace

void Connection::attach(const AttachOptions& options)
{
    const bool server = onServer();
    if (server && serverCallsAbandoned.load(std::memory_order_relaxed))
        throw Error(QStringLiteral("The program is ending: no new connection to the server"));
    const KeepSignalHandlers keep;  // the first attach loads the engine
    Status st;
    try {
        FbHandle<IXpbBuilder> dpb = loginData(&st.w, settings_);
        if (options.create) {
            dpb->insertInt(&st.w, isc_dpb_page_size, 8192);
            dpb->insertInt(&st.w, isc_dpb_force_write, 0);
        }
        if (options.markReadOnly)
            dpb->insertInt(&st.w, isc_dpb_set_db_readonly, 1);
        if (options.forcedWrites)
            dpb->insertInt(&st.w, isc_dpb_force_write, 1);
        FbHandle<IProvider> provider(master()->getDispatcher());
        const QByteArray location = settings_.location.toLocal8Bit();
        const AttachWatch watch(server);  // a quit does not wait for the connect timeout
        h_->attachment.reset(options.create
                                 ? provider->createDatabase(&st.w, location.constData(), dpb->getBufferLength(&st.w),
                                                            dpb->getBuffer(&st.w))
                                 : provider->attachDatabase(&st.w, location.constData(), dpb->getBufferLength(&st.w),
                                                            dpb->getBuffer(&st.w)));
        ++generation_;
    } catch (const FbException& e) {
        const QString text = exceptionText(e);
        if (server && hasCode(e.getStatus(), kNetworkCodes))
            throw ConnectionLost(text, explained_ ? serverUnreachable(settings_.what) : QString(), false);
        throw Error(text, explained_ ? openFailureExplanation(settings_.location, settings_.what, server, e.getStatus())
                                     : QString());
    }
    if (server && !watch_)
        watch_ = std::make_unique<ServerWatch>();
}

ITransaction* Connection::transaction()
{
    if (h_->transaction)
        return h_->transaction.get();
    if (!h_->attachment)
        throw Error(QStringLiteral("The connection to %1 is closed").arg(settings_.location));
    call([&] {
        Status st;
        if (access_ == Access::ReadWrite) {
            h_->transaction.reset(h_->attachment->startTransaction(&st.w, 0, nullptr));
            return;
        }
        FbHandle<IXpbBuilder> tpb(util()->getXpbBuilder(&st.w, IXpbBuilder::TPB, nullptr, 0));
        tpb->insertTag(&st.w, isc_tpb_read);
        tpb->insertTag(&st.w, isc_tpb_read_committed);
        tpb->insertTag(&st.w, isc_tpb_rec_version);
        tpb->insertTag(&st.w, isc_tpb_wait);
        h_->transaction.reset(
            h_->attachment->startTransaction(&st.w, tpb->getBufferLength(&st.w), tpb->getBuffer(&st.w)));
    });
    return h_->transaction.get();
}

void Connection::endTransaction(bool commit)
{
    if (!h_->transaction)
        return;
    call([&] {
        Status st;
        h_->transaction.end([&](ITransaction* t) { commit ? t->commit(&st.w) : t->rollback(&st.w); });
    });
}

void Connection::detach()
{
    // A read-only transaction changes nothing: ending it only gives the handle back.
    endTransaction(access_ == Access::ReadOnly);
    if (!h_->attachment)
        return;
    call([&] {
        Status st;
        h_->attachment.end([&](IAttachment* a) { a->detach(&st.w); });
    });
}

void Connection::beginCall()
{
    if (watch_ && h_->attachment)
        watch_->arm(h_->attachment.get());
}

// A call given up is dropped at once, also one that had just come back: its connection is
// closed either way.
bool Connection::endCall()
{
    const bool givenUp = watch_ && watch_->disarm();
    if (givenUp)
        dropConnection();
    return givenUp;
}

void Connection::heartbeat()
{
    if (watch_)
        watch_->beat();
}

void Connection::callFailed(const QString& engineText, bool broken, bool givenUp)
{
    if (givenUp) {
        throw ConnectionLost(QStringLiteral("No answer from the server for %1 s; the connection was closed.\n%2")
                                 .arg(kServerPatienceMs / 1000)
                                 .arg(engineText),
                             explained_ ? serverNoAnswer(settings_.what) : QString(), true);
    }
    if (broken && onServer()) {
        dropConnection();
        throw ConnectionLost(engineText, explained_ ? serverLost(settings_.what) : QString(), false);
    }
    throw Error(engineText);
}

// The client's end is closed first, so that nothing given back below waits for the server; the
// attachment goes last, after its transaction.
void Connection::dropConnection()
{
    const FbHandle<IAttachment> a = std::move(h_->attachment);
    if (a) {
        CheckStatusWrapper status(master()->getStatus());
        a->cancelOperation(&status, fb_cancel_abort);
        status.dispose();
    }
    h_->transaction.reset();
}

}  // namespace db
