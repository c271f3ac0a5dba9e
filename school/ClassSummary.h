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

    const ClassResult* latest() const;
    // Passed before failed, then fewer errors, then the later one.
    const ClassResult* best() const;
    // The best exam finished on that day, or none.
    const ClassResult* bestOn(const QDate& day) const;
};

// The class list in Polish alphabetical order, each pupil with their results (matched by the
// list's id, or by the name when the list was imported again since), then the names the list
// does not hold, in the same order. Results are taken oldest first.
std::vector<PupilExams> pupilExams(const std::vector<ListedPupil>& classList, const std::vector<ClassResult>& results);

// The stored result's questions, "pytId:given:correct" each, in the order they were asked.
std::vector<exam::DrawnQuestion> answersOf(const ClassResult& result);

// The stored result as a finished exam: its card, each question's letters, judged by the pass
// rule it was judged by then and finished when it was.
exam::Exam examOf(const ClassResult& result);

}  // namespace school
