// Writes question databases: the bank builder uses it for the shipped bank, the tests for
// their fixtures. It creates a new file, the tables the program reads and their rows (texts
// as Windows-1250 bytes, pictures as BLOBs) and can finally mark the database read-only.
#pragma once

#include <QByteArray>
#include <QString>

#include "data/Database.h"
#include "data/Value.h"

#include <memory>
#include <optional>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
}  // namespace Firebird

namespace db {

struct GroupRow {
    int grId = 0;
    QString nazwa;
    std::optional<int> lpyt;
    int kat = 0;
};

struct QuestionRow {
    int pytId = 0;
    std::optional<int> pytNr;  // defaults to pytId
    QString kat = QStringLiteral("R");
    std::optional<int> grId;
    QString tresc, odpA, odpB, odpC;
    std::optional<int> okA = 0, okB = 0, okC = 0;
    std::optional<int> zdjecieId = 0;
    int status = 1;
    QString zrodlo;
};

enum class TextColumns { None, Win1250 };

class DbWriter {
public:
    // Create: makes the file, which must not exist yet, and attaches to it (forced writes off:
    // one commit at the end is enough for a bank). CreateDurable: the same, but finish() turns
    // forced writes on, so every later commit is on disk when it returns. Open: attaches to an
    // existing database.
    enum class Mode { Create, CreateDurable, Open };
    explicit DbWriter(const QString& path, Mode mode = Mode::Create);
    // The same with a login: user (SYSDBA when empty), password, role; a "host:/path" location
    // is created or opened by that server, giving up after kConnectTimeoutSeconds. A server that
    // cannot be reached, or whose connection breaks during any call, gives ConnectionLost.
    explicit DbWriter(const ConnectionSettings& login, Mode mode = Mode::Create);
    ~DbWriter();  // an unfinished writer rolls back and detaches
    DbWriter(const DbWriter&) = delete;
    DbWriter& operator=(const DbWriter&) = delete;

    // The three tables the program reads; texts in CHARACTER SET NONE unless asked otherwise.
    void createSchema(TextColumns columns = TextColumns::None);
    void addGroup(const GroupRow& g);
    void addQuestion(const QuestionRow& q);
    void addPicture(int id, const QByteArray& jpeg);
    void addPicture(int id, std::nullptr_t);  // a row whose dane is null
    // The explanations of the questions, in a table of their own that older databases lack, with
    // the legal basis as the pupil reads it (podstawa); where it is null, the program shows the
    // question's zrodlo, as it does from a bank older than the column.
    void createExplanations();
    void addExplanation(int pytId, const QString& text, const QString& basis = {});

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
    void commit();  // commits and goes on in a new transaction
    // Commits and detaches; a read-only database can live on read-only media unchanged.
    void finish(bool markReadOnly);

    const QString& path() const { return path_; }

private:
    struct Handles;  // the attachment, its transaction and the prepared statements
    Firebird::ITransaction* transaction();
    Firebird::IStatement* statement(const QString& sql);
    void closeAll();

    QString path_;
    ConnectionSettings login_;
    bool durable_ = false;
    std::unique_ptr<Handles> h_;
};

}  // namespace db
