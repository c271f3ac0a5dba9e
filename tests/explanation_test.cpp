// The "Dlaczego?" button and the explanation panel, driven by clicks at window positions and by
// keys on real databases: offered in learning after Sprawdź and in the review, never in the
// exam, closed by the next move, Escape or a second press, read by screen readers, readable at
// the length the bank allows, and absent without an error on a bank without explanations.
#include "app/StartScreen.h"
#include "exam/Exam.h"
#include "screens/ExamScreen.h"
#include "screens/LearningScreen.h"
#include "screens/ReviewScreen.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"
#include "tools/bankbuild/BankText.h"
#include "ui/ExplanationPanel.h"

#include <QAccessible>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Window positions: the centres of the controls as the screens lay them out.
const QPoint kAnswer[3] = {{31, 554}, {31, 609}, {31, 664}};
const QPoint kPrevious(735, 397), kNext(847, 397), kCheck(679, 341), kFinish(903, 341);
const QPoint kCategoryNext(976, 62);
const QPoint kWhyLearning(679, 153), kWhyReview(679, 341);
const QPoint kPicture(285, 216);  // the middle of the picture box, under the panel
const QPoint kStartBicycleTest(73, 111);

// Written as the builder writes a long one: nine lines at 500 px.
const QString kLong = QStringLiteral(
    "Znak A-7 „ustąp pierwszeństwa” stoi przed skrzyżowaniem z drogą z pierwszeństwem. Rowerzysta musi "
    "zwolnić, a jeśli trzeba, zatrzymać się i przepuścić pojazdy jadące tamtą drogą, także te, które "
    "skręcają. Nie wjeżdża, dopóki nie ma pewności, że nikomu nie zajedzie drogi. Pieszy na przejściu "
    "też ma pierwszeństwo. Zatrzymać się trzeba tylko wtedy, gdy ktoś nadjeżdża; stop każe stanąć zawsze. "
    "Kto wjeżdża bez patrzenia w obie strony, może spowodować wypadek, nawet jadąc bardzo wolno.");
const QString kShort = QStringLiteral("Kask chroni głowę przy upadku.");

// Questions 101-115 of the bicycle card in one category of quota 15 (so an exam can be drawn),
// 116 in a second; 101, 102 and 116 are explained, 103 is not (an older bank has none at all).
void fill(TempBank& bank, bool explained)
{
    bank.group(1, QStringLiteral("Znaki"), 15, 0);
    bank.group(2, QStringLiteral("Kask"), 1, 0);
    for (int id = 101; id <= 115; ++id)
        bank.question(id, "R", 1, QStringLiteral("B"));
    bank.question(116, "R", 2, QStringLiteral("A"));
    if (explained) {
        bank.writer().createExplanations();
        bank.writer().addExplanation(101, kLong);
        bank.writer().addExplanation(102, kShort);
        bank.writer().addExplanation(116, kShort);
    }
    bank.finish();
}

class ExplanationTest : public TrasolinTest {
protected:
    static void SetUpTestSuite()
    {
        explained = new TempBank;
        fill(*explained, true);
        older = new TempBank;
        fill(*older, false);
    }
    static void TearDownTestSuite()
    {
        delete explained;
        delete older;
        explained = older = nullptr;
    }

    // The bicycle card's learning screen, opened as the start screen opens it.
    static void learn(TestRun& on, const std::function<void(TfrmNauka&)>& script)
    {
        TfrmStart start(on.context());
        bool ran = false;
        testPlatform().onNextModal([&](ui::Form& f) {
            ran = true;
            script(static_cast<TfrmNauka&>(f));
        });
        start.comRNaukaClick();
        EXPECT_TRUE(ran) << testPlatform().messages.join(QStringLiteral("; ")).toStdString();
    }

    // A finished bicycle exam of questions 101-115, every one answered A.
    static exam::Exam finishedExam()
    {
        exam::Exam e(exam::Card::Bicycle);
        std::vector<exam::DrawnQuestion> drawn;
        for (int id = 101; id <= 115; ++id)
            drawn.push_back({id, QStringLiteral("B"), QStringLiteral("A")});
        e.setQuestions(std::move(drawn));
        e.finish(2);
        return e;
    }

    static inline TempBank* explained = nullptr;
    static inline TempBank* older = nullptr;
    ScopedRunFolder folder;
};

// The lines a label draws, read one after another.
QString readLines(const ui::FixedLabel& label)
{
    QStringList lines = label.drawnLines();
    for (QString& l : lines)
        l = l.trimmed();  // a line ends in the break or blank it was broken at
    return lines.join(u' ');
}

// What the panel shows, as a pupil reads it: "" while it is closed.
QString shown(const screens::WhyButton& why)
{
    if (!why.pnlWyjasnienie->isVisible())
        return QString();
    const ui::ExplanationPanel& p = *why.pnlWyjasnienie;
    return readLines(*p.lblTytul) + u'|' + readLines(*p.lblTresc) + u'|' + readLines(*p.lblPodstawa);
}

// Learning: nothing before Sprawdź, then the button; it opens and closes the panel; the next
// question takes both away until its own check, and a question without an explanation offers
// none. The panel lies over the picture and leaves the controls beside it free.
TEST_F(ExplanationTest, LearningOffersItAfterTheCheckAndThePanelShowsTextAndSource)
{
    TestRun run(explained->path());
    learn(run, [&](TfrmNauka& frm) {
        screens::WhyButton& why = frm.Dlaczego;
        EXPECT_FALSE(why.imgDlaczego->isVisible()) << "shown before any check";
        clickAt(frm, kAnswer[0]);
        EXPECT_FALSE(why.imgDlaczego->isVisible()) << "shown on a mark";
        clickAt(frm, kWhyLearning);
        EXPECT_EQ(shown(why), QString());
        clickAt(frm, kCheck);
        EXPECT_TRUE(why.imgDlaczego->isVisible());
        EXPECT_EQ(shown(why), QString()) << "opened by the check itself";
        clickAt(frm, kWhyLearning);
        EXPECT_EQ(shown(why), QStringLiteral("Dlaczego?|") + kLong + QStringLiteral("|Podstawa prawna: PoRD art. 1"));
        EXPECT_EQ(why.pnlWyjasnienie->geometry(), frm.panel->imgObrazek->geometry());
        // Marking again and checking again are no move: the panel stays.
        clickAt(frm, kAnswer[1]);
        clickAt(frm, kCheck);
        EXPECT_EQ(frm.lblKomunikat->text(), QStringLiteral("BRAWO!!! To jest prawidłowa odpowiedź"));
        EXPECT_TRUE(why.isOpen());
        clickAt(frm, kPicture);  // the panel takes no clicks meant for nothing
        EXPECT_TRUE(why.isOpen());
        clickAt(frm, kWhyLearning);
        EXPECT_FALSE(why.isOpen()) << "a second press closes it";

        clickAt(frm, kNext);
        EXPECT_FALSE(why.imgDlaczego->isVisible()) << "still offered on the next question";
        clickAt(frm, kAnswer[1]);
        clickAt(frm, kCheck);
        clickAt(frm, kWhyLearning);
        EXPECT_EQ(shown(why), QStringLiteral("Dlaczego?|") + kShort + QStringLiteral("|Podstawa prawna: PoRD art. 1"));

        clickAt(frm, kNext);  // 103 has no explanation
        clickAt(frm, kAnswer[1]);
        clickAt(frm, kCheck);
        EXPECT_FALSE(why.imgDlaczego->isVisible());
        clickAt(frm, kWhyLearning);
        EXPECT_EQ(shown(why), QString());
        EXPECT_EQ(frm.lblKomunikat->text(), QStringLiteral("BRAWO!!! To jest prawidłowa odpowiedź"));
    });
    EXPECT_TRUE(testPlatform().messages.isEmpty()) << testPlatform().messages.join(u'|').toStdString();
}

// Every way the panel closes, on both screens, from the panel open on the first question; only
// Escape with the panel closed finishes the screen.
TEST_F(ExplanationTest, ClosesOnTheNextMoveEscapeOrASecondPress)
{
    struct Case {
        const char* name;
        std::function<void(QWidget&)> act;
        bool reviewToo;  // the review has no categories
    } const cases[] = {
        {"next", [](QWidget& f) { clickAt(f, kNext); }, true},
        {"next and back",
         [](QWidget& f) {
             clickAt(f, kNext);
             clickAt(f, kPrevious);
         },
         true},
        {"key End", [](QWidget& f) { QTest::keyClick(&f, Qt::Key_End); }, true},
        {"next category", [](QWidget& f) { clickAt(f, kCategoryNext); }, false},
        {"key Down: next category", [](QWidget& f) { QTest::keyClick(&f, Qt::Key_Down); }, false},
        {"Escape", [](QWidget& f) { QTest::keyClick(&f, Qt::Key_Escape); }, true},
        {"key D", [](QWidget& f) { QTest::keyClick(&f, Qt::Key_D); }, true},
    };
    TestRun run(explained->path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        learn(run, [&](TfrmNauka& frm) {
            clickAt(frm, kAnswer[1]);
            QTest::keyClick(&frm, Qt::Key_Return);  // Sprawdź
            QTest::keyClick(&frm, Qt::Key_D);
            ASSERT_TRUE(frm.Dlaczego.isOpen());
            c.act(frm);
            EXPECT_FALSE(frm.Dlaczego.isOpen());
            EXPECT_FALSE(frm.isClosed());
            QTest::keyClick(&frm, Qt::Key_Escape);
            EXPECT_TRUE(frm.isClosed()) << "Escape with the panel closed finishes";
        });
        if (!c.reviewToo)
            continue;
        const exam::Exam e = finishedExam();
        TfrmPrzeglad frm(run.context(), e, 1);
        frm.show();
        QTest::keyClick(&frm, Qt::Key_D);
        ASSERT_TRUE(frm.Dlaczego.isOpen());
        c.act(frm);
        EXPECT_FALSE(frm.Dlaczego.isOpen());
        EXPECT_FALSE(frm.isClosed());
        QTest::keyClick(&frm, Qt::Key_Escape);
        EXPECT_TRUE(frm.isClosed());
    }
}

// The review offers the explanation of every question that has one, by a click beside Zakończ,
// and screen readers find the button by its name and read the panel's texts.
TEST_F(ExplanationTest, ReviewShowsItForEveryExplainedQuestion)
{
    TestRun run(explained->path());
    const exam::Exam e = finishedExam();
    TfrmPrzeglad frm(run.context(), e, 1);
    frm.show();
    screens::WhyButton& why = frm.Dlaczego;
    const bool offered[] = {true, true, false, false};  // 101, 102, 103, 104
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(why.imgDlaczego->isVisible(), offered[n - 1]);
        clickAt(frm, kWhyReview);
        EXPECT_EQ(why.isOpen(), offered[n - 1]);
        EXPECT_FALSE(frm.isClosed()) << "Zakończ pressed through the button's place";
        if (n == 2) {
            EXPECT_EQ(shown(why),
                      QStringLiteral("Dlaczego?|") + kShort + QStringLiteral("|Podstawa prawna: PoRD art. 1"));
            EXPECT_EQ(frm.lblKomunikat->text(), QStringLiteral("Odpowiedź prawidłowa to B"));
        }
        clickAt(frm, kNext);
    }

    QTest::keyClick(&frm, Qt::Key_Home);
    QTest::keyClick(&frm, Qt::Key_D);
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(why.imgDlaczego);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Dlaczego?"));
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(why.pnlWyjasnienie->lblTresc);
    EXPECT_EQ(text->role(), QAccessible::StaticText);
    EXPECT_EQ(text->text(QAccessible::Name), kLong) << "read as written, not line by line";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(why.pnlWyjasnienie->lblPodstawa)->text(QAccessible::Name),
              QStringLiteral("Podstawa prawna: PoRD art. 1"));
    // A screen reader's press is Qt's: the button shows pressed for a moment, then clicks.
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !why.isOpen(); }));
    clickAt(frm, kFinish);
    EXPECT_TRUE(frm.isClosed());
}

// The longest explanation the bank allows is read at the panel's own size, every word, with
// the source below it and all of it on the panel.
TEST_F(ExplanationTest, ALongExplanationReadsWholeAtItsSize)
{
    TestRun run(explained->path());
    const exam::Exam e = finishedExam();
    TfrmPrzeglad frm(run.context(), e, 1);
    frm.show();
    ASSERT_FALSE(bank::wrapText(kLong, 19, 500, 9).isEmpty()) << "longer than the bank builder allows";
    ASSERT_TRUE(bank::wrapText(kLong, 19, 500, 8).isEmpty()) << "shorter than the longest the builder allows";
    QTest::keyClick(&frm, Qt::Key_D);
    const ui::ExplanationPanel& p = *frm.Dlaczego.pnlWyjasnienie;
    EXPECT_EQ(p.lblTresc->drawnFont().pixelSize(), 19);
    EXPECT_EQ(p.lblTresc->drawnLines().size(), 9);
    EXPECT_EQ(readLines(*p.lblTresc), kLong);
    EXPECT_EQ(p.lblPodstawa->drawnFont().pixelSize(), p.lblPodstawa->font().pixelSize());
    EXPECT_GE(p.lblPodstawa->geometry().top(), p.lblTresc->geometry().top() + p.lblTresc->inkRect().bottom());
    EXPECT_LE(p.lblPodstawa->geometry().top() + p.lblPodstawa->inkRect().bottom(), p.height());
}

// The exam never offers it: no panel, no button, and D does nothing, through a whole exam.
TEST_F(ExplanationTest, NeverInTheExam)
{
    TestRun run(explained->path());
    bool ran = false;
    testPlatform().onNextModal([&](ui::Form& f) {
        ran = true;
        auto& exam = static_cast<TfrmTest&>(f);
        for (int n = 1; n <= 3; ++n) {
            clickAt(exam, kAnswer[1]);
            QTest::keyClick(&exam, Qt::Key_D);
            clickAt(exam, kNext);
        }
        EXPECT_TRUE(exam.findChildren<ui::ExplanationPanel*>().isEmpty());
        for (const QWidget* w : exam.findChildren<QWidget*>())
            EXPECT_NE(w->accessibleName(), QStringLiteral("Dlaczego?"));
        exam.closeForm();
    });
    TfrmStart start(run.context());
    start.show();
    clickAt(start, kStartBicycleTest);
    EXPECT_TRUE(ran);
}

// A bank written before explanations: no button anywhere, no message, and the check and the
// review work as before.
TEST_F(ExplanationTest, AnOlderBankOffersNoneAndReportsNothing)
{
    TestRun run(older->path());
    learn(run, [&](TfrmNauka& frm) {
        clickAt(frm, kAnswer[0]);
        clickAt(frm, kCheck);
        EXPECT_EQ(frm.lblKomunikat->text(), QStringLiteral("NIESTETY!!! Prawidłowa odpowiedź to B"));
        EXPECT_FALSE(frm.Dlaczego.imgDlaczego->isVisible());
        QTest::keyClick(&frm, Qt::Key_D);
        EXPECT_FALSE(frm.Dlaczego.isOpen());
        clickAt(frm, kNext);
        EXPECT_EQ(frm.NrRekordu, 2);
    });
    const exam::Exam e = finishedExam();
    TfrmPrzeglad frm(run.context(), e, 1);
    frm.show();
    for (int n = 1; n <= 3; ++n) {
        EXPECT_FALSE(frm.Dlaczego.imgDlaczego->isVisible()) << n;
        clickAt(frm, kNext);
    }
    EXPECT_EQ(frm.NrPyt, 4);
    EXPECT_EQ(frm.lblKomunikat->text(), QStringLiteral("Odpowiedź prawidłowa to B"));
    EXPECT_TRUE(testPlatform().messages.isEmpty()) << testPlatform().messages.join(u'|').toStdString();
}

}  // namespace
