#include "tools/bankbuild/BankWriter.h"

#include "data/BankTables.h"

namespace bank {

using db::Value;

void BankWriter::createSchema(TextColumns columns)
{
    db::createBankTables(*this, {}, columns == TextColumns::Win1250);
}

void BankWriter::addGroup(const GroupRow& g)
{
    db::insertGroup(*this,
                    {Value::integer(g.grId), Value::text(g.nazwa), Value::optInt(g.lpyt), Value::integer(g.kat)});
}

void BankWriter::addQuestion(const QuestionRow& q)
{
    db::insertQuestion(*this,
                       {Value::integer(q.pytId), Value::integer(q.pytNr.value_or(q.pytId)), Value::text(q.tresc),
                        Value::text(q.odpA), Value::text(q.odpB), Value::text(q.odpC), Value::optInt(q.okA),
                        Value::optInt(q.okB), Value::optInt(q.okC), Value::optInt(q.zdjecieId), Value::optInt(q.grId),
                        Value::integer(q.status), Value::text(q.kat), Value::text(q.zrodlo)});
}

void BankWriter::addPicture(int id, const QByteArray& jpeg)
{
    db::insertPicture(*this, {Value::integer(id), Value::blob(jpeg)});
}

void BankWriter::addPicture(int id, std::nullptr_t)
{
    db::insertPicture(*this, {Value::integer(id), Value::null()});
}

void BankWriter::createExplanations()
{
    db::createExplanationTable(*this);
}

void BankWriter::addExplanation(int pytId, const QString& text, const QString& basis)
{
    db::insertExplanation(
        *this, {Value::integer(pytId), Value::text(text), basis.isEmpty() ? Value::null() : Value::text(basis)});
}

}  // namespace bank
