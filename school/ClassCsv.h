// The class's results and their analysis as spreadsheet files for the school's own records
// (csv::Writer: UTF-8 with a byte-order mark, ';', texts never run as formulas). No widgets.
#pragma once

#include "school/ClassAnalysis.h"
#include "school/ClassSummary.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>

#include <vector>

namespace school {

// One row per exam finished from `from` to `to` (both included), pupil by pupil in the order
// given (the class list's, then the names it does not hold), each pupil's exams oldest first;
// a pupil of the list with no exam in the span gets a row saying so.
QByteArray classRecordCsv(const QString& className, const std::vector<PupilExams>& pupils, const QDate& from,
                          const QDate& to);

// The class, the span and its counts; then every question worst first, with its text from
// `questionText` (on one line); then every category weakest first. Blocks apart by an empty row.
QByteArray analysisCsv(const QString& className, const ClassAnalysis& analysis,
                       const QHash<int, QString>& questionText);

// "brak odpowiedzi" for an unanswered question, the letters otherwise.
QString answerText(const QString& given);

}  // namespace school
