// The database access layer: a connection that attaches on first use, its one transaction,
// and query objects with statement lines, named parameters, a full fetch, moves by row number,
// column reads by name and master-detail linking. Built on Firebird's OO API; every error is a
// db::Error carrying the engine's own text, and where it can be told, a line in Polish saying
// what it means. On a Firebird server, no call waits for ever: see Database.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include "data/Value.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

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

// The connection to a Firebird server broke, or the server stopped answering and the connection
// was given up. Either way it is gone: the next statement opens a new one.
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

class Transaction;
class ServerWatch;

// The connection. Closed when created; opens by itself when a query needs it. On a Firebird
// server (a location naming a host), opening gives up after kConnectTimeoutSeconds, and a call
// that gets no answer for kServerPatienceMs is given up by closing the connection under it. A
// connection found broken, or given up, is dropped (ConnectionLost); the next statement opens a
// new one.
class Database {
public:
    Database();
    explicit Database(ConnectionSettings settings);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void setSettings(const ConnectionSettings& settings);
    const ConnectionSettings& settings() const { return settings_; }
    void setDefaultTransaction(Transaction* t) { defaultTransaction_ = t; }
    Transaction* defaultTransaction() const { return defaultTransaction_; }

    void open();  // a no-op when open
    void close();
    bool connected() const;
    // True when the location names a Firebird server rather than a file of the embedded engine.
    bool onServer() const;

    Firebird::IAttachment* attachment();            // opens when closed
    int generation() const { return generation_; }  // changes with every new attachment

    // Internal to the access layer (defined in FbStatus.h): runs one stretch of calls to the
    // engine on this connection, watched on a server; the engine's exceptions become Error, and
    // ConnectionLost when the connection broke or was given up.
    template <class F>
    auto call(F&& f) -> decltype(f());
    // A long stretch (a fetch, a BLOB) made progress: its time without an answer starts anew.
    void heartbeat();

private:
    class CallScope;
    void beginCall();
    bool endCall();  // true when the call was given up
    [[noreturn]] void callFailed(const QString& engineText, bool broken, bool givenUp);
    void dropConnection();

    struct Handles;  // the attachment

    ConnectionSettings settings_;
    int generation_ = 0;
    std::unique_ptr<Handles> h_;
    Transaction* defaultTransaction_ = nullptr;
    std::unique_ptr<ServerWatch> watch_;
};

// The one transaction: started by the first statement, never committed by the program.
// Read-only, so it works on a database marked read-only and can never change the bank.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool active() const;
    Firebird::ITransaction* handle();  // starts it (and opens the connection) when needed
    void release();                    // ends it before the connection closes
    void forget();                     // gives the handle back without a word to the server

private:
    struct Handles;  // the transaction

    Database& database_;
    std::unique_ptr<Handles> h_;
};

class Query {
public:
    explicit Query(Database& database);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Statement lines; the text run is the lines joined by line breaks.
    const QStringList& sql() const { return lines_; }
    void clearSql();
    void addLine(const QString& line);
    void setSql(const QStringList& lines);

    // Named parameters, written ":name" in the text and bound by name (case-insensitive).
    void setParam(const QString& name, int value);
    void setParam(const QString& name, const QString& value);
    void setParamBytes(const QString& name, const QByteArray& text);  // text bytes as they are
    void setParamNull(const QString& name);

    // Master-detail: parameters not set by hand take the value of the master's column of the
    // same name in its current row; the query is run again whenever that row changes, unless
    // the caller has closed it (a run that failed counts as open: the next move tries again).
    void setMaster(Query* master);
    // Runs after every move of the current row (opening included), after the details; also when
    // a detail failed (then empty), whose error then follows it to the caller.
    void setAfterScroll(std::function<void()> handler) { afterScroll_ = std::move(handler); }

    // Runs the statement and fetches every row. A connection found broken is replaced by a new
    // one and the statement run once more (a server restarted meanwhile goes unnoticed).
    void open();
    // One call for close, new statement lines and open: on return every row is fetched and
    // rowCount() is exact. Parameters set before stay. A run that fails leaves the query closed.
    void run(const QStringList& lines);
    void close();
    bool active() const { return active_; }
    void fetchAll() {}  // rows are fetched completely by open(); kept for the callers' flow

    int rowCount() const { return active_ ? rows_ : 0; }
    int recNo() const { return current_ + 1; }  // 1-based; 0 when empty
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    void moveTo(int recNo);  // clamped to 1..rowCount()
    void first();
    void next();
    void prior();
    void last();

    bool hasColumn(const QString& name) const;
    bool isNull(const QString& column) const;
    int asInteger(const QString& column) const;       // null -> 0
    QString asString(const QString& column) const;    // Windows-1250 -> QString; null -> ""
    QByteArray asBytes(const QString& column) const;  // raw text bytes or BLOB contents

private:
    struct Column;
    struct Handles;  // the prepared statement and its output metadata

    void prepare();
    void execute();
    void reset();
    void releaseStatement();
    void moveInternal(int index);
    void masterMoved();
    const Column& column(const QString& name) const;
    bool isNull(const Column& c) const;  // of the current row
    // The bytes of a CHAR (SQL_TEXT) or VARCHAR (SQL_VARYING) column in the current row.
    QByteArrayView inlineText(const Column& c) const;
    const unsigned char* currentRow() const;
    void requireRow(const QString& column) const;

    Database& database_;
    QStringList lines_;
    QHash<QString, Value> params_;  // keys in upper case
    Query* master_ = nullptr;
    std::vector<Query*> details_;
    std::function<void()> afterScroll_;

    std::unique_ptr<Handles> h_;
    QString preparedText_;
    int preparedGeneration_ = -1;
    QStringList paramNames_;  // in order of the '?' marks, upper case
    std::vector<Column> columns_;
    QHash<QString, int> columnIndex_;  // upper-case name -> column
    unsigned messageLength_ = 0;

    std::vector<unsigned char> data_;  // rows_ * messageLength_
    int rows_ = 0;
    int current_ = -1;
    bool active_ = false;
    bool runFailed_ = false;  // the last run failed; a master's move runs it again
    bool eof_ = true;
    bool bof_ = true;
};

// Replaces ":name" markers outside string literals with '?' and returns the names in order.
QString translateNamedParameters(const QString& text, QStringList* names);

}  // namespace db
