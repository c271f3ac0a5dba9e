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

// An exam read whole once it is drawn, from a server in as few turns as it allows: its questions
// (the columns of SqlPytanie), their pictures in pieces that come inside ordinary rows, and
// their explanations (as SqlWyjasnienie and SqlWyjasnienieBezPodstawy read them, with pyt_id).
QStringList SqlPytaniaEgzaminu(const std::vector<int>& pytIds);
// zdjecie_id, dlugosc (the picture's length; null for a null dane), nr and kawalek (the nr-th
// piece of 32000 bytes, from 0; null when there is none), by zdjecie_id and nr.
QStringList SqlZdjeciaWKawalkach(const std::vector<int>& zdjecieIds);
extern const QStringList SqlZdjecieWKawalkach;  // the same for one picture, parameter zdjecie_id
QStringList SqlWyjasnieniaPytan(const std::vector<int>& pytIds);
QStringList SqlWyjasnieniaPytanBezPodstawy(const std::vector<int>& pytIds);

// The whole bank, for its local copy: every group, every question with every column the program
// reads (and zrodlo, which a bank without explanations may lack), the picture ids, every
// explanation.
extern const QStringList SqlCalaTabelaGrup;
extern const QStringList SqlCalaTabelaPytan;
extern const QStringList SqlCalaTabelaPytanBezZrodla;
extern const QStringList SqlIdZdjec;
extern const QStringList SqlCalaTabelaWyjasnien;
extern const QStringList SqlCalaTabelaWyjasnienBezPodstawy;

// The bank's fingerprint, worked out by the server in one row: pytania, grupy, zdjecia (each a
// count and a sum of hashes) and utworzona (when the database was created; "" without it); then
// the explanations, where the bank has them (wyjasnienia).
QStringList SqlOdciskBazy(bool withCreation);
extern const QStringList SqlOdciskWyjasnien;
extern const QStringList SqlOdciskWyjasnienBezPodstawy;

}  // namespace sql
