// The questions of the benchmarks' large banks: `active` active ones and one retired in 20,
// a quarter of them of card 'M' (groups 11-16), the rest of card 'R' (groups 1-10), flags
// that vary by id, and a picture (ids 1-8, added by the caller) on one question in three when
// asked for. The caller writes the groups and finishes the database.
#pragma once

#include "tools/bankbuild/BankWriter.h"

#include <QString>

inline void addBenchQuestions(bank::BankWriter& w, int active, bool pictures)
{
    const int total = active + active / 19;
    for (int id = 1; id <= total; ++id) {
        bank::QuestionRow q;
        q.pytId = id;
        const bool moped = id % 4 == 0;
        q.kat = moped ? QStringLiteral("M") : QStringLiteral("R");
        q.grId = moped ? 11 + id % 6 : 1 + id % 10;
        q.status = id % 20 == 0 ? 0 : 1;
        q.tresc = QStringLiteral(
                      "Czy rowerzysta jadący drogą dla rowerów musi ustąpić pierwszeństwa pieszemu "
                      "w sytuacji nr %1?")
                      .arg(id);
        q.odpA = QStringLiteral("Tak, zawsze gdy pieszy wchodzi na przejście.");
        q.odpB = QStringLiteral("Nie, pieszy musi poczekać na rowerzystę.");
        q.odpC = QStringLiteral("Tylko wtedy, gdy pieszy jest dzieckiem.");
        q.okA = id % 3 == 0 ? 1 : 0;
        q.okB = id % 3 == 1 ? 1 : 0;
        q.okC = id % 3 != 1 ? 1 : 0;
        q.zdjecieId = pictures && id % 3 == 1 ? 1 + id % 8 : 0;
        q.zrodlo = QStringLiteral("PoRD art. 27");
        w.addQuestion(q);
    }
}
