// What every connection of the access layer shares: the errors, the login, and one attachment
// with its one transaction, which the connection owns. The question bank's reader (Database)
// and the read-write connection of our own stores (ReadWriteConnection) are built on it, so
// both reach a Firebird server the same way. Every error is a db::Error carrying the engine's
// own text; on a server, no call waits for ever.
#pragma once

#include <QString>

#include <memory>
#include <stdexcept>
#include <utility>

namespace Firebird {
class IAttachment;
class ITransaction;
}  // namespace Firebird

namespace db {

class Error : public std::runtime_error {
public:
    // `text` is the engine's own (English) text; `explanation`, where there is one, a line in
    // Polish for the person at the screen. The general error report shows both.
    explicit Error(const QString& text, QString explanation = {});
    QString text() const { return text_; }
    QString explanation() const { return explanation_; }

private:
    QString text_;
    QString explanation_;
};

// The connection to a Firebird server could not be made or broke, or the server stopped
// answering and the connection was given up. Either way it is gone.
class ConnectionLost : public Error {
public:
    ConnectionLost(const QString& text, QString explanation, bool noAnswer)
        : Error(text, std::move(explanation)), noAnswer_(noAnswer)
    {
    }
    // The server did not answer in time (rather than the connection being found broken).
    bool noAnswer() const { return noAnswer_; }

private:
    bool noAnswer_;
};

// How long a call to a Firebird server may go without an answer before the connection is given
// up, and how long opening a connection to one may take. A person waits at most about the sum.
inline constexpr int kServerPatienceMs = 4000;
inline constexpr int kConnectTimeoutSeconds = 4;

// Async-signal-safe: gives up at once the server call under way (a connection being opened too,
// see AttachWatch) and every later one, so that a quit asked for by a signal never waits on a
// server that does not answer.
void abandonServerCalls() noexcept;
// True once abandonServerCalls() has been called.
bool serverCallsAreAbandoned() noexcept;

struct ConnectionSettings {
    QString location;  // a file path (embedded engine) or "host:/path" (a Firebird server)
    QString userName;
    QString password;
    QString role = {};  // an SQL role taken on when the user has been granted it; "" for none
    // The database as the messages about its server name it, in the genitive ("bazy wyników
    // klasy"); empty: the question bank ("bazy pytań").
    QString what = {};
};

// True for "host:/path" and "host/port:/path", a database a Firebird server opens.
bool isServerLocation(const QString& location);

class ServerWatch;

// One attachment and its one transaction. On a Firebird server (a location naming a host),
// attaching gives up after kConnectTimeoutSeconds, and a call that gets no answer for
// kServerPatienceMs is given up by closing the connection under it. A server that cannot be
// reached, a connection found broken on it, and a call given up all give ConnectionLost; the
// connection is then dropped with its transaction.
class Connection {
public:
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const ConnectionSettings& settings() const { return settings_; }
    bool connected() const;
    // True when the location names a Firebird server rather than a file of the embedded engine.
    bool onServer() const;
    int generation() const { return generation_; }  // changes with every new attachment

    // Internal to the access layer (defined in FbStatus.h): runs one stretch of calls to the
    // engine on this connection, watched on a server; the engine's exceptions become Error, and
    // ConnectionLost when the connection broke or was given up.
    template <class F>
    auto call(F&& f) -> decltype(f());
    // A long stretch (a fetch, a BLOB) made progress: its time without an answer starts anew.
    void heartbeat();

protected:
    // ReadOnly: a read-committed transaction that cannot change anything, so it also works on a
    // database marked read-only. ReadWrite: the engine's default (snapshot, waiting on locks).
    enum class Access { ReadOnly, ReadWrite };
    // `explained`: errors carry a line in Polish for the pupil, naming the database (settings'
    // `what`); otherwise the engine's text alone, the caller knowing which database it was.
    Connection(ConnectionSettings settings, Access access, bool explained);
    ~Connection();

    void setSettings(const ConnectionSettings& settings) { settings_ = settings; }

    struct AttachOptions {
        bool create = false;        // a new database: 8 KiB pages, forced writes off (one commit at the end)
        bool markReadOnly = false;  // the database is marked read-only as it is attached
        bool forcedWrites = false;  // forced writes turned on as it is attached
    };
    // Attaches with the settings' login, or creates the database. Throws ConnectionLost when a
    // server cannot be reached, Error otherwise.
    void attach(const AttachOptions& options);
    Firebird::IAttachment* handle() const;  // null while not connected
    // The one transaction, started when needed (the connection must be open).
    Firebird::ITransaction* transaction();
    // Ends the transaction, if there is one, committing it or rolling it back.
    void endTransaction(bool commit);
    // Ends the transaction (a read-only one committed, else rolled back) and detaches.
    void detach();

private:
    class CallScope;
    void beginCall();
    bool endCall();  // true when the call was given up
    [[noreturn]] void callFailed(const QString& engineText, bool broken, bool givenUp);
    void dropConnection();

    struct Handles;  // the attachment and its transaction

    ConnectionSettings settings_;
    Access access_;
    bool explained_;
    int generation_ = 0;
    std::unique_ptr<Handles> h_;
    std::unique_ptr<ServerWatch> watch_;
};

}  // namespace db
