// The tables of a question bank as the program reads them, made and filled on a read-write
// connection: the bank builder, the tests' banks and the local copy of a school server's bank
// are all written through these. Texts go in as the bytes given (Windows-1250), pictures as BLOBs.
#pragma once

#include "data/ReadWriteConnection.h"
#include "data/Value.h"

#include <QString>

#include <vector>

namespace db {

// The longest text, in bytes, each text column holds; a copy of a bank with longer texts makes
// its columns as long as they need.
struct BankTextSizes {
    int groupName = 200;     // grupy.nazwa
    int question = 1000;     // pytania.pyt_tresc
    int answer = 500;        // odpa_tresc .. odpc_tresc
    int card = 1;            // pytania.kat
    int source = 400;        // pytania.zrodlo
    int explanation = 2000;  // wyjasnienia.wyjasnienie
    int basis = 1000;        // wyjasnienia.podstawa
};

// grupy, zdjecia and pytania, readable by every user; texts in CHARACTER SET NONE, or WIN1250.
// Commits.
void createBankTables(ReadWriteConnection& c, const BankTextSizes& sizes = {}, bool win1250Columns = false);
// wyjasnienia, the explanations, which older banks lack. Commits.
void createExplanationTable(ReadWriteConnection& c, const BankTextSizes& sizes = {});

// One row each, the values in the order of the columns:
// gr_id, nazwa, lpyt, kat
void insertGroup(ReadWriteConnection& c, const std::vector<Value>& row);
// pyt_id, pyt_nr, pyt_tresc, odpa_tresc, odpb_tresc, odpc_tresc, odpa_ok, odpb_ok, odpc_ok,
// zdjecie_id, gr_id, status, kat, zrodlo
void insertQuestion(ReadWriteConnection& c, const std::vector<Value>& row);
// zdjecie_id, dane
void insertPicture(ReadWriteConnection& c, const std::vector<Value>& row);
// pyt_id, wyjasnienie, podstawa
void insertExplanation(ReadWriteConnection& c, const std::vector<Value>& row);

}  // namespace db
