#include "data/Statements.h"

#include <algorithm>

namespace sql {
namespace {

QStringList questionColumnsThen(const QString& lastLine)
{
    return {QStringLiteral("select"),        QStringLiteral("  pyt_id,"),
            QStringLiteral("  pyt_nr,"),     QStringLiteral("  pyt_tresc,"),
            QStringLiteral("  odpa_tresc,"), QStringLiteral("  odpb_tresc,"),
            QStringLiteral("  odpc_tresc,"), QStringLiteral("  odpa_ok,"),
            QStringLiteral("  odpb_ok,"),    QStringLiteral("  odpc_ok,"),
            QStringLiteral("  zdjecie_id,"), QStringLiteral("  gr_id"),
            QStringLiteral("from pytania"),  lastLine};
}

// `column in (...)` for the ids, written in decimal (integers of our own); the engine takes at
// most 1500 values in one IN list, so longer lists are split. "1=0" for none.
QString inList(const QString& column, const std::vector<int>& ids)
{
    QStringList lists;
    for (size_t at = 0; at < ids.size(); at += 1000) {
        QStringList values;
        for (size_t i = at; i < std::min(ids.size(), at + 1000); ++i)
            values << QString::number(ids[i]);
        lists << QStringLiteral("%1 in (%2)").arg(column, values.join(QLatin1Char(',')));
    }
    return lists.isEmpty() ? QStringLiteral("1=0") : lists.join(QStringLiteral(" or "));
}

// A picture comes in pieces of 32000 bytes, each in a row of its own (up to 64 pieces, 2 MB): rows
// come many at a turn, while a BLOB costs turns of its own to open, read and close. A row without
// a piece is a picture whose dane is null or empty; dlugosc says how long the whole picture is.
QStringList picturesInPieces(const QString& condition)
{
    return {QStringLiteral("with recursive kawalki (nr) as"),
            QStringLiteral("  (select 0 from rdb$database union all select nr + 1 from kawalki where nr < 63)"),
            QStringLiteral("select z.zdjecie_id, octet_length(z.dane) as dlugosc, k.nr,"),
            QStringLiteral("  cast(substring(z.dane from k.nr * 32000 + 1 for 32000) as varchar(32000) character set "
                           "octets) as kawalek"),
            QStringLiteral("from zdjecia z left join kawalki k on k.nr * 32000 < octet_length(z.dane)"),
            QStringLiteral("where ") + condition,
            QStringLiteral("order by z.zdjecie_id, k.nr")};
}

// The weighted sum, over a table's rows, of a hash of each column with the row's key, and the
// row count: one number that changes when any value does. Each column is hashed apart, so no
// concatenation outgrows the engine's longest string; null and "" differ.
QString hashSum(const QString& key, const QStringList& columns)
{
    QStringList terms;
    for (qsizetype i = 0; i < columns.size(); ++i)
        terms << QStringLiteral("%1 * mod(hash(%2 || '|' || coalesce('=' || %3, '-')), 1000000007)")
                     .arg(i + 1)
                     .arg(key, columns[i]);
    return QStringLiteral("count(*) || ':' || coalesce(sum(%1), 0)").arg(terms.join(QStringLiteral(" + ")));
}

}  // namespace

const QStringList SqlGrupyLosowania = {
    QStringLiteral("select count(gr_id),gr_id, (select lpyt from grupy where grupy.gr_id=pytania.gr_id) as LLOSWKAT "),
    QStringLiteral("from pytania where status=1 and kat='R' group by gr_id")};

QStringList SqlPytaniaGrupy(int grId)
{
    return {QStringLiteral("select pyt_id, odpa_ok, odpb_ok, odpc_ok from pytania where status=1 and gr_id=")
            + QString::number(grId)};
}

const QStringList SqlPytaniaR = {
    QStringLiteral("select pyt_id, odpa_ok, odpb_ok, odpc_ok from pytania where status=1 and kat='R'")};

const QStringList SqlPytaniaM = {
    QStringLiteral("select pyt_id, odpa_ok, odpb_ok, odpc_ok from pytania where status=1 and kat='M'")};

const QStringList SqlPytanie = questionColumnsThen(QStringLiteral("where pyt_id=:parNRPYT"));

const QStringList SqlZdjecie = {QStringLiteral("select zdjecie_id, dane from zdjecia where zdjecie_id=:zdjecie_id")};

const QStringList SqlWszystkiePytania = questionColumnsThen(QStringLiteral("order by pyt_nr"));

QStringList SqlGrupyNauki(int rodzajTestu)
{
    return {QStringLiteral("select count(gr_id),(select nazwa from grupy where grupy.gr_id=pytania.gr_id)as GRUPA, "
                           "gr_id from pytania where status=1 "),
            rodzajTestu == 0 ? QStringLiteral(" and gr_id in (select gr_id from grupy where kat=0) group by gr_id")
                             : QStringLiteral(" group by gr_id")};
}

const QStringList SqlPytaniaNauki = {
    QStringLiteral("select pyt_id, pyt_nr, pyt_tresc, odpa_tresc, odpb_tresc, odpc_tresc, "),
    QStringLiteral("odpa_ok, odpb_ok, odpc_ok, zdjecie_id, gr_id from pytania where status=1 order by pyt_nr")};

// The name goes in only as a parameter; every group of that name is selected.
const QStringList SqlPytaniaNaukiGrupy = {
    QStringLiteral("select pyt_id, pyt_nr, pyt_tresc, odpa_tresc, odpb_tresc, odpc_tresc, "),
    QStringLiteral("odpa_ok, odpb_ok, odpc_ok, zdjecie_id, gr_id from pytania where status=1 "),
    QStringLiteral("and gr_id in (select gr_id from grupy where nazwa=:parNAZWA) order by pyt_nr")};

QStringList SqlPytaniaNaukiWybrane(const std::vector<int>& pytIds)
{
    return {QStringLiteral("select pyt_id, pyt_nr, pyt_tresc, odpa_tresc, odpb_tresc, odpc_tresc, "),
            QStringLiteral("odpa_ok, odpb_ok, odpc_ok, zdjecie_id, gr_id from pytania where status=1 "),
            QStringLiteral("and (%1) order by pyt_nr").arg(inList(QStringLiteral("pyt_id"), pytIds))};
}

const QStringList SqlKategoriePytan = {
    QStringLiteral("select p.pyt_id, g.nazwa from pytania p join grupy g on g.gr_id = p.gr_id")};

const QStringList SqlWyjasnienie = {
    QStringLiteral("select w.wyjasnienie, coalesce(w.podstawa, p.zrodlo) as zrodlo"),
    QStringLiteral("from wyjasnienia w join pytania p on p.pyt_id = w.pyt_id"),
    QStringLiteral("where w.pyt_id=:pyt_id")};

const QStringList SqlWyjasnienieBezPodstawy = {
    QStringLiteral("select w.wyjasnienie, p.zrodlo from wyjasnienia w join pytania p on p.pyt_id = w.pyt_id"),
    QStringLiteral("where w.pyt_id=:pyt_id")};

QStringList SqlPytaniaEgzaminu(const std::vector<int>& pytIds)
{
    return questionColumnsThen(QStringLiteral("where ") + inList(QStringLiteral("pyt_id"), pytIds));
}

QStringList SqlZdjeciaWKawalkach(const std::vector<int>& zdjecieIds)
{
    return picturesInPieces(inList(QStringLiteral("z.zdjecie_id"), zdjecieIds));
}

const QStringList SqlZdjecieWKawalkach = picturesInPieces(QStringLiteral("z.zdjecie_id=:zdjecie_id"));

QStringList SqlWyjasnieniaPytan(const std::vector<int>& pytIds)
{
    return {QStringLiteral("select w.pyt_id, w.wyjasnienie, coalesce(w.podstawa, p.zrodlo) as zrodlo"),
            QStringLiteral("from wyjasnienia w join pytania p on p.pyt_id = w.pyt_id"),
            QStringLiteral("where ") + inList(QStringLiteral("w.pyt_id"), pytIds)};
}

QStringList SqlWyjasnieniaPytanBezPodstawy(const std::vector<int>& pytIds)
{
    return {QStringLiteral(
                "select w.pyt_id, w.wyjasnienie, p.zrodlo from wyjasnienia w join pytania p on p.pyt_id = w.pyt_id"),
            QStringLiteral("where ") + inList(QStringLiteral("w.pyt_id"), pytIds)};
}

const QStringList SqlCalaTabelaGrup = {QStringLiteral("select gr_id, nazwa, lpyt, kat from grupy")};

const QStringList SqlCalaTabelaPytan = {
    QStringLiteral("select pyt_id, pyt_nr, pyt_tresc, odpa_tresc, odpb_tresc, odpc_tresc, odpa_ok, odpb_ok, odpc_ok,"),
    QStringLiteral("  zdjecie_id, gr_id, status, kat, zrodlo from pytania")};

const QStringList SqlCalaTabelaPytanBezZrodla = {
    QStringLiteral("select pyt_id, pyt_nr, pyt_tresc, odpa_tresc, odpb_tresc, odpc_tresc, odpa_ok, odpb_ok, odpc_ok,"),
    QStringLiteral("  zdjecie_id, gr_id, status, kat from pytania")};

const QStringList SqlIdZdjec = {QStringLiteral("select zdjecie_id from zdjecia order by zdjecie_id")};

const QStringList SqlCalaTabelaWyjasnien = {QStringLiteral("select pyt_id, wyjasnienie, podstawa from wyjasnienia")};

const QStringList SqlCalaTabelaWyjasnienBezPodstawy = {QStringLiteral("select pyt_id, wyjasnienie from wyjasnienia")};

// What the program reads of pytania, grupy and zdjecia (a picture by its length), and, where
// the login may see it, when the database file was made, so a bank built anew counts as changed
// even where no value read did.
QStringList SqlOdciskBazy(bool withCreation)
{
    return {
        QStringLiteral("select"),
        QStringLiteral("  (select ")
            + hashSum(QStringLiteral("pyt_id"),
                      {QStringLiteral("pyt_nr"), QStringLiteral("pyt_tresc"), QStringLiteral("odpa_tresc"),
                       QStringLiteral("odpb_tresc"), QStringLiteral("odpc_tresc"), QStringLiteral("odpa_ok"),
                       QStringLiteral("odpb_ok"), QStringLiteral("odpc_ok"), QStringLiteral("zdjecie_id"),
                       QStringLiteral("gr_id"), QStringLiteral("status"), QStringLiteral("kat")})
            + QStringLiteral(" from pytania) as pytania,"),
        QStringLiteral("  (select ")
            + hashSum(QStringLiteral("gr_id"), {QStringLiteral("nazwa"), QStringLiteral("lpyt"), QStringLiteral("kat")})
            + QStringLiteral(" from grupy) as grupy,"),
        QStringLiteral("  (select ") + hashSum(QStringLiteral("zdjecie_id"), {QStringLiteral("octet_length(dane)")})
            + QStringLiteral(" from zdjecia) as zdjecia,"),
        withCreation
            ? QStringLiteral("  (select cast(mon$creation_date as varchar(30)) from mon$database) as utworzona")
            : QStringLiteral("  '' as utworzona"),
        QStringLiteral("from rdb$database")};
}

// The explanations as the pupil reads them (SqlWyjasnienie), for the fingerprint.
const QStringList SqlOdciskWyjasnien = {
    QStringLiteral("select ")
        + hashSum(QStringLiteral("w.pyt_id"),
                  {QStringLiteral("w.wyjasnienie"), QStringLiteral("coalesce(w.podstawa, p.zrodlo)")})
        + QStringLiteral(" as wyjasnienia"),
    QStringLiteral("from wyjasnienia w join pytania p on p.pyt_id = w.pyt_id")};

const QStringList SqlOdciskWyjasnienBezPodstawy = {
    QStringLiteral("select ")
        + hashSum(QStringLiteral("w.pyt_id"), {QStringLiteral("w.wyjasnienie"), QStringLiteral("p.zrodlo")})
        + QStringLiteral(" as wyjasnienia"),
    QStringLiteral("from wyjasnienia w join pytania p on p.pyt_id = w.pyt_id")};

}  // namespace sql
