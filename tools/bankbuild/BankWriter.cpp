#include "tools/bankbuild/BankWriter.h"

namespace bank {

using db::Value;

void BankWriter::createSchema(TextColumns columns)
{
    const QString cs = columns == TextColumns::Win1250 ? QStringLiteral(" CHARACTER SET WIN1250")
                                                       : QStringLiteral(" CHARACTER SET NONE");
    execute(QStringLiteral("CREATE TABLE grupy (gr_id INTEGER NOT NULL PRIMARY KEY, nazwa VARCHAR(200)%1,"
                           " lpyt INTEGER, kat INTEGER)")
                .arg(cs));
    execute(
        QStringLiteral("CREATE TABLE zdjecia (zdjecie_id INTEGER NOT NULL PRIMARY KEY,"
                       " dane BLOB SUB_TYPE 0 SEGMENT SIZE 16384)"));
    execute(QStringLiteral("CREATE TABLE pytania (pyt_id INTEGER NOT NULL PRIMARY KEY, pyt_nr INTEGER,"
                           " pyt_tresc VARCHAR(1000)%1, odpa_tresc VARCHAR(500)%1, odpb_tresc VARCHAR(500)%1,"
                           " odpc_tresc VARCHAR(500)%1, odpa_ok INTEGER, odpb_ok INTEGER, odpc_ok INTEGER,"
                           " zdjecie_id INTEGER, gr_id INTEGER, status INTEGER, kat CHAR(1)%1,"
                           " zrodlo VARCHAR(400)%1)")
                .arg(cs));
    execute(QStringLiteral("CREATE INDEX pytania_gr ON pytania (gr_id)"));
    execute(QStringLiteral("CREATE INDEX pytania_nr ON pytania (pyt_nr)"));
    // Embedded attachments enforce SQL rights for the user they name; let every user read.
    for (const char* table : {"pytania", "grupy", "zdjecia"})
        execute(QStringLiteral("GRANT SELECT ON %1 TO PUBLIC").arg(QLatin1String(table)));
    commit();
}

void BankWriter::addGroup(const GroupRow& g)
{
    execute(QStringLiteral("insert into grupy (gr_id, nazwa, lpyt, kat) values (?, ?, ?, ?)"),
            {Value::integer(g.grId), Value::text(g.nazwa), Value::optInt(g.lpyt), Value::integer(g.kat)});
}

void BankWriter::addQuestion(const QuestionRow& q)
{
    execute(QStringLiteral("insert into pytania (pyt_id, pyt_nr, pyt_tresc, odpa_tresc, odpb_tresc, odpc_tresc,"
                           " odpa_ok, odpb_ok, odpc_ok, zdjecie_id, gr_id, status, kat, zrodlo)"
                           " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {Value::integer(q.pytId), Value::integer(q.pytNr.value_or(q.pytId)), Value::text(q.tresc),
             Value::text(q.odpA), Value::text(q.odpB), Value::text(q.odpC), Value::optInt(q.okA), Value::optInt(q.okB),
             Value::optInt(q.okC), Value::optInt(q.zdjecieId), Value::optInt(q.grId), Value::integer(q.status),
             Value::text(q.kat), Value::text(q.zrodlo)});
}

void BankWriter::addPicture(int id, const QByteArray& jpeg)
{
    execute(QStringLiteral("insert into zdjecia (zdjecie_id, dane) values (?, ?)"),
            {Value::integer(id), Value::blob(jpeg)});
}

void BankWriter::addPicture(int id, std::nullptr_t)
{
    execute(QStringLiteral("insert into zdjecia (zdjecie_id, dane) values (?, ?)"),
            {Value::integer(id), Value::null()});
}

void BankWriter::createExplanations()
{
    execute(
        QStringLiteral("CREATE TABLE wyjasnienia (pyt_id INTEGER NOT NULL PRIMARY KEY,"
                       " wyjasnienie VARCHAR(2000) CHARACTER SET NONE, podstawa VARCHAR(1000) CHARACTER SET NONE)"));
    execute(QStringLiteral("GRANT SELECT ON wyjasnienia TO PUBLIC"));
    commit();
}

void BankWriter::addExplanation(int pytId, const QString& text, const QString& basis)
{
    execute(QStringLiteral("insert into wyjasnienia (pyt_id, wyjasnienie, podstawa) values (?, ?, ?)"),
            {Value::integer(pytId), Value::text(text), basis.isEmpty() ? Value::null() : Value::text(basis)});
}

}  // namespace bank
