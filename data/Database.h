// The question bank's side of the access layer: its connection, which attaches on first use
// and holds one read-only transaction, and query objects with statement lines, named
// parameters, a full fetch, moves by row number and column reads by name. Built on Firebird's
// OO API (see Connection.h for the errors and the login); on a Firebird server no call waits
// for ever.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include "data/Connection.h"
#include "data/Value.h"

#include <memory>
#include <vector>

namespace db {

// A reading connection. Closed when created; opens by itself when a query needs it. Its one
// transaction is started by the first statement and never committed by the program; read-only,
// so it works on a database marked read-only and can never change it. A connection found
// broken on a server, or given up, is dropped (ConnectionLost); the next statement opens a new
// one. Failures carry a line in Polish for the pupil.
class Database : public Connection {
public:
    explicit Database(ConnectionSettings settings);
    ~Database();

    using Connection::setSettings;
    void open();  // a no-op when open
    void close();

    // Internal to the access layer: the attachment and the transaction, opening the connection
    // and starting the transaction when needed.
    Firebird::IAttachment* attachment();
    Firebird::ITransaction* transaction();
};

class Query {
public:
    explicit Query(Database& database);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Statement lines; the text run is the lines joined by line breaks.
    const QStringList& sql() const { return lines_; }
    void setSql(const QStringList& lines);

    // Named parameters, written ":name" in the text and bound by name (case-insensitive).
    void setParam(const QString& name, int value);
    void setParam(const QString& name, const QString& value);
    void setParamBytes(const QString& name, const QByteArray& text);  // text bytes as they are

    // Runs the statement and fetches every row; the first row is the current one. A connection
    // found broken is replaced by a new one and the statement run once more (a server restarted
    // meanwhile goes unnoticed). A run that fails leaves the query closed.
    void open();
    // One call for new statement lines and open: on return every row is fetched and rowCount()
    // is exact. Parameters set before stay.
    void run(const QStringList& lines);
    void close();
    bool active() const { return active_; }

    int rowCount() const { return active_ ? rows_ : 0; }
    void moveTo(int row);  // 1-based, clamped to 1..rowCount()
    void next();           // the next row; the last one stays current

    bool isNull(const QString& column) const;
    int asInteger(const QString& column) const;       // null -> 0
    QString asString(const QString& column) const;    // Windows-1250 -> QString; null -> ""
    QByteArray asBytes(const QString& column) const;  // raw text bytes or BLOB contents

private:
    struct Column;
    struct Handles;  // the prepared statement and its output metadata

    void prepare();
    void execute();
    void releaseStatement();
    const Column& column(const QString& name) const;
    bool isNull(const Column& c) const;  // of the current row
    // The bytes of a CHAR (SQL_TEXT) or VARCHAR (SQL_VARYING) column in the current row.
    QByteArrayView inlineText(const Column& c) const;
    const unsigned char* currentRow() const;
    void requireRow(const QString& column) const;

    Database& database_;
    QStringList lines_;
    QHash<QString, Value> params_;  // keys in upper case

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
};

// Replaces ":name" markers outside string literals with '?' and returns the names in order.
QString translateNamedParameters(const QString& text, QStringList* names);

}  // namespace db
