// The practical part of the bicycle-card exam as the examiner scores it on the course: each
// manoeuvre done right or wrong, whether the pupil created a danger, and the verdict. Passed
// when at least 90 % of the manoeuvres were done right and the pupil created no danger. Plain
// values and rules: no widgets, no database.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace practical {

enum class Mark { None, Right, Wrong };
// Open: not every manoeuvre is marked yet and the verdict could still go either way.
enum class Verdict { Open, Passed, Failed };

constexpr int kPassPercent = 90;

// Whether `right` of `total` manoeuvres is at least 90 %, computed in whole numbers
// (right * 100 >= 90 * total), so no rounding ever passes a pupil: 6 of 7 is 85.7 % and fails,
// 9 of 10 passes, 17 of 19 (89.5 %) fails. Never true for a course of no manoeuvres.
bool enoughRight(int right, int total);
// The fewest manoeuvres right that pass a course of `total`: 7 of 7, 9 of 10, 18 of 20.
int neededRight(int total);
// The share right as shown to people, cut (not rounded) to a tenth with a Polish decimal comma,
// so that a failing share never reads as 90: "85,7 %", "100 %", "89,9 %" for 899 of 1000.
QString percentText(int right, int total);

struct Tally {
    int right = 0;
    int wrong = 0;
    int unmarked = 0;
    int total() const { return right + wrong + unmarked; }
};
Tally tally(const std::vector<Mark>& marks);

// A danger fails at once, whatever is marked. So does a wrong manoeuvre too many to reach 90 %
// even with the rest right. Passed only when every manoeuvre is marked and enough are right.
Verdict verdict(const std::vector<Mark>& marks, bool danger);

// The pupil as the caller knows them: the class list's id (0 when there is none) and name.
struct Pupil {
    int id = 0;
    QString name;  // "Nazwisko Imię"
    QString className;
};

// One scored run of the course. It keeps its own copy of the manoeuvres, so a result stays as it
// was scored when the school changes its list.
struct Sheet {
    Pupil pupil;
    QDateTime when;
    QStringList manoeuvres;
    std::vector<Mark> marks;  // one per manoeuvre
    bool danger = false;
    Verdict verdict = Verdict::Open;  // verdict(marks, danger), set when the sheet is handed on
    QString examiner;

    Tally tally() const { return practical::tally(marks); }
};

// "zaliczona", "niezaliczona" or "w toku" (the part, feminine: "część praktyczna").
QString verdictWord(Verdict v);

}  // namespace practical
