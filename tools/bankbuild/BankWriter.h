// Writes question databases: the bank builder the shipped bank, the tests their fixtures. It
// creates a new file with the tables the program reads and their rows (texts as Windows-1250
// bytes, pictures as BLOBs); finish() can mark the database read-only.
#pragma once

#include "data/ReadWriteConnection.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace bank {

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

class BankWriter : public db::ReadWriteConnection {
public:
    // Creates the file, which must not exist yet.
    explicit BankWriter(const QString& path) : ReadWriteConnection(path, Mode::Create) {}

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
};

}  // namespace bank
