// One finished exam as the class results database keeps it, and how it is made from the exam
// the results screen scored. Plain values: no database, no widgets.
#pragma once

#include "progress/History.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace school {

// The result itself is the pupil's own record first (the progress store keeps it until the
// class database has it), so it is defined with the progress records.
using progress::ClassResult;

// A new result id: 32 lower-case hex digits of a random UUID.
QString newResultId();

// Who sat the exam, as the pupil chooser gives it.
struct ExamTaker {
    QString className;
    QString name;     // "Nazwisko Imię": the class list's, or as typed
    int pupilId = 0;  // the class list's pupil; 0 when the name was typed
    // Typed in a class whose list was read and does not hold the name.
    bool offList = false;
    // The class list's data of the pupil as far as the chooser could read them: the names of a
    // listed pupil (empty when typed), the rest empty, invalid or unknown when not read.
    QString firstName = {};
    QString surname = {};
    QDate birthDate = {};
    QString address = {};
    std::optional<bool> girl = {};
};

// The class record's copy of a scored exam, under a new id, with this program's version and
// this computer's name.
ClassResult classResult(const ExamTaker& taker, const progress::ExamRecord& exam);

}  // namespace school
