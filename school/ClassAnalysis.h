// What a class got wrong over a day or a span of days: every question its exams asked, how
// often it was answered wrong and with which letters, and the share of right answers in each
// category. Plain values: no database, no widgets.
//
// Counting is per exam, not per pupil: a pupil who sat two exams that asked a question "had" it
// twice. Each exam is an attempt of its own, and a pupil who got a question wrong twice is a
// stronger sign than one who got it wrong once; counting a pupil once would mean choosing one
// of their answers and hiding the other.
#pragma once

#include "exam/Exam.h"
#include "progress/History.h"
#include "school/ClassResult.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace school {

// One question of one exam, as it was answered.
struct AnsweredQuestion {
    int pytId = 0;
    QString given;    // letters marked, "" when unanswered
    QString correct;  // correct letters by the rule of the exam's card
};

// One exam as the analysis reads it.
struct AnalysedExam {
    // Who sat it, for counting pupils: the same text for the same pupil.
    QString pupil;
    exam::Card card = exam::Card::Bicycle;
    QDateTime when;       // its day decides whether the span holds it
    bool voided = false;  // a voided exam is left out of every count
    std::vector<AnsweredQuestion> answers;
};

struct QuestionStat {
    int pytId = 0;
    QString category;  // the bank's; "Inne" for a question the bank no longer holds
    int asked = 0;     // exams that asked it
    int wrong = 0;     // of them, answered wrong (unanswered counts as wrong)
    // The correct letters the exams had, each different one once, in the order first met ("C"
    // for a bicycle exam and "AC" for a moped exam of the same question give "C / AC").
    QString correct;
    // The wrong answer given most often, and how often: "" means left unanswered; none when
    // nobody answered wrong. Equal counts go to the first in the order "A", "AB", "ABC", "AC",
    // "B", "BC", "C", unanswered last.
    std::optional<QString> commonestWrong;
    int commonestWrongCount = 0;
};

struct ClassAnalysis {
    QDate from, to;  // the span, both days included
    int exams = 0;   // not voided, in the span
    int pupils = 0;  // different pupils among them
    // Worst first: more wrong answers first, then the larger share of wrong answers (compared
    // exactly), then more exams that asked it, then the lower question id. A question three
    // pupils of five got wrong says more about a class than one the single pupil who had it did.
    std::vector<QuestionStat> questions;
    // Per category, right answers of all answers in the span; weakest first, as the progress
    // screen orders its categories (equal shares: fewer right answers first, then by name).
    std::vector<progress::CategoryStat> categories;
};

// The analysis of the exams finished from `from` to `to` (both included; the day of `when`),
// voided ones left out. Categories come from the bank's map of question ids to category names.
ClassAnalysis analyse(const std::vector<AnalysedExam>& exams, const QHash<int, QString>& categoryOf, const QDate& from,
                      const QDate& to);

// Today's stored results as the analysis reads them: "pytId:given:correct" per question; the
// pupil by their name as a register compares names (blanks and letter case do not matter).
std::vector<AnalysedExam> analysedExams(const std::vector<ClassResult>& results);

// Whole percent of a part, rounded half up; 0 of 0 is 0.
int percent(int part, int whole);

}  // namespace school
