// Class results databases for tests: a small set of answer keys (so a test knows what is right),
// an exam opened at any time (written as the database's owner, as only a test may: the program
// opens exams from now on), and a result of a given number of errors on those keys.
#pragma once

#include "school/AnswerKeys.h"
#include "school/ClassResult.h"
#include "school/ResultsDb.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace classdb {

// Questions 101-120 of the bicycle card, right answer A; 201-205 of the moped card, right
// answers A and B (on the bicycle card's rule that would be B: 201-205 never sit one).
std::vector<school::AnswerKey> keys();

// An exam of the class from `from` to `until`, for one card or both; its id.
int openExamAt(const db::ConnectionSettings& owner, const QString& className, const QDateTime& from,
               const QDateTime& until, std::optional<exam::Card> card = std::nullopt);

// A result stored as the class database keeps it, written straight into its table as the
// owner: for a test whose known answers are not a whole exam on keys() (the procedure would
// refuse them). The result's own count and verdict are stored as they are.
void storeAsOwner(const db::ConnectionSettings& owner, const school::ClassResult& result);

// A finished exam on keys(): the first `errors` questions answered wrong, started ten minutes
// before `when`, with the pupil's computer's own count.
school::ClassResult result(const QString& className, const QString& pupilName, int errors, const QDateTime& when,
                           exam::Card card = exam::Card::Bicycle);

}  // namespace classdb
