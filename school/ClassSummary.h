// What the teacher's screen makes of a class: each pupil of the class list with their exams
// (the latest, the best, how many), the exam that counts on a given day, and a stored result
// turned back into a finished exam for the certificate. Plain values: no database, no widgets.
#pragma once

#include "exam/Exam.h"
#include "school/ClassResult.h"
#include "school/ResultsDb.h"

#include <QDate>
#include <QString>

#include <vector>

namespace school {

struct PupilExams {
    // The class list's pupil; id 0 (and only the name) for a name typed at the exam that the
    // list does not hold.
    ListedPupil listed;
    QString name;                    // "Nazwisko Imię"
    std::vector<ClassResult> exams;  // oldest first

    // The latest that is not voided.
    const ClassResult* latest() const;
    // Of the exams that count (not voided, the first attempt in its open exam): passed before
    // failed, then fewer errors, then the later one.
    const ClassResult* best() const;
    // The best exam that counts finished on that day, or none.
    const ClassResult* bestOn(const QDate& day) const;
    // The marks of the exams that are not voided, each with its exam's time; empty when none.
    QStringList marks() const;
};

// The class list in Polish alphabetical order, each pupil with their results (matched by the
// list's id, or by the name when the list was imported again since), then the names the list
// does not hold, in the same order. Results are taken oldest first. Each result gets its attempt
// (its place among the pupil's results of its open exam that are not voided, by start) and its
// marks: finished in under a minute, the same pupil's results from two computers at overlapping
// times, a computer named unlike most of the others in the same open exam.
std::vector<PupilExams> pupilExams(const std::vector<ListedPupil>& classList, const std::vector<ClassResult>& results);

// The stored result's questions, "pytId:given:correct" each, in the order they were asked.
std::vector<exam::DrawnQuestion> answersOf(const ClassResult& result);

// An exam finished sooner than this after its start is marked.
inline constexpr int kShortestExamSeconds = 60;

// The stored result as a finished exam: its card, each question's letters, judged by the pass
// rule it was judged by then and finished when it was.
exam::Exam examOf(const ClassResult& result);

}  // namespace school
