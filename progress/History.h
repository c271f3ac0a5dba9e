// The records of a pupil's progress and what is worked out of them, with no database and no
// widgets: statistics by category, the latest exams in time order, the CSV for a teacher.
#pragma once

#include "exam/Exam.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace progress {

struct ExamAnswer {
    int position = 0;  // 1..20
    int pytId = 0;
    QString given;    // letters marked, "" when unanswered
    QString correct;  // correct letters
    bool right = false;
};

struct ExamRecord {
    qint64 id = 0;  // given by the store
    QDateTime when;
    QDateTime started;  // when its questions were drawn; not kept by the store (invalid when read back)
    exam::Card card = exam::Card::Bicycle;
    int questions = 0;
    int errors = 0;
    bool passed = false;
    int allowedErrors = 2;  // the pass rule the verdict was given under
    std::vector<ExamAnswer> answers;
    // Who sat it, as chosen before the exam when the school keeps class results; empty when
    // nobody was asked (and for exams kept before the store knew).
    QString className;
    QString pupilName;  // "Nazwisko Imię"
    int pupilId = 0;    // the class list's pupil; 0 when typed
};

// One finished exam as the school's class results database keeps it: who sat it, the card, when,
// each question's letters, the errors and the verdict with its pass rule, the program and the
// computer. The pupil's progress store keeps it until the class database has it. A plain value.
struct ClassResult {
    QString id;       // 32 hex digits made on the pupil's computer: a result is kept once
    int pupilId = 0;  // the class list's pupil; 0 when the name was typed
    QString className;
    QString pupilName;  // "Nazwisko Imię"
    exam::Card card = exam::Card::Bicycle;
    QDateTime when;     // when the exam was finished, on the pupil's computer
    QDateTime started;  // when its questions were drawn, on the pupil's computer
    // The pupil's computer's own count; the class database scores the answers itself and keeps
    // its own count and verdict, which are what a result read back from it holds.
    int questions = 0;
    int errors = 0;
    int allowedErrors = 2;  // the pass rule the verdict was given under
    bool passed = false;
    QString answers;  // "pytId:given:correct" per question, joined by ';'
    QString version;  // the program's
    QString computer;

    // What the class database adds, on a result read back from it:
    int examId = 0;      // the exam the teacher opened that it belongs to; 0 for one from before
    QDateTime recorded;  // when the class database took it, by the database's clock
    QString voidReason;  // why the teacher voided it; empty while it counts
    QString voidedBy;    // the teacher's login
    QDateTime voidedAt;
    // And what the teacher's screen works out of a class's results (school::pupilExams):
    int attempt = 1;    // its place among the pupil's results of its open exam, by start
    QStringList marks;  // what looks wrong about it, one phrase each

    bool voided() const { return !voidReason.isEmpty(); }
    // In the record: not voided, and the pupil's first attempt in its exam.
    bool counts() const { return !voided() && attempt == 1; }
};

struct CheckRecord {
    QDateTime when;
    exam::Card card = exam::Card::Bicycle;
    int pytId = 0;
    QString given;
    QString correct;
    bool right = false;
};

// One answer in the order it was given: an exam question or a check.
struct AnswerEvent {
    qint64 seq = 0;  // grows with time across every copy of the program
    exam::Card card = exam::Card::Bicycle;
    int pytId = 0;
    bool right = false;
};

struct CategoryStat {
    QString category;
    int right = 0;
    int attempts = 0;
    double share() const { return attempts ? double(right) / attempts : 0.0; }
};

// Per category, the share of right answers among its last `lastN` answers; categories with
// no answer are left out. Weakest first; equal shares by fewer right answers, then by name.
// Questions the map does not know count under `unknown`.
std::vector<CategoryStat> categoryStats(const std::vector<AnswerEvent>& answersOldestFirst,
                                        const QHash<int, QString>& categoryOf, int lastN,
                                        const QString& unknown = QStringLiteral("Inne"));

// "1 błąd", "2 błędy", "5 błędów": the count with the Polish word in the right form.
QString errorsText(int n);

// "Karta rowerowa" or "Karta motorowerowa".
QString cardName(exam::Card card);

// A finished exam as the history keeps it: card, each position's question and letters, when, and
// the verdict with the pass rule it was judged by, as the exam holds them (nothing is scored
// again). Throws when the exam is not finished.
ExamRecord recordOf(const exam::Exam& finished);

// The history for a teacher, a spreadsheet file as csv::Writer writes it: a header row, one row
// per exam oldest first. When any exam names who sat it, each row ends with the class and the
// pupil.
QByteArray historyCsv(const std::vector<ExamRecord>& examsNewestFirst);

}  // namespace progress
