// The whole bicycle-card exam of one pupil: who may receive the card (the parent's written
// consent, the photo, the age on the exam day), the attempts of each part with their dates,
// which attempt counts, and the verdict of the exam. Plain values and rules: no database, no
// widgets. The theory part's verdict is the class record's, taken as it is given; the practical
// part's follows practical::verdict().
//
// Attempts and retakes, part by part (theory and practical are judged apart, on their own days):
// - The part's day is the day the school set for the class (the earliest attempt's day when it
//   is not known). The first attempt on that day is the main attempt.
// - A part failed or missed on its day may be retaken once (RetakeRule::retakes) on a later day,
//   at most 7 days after the part's day (RetakeRule::windowDays). The first attempt on such a
//   day is the retake.
// - A part passed stays passed: the attempt that counts is the passed one, otherwise the last
//   failed one (the retake when there was one).
// - Every other attempt is kept and shown with why it does not count: a second one on a day that
//   already has one, one after the part was passed, one before the part's day, one beyond the
//   retakes allowed, one after the retake's last day, one without a date.
// The exam is passed only with both parts passed; the card is due when it is passed and the pupil
// is admitted. Neither part waits for the other: a school may hold them in either order.
#pragma once

#include "exam/Practical.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace school {

// The age the card needs (the minimum age for riding a bicycle).
constexpr int kCardAge = 10;

// Completed years on `day` of a person born on `birth`, as Polish law counts age: a year is
// completed at the start of the birthday, and one born on 29 February completes it at the start
// of 28 February in a year without that day. -1 when a date is invalid or `day` is before birth.
int ageOn(const QDate& birth, const QDate& day);
// The day on which a person born on `birth` completes `years` (28 February for 29 February in a
// year without it); invalid when `birth` is.
QDate birthdayOf(const QDate& birth, int years);

// What the school has of the pupil before the exam.
struct AdmissionData {
    bool consent = false;  // the parent's or guardian's written consent received
    QDate consentDate;     // when it came (invalid: not written down)
    bool photo = false;    // the photo for the card received
    QDate birthDate;       // invalid: unknown
};

struct Admission {
    bool consent = false;
    bool photo = false;
    int age = -1;  // completed years on the exam day; -1 when the birth date is unknown
    bool oldEnough = false;
    QDate cardAgeOn;  // the day the pupil is kCardAge (invalid when the birth date is unknown)

    bool admitted() const { return consent && photo && oldEnough; }
};
Admission admission(const AdmissionData& data, const QDate& examDay);
// What keeps the pupil from the card, one short Polish phrase each ("brak zgody rodzica",
// "brak zdjęcia", "9 lat (10 lat skończy 14.09.2026)", "brak daty urodzenia"); empty when admitted.
QStringList admissionGaps(const Admission& a);

struct RetakeRule {
    int retakes = 1;     // retakes allowed after the part's day
    int windowDays = 7;  // the last day of a retake, counted from the part's day; 0: no last day
};

// What an attempt is in the part's story.
enum class Role {
    Main,          // the first attempt on the part's day
    Retake,        // the first attempt on a later day, within the rule
    SameDay,       // a later attempt on a day that already has one
    AfterPass,     // an attempt after the part was passed
    BeforeDay,     // an attempt before the part's day
    NoRetakeLeft,  // a later day after the retakes allowed were used
    Late,          // a later day after the retake's last day
    Undated,       // an attempt without a date
};
inline bool counts(Role r)
{
    return r == Role::Main || r == Role::Retake;
}
QString roleWord(Role r);

enum class PartState {
    NotYet,      // no attempt, and the part's day has not passed
    Passed,
    RetakeOpen,  // failed or missed, and a retake can still be taken
    Failed,      // failed, and no retake is left
    Absent,      // missed, and no retake is left
};
QString stateWord(PartState s);

struct Attempt {
    QDateTime when;
    bool passed = false;
};

struct PartJudgement {
    std::vector<Role> roles;  // one per attempt, in the order they were given
    int counting = -1;        // the attempt that counts (its index), -1 when none does
    PartState state = PartState::NotYet;
    QDate day;            // the part's day the rule was applied from
    QDate retakeUntil;    // the retake's last day; invalid when it has none
    bool retake = false;  // the attempt that counts is a retake
};
// `today` decides only whether a retake is still open.
PartJudgement judgePart(const std::vector<Attempt>& attempts, const QDate& partDay, const QDate& today,
                        const RetakeRule& rule);

// The class record's verdict of one theory exam.
struct TheoryAttempt {
    QDateTime when;
    int errors = 0;
    int questions = 0;
    bool passed = false;
};

struct PupilExamDay {
    practical::Pupil pupil;
    AdmissionData admission;
    std::vector<TheoryAttempt> theory;
    std::vector<practical::Sheet> practical;
};

// The class's days of the two parts (a part's day invalid: taken from its earliest attempt).
struct ExamDays {
    QDate theory;
    QDate practical;
};

enum class ExamState { NotYet, InProgress, Passed, Failed };
QString examStateWord(ExamState s);

struct PupilVerdict {
    PartJudgement theory;
    PartJudgement practical;
    ExamState exam = ExamState::NotYet;
    // The day the age is taken on: the day the exam was completed when it was passed (the later
    // of the two attempts that count), otherwise the earlier of the parts' days.
    QDate examDay;
    Admission admission;
    bool cardDue = false;  // passed and admitted
};
// A practical sheet passes when its marks pass now (practical::verdict), whatever it says of
// itself; an unfinished one is a failed attempt.
PupilVerdict judgePupil(const PupilExamDay& pupil, const ExamDays& days, const QDate& today,
                        const RetakeRule& rule = {});

}  // namespace school
