// The results screen: scoring and verdict, the question buttons and their icons, a missing icon
// that must not cost the counts, the review opened from a question button, the links.
#include "data/Settings.h"
#include "exam/UProc.h"
#include "results/UPrzeglad.h"
#include "results/UWyniki.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"
#include "ui/PictureFile.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <gmock/gmock.h>

#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

const QColor kLime(0, 255, 0);
const QColor kRed(255, 0, 0);

struct Answer {
    int pos;
    QString prawidlowa;
    QString udzielona;
};

// An exam of `liczba` questions answered right ("B" for "B") but for the given positions.
// Positions past it hold a wrongly answered earlier exam that no one may count.
void setExam(int liczba, const std::vector<Answer>& answers = {})
{
    Proc.LiczbaPytan = liczba;
    for (int n = 1; n <= 20; ++n) {
        Proc.Losowanie[n].PytId = 100 + n;
        Proc.Losowanie[n].Prawidlowa = QStringLiteral("B");
        Proc.Losowanie[n].Udzielona = n <= liczba ? QStringLiteral("B") : QStringLiteral("C");
    }
    for (const Answer& a : answers) {
        Proc.Losowanie[a.pos].Prawidlowa = a.prawidlowa;
        Proc.Losowanie[a.pos].Udzielona = a.udzielona;
    }
}

QImage icon(const char* file)
{
    return ui::loadPictureFile(QStringLiteral(".\\grafika\\") + QLatin1String(file)).toImage();
}

class ResultsTest : public TrasolinTest {
protected:
    ScopedRunFolder run;
};

TEST_F(ResultsTest, ScoresCountsVerdictButtonsAndIcons)
{
    struct Case {
        const char* name;
        int liczba;
        std::vector<Answer> answers;
        int right, wrong;
        bool passed;
        int allowed = 2;  // the school's pass rule
    };
    const Case cases[] = {
        {"bicycle all right", 15, {}, 15, 0, true},
        {"two wrong pass", 15, {{3, "B", "A"}, {15, "C", ""}}, 13, 2, true},
        {"three wrong fail", 15, {{1, "A", "B"}, {7, "B", ""}, {15, "C", "A"}}, 12, 3, false},
        {"unanswered is wrong unless nothing is correct", 15, {{4, "", ""}, {5, "A", ""}}, 14, 1, true},
        {"moped subset and superset are wrong", 20, {{16, "AC", "A"}, {17, "AC", "ABC"}, {18, "AC", "AC"}}, 18, 2, true},
        {"moped exact compare", 20, {{16, "AC", "A"}, {19, "B", "BC"}, {20, "ABC", "AB"}}, 17, 3, false},
        {"nothing answered", 20, {}, 0, 20, false},
        {"three wrong pass where the school allows three", 15, {{1, "A", "B"}, {7, "B", ""}, {15, "C", "A"}}, 12, 3, true, 3},
        {"four wrong fail where the school allows three", 15, {{1, "A", "B"}, {2, "B", ""}, {7, "B", ""}, {15, "C", "A"}}, 11, 4, false, 3},
        {"no error allowed", 15, {{2, "B", "C"}}, 14, 1, false, 0},
    };
    const trasolin::Settings saved = trasolin::settings();
    const QImage ok = icon("OK.gif"), blad = icon("BLAD.gif");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setExam(c.liczba, c.answers);
        if (c.right == 0)
            for (int n = 1; n <= c.liczba; ++n)
                Proc.Losowanie[n].Udzielona.clear();
        Proc.LiczbaPrawidlowych = 7;  // an earlier exam's counts
        Proc.LiczbaBledow = 9;
        trasolin::Settings s = saved;
        s.allowedErrors = c.allowed;
        trasolin::setSettings(s);

        TfrmWyniki frm;
        EXPECT_EQ(Proc.LiczbaPrawidlowych, c.right);
        EXPECT_EQ(Proc.LiczbaBledow, c.wrong);
        EXPECT_EQ(frm.lblLpyt->text(), QString::number(c.liczba));
        EXPECT_EQ(frm.lblOdpOK->text(), QString::number(c.right));
        EXPECT_EQ(frm.lblOdpBlad->text(), QString::number(c.wrong));
        EXPECT_EQ(frm.lblWynik->text(), c.passed ? "EGZAMIN ZALICZONY" : "EGZAMIN NIEZALICZONY");
        EXPECT_EQ(frm.lblWynik->color(), c.passed ? kLime : kRed);
        for (int n = 1; n <= 20; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(frm.imgPyt[n]->isVisibleTo(&frm), n <= c.liczba);
            EXPECT_EQ(frm.imgOdp[n]->isVisibleTo(&frm), n <= c.liczba);
            if (n <= c.liczba) {
                const TLosowanie& q = Proc.Losowanie[n];
                EXPECT_EQ(frm.imgOdp[n]->picture().toImage(), q.Udzielona == q.Prawidlowa ? ok : blad);
            }
        }
        EXPECT_TRUE(testPlatform().messages.isEmpty());
    }
    trasolin::setSettings(saved);
}

TEST_F(ResultsTest, LayoutOfTheQuestionColumnsAndSummary)
{
    setExam(20);
    TfrmWyniki frm;
    EXPECT_EQ(frm.size(), QSize(890, 500));
    EXPECT_EQ(frm.imgPyt[1]->geometry(), QRect(434, 10, 110, 32));
    EXPECT_EQ(frm.imgPyt[10]->geometry(), QRect(434, 298, 110, 32));
    EXPECT_EQ(frm.imgPyt[11]->geometry(), QRect(706, 10, 110, 32));
    EXPECT_EQ(frm.imgPyt[20]->geometry(), QRect(706, 298, 110, 32));
    EXPECT_EQ(frm.imgOdp[3]->geometry(), QRect(554, 74, 32, 32));
    EXPECT_EQ(frm.imgOdp[13]->geometry(), QRect(826, 74, 32, 32));
    EXPECT_EQ(frm.lblOdpA->text(), QStringLiteral("Ilość pytań:"));
    EXPECT_EQ(frm.JvBehaviorLabel1->text(), QStringLiteral("Odpowiedzi prawidłowych:"));
    EXPECT_EQ(frm.JvBehaviorLabel2->text(), QStringLiteral("Odpowiedzi błędnych:"));
    EXPECT_EQ(frm.JvBehaviorLabel1->color(), kLime);
    EXPECT_EQ(frm.JvBehaviorLabel2->color(), kRed);
    EXPECT_EQ(frm.imgWydruk->geometry(), QRect(433, 438, 208, 47));
    EXPECT_EQ(frm.imgZakoncz->geometry(), QRect(657, 438, 207, 47));
}

// The certificate reads LiczbaBledow: an icon that cannot be loaded costs its picture only.
TEST_F(ResultsTest, IconThatCannotBeLoadedStillGivesCompleteCountsAndOneReport)
{
    struct Case {
        const char* name;
        std::function<void()> spoil;
        QStringList named;  // files the one report names
    };
    const Case cases[] = {
        {"OK missing", [] { QFile::remove(QStringLiteral("Grafika/OK.gif")); }, {"OK.gif"}},
        {"BLAD no picture",
         [] {
             QFile f(QStringLiteral("Grafika/BLAD.gif"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("not a picture");
         },
         {"BLAD.gif"}},
        {"no picture folder", [] { QDir(QStringLiteral("Grafika")).removeRecursively(); }, {"OK.gif", "BLAD.gif"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedRunFolder spoiled;
        c.spoil();
        testPlatform().messages.clear();
        setExam(20, {{1, "A", ""}, {2, "AC", "A"}, {19, "B", "C"}});

        TfrmWyniki frm;
        EXPECT_EQ(Proc.LiczbaPrawidlowych, 17);
        EXPECT_EQ(Proc.LiczbaBledow, 3);
        EXPECT_EQ(frm.lblOdpOK->text(), "17");
        EXPECT_EQ(frm.lblOdpBlad->text(), "3");
        EXPECT_EQ(frm.lblWynik->text(), "EGZAMIN NIEZALICZONY");
        EXPECT_EQ(frm.lblWynik->color(), kRed);
        for (int n = 1; n <= 20; ++n)
            EXPECT_TRUE(frm.imgPyt[n]->isVisibleTo(&frm) && frm.imgOdp[n]->isVisibleTo(&frm)) << n;
        // The icons that could be loaded are there.
        EXPECT_EQ(frm.imgOdp[3]->hasPicture(), !c.named.contains("OK.gif"));
        EXPECT_EQ(frm.imgOdp[2]->hasPicture(), !c.named.contains("BLAD.gif"));
        ASSERT_EQ(testPlatform().messages.size(), 1);
        for (const QString& file : c.named)
            EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr(file.toStdString()));

        // The screen is still shown, with its print button.
        bool shown = false;
        testPlatform().onNextModal([&](ui::Form& f) { shown = f.isVisible() && frm.imgWydruk->isVisible(); });
        testPlatform().showModal(frm);
        EXPECT_TRUE(shown);
    }
}

TEST_F(ResultsTest, PrintButtonOnShowAndFinishClosesTheScreen)
{
    setExam(15);
    TfrmWyniki frm;
    EXPECT_FALSE(frm.imgWydruk->isVisibleTo(&frm));
    frm.show();
    EXPECT_TRUE(frm.imgWydruk->isVisible());
    // The print button opens the certificate printout over the screen.
    QTest::mouseClick(frm.imgWydruk, Qt::LeftButton);
    EXPECT_THAT(testPlatform().modalClasses, ElementsAre("TfrmWydruk"));
    EXPECT_TRUE(testPlatform().messages.isEmpty());
    EXPECT_FALSE(frm.isClosed());
    QTest::mouseClick(frm.imgZakoncz, Qt::LeftButton);
    EXPECT_TRUE(frm.isClosed());
}

class ResultsReviewTest : public ResultsTest {
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        for (int n = 1; n <= 20; ++n)
            bank.question(100 + n, n <= 15 ? "R" : "M", std::nullopt, "B");
        bank.finish();
        Proc.RodzajTestu = 0;
        setExam(15, {{2, "B", "A"}, {9, "C", ""}});
    }
    TempBank bank;
};

TEST_F(ResultsReviewTest, QuestionButtonOpensTheReviewThereAndPutsThePointerBack)
{
    ScopedDataMod dm(bank.path());
    TfrmWyniki frm;
    frm.show();
    const TExamState before = Proc;
    for (int n : {1, 7, 15}) {
        SCOPED_TRACE(n);
        testPlatform().modalClasses.clear();
        testPlatform().pointer = QPoint(300, 200);
        QPointer<ui::Form> review;
        int nrPyt = 0;
        QString question;
        testPlatform().onNextModal([&](ui::Form& f) {
            review = &f;
            auto& p = dynamic_cast<TfrmPrzeglad&>(f);
            nrPyt = p.NrPyt;
            question = p.panel->lblPytanie->text();
            testPlatform().pointer = QPoint(5, 5);  // the pointer wanders off in the review
            QTest::mouseClick(p.panel->imgZakoncz, Qt::LeftButton);
        });
        QTest::mouseClick(frm.imgPyt[n], Qt::LeftButton);
        EXPECT_THAT(testPlatform().modalClasses, ElementsAre("TfrmPrzeglad"));
        EXPECT_EQ(nrPyt, n);
        EXPECT_EQ(question, QStringLiteral("Pytanie %1?").arg(100 + n));
        EXPECT_TRUE(review.isNull());  // released
        EXPECT_EQ(testPlatform().pointer, QPoint(300, 200));
    }
    // The results stay as they were.
    EXPECT_EQ(Proc.LiczbaPrawidlowych, before.LiczbaPrawidlowych);
    EXPECT_EQ(Proc.LiczbaBledow, 2);
    EXPECT_EQ(frm.lblOdpBlad->text(), "2");
    EXPECT_EQ(frm.lblWynik->text(), "EGZAMIN ZALICZONY");
    EXPECT_TRUE(testPlatform().messages.isEmpty());
}

TEST_F(ResultsReviewTest, FailedReviewIsReleasedReportedAndLeavesThePointer)
{
    ScopedDataMod dm(bank.path());
    TfrmWyniki frm;
    frm.show();
    QPointer<ui::Form> review;
    testPlatform().onNextModal([&](ui::Form& f) {
        review = &f;
        testPlatform().pointer = QPoint(5, 5);
        throw std::runtime_error("Zepsuty przegląd");
    });
    QTest::mouseClick(frm.imgPyt[3], Qt::LeftButton);
    EXPECT_TRUE(review.isNull());
    EXPECT_THAT(testPlatform().messages, ElementsAre(QStringLiteral("Zepsuty przegląd")));
    EXPECT_EQ(testPlatform().pointer, QPoint(5, 5));
    EXPECT_FALSE(frm.isClosed());
}

TEST_F(ResultsTest, CreditsAndLinksComeFromTheSettings)
{
    const trasolin::Settings saved = trasolin::settings();
    trasolin::Settings s = saved;
    s.webAddress = QStringLiteral("www.szkola.example.org");
    s.mailAddress = QStringLiteral("egzamin@szkola.example.org");
    s.creditLines = {QStringLiteral("Dla szkół"), QStringLiteral("ul. Prosta 1"), QStringLiteral("tel. 1")};
    s.copyright = QStringLiteral("© 2026 Autor");
    trasolin::setSettings(s);
    setExam(15);
    {
        TfrmWyniki frm;
        frm.show();
        EXPECT_EQ(frm.JvBehaviorLabel3->text(), QStringLiteral("Dla szkół\nul. Prosta 1\ntel. 1"));
        EXPECT_EQ(frm.JvBehaviorLabel4->text(), QStringLiteral("www: www.szkola.example.org"));
        EXPECT_EQ(frm.JvBehaviorLabel5->text(), QStringLiteral("mailto: egzamin@szkola.example.org"));
        EXPECT_EQ(frm.JvBehaviorLabel6->text(), QStringLiteral("© 2026 Autor"));
        QTest::mouseClick(frm.JvBehaviorLabel4, Qt::LeftButton);
        QTest::mouseClick(frm.JvBehaviorLabel5, Qt::LeftButton);
        QTest::mouseClick(frm.JvBehaviorLabel3, Qt::LeftButton);  // not a link
        EXPECT_THAT(testPlatform().openedUrls,
                    ElementsAre("www.szkola.example.org", "mailto:egzamin@szkola.example.org"));
        EXPECT_EQ(frm.JvBehaviorLabel4->cursor().shape(), Qt::PointingHandCursor);
        // Each credit label keeps its designed centre in the bottom left panel.
        for (QLabel* l : {frm.JvBehaviorLabel3, frm.JvBehaviorLabel4, frm.JvBehaviorLabel5})
            EXPECT_NEAR(l->geometry().center().x(), 190, 2) << l->text().toStdString();
    }
    trasolin::setSettings(saved);
}

}  // namespace
