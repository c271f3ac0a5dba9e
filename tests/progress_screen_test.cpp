// The progress screen opened from the start screen: its button leaves every start control where
// it was, the exams listed newest first with their chart, categories weakest first from the
// bank's groups, emptying the history only after a yes, and the CSV export.
#include "app/UStart.h"
#include "progress/ProgressStore.h"
#include "progress/UPostepy.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"

#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class ProgressScreenTest : public TrasolinTest {
protected:
    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
        TrasolinTest::SetUp();
    }
    void TearDown() override { progress::resetStore(); }

    // Exam answers: pyt_id 1..3 in group "Znaki", 4 in "Pierwsza pomoc".
    void record(int card, int errors, const QDateTime& when, std::vector<std::pair<int, bool>> answers = {})
    {
        progress::ExamRecord e;
        e.when = when;
        e.card = card;
        e.questions = card == 0 ? 15 : 20;
        e.errors = errors;
        e.passed = errors <= 2;
        int pos = 0;
        for (auto [pyt, right] : answers)
            e.answers.push_back({++pos, pyt, right ? "A" : "B", "A", right});
        progress::store().recordExam(e);
    }

    QTemporaryDir home;
};

TEST_F(ProgressScreenTest, StartButtonSitsInTheSkyAndOpensTheScreen)
{
    TfrmStart frm;
    frm.show();
    EXPECT_EQ(frm.comPostepy->geometry(), QRect(14, 184, 118, 32));
    for (QWidget* w : {frm.comRTest, frm.comRNauka, frm.comMNauka, frm.comMTest, frm.JvImage1})
        EXPECT_FALSE(w->geometry().intersects(frm.comPostepy->geometry()));
    // A click at the button's place in the window reaches it.
    EXPECT_EQ(frm.childAt(QPoint(73, 200)), frm.comPostepy);
    testPlatform().pointer = QPoint(40, 50);
    testPlatform().onNextModal([](ui::Form&) { testPlatform().pointer = QPoint(500, 500); });
    QTest::mouseClick(frm.comPostepy, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_THAT(testPlatform().modalClasses, ElementsAre("TfrmPostepy"));
    EXPECT_EQ(testPlatform().pointer, QPoint(40, 50));
}

TEST_F(ProgressScreenTest, ListsExamsChartsThemAndRanksCategories)
{
    TempBank bank;
    bank.group(1, QStringLiteral("Znaki"), 5);
    bank.group(2, QStringLiteral("Pierwsza pomoc"), 2);
    for (int id = 1; id <= 3; ++id)
        bank.question(id, "R", 1);
    bank.question(4, "R", 2);
    bank.finish();
    ScopedDataMod dm(bank.path());

    const QDateTime t(QDate(2026, 12, 14), QTime(8, 0));
    record(0, 1, t, {{1, true}, {2, true}, {4, false}});
    record(1, 4, t.addDays(1), {{3, true}, {4, false}});
    record(0, 0, t.addDays(2), {{1, true}, {4, true}});
    progress::store().recordCheck({t.addDays(3), 0, 2, "B", "A", false});

    TfrmPostepy frm;
    frm.show();
    ASSERT_EQ(frm.tabEgzaminy->rowCount(), 3);
    auto row = [&](int r) {
        QStringList out;
        for (int c = 0; c < 4; ++c)
            out << frm.tabEgzaminy->item(r, c)->text();
        return out;
    };
    EXPECT_THAT(row(0), ElementsAre("16.12.2026 08:00", "rowerowa", "0", "zaliczony"));
    EXPECT_THAT(row(1), ElementsAre("15.12.2026 08:00", "motorowerowa", "4", "niezaliczony"));
    EXPECT_FALSE(frm.lblBrak->isVisible());
    ASSERT_EQ(frm.wykBledy->barCount(), 3);
    // Oldest on the left; the four-error bar is the tallest, the no-error one flat.
    EXPECT_LT(frm.wykBledy->barRect(0).left(), frm.wykBledy->barRect(2).left());
    EXPECT_GT(frm.wykBledy->barRect(1).height(), frm.wykBledy->barRect(0).height());
    EXPECT_EQ(frm.wykBledy->barRect(2).height(), 0);

    const auto& stats = frm.wykKategorie->stats();
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0].category, "Pierwsza pomoc");  // 1 of 3 right
    EXPECT_EQ(stats[0].right, 1);
    EXPECT_EQ(stats[0].attempts, 3);
    EXPECT_EQ(stats[1].category, "Znaki");  // 4 of 5 right
    EXPECT_EQ(stats[1].right, 4);
    EXPECT_EQ(stats[1].attempts, 5);
}

TEST_F(ProgressScreenTest, EmptiesTheHistoryOnlyAfterYes)
{
    record(0, 3, QDateTime::currentDateTime(), {{1, false}});
    TfrmPostepy frm;
    frm.show();
    ASSERT_EQ(frm.tabEgzaminy->rowCount(), 1);

    testPlatform().confirmAnswer = false;
    QTest::mouseClick(frm.imgWyczysc, Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_EQ(testPlatform().questions.size(), 1);
    EXPECT_EQ(frm.tabEgzaminy->rowCount(), 1);
    EXPECT_EQ(progress::store().exams().size(), 1u);

    testPlatform().confirmAnswer = true;
    QTest::mouseClick(frm.imgWyczysc, Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_EQ(frm.tabEgzaminy->rowCount(), 0);
    EXPECT_TRUE(frm.lblBrak->isVisible());
    EXPECT_EQ(frm.wykBledy->barCount(), 0);
    EXPECT_TRUE(progress::store().exams().empty());
    EXPECT_TRUE(progress::store().mistakes(0).empty());
}

TEST_F(ProgressScreenTest, ExportsTheHistoryToTheChosenFile)
{
    record(1, 2, QDateTime(QDate(2026, 12, 15), QTime(9, 30)), {{7, false}, {8, true}});
    TfrmPostepy frm;
    frm.show();

    testPlatform().saveAs.clear();  // cancelled: nothing written, nothing said
    QTest::mouseClick(frm.imgEksport, Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_TRUE(testPlatform().messages.isEmpty());
    ASSERT_EQ(testPlatform().suggestedFiles.size(), 1);
    EXPECT_TRUE(testPlatform().suggestedFiles[0].endsWith(".csv"));

    testPlatform().saveAs = home.filePath("dla nauczyciela.csv");
    QTest::mouseClick(frm.imgEksport, Qt::LeftButton, {}, QPoint(100, 20));
    QFile f(testPlatform().saveAs);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll().mid(3)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_THAT(lines[1].toStdString(), HasSubstr("2026-12-15;09:30;Karta motorowerowa;20;18;2;zaliczony"));
    ASSERT_EQ(testPlatform().messages.size(), 1);
    EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("dla nauczyciela.csv"));
}

}  // namespace
