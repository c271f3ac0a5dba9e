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

// The ids are integers of our own, written in decimal; the engine takes at most 1500 values in
// one IN list, so longer lists are split.
QStringList SqlPytaniaNaukiWybrane(const std::vector<int>& pytIds)
{
    QStringList lists;
    for (size_t at = 0; at < pytIds.size(); at += 1000) {
        QStringList ids;
        for (size_t i = at; i < std::min(pytIds.size(), at + 1000); ++i)
            ids << QString::number(pytIds[i]);
        lists << QStringLiteral("pyt_id in (%1)").arg(ids.join(QLatin1Char(',')));
    }
    return {QStringLiteral("select pyt_id, pyt_nr, pyt_tresc, odpa_tresc, odpb_tresc, odpc_tresc, "),
            QStringLiteral("odpa_ok, odpb_ok, odpc_ok, zdjecie_id, gr_id from pytania where status=1 "),
            QStringLiteral("and (%1) order by pyt_nr")
                .arg(lists.isEmpty() ? QStringLiteral("1=0") : lists.join(QStringLiteral(" or ")))};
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

}  // namespace sql
