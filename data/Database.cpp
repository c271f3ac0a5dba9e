#include "data/Database.h"

#include "data/AttachWatch.h"
#include "data/FbEngine.h"
#include "data/FbHandle.h"
#include "data/FbMessage.h"
#include "data/FbStatus.h"
#include "data/Win1250.h"

#include <firebird/Interface.h>

#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <utility>

using namespace Firebird;

namespace db {
namespace {

unsigned baseType(unsigned t)
{
    return t & ~1u;
}

}  // namespace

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

// The server's messages name the database it serves.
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
// Database

struct Database::Handles {
    FbHandle<IAttachment> attachment;
};

Database::Database() : h_(std::make_unique<Handles>()) {}

Database::Database(ConnectionSettings settings) : settings_(std::move(settings)), h_(std::make_unique<Handles>()) {}

Database::~Database()
{
    try {
        close();
    } catch (const Error&) {
        // The program is ending; an engine that refuses to detach cannot be helped now.
    }
}

void Database::setSettings(const ConnectionSettings& settings)
{
    settings_ = settings;
}

bool Database::onServer() const
{
    return isServerLocation(settings_.location);
}

bool Database::connected() const
{
    return bool(h_->attachment);
}

void Database::open()
{
    if (h_->attachment)
        return;
    const bool server = onServer();
    if (server && serverCallsAbandoned.load(std::memory_order_relaxed))
        throw Error(QStringLiteral("The program is ending: no new connection to the server"));
    const KeepSignalHandlers keep;  // the first attach loads the engine
    Status st;
    try {
        FbHandle<IXpbBuilder> dpb(util()->getXpbBuilder(&st.w, IXpbBuilder::DPB, nullptr, 0));
        dpb->insertString(&st.w, isc_dpb_user_name, settings_.userName.toUtf8().constData());
        dpb->insertString(&st.w, isc_dpb_password, settings_.password.toUtf8().constData());
        dpb->insertInt(&st.w, isc_dpb_sql_dialect, 3);
        if (!settings_.role.isEmpty())
            dpb->insertString(&st.w, isc_dpb_sql_role_name, settings_.role.toUtf8().constData());
        // Covers the server's reply too: a server that accepts the connection and then says
        // nothing is given up as well.
        if (server)
            dpb->insertInt(&st.w, isc_dpb_connect_timeout, kConnectTimeoutSeconds);
        FbHandle<IProvider> provider(master()->getDispatcher());
        const AttachWatch watch(server);  // a quit does not wait for the connect timeout
        h_->attachment.reset(provider->attachDatabase(&st.w, settings_.location.toLocal8Bit().constData(),
                                                      dpb->getBufferLength(&st.w), dpb->getBuffer(&st.w)));
        ++generation_;
    } catch (const FbException& e) {
        throw Error(exceptionText(e), openFailureExplanation(settings_.location, settings_.what, server, e.getStatus()));
    }
    if (server && !watch_)
        watch_ = std::make_unique<ServerWatch>();
}

void Database::close()
{
    if (defaultTransaction_)
        defaultTransaction_->release();
    if (!h_->attachment)
        return;
    call([&] {
        Status st;
        h_->attachment.end([&](IAttachment* a) { a->detach(&st.w); });
    });
}

IAttachment* Database::attachment()
{
    open();
    return h_->attachment.get();
}

void Database::beginCall()
{
    if (watch_ && h_->attachment)
        watch_->arm(h_->attachment.get());
}

// A call given up is dropped at once, also one that had just come back: its connection is
// closed either way.
bool Database::endCall()
{
    const bool givenUp = watch_ && watch_->disarm();
    if (givenUp)
        dropConnection();
    return givenUp;
}

void Database::heartbeat()
{
    if (watch_)
        watch_->beat();
}

void Database::callFailed(const QString& engineText, bool broken, bool givenUp)
{
    if (givenUp) {
        throw ConnectionLost(QStringLiteral("No answer from the server for %1 s; the connection was closed.\n%2")
                                 .arg(kServerPatienceMs / 1000)
                                 .arg(engineText),
                             serverNoAnswer(settings_.what), true);
    }
    if (broken && onServer()) {
        dropConnection();
        throw ConnectionLost(engineText, serverLost(settings_.what), false);
    }
    throw Error(engineText);
}

// The client's end is closed first, so that nothing given back below waits for the server; the
// attachment goes last, after its transaction.
void Database::dropConnection()
{
    const FbHandle<IAttachment> a = std::move(h_->attachment);
    if (a) {
        CheckStatusWrapper status(master()->getStatus());
        a->cancelOperation(&status, fb_cancel_abort);
        status.dispose();
    }
    if (defaultTransaction_)
        defaultTransaction_->forget();
}

// ---------------------------------------------------------------------------------------------
// Transaction

struct Transaction::Handles {
    FbHandle<ITransaction> transaction;
};

Transaction::Transaction(Database& database) : database_(database), h_(std::make_unique<Handles>()) {}

Transaction::~Transaction()
{
    try {
        release();
    } catch (const Error&) {
    }
    if (database_.defaultTransaction() == this)
        database_.setDefaultTransaction(nullptr);
}

bool Transaction::active() const
{
    return bool(h_->transaction);
}

ITransaction* Transaction::handle()
{
    if (h_->transaction)
        return h_->transaction.get();
    IAttachment* att = database_.attachment();
    database_.call([&] {
        Status st;
        FbHandle<IXpbBuilder> tpb(util()->getXpbBuilder(&st.w, IXpbBuilder::TPB, nullptr, 0));
        tpb->insertTag(&st.w, isc_tpb_read);
        tpb->insertTag(&st.w, isc_tpb_read_committed);
        tpb->insertTag(&st.w, isc_tpb_rec_version);
        tpb->insertTag(&st.w, isc_tpb_wait);
        h_->transaction.reset(att->startTransaction(&st.w, tpb->getBufferLength(&st.w), tpb->getBuffer(&st.w)));
    });
    return h_->transaction.get();
}

void Transaction::release()
{
    if (!h_->transaction)
        return;
    // Read-only: ending it changes nothing, it only gives the handle back.
    database_.call([&] {
        Status st;
        h_->transaction.end([&](ITransaction* t) { t->commit(&st.w); });
    });
}

void Transaction::forget()
{
    h_->transaction.reset();
}

// ---------------------------------------------------------------------------------------------
// Query

struct Query::Column {
    QString name;
    unsigned type = 0;  // without the nullable bit
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

struct Query::Handles {
    FbHandle<IStatement> statement;
    FbHandle<IMessageMetadata> outMeta;
};

Query::Query(Database& database) : database_(database), h_(std::make_unique<Handles>()) {}

Query::~Query()
{
    if (master_) {
        auto& d = master_->details_;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
    for (Query* d : details_)
        d->master_ = nullptr;
    releaseStatement();
}

void Query::clearSql()
{
    close();
    lines_.clear();
}

void Query::addLine(const QString& line)
{
    lines_ << line;
}

void Query::setSql(const QStringList& lines)
{
    close();
    lines_ = lines;
}

void Query::setParam(const QString& name, int value)
{
    params_.insert(name.toUpper(), Value::integer(value));
}

void Query::setParam(const QString& name, const QString& value)
{
    params_.insert(name.toUpper(), Value::rawText(toWin1250(value)));
}

void Query::setParamBytes(const QString& name, const QByteArray& text)
{
    params_.insert(name.toUpper(), Value::rawText(text));
}

void Query::setParamNull(const QString& name)
{
    params_.insert(name.toUpper(), Value::null());
}

void Query::setMaster(Query* master)
{
    if (master_) {
        auto& d = master_->details_;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
    master_ = master;
    if (master_)
        master_->details_.push_back(this);
}

void Query::releaseStatement()
{
    h_->outMeta.reset();
    // A statement of a connection that is gone can only be given back, not freed.
    if (h_->statement && database_.connected() && preparedGeneration_ == database_.generation()) {
        try {
            database_.call([&] {
                Status st;
                h_->statement.end([&](IStatement* s) { s->free(&st.w); });
            });
        } catch (const Error&) {
            // Given back all the same; a query being replaced or destroyed has no one to tell.
        }
    }
    h_->statement.reset();
    preparedText_.clear();
    columns_.clear();
    columnIndex_.clear();
    paramNames_.clear();
    messageLength_ = 0;
}

void Query::prepare()
{
    const QString text = lines_.join(QLatin1Char('\n'));
    if (h_->statement && text == preparedText_ && database_.connected()
        && preparedGeneration_ == database_.generation())
        return;
    releaseStatement();
    QStringList names;
    const QByteArray sql = toWin1250(translateNamedParameters(text, &names));
    ITransaction* tra = database_.defaultTransaction() ? database_.defaultTransaction()->handle() : nullptr;
    if (!tra)
        throw Error(QStringLiteral("The query has no transaction"));
    IAttachment* att = database_.attachment();
    database_.call([&] {
        Status st;
        FbHandle<IStatement> statement(
            att->prepare(&st.w, tra, 0, sql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA));
        FbHandle<IMessageMetadata> meta(statement->getOutputMetadata(&st.w));
        const unsigned count = meta->getCount(&st.w);
        columns_.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            Column& c = columns_[i];
            c.name = QString::fromUtf8(meta->getAlias(&st.w, i)).trimmed().toUpper();
            if (c.name.isEmpty())
                c.name = QString::fromUtf8(meta->getField(&st.w, i)).trimmed().toUpper();
            c.type = baseType(meta->getType(&st.w, i));
            c.subType = meta->getSubType(&st.w, i);
            c.scale = meta->getScale(&st.w, i);
            c.length = meta->getLength(&st.w, i);
            c.offset = meta->getOffset(&st.w, i);
            c.nullOffset = meta->getNullOffset(&st.w, i);
            if (!columnIndex_.contains(c.name)) {
                columnIndex_.insert(c.name, int(i));
                // The program names columns in lower case: found without upper-casing each time.
                const QString lower = c.name.toLower();
                if (!columnIndex_.contains(lower))
                    columnIndex_.insert(lower, int(i));
            }
        }
        messageLength_ = meta->getMessageLength(&st.w);
        h_->statement = std::move(statement);
        h_->outMeta = std::move(meta);
    });
    paramNames_ = names;
    preparedText_ = text;
    preparedGeneration_ = database_.generation();
}

void Query::open()
{
    reset();
    const bool wasConnected = database_.connected();
    try {
        try {
            execute();
        } catch (const ConnectionLost& e) {
            // A connection that broke while unused (the server restarted meanwhile) shows only
            // now: the statement runs once more, on a new connection. One that stopped answering
            // is not waited on twice, nor is a connection this very run had opened.
            if (e.noAnswer() || !wasConnected)
                throw;
            execute();
        }
    } catch (...) {
        runFailed_ = true;
        throw;
    }
    runFailed_ = false;
    active_ = true;
    current_ = -1;
    bof_ = true;
    eof_ = rows_ == 0;
    moveInternal(rows_ > 0 ? 0 : -1);
}

void Query::run(const QStringList& lines)
{
    setSql(lines);
    open();
}

void Query::execute()
{
    prepare();
    ITransaction* tra = database_.defaultTransaction()->handle();

    // Parameters set by hand win; the others follow the master's current row.
    std::vector<Value> values;
    values.reserve(size_t(paramNames_.size()));
    for (const QString& name : paramNames_) {
        auto it = params_.constFind(name);
        if (it != params_.constEnd()) {
            values.push_back(*it);
        } else if (master_ && master_->active_ && master_->current_ >= 0 && master_->hasColumn(name)) {
            if (master_->isNull(name))
                values.push_back(Value::null());
            else if (const unsigned t = master_->column(name).type; t == SQL_TEXT || t == SQL_VARYING)
                values.push_back(Value::rawText(master_->asBytes(name)));
            else
                values.push_back(Value::integer(master_->asInteger(name)));
        } else {
            values.push_back(Value::null());
        }
    }

    IAttachment* att = database_.attachment();
    database_.call([&] {
        Status st;
        InputMessage in(&st.w, values, att, tra);
        FbHandle<IResultSet> rs(
            h_->statement->openCursor(&st.w, tra, in.metadata(), in.buffer(), h_->outMeta.get(), 0));
        int rows = 0;  // rows_ stays 0 unless every row came
        size_t capacity = 0;
        for (;;) {
            if (size_t(rows + 1) * messageLength_ > capacity) {
                capacity = std::max<size_t>(size_t(messageLength_) * 64, capacity * 2);
                data_.resize(capacity);
            }
            database_.heartbeat();
            if (rs->fetchNext(&st.w, data_.data() + size_t(rows) * messageLength_) != IStatus::RESULT_OK)
                break;
            ++rows;
        }
        rs.end([&](IResultSet* r) { r->close(&st.w); });
        rows_ = rows;
    });
}

void Query::close()
{
    runFailed_ = false;
    reset();
}

void Query::reset()
{
    active_ = false;
    rows_ = 0;
    current_ = -1;
    bof_ = eof_ = true;
}

// A detail that fails does not stop the move: the after-move handler still shows the row moved
// to, with that detail empty, and then the detail's error goes to the caller.
void Query::moveInternal(int index)
{
    const bool changed = index != current_;
    current_ = index;
    std::exception_ptr detailError;
    if (changed) {
        try {
            masterMoved();
        } catch (...) {
            detailError = std::current_exception();
        }
    }
    if (afterScroll_)
        afterScroll_();
    if (detailError)
        std::rethrow_exception(detailError);
}

// Detail queries follow the master's current row. One the caller has closed stays closed (it
// opens it itself when ready); one whose last run failed is run again, so that one failure does
// not leave it empty for good. Every detail gets its run; the first error is passed on.
void Query::masterMoved()
{
    std::exception_ptr firstError;
    for (Query* d : details_) {
        if (!d->active_ && !d->runFailed_)
            continue;
        try {
            d->open();
        } catch (...) {
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    if (firstError)
        std::rethrow_exception(firstError);
}

void Query::moveTo(int recNo)
{
    if (!active_ || rows_ == 0)
        return;
    const int index = std::clamp(recNo, 1, rows_) - 1;
    bof_ = index == 0;
    eof_ = false;
    moveInternal(index);
}

void Query::first()
{
    if (!active_)
        return;
    bof_ = true;
    eof_ = rows_ == 0;
    moveInternal(rows_ > 0 ? 0 : -1);
}

void Query::last()
{
    if (!active_)
        return;
    eof_ = true;
    bof_ = rows_ == 0;
    moveInternal(rows_ - 1);
}

void Query::next()
{
    if (!active_)
        return;
    bof_ = false;
    if (current_ + 1 >= rows_) {
        eof_ = true;
        moveInternal(current_);
        return;
    }
    eof_ = false;
    moveInternal(current_ + 1);
}

void Query::prior()
{
    if (!active_)
        return;
    eof_ = false;
    if (current_ <= 0) {
        bof_ = true;
        moveInternal(current_);
        return;
    }
    bof_ = false;
    moveInternal(current_ - 1);
}

bool Query::hasColumn(const QString& name) const
{
    return columnIndex_.contains(name.toUpper());
}

const Query::Column& Query::column(const QString& name) const
{
    auto it = columnIndex_.constFind(name);
    if (it == columnIndex_.constEnd())
        it = columnIndex_.constFind(name.toUpper());
    if (it == columnIndex_.constEnd())
        throw Error(QStringLiteral("Column %1 not found").arg(name));
    return columns_[size_t(*it)];
}

const unsigned char* Query::currentRow() const
{
    return data_.data() + size_t(current_) * messageLength_;
}

void Query::requireRow(const QString& column) const
{
    if (!active_)
        throw Error(QStringLiteral("Dataset not open (reading %1)").arg(column));
    if (current_ < 0)
        throw Error(QStringLiteral("No current record (reading %1)").arg(column));
}

bool Query::isNull(const QString& name) const
{
    requireRow(name);
    return isNull(column(name));
}

QByteArrayView Query::inlineText(const Column& c) const
{
    const unsigned char* p = currentRow() + c.offset;
    if (c.type == SQL_TEXT)
        return QByteArrayView(reinterpret_cast<const char*>(p), c.length);
    ISC_USHORT len;
    std::memcpy(&len, p, sizeof len);
    return QByteArrayView(reinterpret_cast<const char*>(p + sizeof len), len);
}

bool Query::isNull(const Column& c) const
{
    short flag;
    std::memcpy(&flag, currentRow() + c.nullOffset, sizeof flag);
    return flag != 0;
}

int Query::asInteger(const QString& name) const
{
    requireRow(name);
    const Column& c = column(name);
    if (isNull(c))
        return 0;
    const unsigned char* p = currentRow() + c.offset;
    auto scaled = [&](long double v) {
        for (int s = c.scale; s < 0; ++s)
            v /= 10;
        return int(std::llround(v));
    };
    switch (c.type) {
        case SQL_SHORT: {
            ISC_SHORT v;
            std::memcpy(&v, p, sizeof v);
            return c.scale ? scaled(v) : v;
        }
        case SQL_LONG: {
            ISC_LONG v;
            std::memcpy(&v, p, sizeof v);
            return c.scale ? scaled(v) : v;
        }
        case SQL_INT64: {
            ISC_INT64 v;
            std::memcpy(&v, p, sizeof v);
            return c.scale ? scaled(static_cast<long double>(v)) : int(v);
        }
        case SQL_FLOAT: {
            float v;
            std::memcpy(&v, p, sizeof v);
            return int(std::lround(v));
        }
        case SQL_DOUBLE: {
            double v;
            std::memcpy(&v, p, sizeof v);
            return int(std::llround(v));
        }
        case SQL_BOOLEAN:
            return *p ? 1 : 0;
        default: {
            bool ok = false;
            const QString s = asString(name).trimmed();
            const int v = s.toInt(&ok);
            if (!ok)
                throw Error(QStringLiteral("'%1' is not a valid integer value").arg(s));
            return v;
        }
    }
}

QByteArray Query::asBytes(const QString& name) const
{
    requireRow(name);
    const Column& c = column(name);
    if (isNull(c))
        return {};
    const unsigned char* p = currentRow() + c.offset;
    switch (c.type) {
        case SQL_TEXT:
        case SQL_VARYING:
            return inlineText(c).toByteArray();
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, p, sizeof id);
            QByteArray out;
            ITransaction* tra = database_.defaultTransaction()->handle();
            IAttachment* att = database_.attachment();
            database_.call([&] {
                Status st;
                FbHandle<IBlob> blob(att->openBlob(&st.w, tra, &id, 0, nullptr));
                char buf[32768];
                for (;;) {
                    unsigned got = 0;
                    database_.heartbeat();
                    const int r = blob->getSegment(&st.w, sizeof buf, buf, &got);
                    if (r == IStatus::RESULT_NO_DATA)
                        break;
                    out.append(buf, int(got));
                }
                blob.end([&](IBlob* b) { b->close(&st.w); });
            });
            return out;
        }
        default:
            return asString(name).toLatin1();
    }
}

QString Query::asString(const QString& name) const
{
    requireRow(name);
    const Column& c = column(name);
    if (isNull(c))
        return {};
    switch (c.type) {
        case SQL_TEXT:
        case SQL_VARYING:
            return fromWin1250(inlineText(c));
        case SQL_BLOB:
            return fromWin1250(asBytes(name));
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            if (c.scale == 0)
                return QString::number(asInteger(name));
            [[fallthrough]];
        default: {
            const unsigned char* p = currentRow() + c.offset;
            if (c.type == SQL_DOUBLE) {
                double v;
                std::memcpy(&v, p, sizeof v);
                return QString::number(v);
            }
            if (c.type == SQL_FLOAT) {
                float v;
                std::memcpy(&v, p, sizeof v);
                return QString::number(v);
            }
            if (c.type == SQL_INT64 || c.type == SQL_LONG || c.type == SQL_SHORT) {
                ISC_INT64 v = 0;
                if (c.type == SQL_INT64)
                    std::memcpy(&v, p, sizeof v);
                else if (c.type == SQL_LONG) {
                    ISC_LONG l;
                    std::memcpy(&l, p, sizeof l);
                    v = l;
                } else {
                    ISC_SHORT s;
                    std::memcpy(&s, p, sizeof s);
                    v = s;
                }
                long double d = static_cast<long double>(v);
                for (int s = c.scale; s < 0; ++s)
                    d /= 10;
                return QString::number(double(d), 'f', -c.scale);
            }
            if (c.type == SQL_BOOLEAN)
                return *p ? QStringLiteral("True") : QStringLiteral("False");
            throw Error(QStringLiteral("Column %1 cannot be read as text").arg(name));
        }
    }
}

// ---------------------------------------------------------------------------------------------

QString translateNamedParameters(const QString& text, QStringList* names)
{
    QString out;
    out.reserve(text.size());
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (!quote.isNull()) {
            out += ch;
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == u'\'' || ch == u'"') {
            quote = ch;
            out += ch;
            continue;
        }
        if (ch == u':' && i + 1 < text.size() && (text.at(i + 1).isLetter() || text.at(i + 1) == u'_')) {
            qsizetype j = i + 1;
            while (j < text.size() && (text.at(j).isLetterOrNumber() || text.at(j) == u'_' || text.at(j) == u'$'))
                ++j;
            names->append(text.mid(i + 1, j - i - 1).toUpper());
            out += u'?';
            i = j - 1;
            continue;
        }
        out += ch;
    }
    return out;
}

}  // namespace db
