#include "school/ClassResult.h"

#include <QStringList>
#include <QSysInfo>
#include <QUuid>

namespace school {

QString newResultId()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

ClassResult classResult(const ExamTaker& taker, const progress::ExamRecord& exam)
{
    ClassResult r;
    r.id = newResultId();
    r.pupilId = taker.pupilId;
    r.className = taker.className;
    r.pupilName = taker.name;
    r.card = exam.card;
    r.when = exam.when;
    r.started = exam.started.isValid() ? exam.started : exam.when;
    r.questions = exam.questions;
    r.errors = exam.errors;
    r.allowedErrors = exam.allowedErrors;
    r.passed = exam.passed;
    QStringList answers;
    for (const progress::ExamAnswer& a : exam.answers)
        answers << QStringLiteral("%1:%2:%3").arg(a.pytId).arg(a.given, a.correct);
    r.answers = answers.join(u';');
    r.version = QStringLiteral(TRASOLIN_VERSION);
    r.computer = QSysInfo::machineHostName();
    return r;
}

}  // namespace school
