// A read-write connection to a database of our own (the pupil's progress, the class results,
// the question banks we build), or one it creates. Its one transaction is its own: statements
// run in it, commit() ends it and the next statement starts another, and what is not committed
// when the connection goes is rolled back. Errors are db::Error with the engine's text; on a
// server, ConnectionLost as Connection says.
#pragma once

#include <QByteArray>
#include <QString>

#include "data/Connection.h"
#include "data/Value.h"

#include <memory>
#include <optional>
#include <vector>

namespace Firebird {
class IStatement;
}  // namespace Firebird

namespace db {

class ReadWriteConnection : public Connection {
public:
    // Create: makes the file, which must not exist yet, and attaches to it (forced writes off:
    // one commit at the end is enough for a file built in one go). CreateDurable: the same, but
    // finish() turns forced writes on, so every later commit is on disk when it returns. Open:
    // attaches to an existing database.
    enum class Mode { Create, CreateDurable, Open };
    // A file of the embedded engine, owned by SYSDBA (embedded attachments check no password).
    ReadWriteConnection(const QString& path, Mode mode);
    // The same with a login: user (SYSDBA when empty), password, role; a "host:/path" location
    // is created or opened by that server.
    ReadWriteConnection(const ConnectionSettings& login, Mode mode);
    ~ReadWriteConnection();  // rolls back what is not committed and detaches

    // Any statement, with '?' parameters.
    void execute(const QString& sql, const std::vector<Value>& params = {});
    // A statement returning one row with one integer column (e.g. the next value of a sequence).
    qint64 selectInteger(const QString& sql);
    // A statement with '?' parameters returning one row of `columns` integer columns (an
    // EXECUTE PROCEDURE with outputs); a null column reads as nullopt.
    std::vector<std::optional<qint64>> selectIntegers(const QString& sql, const std::vector<Value>& params,
                                                      int columns);
    // A statement whose text goes to the engine as these bytes: a database that keeps its texts
    // as UTF-8 gets its definitions' texts (exception messages, literals) in UTF-8 too.
    void executeBytes(const QByteArray& sql);
    void commit();  // commits; the next statement starts a new transaction
    // Commits and detaches; a database marked read-only can live on read-only media unchanged.
    void finish(bool markReadOnly);

    const QString& path() const { return settings().location; }

private:
    struct Statements;  // prepared once per text, for this attachment
    Firebird::IStatement* statement(const QString& sql);
    void closeAll() noexcept;

    bool durable_ = false;
    std::unique_ptr<Statements> statements_;
};

}  // namespace db
