// The screens driven as a person drives them: every click is sent to the window at a position in
// it and reaches a control only through the window's own hit-testing, so a control covered by
// another, or not where the screen shows it, fails here. (A click sent straight to a widget
// skips that search.)
#include "app/StartScreen.h"
#include "data/Settings.h"
#include "screens/ExamScreen.h"
#include "screens/ProgressLog.h"
#include "screens/ResultsScreen.h"
#include "screens/ReviewScreen.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"

#include <QTest>
#include <QWindow>

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// Centres of the controls, in window positions, as the screens are laid out.
const QPoint kStartBicycleTest(73, 111), kStartMopedTest(297, 111), kStartEnd(305, 407);
const QPoint kAnswer[3] = {{31, 554}, {31, 609}, {31, 664}};
const QPoint kFirst(623, 397), kPrevious(735, 397), kNext(847, 397), kLast(959, 397), kFinish(903, 341);
const QPoint kResultsFinish(760, 461), kResultsWww(120, 400);
QPoint resultsQuestion(int n)
{
    return {n <= 10 ? 489 : 761, 26 + 32 * ((n - 1) % 10)};
}

class ClicksTest : public TrasolinTest {
protected:
    static void SetUpTestSuite()
    {
        bank = new TempBank;
        bank->group(1, QStringLiteral("Znaki"), 15, 0);
        bank->group(3, QStringLiteral("Motorower"), 0, 1);
        for (int id = 101; id <= 120; ++id)
            bank->question(id, "R", 1, QStringLiteral("A"));
        for (int id = 121; id <= 125; ++id)
            bank->question(id, "M", 3, QStringLiteral("AC"));
        bank->finish();
    }
    static void TearDownTestSuite()
    {
        delete bank;
        bank = nullptr;
    }

    static inline TempBank* bank = nullptr;
    ScopedRunFolder folder;
    TestRun run{bank->path()};
};

// The answers of the exam recorded last, by position (index 0 unused); empty when none was.
QStringList recordedAnswers(TestRun& run)
{
    const std::vector<progress::ExamRecord> exams = run->progress().loadExams(1);
    QStringList given{QString()};
    if (!exams.empty())
        for (const progress::ExamAnswer& a : exams.front().answers)
            given << a.given;
    return given;
}

// Start -> moped exam -> results -> review -> results -> start -> end, all by window positions.
TEST_F(ClicksTest, StartExamResultsAndReviewByWindowPositions)
{
    auto& p = testPlatform();
    int reviewedAt = 0, reviewMovedTo = 0;
    QString reviewShows, reviewMarks;
    p.onNextModal([&](ui::Form& f) {  // the exam
        auto& exam = static_cast<TfrmTest&>(f);
        EXPECT_EQ(exam.lblOpis->text(), QStringLiteral("Zaznacz wszytkie prawidłowe odpowiedźi")) << "the moped card";
        clickAt(exam, kAnswer[2]);
        clickAt(exam, kAnswer[0]);
        EXPECT_EQ(exam.panel->marks(), QStringLiteral("AC"));
        clickAt(exam, kNext);
        EXPECT_EQ(exam.NrPytania, 2);
        clickAt(exam, kAnswer[1]);
        clickAt(exam, kLast);
        EXPECT_EQ(exam.NrPytania, 20);
        clickAt(exam, kPrevious);
        clickAt(exam, kFirst);
        EXPECT_EQ(exam.NrPytania, 1);
        p.onNextModal([&](ui::Form& r) {  // the results
            auto& results = static_cast<TfrmWyniki&>(r);
            EXPECT_EQ(results.lblLpyt->text(), QStringLiteral("20"));
            p.onNextModal([&](ui::Form& v) {  // the review of question 2
                auto& review = static_cast<TfrmPrzeglad&>(v);
                reviewedAt = review.NrPyt;
                clickAt(review, kAnswer[0]);  // read-only: nothing changes
                reviewShows = review.panel->marks();
                clickAt(review, kNext);
                reviewMovedTo = review.NrPyt;
                clickAt(review, kPrevious);  // question 2 read again from the exam
                reviewMarks = review.panel->marks();
                clickAt(review, kFinish);
                EXPECT_TRUE(review.isClosed());
            });
            clickAt(results, resultsQuestion(2));
            clickAt(results, kResultsWww);
            clickAt(results, kResultsFinish);
            EXPECT_TRUE(results.isClosed());
        });
        clickAt(exam, kFinish);
        EXPECT_TRUE(exam.isClosed());
    });

    TfrmStart start(run.context());
    start.show();
    clickAt(start, kStartMopedTest);
    EXPECT_THAT(p.modalClasses, ElementsAre("TfrmTest", "TfrmWyniki", "TfrmPrzeglad"));
    const QStringList given = recordedAnswers(run);
    ASSERT_EQ(given.size(), 21);
    EXPECT_EQ(given[1], QStringLiteral("AC"));
    EXPECT_EQ(given[2], QStringLiteral("B"));
    EXPECT_EQ(reviewedAt, 2);
    EXPECT_EQ(reviewShows, QStringLiteral("B"));
    EXPECT_EQ(reviewMarks, QStringLiteral("B")) << "the exam's answer after a click in the review";
    EXPECT_EQ(reviewMovedTo, 3);
    EXPECT_THAT(p.openedUrls, ElementsAre(run->settings().webAddress));
    EXPECT_TRUE(p.messages.isEmpty()) << p.messages.join(u'|').toStdString();

    // The bicycle card's button starts the other card; the end button closes the start screen.
    p.onNextModal([](ui::Form& f) {
        EXPECT_EQ(static_cast<TfrmTest&>(f).lblOpis->text(), QStringLiteral("Zaznacz jedną prawidłową odpowiedź"));
    });
    clickAt(start, kStartBicycleTest);
    EXPECT_EQ(p.modalClasses.size(), 4);
    clickAt(start, kStartEnd);
    EXPECT_TRUE(start.isClosed());
}

}  // namespace
