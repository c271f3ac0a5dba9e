#include "data/BankTables.h"

namespace db {

void createBankTables(ReadWriteConnection& c, const BankTextSizes& sizes, bool win1250Columns)
{
    const QString cs =
        win1250Columns ? QStringLiteral(" CHARACTER SET WIN1250") : QStringLiteral(" CHARACTER SET NONE");
    c.execute(QStringLiteral("CREATE TABLE grupy (gr_id INTEGER NOT NULL PRIMARY KEY, nazwa VARCHAR(%1)%2,"
                             " lpyt INTEGER, kat INTEGER)")
                  .arg(sizes.groupName)
                  .arg(cs));
    c.execute(
        QStringLiteral("CREATE TABLE zdjecia (zdjecie_id INTEGER NOT NULL PRIMARY KEY,"
                       " dane BLOB SUB_TYPE 0 SEGMENT SIZE 16384)"));
    c.execute(QStringLiteral("CREATE TABLE pytania (pyt_id INTEGER NOT NULL PRIMARY KEY, pyt_nr INTEGER,"
                             " pyt_tresc VARCHAR(%1)%2, odpa_tresc VARCHAR(%3)%2, odpb_tresc VARCHAR(%3)%2,"
                             " odpc_tresc VARCHAR(%3)%2, odpa_ok INTEGER, odpb_ok INTEGER, odpc_ok INTEGER,"
                             " zdjecie_id INTEGER, gr_id INTEGER, status INTEGER, kat CHAR(%4)%2,"
                             " zrodlo VARCHAR(%5)%2)")
                  .arg(sizes.question)
                  .arg(cs)
                  .arg(sizes.answer)
                  .arg(sizes.card)
                  .arg(sizes.source));
    c.execute(QStringLiteral("CREATE INDEX pytania_gr ON pytania (gr_id)"));
    c.execute(QStringLiteral("CREATE INDEX pytania_nr ON pytania (pyt_nr)"));
    // Embedded attachments enforce SQL rights for the user they name; let every user read.
    for (const char* table : {"pytania", "grupy", "zdjecia"})
        c.execute(QStringLiteral("GRANT SELECT ON %1 TO PUBLIC").arg(QLatin1String(table)));
    c.commit();
}

void createExplanationTable(ReadWriteConnection& c, const BankTextSizes& sizes)
{
    c.execute(QStringLiteral("CREATE TABLE wyjasnienia (pyt_id INTEGER NOT NULL PRIMARY KEY,"
                             " wyjasnienie VARCHAR(%1) CHARACTER SET NONE, podstawa VARCHAR(%2) CHARACTER SET NONE)")
                  .arg(sizes.explanation)
                  .arg(sizes.basis));
    c.execute(QStringLiteral("GRANT SELECT ON wyjasnienia TO PUBLIC"));
    c.commit();
}

void insertGroup(ReadWriteConnection& c, const std::vector<Value>& row)
{
    c.execute(QStringLiteral("insert into grupy (gr_id, nazwa, lpyt, kat) values (?, ?, ?, ?)"), row);
}

void insertQuestion(ReadWriteConnection& c, const std::vector<Value>& row)
{
    c.execute(QStringLiteral("insert into pytania (pyt_id, pyt_nr, pyt_tresc, odpa_tresc, odpb_tresc, odpc_tresc,"
                             " odpa_ok, odpb_ok, odpc_ok, zdjecie_id, gr_id, status, kat, zrodlo)"
                             " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              row);
}

void insertPicture(ReadWriteConnection& c, const std::vector<Value>& row)
{
    c.execute(QStringLiteral("insert into zdjecia (zdjecie_id, dane) values (?, ?)"), row);
}

void insertExplanation(ReadWriteConnection& c, const std::vector<Value>& row)
{
    c.execute(QStringLiteral("insert into wyjasnienia (pyt_id, wyjasnienie, podstawa) values (?, ?, ?)"), row);
}

}  // namespace db
