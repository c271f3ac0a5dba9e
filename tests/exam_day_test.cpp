// The bicycle-card exam's rules beyond the theory part: the practical part's 90 % and danger
// rule, the school's list of manoeuvres, the age and admission of a pupil, and which attempt of
// each part counts when parts are failed, missed and retaken.
#include "exam/Course.h"
#include "exam/Practical.h"
#include "school/ExamDay.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using practical::Mark;
using practical::Verdict;
using school::PartState;
using school::Role;

namespace {

// Marks from a text: R right, W wrong, '.' unmarked.
std::vector<Mark> marks(const char* text)
{
    std::vector<Mark> out;
    for (const char* c = text; *c; ++c)
        out.push_back(*c == 'R' ? Mark::Right : *c == 'W' ? Mark::Wrong : Mark::None);
    return out;
}

TEST(Practical, NinetyPercentInWholeNumbers)
{
    struct Case {
        int right, total;
        bool passes;
        const char* shown;
    };
    const Case cases[] = {
        {7, 7, true, "100 %"},    {6, 7, false, "85,7 %"},  {9, 10, true, "90 %"},   {8, 10, false, "80 %"},
        {18, 20, true, "90 %"},   {17, 19, false, "89,4 %"}, {10, 11, true, "90,9 %"}, {9, 11, false, "81,8 %"},
        {899, 1000, false, "89,9 %"},  // a share just under 90 never reads as 90
        {0, 0, false, "0 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.right << " of " << c.total);
        EXPECT_EQ(practical::enoughRight(c.right, c.total), c.passes);
        EXPECT_EQ(practical::percentText(c.right, c.total), QString::fromUtf8(c.shown));
        if (c.total > 0) {  // the fewest that pass is exactly where the rule turns
            EXPECT_EQ(c.right >= practical::neededRight(c.total), c.passes);
        }
    }
}

TEST(Practical, VerdictFollowsMarksAndDanger)
{
    struct Case {
        const char* marks;
        bool danger;
        Verdict verdict;
    };
    const Case cases[] = {
        {"RRRRRRR", false, Verdict::Passed},
        {"RRRRRRW", false, Verdict::Failed},  // 6 of 7
        {"RRRRRRR", true, Verdict::Failed},   // all right, but a danger
        {".......", true, Verdict::Failed},   // a danger ends it before anything is marked
        {"RRRRRR.", false, Verdict::Open},
        {"W......", false, Verdict::Failed},  // 7 of 7 can no longer be reached
        {"RRRRRRRRR.", false, Verdict::Open},
        {"RRRRRRRRW.", false, Verdict::Open},  // one wrong of 10 still leaves 9
        {"RRRRRRRRWW", false, Verdict::Failed},
        {"WRRRRRRRRR", false, Verdict::Passed},
        {"", false, Verdict::Open},
    };
    for (const Case& c : cases)
        EXPECT_EQ(practical::verdict(marks(c.marks), c.danger), c.verdict) << c.marks << (c.danger ? " danger" : "");
}

TEST(Course, SchoolListLinesCommentsAndRefusals)
{
    struct Case {
        QByteArray bytes;
        QStringList manoeuvres;  // empty: the file is refused
        const char* problem;
    };
    const QByteArray longLine(practical::kMaxManoeuvreChars + 1, 'a');
    QByteArray tooMany;
    for (int i = 0; i <= practical::kMaxManoeuvres; ++i)
        tooMany += "manewr " + QByteArray::number(i) + "\n";
    const Case cases[] = {
        {"\xEF\xBB\xBF# plac przy sali gimnastycznej\r\nRuszanie z miejsca\r\n\r\n  Ósemka\t na placu  \r\n# koniec\r\n",
         {QStringLiteral("Ruszanie z miejsca"), QStringLiteral("Ósemka na placu")}, ""},
        {"Jazda po \xf3semce\nHamowanie\n", {QStringLiteral("Jazda po ósemce"), QStringLiteral("Hamowanie")}, ""},  // Notepad's Windows-1250
        {"Slalom # między pachołkami\n", {QStringLiteral("Slalom # między pachołkami")}, ""},  // '#' inside a line is text
        {"# tylko komentarz\n\n", {}, "nie ma w nim żadnego manewru"},
        {"Start\n" + longLine + "\n", {}, "wiersz 2 jest za długi"},
        {tooMany, {}, "więcej niż 30"},
        {"Start\nSto\x01p\n", {}, "wiersz 2 zawiera znaki"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.left(40).toStdString());
        const practical::Course course = practical::parseCourse(c.bytes);
        if (c.manoeuvres.isEmpty()) {
            EXPECT_FALSE(course.fromFile);
            EXPECT_EQ(course.manoeuvres, practical::defaultCourse());  // never a part of the file
            EXPECT_TRUE(course.problem.contains(QString::fromUtf8(c.problem))) << course.problem.toStdString();
        } else {
            EXPECT_TRUE(course.fromFile);
            EXPECT_EQ(course.manoeuvres, c.manoeuvres);
            EXPECT_EQ(course.problem, QString());
        }
    }
}

TEST(Course, FileIsReadAsTheSchoolFileIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("manewry.txt"));

    const practical::Course none = practical::readCourseFile(path);
    EXPECT_EQ(none.manoeuvres, practical::defaultCourse());
    EXPECT_EQ(none.problem, QString());  // no file is no fault

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Ruszanie\nZatrzymanie przed linią\n");
    f.close();
    const practical::Course read = practical::readCourseFile(path);
    EXPECT_TRUE(read.fromFile);
    EXPECT_EQ(read.manoeuvres, QStringList({QStringLiteral("Ruszanie"), QStringLiteral("Zatrzymanie przed linią")}));

    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(practical::kCourseFileCap + 1, '#'));
    f.close();
    EXPECT_TRUE(practical::readCourseFile(path).problem.contains(QStringLiteral("za duży")));

    // A FIFO at the path is never opened (it would block the screen for good).
    const QString fifo = dir.filePath(QStringLiteral("fifo.txt"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const practical::Course refused = practical::readCourseFile(fifo);
    EXPECT_EQ(refused.manoeuvres, practical::defaultCourse());
    EXPECT_TRUE(refused.problem.contains(QStringLiteral("nie jest zwykłym plikiem"))) << refused.problem.toStdString();
}

TEST(Admission, AgeAcrossBirthdaysAndLeapDays)
{
    struct Case {
        QDate birth, day;
        int age;
    };
    const Case cases[] = {
        {QDate(2016, 5, 12), QDate(2026, 5, 11), 9},
        {QDate(2016, 5, 12), QDate(2026, 5, 12), 10},  // the birthday itself counts
        {QDate(2016, 12, 31), QDate(2026, 12, 31), 10},
        {QDate(2016, 12, 31), QDate(2026, 12, 30), 9},
        {QDate(2016, 2, 29), QDate(2026, 2, 27), 9},
        {QDate(2016, 2, 29), QDate(2026, 2, 28), 10},  // no 29 February in 2026: the last day of February
        {QDate(2016, 2, 29), QDate(2026, 3, 1), 10},
        {QDate(2016, 2, 29), QDate(2028, 2, 28), 11},  // 2028 has a 29 February: not yet 12
        {QDate(2016, 2, 29), QDate(2028, 2, 29), 12},
        {QDate(2016, 3, 1), QDate(2026, 2, 28), 9},
        {QDate(2016, 5, 12), QDate(2016, 5, 11), -1},
        {QDate(), QDate(2026, 5, 12), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(school::ageOn(c.birth, c.day), c.age)
            << c.birth.toString(Qt::ISODate).toStdString() << " on " << c.day.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(school::birthdayOf(QDate(2016, 2, 29), 10), QDate(2026, 2, 28));
}

TEST(Admission, ConsentPhotoAndAgeTogether)
{
    const QDate examDay(2026, 5, 12);
    struct Case {
        school::AdmissionData data;
        bool admitted;
        QStringList gaps;
    };
    const Case cases[] = {
        {{true, QDate(2026, 4, 20), true, QDate(2016, 1, 5)}, true, {}},
        {{true, {}, true, QDate(2016, 1, 5)}, true, {}},  // a consent with no date written down is still a consent
        {{false, {}, true, QDate(2016, 1, 5)}, false, {QStringLiteral("brak zgody rodzica")}},
        {{true, QDate(2026, 4, 20), false, QDate(2016, 1, 5)}, false, {QStringLiteral("brak zdjęcia")}},
        {{true, QDate(2026, 4, 20), true, QDate(2016, 9, 14)}, false, {QStringLiteral("9 lat (10 lat skończy 14.09.2026)")}},
        {{false, {}, false, {}}, false,
         {QStringLiteral("brak zgody rodzica"), QStringLiteral("brak zdjęcia"), QStringLiteral("brak daty urodzenia")}},
    };
    for (const Case& c : cases) {
        const school::Admission a = school::admission(c.data, examDay);
        EXPECT_EQ(a.admitted(), c.admitted) << c.gaps.join(u',').toStdString();
        EXPECT_EQ(school::admissionGaps(a), c.gaps);
    }
}

QDateTime at(int month, int day, int hour = 9)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0));
}

TEST(Attempts, WhichAttemptCountsAndWhatIsLeft)
{
    const QDate day(2026, 5, 12);
    const school::RetakeRule rule;  // one retake, up to 19 May
    struct Case {
        const char* what;
        std::vector<school::Attempt> attempts;
        QDate today;
        std::vector<Role> roles;
        int counting;
        PartState state;
    };
    const Case cases[] = {
        {"nothing yet on the day", {}, day, {}, -1, PartState::NotYet},
        {"missed, retake still open", {}, QDate(2026, 5, 13), {}, -1, PartState::RetakeOpen},
        {"missed for good", {}, QDate(2026, 5, 20), {}, -1, PartState::Absent},
        {"passed on the day", {{at(5, 12), true}}, day, {Role::Main}, 0, PartState::Passed},
        {"failed, retake open the same day", {{at(5, 12), false}}, day, {Role::Main}, 0, PartState::RetakeOpen},
        {"failed, window over", {{at(5, 12), false}}, QDate(2026, 5, 20), {Role::Main}, 0, PartState::Failed},
        {"failed, retaken and passed", {{at(5, 12), false}, {at(5, 19), true}}, QDate(2026, 6, 1),
         {Role::Main, Role::Retake}, 1, PartState::Passed},
        {"missed, retaken and passed", {{at(5, 15), true}}, QDate(2026, 6, 1), {Role::Retake}, 0, PartState::Passed},
        {"second try the same day does not count", {{at(5, 12, 9), false}, {at(5, 12, 11), true}}, day,
         {Role::Main, Role::SameDay}, 0, PartState::RetakeOpen},
        {"a pass stays: a later worse try does not count", {{at(5, 12), true}, {at(5, 14), false}}, day,
         {Role::Main, Role::AfterPass}, 0, PartState::Passed},
        {"one retake only", {{at(5, 12), false}, {at(5, 13), false}, {at(5, 15), true}}, QDate(2026, 5, 15),
         {Role::Main, Role::Retake, Role::NoRetakeLeft}, 1, PartState::Failed},
        {"retake after its last day", {{at(5, 12), false}, {at(5, 20), true}}, QDate(2026, 5, 20),
         {Role::Main, Role::Late}, 0, PartState::Failed},
        {"before the part's day", {{at(5, 11), true}}, day, {Role::BeforeDay}, -1, PartState::NotYet},
        {"given out of order", {{at(5, 19), true}, {at(5, 12), false}}, QDate(2026, 6, 1),
         {Role::Retake, Role::Main}, 0, PartState::Passed},
        {"an attempt without a date never counts", {{QDateTime(), true}, {at(5, 12), false}}, day,
         {Role::Undated, Role::Main}, 1, PartState::RetakeOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const school::PartJudgement j = school::judgePart(c.attempts, day, c.today, rule);
        EXPECT_EQ(j.roles, c.roles);
        EXPECT_EQ(j.counting, c.counting);
        EXPECT_EQ(j.state, c.state) << school::stateWord(j.state).toStdString();
    }
}

TEST(Attempts, RuleAndDayCanBeTheSchools)
{
    // Two retakes and no last day.
    const school::RetakeRule lenient{2, 0};
    const school::PartJudgement j = school::judgePart(
        {{at(5, 12), false}, {at(5, 26), false}, {at(6, 9), true}}, QDate(2026, 5, 12), QDate(2026, 6, 9), lenient);
    EXPECT_EQ(j.roles, std::vector<Role>({Role::Main, Role::Retake, Role::Retake}));
    EXPECT_EQ(j.state, PartState::Passed);
    EXPECT_TRUE(j.retake);
    EXPECT_FALSE(j.retakeUntil.isValid());

    // With no day given the earliest attempt's day is the part's day.
    const school::PartJudgement k =
        school::judgePart({{at(5, 20), false}, {at(5, 14), false}}, {}, QDate(2026, 5, 20), {});
    EXPECT_EQ(k.day, QDate(2026, 5, 14));
    EXPECT_EQ(k.roles, std::vector<Role>({Role::Retake, Role::Main}));
    EXPECT_EQ(k.state, PartState::Failed);
}

practical::Sheet sheet(const QDateTime& when, const char* m, bool danger = false)
{
    practical::Sheet s;
    s.when = when;
    s.marks = marks(m);
    s.manoeuvres = QStringList(int(s.marks.size()), QStringLiteral("manewr"));
    s.danger = danger;
    s.verdict = practical::verdict(s.marks, danger);
    return s;
}

TEST(ExamVerdict, BothPartsAndTheCard)
{
    const school::ExamDays days{QDate(2026, 5, 12), QDate(2026, 5, 13)};
    const QDate later(2026, 6, 1);
    const school::AdmissionData ok{true, QDate(2026, 5, 4), true, QDate(2016, 5, 15)};  // 10 on 15 May
    const school::TheoryAttempt theoryPass{at(5, 12), 1, 15, true};
    const school::TheoryAttempt theoryFail{at(5, 12), 5, 15, false};

    struct Case {
        const char* what;
        school::PupilExamDay pupil;
        QDate today;
        school::ExamState exam;
        bool cardDue;
        QDate examDay;
    };
    const Case cases[] = {
        {"passed both, turned 10 by the retake", {{}, ok, {theoryPass}, {sheet(at(5, 13), "RRRRRRW"), sheet(at(5, 18), "RRRRRRR")}},
         later, school::ExamState::Passed, true, QDate(2026, 5, 18)},
        {"passed both, still 9 on the day", {{}, ok, {theoryPass}, {sheet(at(5, 13), "RRRRRRR")}}, later,
         school::ExamState::Passed, false, QDate(2026, 5, 13)},
        {"a danger fails the practical part", {{}, ok, {theoryPass}, {sheet(at(5, 13), "RRRRRRR", true)}},
         QDate(2026, 5, 13), school::ExamState::InProgress, false, QDate(2026, 5, 12)},
        {"theory failed for good", {{}, ok, {theoryFail}, {sheet(at(5, 13), "RRRRRRR")}}, later, school::ExamState::Failed,
         false, QDate(2026, 5, 12)},
        {"nothing yet", {{}, ok, {}, {}}, QDate(2026, 5, 1), school::ExamState::NotYet, false, QDate(2026, 5, 12)},
        // A sheet that claims a pass it does not have: its marks decide.
        {"the marks decide, not the sheet's word",
         {{}, ok, {theoryPass}, {[] { auto s = sheet(at(5, 13), "RRRRRRW"); s.verdict = Verdict::Passed; return s; }()}}, later,
         school::ExamState::Failed, false, QDate(2026, 5, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const school::PupilVerdict v = school::judgePupil(c.pupil, days, c.today);
        EXPECT_EQ(v.exam, c.exam) << school::examStateWord(v.exam).toStdString();
        EXPECT_EQ(v.cardDue, c.cardDue);
        EXPECT_EQ(v.examDay, c.examDay);
    }
}

}  // namespace
