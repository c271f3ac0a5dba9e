// Keys and screen-reader names on every screen, with real key events sent to the windows.
#include "app/StartScreen.h"
#include "data/Settings.h"
#include "exam/Exam.h"
#include "screens/CertificateForm.h"
#include "screens/ExamScreen.h"
#include "screens/LearningScreen.h"
#include "screens/ProgressScreen.h"
#include "screens/ResultsScreen.h"
#include "screens/ReviewScreen.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"

#include <QAccessible>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>

namespace {

// Cards' questions: 101-115 of card R in one group of quota 15, 121-125 of card M.
class KeyboardTest : public TrasolinTest {
protected:
    static void SetUpTestSuite()
    {
        bank = new TempBank;
        bank->group(1, QStringLiteral("Znaki"), 15, 0);
        bank->group(2, QStringLiteral("Motorower"), 0, 1);
        for (int id = 101; id <= 120; ++id)
            bank->question(id, "R", 1, QStringLiteral("B"));
        for (int id = 121; id <= 125; ++id)
            bank->question(id, "M", 2, QStringLiteral("AC"));
        bank->finish();
    }
    static void TearDownTestSuite()
    {
        delete bank;
        bank = nullptr;
    }

    // The exam screen of the card (0 bicycle, 1 moped) on questions 101.., shown with the clock
    // stopped. Its exam value is kept by the fixture, as the start screen's run keeps it.
    std::unique_ptr<TfrmTest> startExam(int kind)
    {
        exam::Exam& e = exams_.emplace_back(exam::cardFromNumber(kind));
        auto frm = std::make_unique<TfrmTest>(testRun.context(), e);
        frm->timCzas->stop();
        frm->Losuj = [](exam::Card card) {
            exam::DrawResult r;
            r.complete = true;
            for (int k = 1; k <= exam::questionCount(card); ++k)
                r.questions.push_back({100 + k, QStringLiteral("B"), QString()});
            return r;
        };
        frm->show();
        return frm;
    }
    // The exam of the screen startExam made last.
    exam::Exam& lastExam() { return exams_.back(); }

    // A finished bicycle exam on questions 101..115, correct "B", answered as `given` says.
    static exam::Exam finishedExam(const std::function<QString(int)>& given)
    {
        exam::Exam e(exam::Card::Bicycle);
        std::vector<exam::DrawnQuestion> drawn;
        for (int k = 1; k <= 15; ++k)
            drawn.push_back({100 + k, QStringLiteral("B"), given(k)});
        e.setQuestions(std::move(drawn));
        e.finish(2);
        return e;
    }

    static inline TempBank* bank = nullptr;
    ScopedRunFolder run;
    TestRun testRun{bank->path()};

private:
    std::list<exam::Exam> exams_;
};

QString marks(const ui::QuestionPanel& p)
{
    QString s;
    for (int i = 0; i < 3; ++i)
        if (p.answerBox(i)->hasPicture())
            s += QChar(u'A' + i);
    return s;
}

// Exam screen: every key, from a given question with given marks, to the question and marks
// after it. Keys of hidden buttons and Escape do nothing.
TEST_F(KeyboardTest, ExamKeysMarkAndMoveLikeTheMouse)
{
    struct Case {
        const char* name;
        int kind, from;
        const char* marked;
        Qt::Key key;
        int to;
        const char* after;
    };
    const Case cases[] = {
        {"A marks", 0, 1, "", Qt::Key_A, 1, "A"},
        {"2 marks B", 0, 1, "", Qt::Key_2, 1, "B"},
        {"bicycle: C replaces A", 0, 1, "A", Qt::Key_C, 1, "C"},
        {"bicycle: 1 unmarks A", 0, 1, "A", Qt::Key_1, 1, ""},
        {"moped: C adds to A", 1, 3, "A", Qt::Key_3, 3, "AC"},
        {"moped: A toggles off", 1, 3, "AC", Qt::Key_A, 3, "C"},
        {"D is no answer", 0, 1, "", Qt::Key_D, 1, ""},
        {"Right", 0, 4, "", Qt::Key_Right, 5, ""},
        {"PageDown", 0, 4, "", Qt::Key_PageDown, 5, ""},
        {"Left", 0, 4, "", Qt::Key_Left, 3, ""},
        {"PageUp", 0, 4, "", Qt::Key_PageUp, 3, ""},
        {"Home", 0, 4, "", Qt::Key_Home, 1, ""},
        {"End bicycle", 0, 4, "", Qt::Key_End, 15, ""},
        {"End moped", 1, 4, "", Qt::Key_End, 20, ""},
        {"Left on the first: no button", 0, 1, "B", Qt::Key_Left, 1, "B"},
        {"Home on the first: no button", 0, 1, "", Qt::Key_Home, 1, ""},
        {"Right on the last: no button", 0, 15, "", Qt::Key_Right, 15, ""},
        {"Escape never ends the exam", 0, 2, "A", Qt::Key_Escape, 2, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frm = startExam(c.kind);
        for (int n = 1; n < c.from; ++n)
            QTest::keyClick(frm.get(), Qt::Key_Right);
        ASSERT_EQ(frm->NrPytania, c.from);
        for (const char* l = c.marked; *l; ++l)
            QTest::keyClick(frm.get(), Qt::Key(Qt::Key_A + (*l - 'A')));
        ASSERT_EQ(lastExam().at(c.from).given, QString::fromLatin1(c.marked));

        QTest::keyClick(frm.get(), c.key);
        EXPECT_EQ(frm->NrPytania, c.to);
        EXPECT_EQ(lastExam().at(c.from).given, QString::fromLatin1(c.after));
        if (c.to == c.from) {
            EXPECT_EQ(marks(*frm->panel), QString::fromLatin1(c.after));
        }
        EXPECT_FALSE(frm->isClosed());
        EXPECT_TRUE(testPlatform().questions.isEmpty());
    }
}

// Z asks first; only Tak finishes, and it finishes as the button does (results, then closed).
TEST_F(KeyboardTest, ExamFinishesByKeyOnlyAfterConfirmation)
{
    for (bool tak : {false, true}) {
        SCOPED_TRACE(tak);
        testPlatform() = RecordingPlatform{};
        testPlatform().confirmAnswer = tak;
        auto frm = startExam(0);
        QTest::keyClick(frm.get(), Qt::Key_Z);
        ASSERT_EQ(testPlatform().questions.size(), 1);
        EXPECT_EQ(testPlatform().questions[0], QStringLiteral("Czy na pewno zakończyć egzamin?"));
        EXPECT_EQ(frm->isClosed(), tak);
        EXPECT_EQ(testPlatform().modalClasses.contains(QStringLiteral("TfrmWyniki")), tak);
    }
}

TEST_F(KeyboardTest, ReviewMovesByKeysAndEscapeFinishes)
{
    const exam::Exam e = finishedExam([](int) { return QStringLiteral("A"); });
    TfrmPrzeglad frm(testRun.context(), e, 1);
    frm.show();
    const std::pair<Qt::Key, int> steps[] = {{Qt::Key_Left, 1},      {Qt::Key_Right, 2},   {Qt::Key_End, 15},
                                             {Qt::Key_PageDown, 15}, {Qt::Key_PageUp, 14}, {Qt::Key_Home, 1},
                                             {Qt::Key_A, 1}};
    for (const auto& [key, to] : steps) {
        QTest::keyClick(&frm, key);
        EXPECT_EQ(frm.NrPyt, to) << key;
    }
    // Read-only: A marks nothing, neither on screen nor in the exam.
    EXPECT_EQ(marks(*frm.panel), QStringLiteral("A"));
    EXPECT_EQ(e.at(1).given, QStringLiteral("A"));
    EXPECT_FALSE(frm.isClosed());
    QTest::keyClick(&frm, Qt::Key_Escape);
    EXPECT_TRUE(frm.isClosed());
}

// Tab shows the frame where the focus is, then moves it down the bicycle column, the moped
// column and Koniec; Shift+Tab goes back; Enter and Space press the framed button.
TEST_F(KeyboardTest, StartScreenTabMovesAVisibleFrameAndEnterPresses)
{
    TfrmStart frm(testRun.context());
    frm.show();
    QApplication::setActiveWindow(&frm);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    auto framed = [&]() -> QString {
        for (auto* b : {frm.comRTest, frm.comRNauka, frm.comMTest, frm.comMNauka, frm.comPostepy, frm.JvImage1})
            if (b->focusFrameShown())
                return b->accessibleName();
        return QStringLiteral("none");
    };
    EXPECT_EQ(framed(), QStringLiteral("none"));  // a mouse user sees no frame
    const std::pair<Qt::KeyboardModifiers, const char*> steps[] = {
        {Qt::NoModifier, "Test – karta rowerowa"},
        {Qt::NoModifier, "Nauka – karta rowerowa"},
        {Qt::NoModifier, "Test – karta motorowerowa"},
        {Qt::NoModifier, "Nauka – karta motorowerowa"},
        {Qt::NoModifier, "Postępy"},
        {Qt::NoModifier, "Koniec"},
        {Qt::ShiftModifier, "Postępy"},
    };
    for (const auto& [mod, name] : steps) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &frm;
        QTest::keyClick(target, mod ? Qt::Key_Backtab : Qt::Key_Tab, mod);
        EXPECT_EQ(framed(), QString::fromUtf8(name));
    }
    // Enter on the framed Postępy opens the progress screen.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(testPlatform().modalClasses, QStringList{QStringLiteral("TfrmPostepy")});
    // Space on the framed moped card's Nauka starts the moped card's learning.
    QApplication::setActiveWindow(&frm);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    frm.comMNauka->setFocus(Qt::TabFocusReason);
    bool mopedList = false;
    testPlatform().onNextModal([&](ui::Form& f) {
        mopedList = static_cast<TfrmNauka&>(f).NazwyGrup.contains(QStringLiteral("Motorower"));  // moped card only
    });
    QTest::keyClick(frm.comMNauka, Qt::Key_Space);
    EXPECT_TRUE(mopedList);
    EXPECT_EQ(testPlatform().modalClasses, (QStringList{QStringLiteral("TfrmPostepy"), QStringLiteral("TfrmNauka")}));
    QApplication::setActiveWindow(&frm);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    frm.JvImage1->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(frm.JvImage1->focusFrameShown());
    QTest::keyClick(frm.JvImage1, Qt::Key_Return);
    EXPECT_TRUE(frm.isClosed() || !frm.isVisible());  // Koniec closed the start screen
}

// Sends Tab to whatever has the focus in the active window; returns the framed button's name,
// or the focused widget's class when that is no button.
QString tab(QWidget& window, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QTest::keyClick(target, mod ? Qt::Key_Backtab : Qt::Key_Tab, mod);
    QWidget* f = QApplication::focusWidget();
    if (auto* b = qobject_cast<ui::PictureButton*>(f))
        return b->focusFrameShown() ? b->accessibleName() : QStringLiteral("(no frame)");
    return f ? QString::fromLatin1(f->metaObject()->className()) : QStringLiteral("(none)");
}

void activate(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// The progress screen by keys: Tab frames its buttons in turn, Enter and Space press them,
// Escape is Zakończ.
TEST_F(KeyboardTest, ProgressScreenButtonsByKeysAndEscapeFinishes)
{
    TfrmPostepy frm(testRun.context());
    activate(frm);
    QStringList order;
    for (int i = 0; i < 4; ++i)
        order << tab(frm);
    // After the buttons, the category list (it scrolls by keys).
    EXPECT_EQ(order, (QStringList{QStringLiteral("Eksport CSV"), QStringLiteral("Wyczyść historię"),
                                  QStringLiteral("Zakończ"), QStringLiteral("QScrollArea")}));
    EXPECT_EQ(tab(frm, Qt::ShiftModifier), QStringLiteral("Zakończ"));
    EXPECT_EQ(tab(frm, Qt::ShiftModifier), QStringLiteral("Wyczyść historię"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // asks before it empties anything
    EXPECT_EQ(testPlatform().questions.size(), 1);
    EXPECT_FALSE(frm.isClosed());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(frm.isClosed());

    TfrmPostepy again(testRun.context());
    activate(again);
    tab(again);
    tab(again);
    EXPECT_EQ(tab(again), QStringLiteral("Zakończ"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(again.isClosed());
}

// The certificate form by keys: after the fields Tab reaches Drukuj (only while it is shown)
// and Zakończ; Enter on Drukuj prints (here: the no-printer message), Escape is Zakończ, also
// from inside a field.
TEST_F(KeyboardTest, CertificateFormPrintsAndFinishesByKeys)
{
    QTemporaryDir dir;
    trasolin::Settings s = trasolin::Settings::defaults();
    s.schoolFile = dir.filePath(QStringLiteral("szkola.txt"));
    TestRun schoolRun(bank->path(), s);
    const QByteArray savedCups = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", dir.filePath(QStringLiteral("no-cups.sock")).toLocal8Bit());
    const exam::Exam e = finishedExam([](int) { return QStringLiteral("B"); });

    {
        TfrmWydruk frm(schoolRun.context(), e);
        activate(frm);
        frm.datData->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(tab(frm), QStringLiteral("Zakończ"));  // Drukuj is hidden: no names yet
        frm.txtImie->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(frm.txtImie, QStringLiteral("Ala"));
        tab(frm);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Nowak"));
        frm.datUrodzony->setFocus(Qt::TabFocusReason);
        frm.datUrodzony->selectAll();
        QTest::keyClicks(frm.datUrodzony, QStringLiteral("03.05.2015"));
        frm.txtAdres->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(frm.txtAdres, QStringLiteral("Polna 1"));
        EXPECT_EQ(tab(frm), QStringLiteral("TDateField"));  // the exam date
        EXPECT_EQ(tab(frm), QStringLiteral("Drukuj"));
        EXPECT_EQ(tab(frm), QStringLiteral("Zakończ"));
        EXPECT_EQ(tab(frm, Qt::ShiftModifier), QStringLiteral("Drukuj"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(testPlatform().messages.size(), 1);
        EXPECT_TRUE(testPlatform().messages[0].contains(QStringLiteral("drukarki")))
            << testPlatform().messages[0].toStdString();
        EXPECT_FALSE(frm.isClosed());
        frm.txtNazwisko->setFocus(Qt::TabFocusReason);
        QTest::keyClick(frm.txtNazwisko, Qt::Key_Escape);
        EXPECT_TRUE(frm.isClosed());
    }
    {
        TfrmWydruk frm(schoolRun.context(), e);
        activate(frm);
        frm.datData->setFocus(Qt::TabFocusReason);
        tab(frm);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_TRUE(frm.isClosed());
    }
    qputenv("CUPS_SERVER", savedCups);
}

TEST_F(KeyboardTest, ResultsTabRunsOverTheShownButtons)
{
    const exam::Exam e = finishedExam([](int k) { return k == 2 ? QStringLiteral("A") : QStringLiteral("B"); });
    TfrmWyniki frm(testRun.context(), e);
    frm.show();
    QApplication::setActiveWindow(&frm);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    QStringList order;
    for (int i = 0; i < 18; ++i) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &frm;
        QTest::keyClick(target, Qt::Key_Tab);
        order << QApplication::focusWidget()->accessibleName();
    }
    // The first Tab frames the first button; 15 question buttons, Wydruk, Zakończ, round again.
    QStringList expected;
    for (int n = 1; n <= 15; ++n)
        expected << QStringLiteral("Pytanie %1").arg(n);
    expected << QStringLiteral("Wydruk zaświadczenia") << QStringLiteral("Zakończ") << QStringLiteral("Pytanie 1");
    EXPECT_EQ(order, expected);
    EXPECT_EQ(frm.imgPyt[2]->accessibleDescription(), QStringLiteral("odpowiedź zła"));
    EXPECT_EQ(frm.imgPyt[3]->accessibleDescription(), QStringLiteral("odpowiedź dobra"));
}

// What a screen reader gets: roles, names, the marked letters and the time left.
TEST_F(KeyboardTest, ScreenReadersReadTheQuestionAnswersMarksAndTime)
{
    auto frm = startExam(1);
    QTest::keyClick(frm.get(), Qt::Key_A);
    QTest::keyClick(frm.get(), Qt::Key_C);
    auto iface = [](QObject* o) { return QAccessible::queryAccessibleInterface(o); };

    QAccessibleInterface* a = iface(frm->panel->imgA);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::CheckBox);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Odpowiedź A"));
    EXPECT_TRUE(a->state().checked);
    EXPECT_FALSE(iface(frm->panel->imgB)->state().checked);
    EXPECT_TRUE(iface(frm->panel->imgC)->state().checked);

    QAccessibleInterface* next = iface(frm->panel->imgNastepny);
    EXPECT_EQ(next->role(), QAccessible::Button);
    EXPECT_EQ(next->text(QAccessible::Name), QStringLiteral("Następne pytanie"));
    // A screen reader's press is Qt's: the button shows pressed for a moment, then clicks.
    next->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return frm->NrPytania == 2; }));

    EXPECT_EQ(iface(frm->panel->lblPytanie)->text(QAccessible::Name), frm->panel->lblPytanie->text());
    EXPECT_FALSE(frm->panel->lblPytanie->text().isEmpty());
    EXPECT_EQ(iface(frm->panel->lblOdpB)->text(QAccessible::Name), frm->panel->lblOdpB->text());
    EXPECT_EQ(iface(frm->lblKomunikat)->text(QAccessible::Name), QStringLiteral("25:00"));
    EXPECT_EQ(iface(frm->lblKomunikat)->text(QAccessible::Description), QStringLiteral("Pozostały czas"));
    EXPECT_EQ(iface(frm->tiles.tile(1))->text(QAccessible::Name), QStringLiteral("Pytanie 1"));
    EXPECT_EQ(iface(frm->tiles.tile(1))->text(QAccessible::Description), QStringLiteral("z odpowiedzią"));
    EXPECT_EQ(iface(frm->tiles.tile(2))->text(QAccessible::Description), QStringLiteral("bieżące pytanie"));
    EXPECT_EQ(iface(frm->panel->imgObrazek)->role(), QAccessible::Graphic);
    EXPECT_EQ(iface(frm->panel->imgObrazek)->text(QAccessible::Name), QStringLiteral("Ilustracja do pytania"));
}

// What the screen reader lists of every screen: nothing shown that is an unnamed picture,
// button or check box (the empty overlays over the exam's tiles and the backgrounds are not
// listed at all), and each of the 20 tiles once, named by its question.
TEST_F(KeyboardTest, ScreenReadersListNoNamelessPictureOrButton)
{
    auto nameless = [](QWidget& screen) {
        QStringList found;
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
            for (int i = 0; i < node->childCount(); ++i) {
                QAccessibleInterface* c = node->child(i);
                if (!c || c->state().invisible)
                    continue;
                const QAccessible::Role r = c->role();
                if ((r == QAccessible::Graphic || r == QAccessible::Button || r == QAccessible::CheckBox)
                    && c->text(QAccessible::Name).isEmpty())
                    found << QString::fromLatin1(c->object()->metaObject()->className());
                walk(c);
            }
        };
        walk(QAccessible::queryAccessibleInterface(&screen));
        return found;
    };
    auto frm = startExam(1);
    EXPECT_EQ(nameless(*frm), QStringList());
    QStringList tiles;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(frm.get());
    for (int i = 0; i < window->childCount(); ++i)
        if (window->child(i)->text(QAccessible::Name).startsWith(QStringLiteral("Pytanie ")))
            tiles << window->child(i)->text(QAccessible::Name);
    QStringList expected;
    for (int n = 1; n <= 20; ++n)
        expected << QStringLiteral("Pytanie %1").arg(n);
    EXPECT_EQ(tiles, expected);

    TfrmStart start(testRun.context());
    start.show();
    EXPECT_EQ(nameless(start), QStringList());
    TfrmPostepy progress(testRun.context());
    progress.show();
    EXPECT_EQ(nameless(progress), QStringList());
}

}  // namespace
