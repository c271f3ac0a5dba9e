// Every statement the program runs, held as its lines exactly (blanks at line ends included).
#pragma once

#include <QStringList>

#include <vector>

namespace sql {

extern const QStringList SqlGrupyLosowania;
QStringList SqlPytaniaGrupy(int grId);  // the group's gr_id follows the line in decimal
extern const QStringList SqlPytaniaR;
extern const QStringList SqlPytaniaM;
extern const QStringList SqlPytanie;
extern const QStringList SqlZdjecie;
extern const QStringList SqlWszystkiePytania;
QStringList SqlGrupyNauki(int rodzajTestu);  // 0 bicycle card: only groups of kat 0
extern const QStringList SqlPytaniaNauki;
extern const QStringList SqlPytaniaNaukiGrupy;  // parameter parNAZWA
// The learning columns of the active questions among `pytIds`, by pyt_nr ("MOJE BŁĘDY").
QStringList SqlPytaniaNaukiWybrane(const std::vector<int>& pytIds);
extern const QStringList SqlKategoriePytan;  // pyt_id and its group's nazwa, for the progress screen
// A question's explanation and the legal basis the pupil reads (parameter pyt_id): the basis
// written for the pupil, else the question's source. A bank written before explanations existed
// has no table wyjasnienia; one written before the pupil's basis has the table without podstawa,
// and the second statement reads it.
extern const QStringList SqlWyjasnienie;
extern const QStringList SqlWyjasnienieBezPodstawy;

}  // namespace sql
