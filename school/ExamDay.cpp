#include "school/ExamDay.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace school {

QDate birthdayOf(const QDate& birth, int years)
{
    if (!birth.isValid())
        return {};
    const int year = birth.year() + years;
    // 29 February in a year without it: the last day of that February.
    const int day = std::min(birth.day(), QDate(year, birth.month(), 1).daysInMonth());
    return QDate(year, birth.month(), day);
}

int ageOn(const QDate& birth, const QDate& day)
{
    if (!birth.isValid() || !day.isValid() || day < birth)
        return -1;
    int years = day.year() - birth.year();
    if (day < birthdayOf(birth, years))
        --years;
    return years;
}

Admission admission(const AdmissionData& data, const QDate& examDay)
{
    Admission a;
    a.consent = data.consent;
    a.photo = data.photo;
    a.age = ageOn(data.birthDate, examDay);
    a.oldEnough = a.age >= kCardAge;
    a.cardAgeOn = birthdayOf(data.birthDate, kCardAge);
    return a;
}

namespace {

// "1 rok", "4 lata", "9 lat", "12 lat", "22 lata".
QString yearsText(int n)
{
    if (n == 1)
        return QStringLiteral("1 rok");
    const bool few = n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14);
    return QStringLiteral("%1 %2").arg(n).arg(few ? QStringLiteral("lata") : QStringLiteral("lat"));
}

}  // namespace

QStringList admissionGaps(const Admission& a)
{
    QStringList gaps;
    if (!a.consent)
        gaps << QStringLiteral("brak zgody rodzica");
    if (!a.photo)
        gaps << QStringLiteral("brak zdjęcia");
    if (!a.cardAgeOn.isValid())
        gaps << QStringLiteral("brak daty urodzenia");
    else if (!a.oldEnough)
        gaps << (a.age < 0 ? QStringLiteral("data urodzenia po dniu egzaminu")
                           : QStringLiteral("%1 (%2 skończy %3)")
                                 .arg(yearsText(a.age), yearsText(kCardAge),
                                      a.cardAgeOn.toString(QStringLiteral("dd.MM.yyyy"))));
    return gaps;
}

QString roleWord(Role r)
{
    switch (r) {
        case Role::Main:
            return QStringLiteral("pierwsze podejście");
        case Role::Retake:
            return QStringLiteral("poprawka");
        case Role::SameDay:
            return QStringLiteral("nie liczy się: kolejne podejście tego samego dnia");
        case Role::AfterPass:
            return QStringLiteral("nie liczy się: po zaliczeniu");
        case Role::BeforeDay:
            return QStringLiteral("nie liczy się: przed dniem egzaminu");
        case Role::NoRetakeLeft:
            return QStringLiteral("nie liczy się: ponad dozwolone poprawki");
        case Role::Late:
            return QStringLiteral("nie liczy się: po terminie poprawki");
        case Role::Undated:
            return QStringLiteral("nie liczy się: bez daty");
    }
    return {};
}

QString stateWord(PartState s)
{
    switch (s) {
        case PartState::NotYet:
            return QStringLiteral("jeszcze nie zdawał(a)");
        case PartState::Passed:
            return QStringLiteral("zaliczona");
        case PartState::RetakeOpen:
            return QStringLiteral("do poprawki");
        case PartState::Failed:
            return QStringLiteral("niezaliczona");
        case PartState::Absent:
            return QStringLiteral("nieobecność");
    }
    return {};
}

QString examStateWord(ExamState s)
{
    switch (s) {
        case ExamState::NotYet:
            return QStringLiteral("nie przystąpił(a)");
        case ExamState::InProgress:
            return QStringLiteral("w toku");
        case ExamState::Passed:
            return QStringLiteral("zdał(a)");
        case ExamState::Failed:
            return QStringLiteral("nie zdał(a)");
    }
    return {};
}

PartJudgement judgePart(const std::vector<Attempt>& attempts, const QDate& partDay, const QDate& today,
                        const RetakeRule& rule)
{
    PartJudgement j;
    j.roles.assign(attempts.size(), Role::Undated);
    std::vector<size_t> order(attempts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return attempts[a].when < attempts[b].when; });

    j.day = partDay;
    for (size_t i : order)
        if (!j.day.isValid())
            j.day = attempts[i].when.date();
    if (!j.day.isValid())
        return j;  // nothing dated to go by: not taken yet
    if (rule.windowDays > 0)
        j.retakeUntil = j.day.addDays(rule.windowDays);

    bool passed = false;
    int retakes = 0;
    std::set<QDate> days;  // days that have an attempt that counts
    for (size_t i : order) {
        const QDate d = attempts[i].when.date();
        Role& role = j.roles[i];
        if (!d.isValid())
            role = Role::Undated;
        else if (d < j.day)
            role = Role::BeforeDay;
        else if (passed)
            role = Role::AfterPass;
        else if (days.count(d))
            role = Role::SameDay;
        else if (d == j.day)
            role = Role::Main;
        else if (retakes >= rule.retakes)
            role = Role::NoRetakeLeft;
        else if (j.retakeUntil.isValid() && d > j.retakeUntil)
            role = Role::Late;
        else
            role = (++retakes, Role::Retake);
        if (!counts(role))
            continue;
        days.insert(d);
        j.counting = int(i);
        passed = attempts[i].passed;
    }

    j.retake = j.counting >= 0 && j.roles[size_t(j.counting)] == Role::Retake;
    const bool retakeLeft = retakes < rule.retakes && (!j.retakeUntil.isValid() || !today.isValid() || today <= j.retakeUntil);
    if (passed)
        j.state = PartState::Passed;
    else if (j.counting < 0 && (!today.isValid() || today <= j.day))
        j.state = PartState::NotYet;
    else if (retakeLeft)
        j.state = PartState::RetakeOpen;
    else
        j.state = j.counting < 0 ? PartState::Absent : PartState::Failed;
    return j;
}

PupilVerdict judgePupil(const PupilExamDay& pupil, const ExamDays& days, const QDate& today, const RetakeRule& rule)
{
    std::vector<Attempt> theory, course;
    for (const TheoryAttempt& t : pupil.theory)
        theory.push_back({t.when, t.passed});
    for (const practical::Sheet& s : pupil.practical)
        course.push_back({s.when, practical::verdict(s.marks, s.danger) == practical::Verdict::Passed});

    PupilVerdict v;
    v.theory = judgePart(theory, days.theory, today, rule);
    v.practical = judgePart(course, days.practical, today, rule);

    const PartState t = v.theory.state, p = v.practical.state;
    auto final = [](PartState s) { return s == PartState::Failed || s == PartState::Absent; };
    if (t == PartState::Passed && p == PartState::Passed)
        v.exam = ExamState::Passed;
    else if (final(t) || final(p))
        v.exam = ExamState::Failed;
    else if (t == PartState::NotYet && p == PartState::NotYet)
        v.exam = ExamState::NotYet;
    else
        v.exam = ExamState::InProgress;

    if (v.exam == ExamState::Passed) {
        v.examDay = std::max(theory[size_t(v.theory.counting)].when.date(), course[size_t(v.practical.counting)].when.date());
    } else {
        for (const QDate& d : {v.theory.day, v.practical.day})
            if (d.isValid() && (!v.examDay.isValid() || d < v.examDay))
                v.examDay = d;
        if (!v.examDay.isValid())
            v.examDay = today;
    }
    v.admission = admission(pupil.admission, v.examDay);
    v.cardDue = v.exam == ExamState::Passed && v.admission.admitted();
    return v;
}

}  // namespace school
