// The start screen: its layout and colours, the exam and learning starts, the end button, and
// the general error report that keeps every handler's error inside the event loop.
#include "app/StartScreen.h"
#include "data/ReadWriteConnection.h"
#include "progress/ProgressStore.h"
#include "school/ResultsDb.h"
#include "screens/ExamScreen.h"
#include "screens/LearningScreen.h"
#include "screens/ProgressLog.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"
#include "ui/Art.h"
#include "ui/Drawing.h"
#include "ui/ErrorReport.h"
#include "ui/QuestionPanel.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

class StartScreenTest : public TrasolinTest {
protected:
    // A run whose bank is never opened: the start screen's layout and its end need none.
    QTemporaryDir noBankDir;
    TestRun noBank{noBankDir.filePath("BRAK.FDB")};
};

TEST_F(StartScreenTest, LayoutAndDisplayColours)
{
    TfrmStart frm(noBank.context());
    EXPECT_EQ(frm.size(), QSize(377, 432));
    EXPECT_TRUE(frm.windowFlags() & Qt::FramelessWindowHint);
    struct {
        QWidget* w;
        QRect r;
    } const layout[] = {{frm.comRTest, {2, 94, 143, 35}},     {frm.comRNauka, {2, 134, 143, 35}},
                        {frm.comMNauka, {226, 134, 143, 35}}, {frm.comMTest, {226, 94, 143, 35}},
                        {frm.JvImage1, {234, 390, 143, 35}},  {frm.imgObrazek, {0, 0, 377, 432}}};
    for (const auto& c : layout)
        EXPECT_EQ(c.w->geometry(), c.r);
    // The start picture keeps its proportions and, drawn in the window's, fills the client
    // area with no strip at the top or bottom.
    EXPECT_EQ(frm.imgObrazek->pictureRect(), QRect(0, 0, 377, 432));

    frm.show();
    // The question screens' letters and texts in navy, a letter under the pointer in orange
    // (the design's colours, given as BGR numbers).
    EXPECT_EQ(ui::QuestionPanel::kTextColour, ui::fromTColor(0x800000));
    EXPECT_EQ(ui::QuestionPanel::kHoverColour, ui::fromTColor(0x0080FF));
    ui::QuestionPanel panel(nullptr);
    for (ui::FixedLabel* l : {panel.lblPytanie, panel.lblOdpA, panel.lblOdpB, panel.lblOdpC, panel.lblA})
        EXPECT_EQ(l->color(), ui::fromTColor(0x800000));
    panel.showHover(0, true);
    EXPECT_EQ(panel.lblA->color(), ui::fromTColor(0x0080FF));
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("Trasolin"));
}

TEST_F(StartScreenTest, PictureButtonsHoverPressAndClickOnReleaseOverThem)
{
    QWidget window;
    const auto art = ui::art::button(QStringLiteral("start/nauka"), QSize(135, 31));
    ui::PictureButton btn(&window, QRect(2, 134, 143, 35), art.normal, art.hover, art.pressed);
    window.show();
    int clicks = 0;
    QObject::connect(&btn, &ui::PictureButton::clicked, [&] { ++clicks; });
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&btn, &enter);
    EXPECT_EQ(btn.state(), ui::PictureButton::State::Hover);
    QTest::mousePress(&btn, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(btn.state(), ui::PictureButton::State::Pressed);
    QTest::mouseRelease(&btn, Qt::LeftButton, {}, QPoint(500, 10));  // released outside
    EXPECT_EQ(clicks, 0);
    QTest::mousePress(&btn, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&btn, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    // Held down and moved off it: neither pressed nor under the pointer; back over it, pressed.
    auto dragTo = [&](QPoint p) {
        QMouseEvent move(QEvent::MouseMove, p, btn.mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&btn, &move);
    };
    QTest::mousePress(&btn, Qt::LeftButton, {}, QPoint(10, 10));
    dragTo({500, 10});
    EXPECT_EQ(btn.state(), ui::PictureButton::State::Normal);
    dragTo({20, 20});
    EXPECT_EQ(btn.state(), ui::PictureButton::State::Pressed);
    QTest::mouseRelease(&btn, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(btn.state(), ui::PictureButton::State::Hover);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&btn, &leave);
    EXPECT_EQ(btn.state(), ui::PictureButton::State::Normal);
}

// Koniec closes the main window, which ends the event loop with status 0.
TEST_F(StartScreenTest, EndButtonEndsTheProgram)
{
    TfrmStart frm(noBank.context());
    frm.show();
    QTimer::singleShot(0, [&] { QTest::mouseClick(frm.JvImage1, Qt::LeftButton, {}, QPoint(20, 20)); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });  // never hang the suite
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(frm.isVisible());
}

// With a class results database, Koniec says in one line that results still waiting on this
// computer go at the next start (no question), then ends; with nothing waiting it says nothing.
TEST_F(StartScreenTest, EndButtonTellsOfResultsStillWaiting)
{
    trasolin::Settings s = trasolin::Settings::defaults();
    s.resultsLocation = noBankDir.filePath("BRAK-WYNIKOW.FDB");
    for (int waiting : {0, 1, 2}) {
        SCOPED_TRACE(waiting);
        testPlatform() = RecordingPlatform{};
        TestRun run(noBankDir.filePath("BRAK.FDB"), s);
        for (int n = 0; n < waiting; ++n) {
            school::ClassResult r;
            r.id = school::newResultId();
            r.className = QStringLiteral("4a");
            r.pupilName = QStringLiteral("Nowak Jan");
            r.when = QDateTime::currentDateTime();
            run->store().queueResult(r);
        }
        TfrmStart frm(run.context());
        frm.show();
        QTest::mouseClick(frm.JvImage1, Qt::LeftButton, {}, QPoint(20, 20));
        EXPECT_FALSE(frm.isVisible());
        EXPECT_TRUE(testPlatform().questions.isEmpty());
        if (waiting == 0) {
            EXPECT_TRUE(testPlatform().messages.isEmpty());
            continue;
        }
        ASSERT_EQ(testPlatform().messages.size(), 1);
        const QString said = testPlatform().messages[0];
        EXPECT_FALSE(said.contains(u'\n'));
        EXPECT_TRUE(said.contains(QStringLiteral("przy następnym uruchomieniu programu"))) << said.toStdString();
        EXPECT_EQ(said.contains(QStringLiteral("(2)")), waiting == 2) << said.toStdString();
    }
}

TEST_F(StartScreenTest, ExamStartWritesTheCardKindFirstAndPutsEverythingBack)
{
    TempBank bank;
    bank.finish();
    TestRun run(bank.path());
    TfrmStart frm(run.context());
    for (int kind : {1, 0}) {
        auto& p = testPlatform();
        p.pointer = QPoint(40, 50);
        QString instructionAtShow;
        QPointer<ui::Form> shown;
        p.onNextModal([&](ui::Form& f) {
            // The exam screen runs the card's exam: its instruction is the card's.
            instructionAtShow = static_cast<TfrmTest&>(f).lblOpis->text();
            shown = &f;
            p.pointer = QPoint(700, 600);  // the pupil moves the mouse during the exam
        });
        kind == 1 ? frm.comMTestClick() : frm.comRTestClick();
        EXPECT_EQ(instructionAtShow, kind == 1 ? QStringLiteral("Zaznacz wszytkie prawidłowe odpowiedźi")
                                               : QStringLiteral("Zaznacz jedną prawidłową odpowiedź"));
        EXPECT_TRUE(shown.isNull()) << "the exam screen is destroyed when its show ends";
        EXPECT_EQ(p.pointer, QPoint(40, 50));
        EXPECT_EQ(p.modalClasses.last(), QStringLiteral("TfrmTest"));
    }
}

// However the exam's show ends, by an error too: the screen is destroyed, then the pointer is
// put back, and the error goes on to the handler's report.
TEST_F(StartScreenTest, AnExamShowThatFailsStillPutsThePointerBack)
{
    TempBank bank;
    bank.finish();
    TestRun run(bank.path());
    TfrmStart frm(run.context());
    auto& p = testPlatform();
    p.pointer = QPoint(40, 50);
    QPointer<ui::Form> shown;
    QPoint pointerAtDestruction;
    p.onNextModal([&](ui::Form& f) {
        shown = &f;
        QObject::connect(&f, &QObject::destroyed, [&] { pointerAtDestruction = p.pointer; });
        p.pointer = QPoint(700, 600);
        throw std::runtime_error("Zepsuty egzamin");
    });
    EXPECT_THROW(frm.comRTestClick(), std::runtime_error);
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(pointerAtDestruction, QPoint(700, 600)) << "the pointer went back before the screen went";
    EXPECT_EQ(p.pointer, QPoint(40, 50));
}

// The start counts every question, retired ones too: a bank of retired questions still opens
// the screen, whose show then selects the active ones (none here) and shows an empty screen.
TEST_F(StartScreenTest, LearningStartShowsTheScreenWhenThereAreQuestions)
{
    TempBank bank;
    bank.group(1, "G", 1);
    bank.question(1, "R", 1, "A", /*status*/ 0);
    bank.question(2, "M", 1, "AB", /*status*/ 0);
    bank.finish();
    TestRun run(bank.path());
    // A wrong check of the moped card: only that card's screen lists the pupil's mistakes.
    ASSERT_TRUE(run->progress().saveCheck({QDateTime::currentDateTime(), exam::Card::Moped, 2, "A", "AB", false}));
    TfrmStart frm(run.context());
    auto& p = testPlatform();
    p.pointer = QPoint(12, 34);
    QStringList groupsAtShow;
    int countAtShow = -1;
    p.onNextModal([&](ui::Form& f) {
        auto& nauka = static_cast<TfrmNauka&>(f);
        groupsAtShow = nauka.NazwyGrup;
        EXPECT_TRUE(nauka.Wybor.empty());  // the show's selection
        countAtShow = nauka.LiczbaRekordow;
        p.pointer = QPoint(0, 0);
    });
    frm.comMNaukaClick();
    EXPECT_THAT(groupsAtShow, ElementsAre(QStringLiteral("WSZYSTKIE"), QStringLiteral("MOJE BŁĘDY")));
    EXPECT_EQ(countAtShow, 0);
    EXPECT_THAT(p.modalClasses, ElementsAre("TfrmNauka"));
    EXPECT_TRUE(p.messages.isEmpty());
    EXPECT_EQ(p.pointer, QPoint(12, 34));
}

// The three ways a learning start can fail, each with exactly its messages and no screen.
TEST_F(StartScreenTest, LearningStartFailures)
{
    const QString noConnection = QStringLiteral("Blad z polaczeniem do bazy. Dalsza praca niemozliwa");
    QTemporaryDir dir;

    // The database file is absent: only the connection message.
    {
        TestRun run(dir.filePath("BRAK.FDB"));
        testPlatform() = RecordingPlatform{};
        TfrmStart(run.context()).comRNaukaClick();
        EXPECT_THAT(testPlatform().messages, ElementsAre(noConnection));
        EXPECT_TRUE(testPlatform().modalClasses.isEmpty());
    }
    // An empty question table: two messages, the screen is not shown.
    {
        TempBank bank;
        bank.finish();
        TestRun run(bank.path());
        testPlatform() = RecordingPlatform{};
        TfrmStart(run.context()).comRNaukaClick();
        EXPECT_THAT(testPlatform().messages,
                    ElementsAre(QStringLiteral("Brak pytan w bazie"), QStringLiteral("Blada podczas uruchamiania")));
        EXPECT_TRUE(testPlatform().modalClasses.isEmpty());
    }
    // The question query fails after the connection opened: the screen is destroyed and the
    // pointer put back before the message.
    {
        const QString path = dir.filePath("ZLA.FDB");
        {
            db::ReadWriteConnection w(path, db::ReadWriteConnection::Mode::Create);
            w.execute("CREATE TABLE pytania (pyt_id INTEGER)");
            w.finish(false);
        }
        TestRun run(path);
        auto& p = testPlatform();
        p = RecordingPlatform{};
        p.pointer = QPoint(5, 6);
        QPoint pointerAtMessage;
        p.onMessage = [&](const QString&) { pointerAtMessage = p.pointer; };
        TfrmStart(run.context()).comMNaukaClick();
        EXPECT_THAT(p.messages, ElementsAre(noConnection));
        EXPECT_EQ(pointerAtMessage, QPoint(5, 6));
        EXPECT_TRUE(p.modalClasses.isEmpty());
    }
}

// A handler's error is shown with its text and stops only that handler; a screen whose show
// handler fails is still shown.
TEST_F(StartScreenTest, GeneralErrorReportKeepsTheProgramGoing)
{
    struct Failing : ui::Form {
        Failing() : ui::Form(QSize(100, 100)) {}
        void FormShow() override { throw db::Error(QStringLiteral("Dataset not open")); }
    } frm;
    frm.show();
    EXPECT_TRUE(frm.isVisible());
    bool after = false;
    ui::guard([&] {
        throw std::runtime_error("Żółw");
        after = true;
    });
    EXPECT_FALSE(after);
    EXPECT_THAT(testPlatform().messages, ElementsAre(QStringLiteral("Dataset not open"), QStringLiteral("Żółw")));
}

}  // namespace
