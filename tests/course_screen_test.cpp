// The course screen of the practical part, driven as the teacher drives it: by keys sent to
// whatever has the focus, and by clicks at window positions (which reach whatever is drawn
// there), on the offscreen platform.
#include "exam/Course.h"
#include "screens/CourseScreen.h"
#include "support/RecordingPlatform.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <gmock/gmock.h>

#include <optional>
#include <stdexcept>

using practical::Mark;
using practical::Verdict;
using screens::CourseScreen;
using ::testing::HasSubstr;

namespace {

const QDateTime kNow(QDate(2026, 5, 13), QTime(10, 25));

class CourseScreenTest : public ::testing::Test {
protected:
    void SetUp() override { testPlatform().messages.clear(); }

    void open(QStringList manoeuvres = practical::defaultCourse())
    {
        std::vector<screens::CoursePupil> pupils = {
            {{11, QStringLiteral("Dąbrowska Zofia"), QStringLiteral("4a")}, {}},
            {{12, QStringLiteral("Kowalczyk Jan"), QStringLiteral("4a")}, QStringLiteral("brak zgody rodzica")},
            {{13, QStringLiteral("Nowak Ewa"), QStringLiteral("4a")}, {}},
        };
        screen.emplace(pupils, manoeuvres, QStringLiteral("Anna Nowicka"), [this](const practical::Sheet& s) {
            if (failSave)
                throw std::runtime_error("Nie można połączyć się z bazą wyników klasy.");
            saved.push_back(s);
        });
        screen->clock = [] { return kNow; };
        screen->show();
        QCoreApplication::processEvents();
    }

    // A key pressed as on a keyboard: it goes to the widget with the focus.
    void key(int k, Qt::KeyboardModifiers mods = {})
    {
        QWidget* target = screen->focusWidget() ? screen->focusWidget() : &*screen;
        QTest::keyClick(target, Qt::Key(k), mods);
        QCoreApplication::processEvents();
    }
    void keys(const char* letters)
    {
        for (const char* c = letters; *c; ++c)
            key(QChar::fromLatin1(*c).toUpper().unicode());
    }
    // A click at the window position where the widget (or a part of it) is drawn.
    void clickAt(QPoint inScreen)
    {
        QTest::mouseClick(screen->windowHandle(), Qt::LeftButton, {}, inScreen);
        QCoreApplication::processEvents();
    }
    void click(QWidget* w) { clickAt(w->mapTo(&*screen, w->rect().center())); }
    void clickPupil(int row)
    {
        QTableWidget* t = screen->tabUczniowie;
        clickAt(t->viewport()->mapTo(&*screen, t->visualRect(t->model()->index(row, 0)).center()));
    }
    std::vector<Mark> marksOf(const char* text)
    {
        std::vector<Mark> out;
        for (const char* c = text; *c; ++c)
            out.push_back(*c == 'R' ? Mark::Right : *c == 'W' ? Mark::Wrong : Mark::None);
        return out;
    }

    std::optional<CourseScreen> screen;
    std::vector<practical::Sheet> saved;
    bool failSave = false;
};

TEST_F(CourseScreenTest, KeysChooseAPupilScoreTheCourseAndSave)
{
    open();
    EXPECT_EQ(screen->tabUczniowie->currentRow(), 0);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    ASSERT_TRUE(screen->onSheet());
    EXPECT_EQ(screen->pupilOnSheet()->id, 12);
    EXPECT_EQ(screen->lblUczen->text(), QStringLiteral("Kowalczyk Jan · klasa 4a"));
    EXPECT_EQ(screen->lblWynik->text(), QStringLiteral("W TOKU"));
    EXPECT_FALSE(screen->btnZapisz->isEnabled());

    // D marks the manoeuvre in hand right and moves on; X marks it wrong.
    keys("DDDDDD");
    EXPECT_EQ(screen->lblWynik->text(), QStringLiteral("W TOKU"));
    keys("X");
    EXPECT_EQ(screen->marks(), marksOf("RRRRRRW"));
    EXPECT_EQ(screen->lblWynik->text(), QStringLiteral("NIEZALICZONA"));
    EXPECT_THAT(screen->lblLiczba->text().toStdString(), HasSubstr("Dobrze 6 z 7 (85,7 %)"));

    key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(saved.size(), 1u);
    const practical::Sheet& s = saved[0];
    EXPECT_EQ(s.pupil.id, 12);
    EXPECT_EQ(s.pupil.name, QStringLiteral("Kowalczyk Jan"));
    EXPECT_EQ(s.pupil.className, QStringLiteral("4a"));
    EXPECT_EQ(s.when, kNow);
    EXPECT_EQ(s.manoeuvres, practical::defaultCourse());
    EXPECT_EQ(s.marks, marksOf("RRRRRRW"));
    EXPECT_FALSE(s.danger);
    EXPECT_EQ(s.verdict, Verdict::Failed);
    EXPECT_EQ(s.examiner, QStringLiteral("Anna Nowicka"));

    // Back on the list, the next pupil ready, the one scored noted.
    EXPECT_FALSE(screen->onSheet());
    EXPECT_EQ(screen->tabUczniowie->currentRow(), 2);
    EXPECT_EQ(screen->tabUczniowie->item(1, 1)->text(), QStringLiteral("zapisano: niezaliczona (6 z 7)"));
    EXPECT_THAT(screen->lblStan->text().toStdString(), HasSubstr("Kowalczyk Jan"));

    // A letter jumps to the name it starts; Escape ends the screen.
    keys("D");
    EXPECT_EQ(screen->tabUczniowie->currentRow(), 0);
    key(Qt::Key_Escape);
    EXPECT_TRUE(screen->isClosed());
}

TEST_F(CourseScreenTest, ClicksAtWindowPositionsReachWhatTheyShould)
{
    open();
    clickPupil(2);
    ASSERT_TRUE(screen->onSheet());
    EXPECT_EQ(screen->pupilOnSheet()->id, 13);
    for (const CourseScreen::Row& row : screen->rows)
        click(row.right);
    EXPECT_EQ(screen->marks(), marksOf("RRRRRRR"));
    EXPECT_EQ(screen->lblWynik->text(), QStringLiteral("ZALICZONA"));

    click(screen->btnZagrozenie);
    EXPECT_EQ(screen->lblWynik->text(), QStringLiteral("NIEZALICZONA"));
    click(screen->btnZagrozenie);
    EXPECT_EQ(screen->lblWynik->text(), QStringLiteral("ZALICZONA"));

    // A touch on a marked button takes the mark back; Źle then marks it wrong.
    click(screen->rows[3].right);
    EXPECT_EQ(screen->marks(), marksOf("RRR.RRR"));
    EXPECT_EQ(screen->lblWynik->text(), QStringLiteral("W TOKU"));
    EXPECT_FALSE(screen->btnZapisz->isEnabled());
    click(screen->rows[3].wrong);
    EXPECT_EQ(screen->marks(), marksOf("RRRWRRR"));
    click(screen->rows[3].right);
    EXPECT_EQ(screen->marks(), marksOf("RRRRRRR"));

    click(screen->btnZapisz);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].verdict, Verdict::Passed);
    EXPECT_EQ(saved[0].pupil.id, 13);
    EXPECT_FALSE(screen->onSheet());

    clickPupil(0);
    ASSERT_TRUE(screen->onSheet());
    EXPECT_EQ(screen->marks(), marksOf("......."));  // a new sheet for each pupil
    click(screen->btnWroc);
    EXPECT_FALSE(screen->onSheet());
    click(screen->btnZakoncz);
    EXPECT_TRUE(screen->isClosed());
}

TEST_F(CourseScreenTest, AnOpenSheetIsNotSavedAndIsNotLeftWithoutAsking)
{
    open();
    key(Qt::Key_Return);
    keys("DD");
    key(Qt::Key_5);  // to the fifth manoeuvre
    keys("X");
    EXPECT_EQ(screen->marks(), marksOf("RR..W.."));
    EXPECT_EQ(screen->currentManoeuvre(), 5);
    key(Qt::Key_Up);
    key(Qt::Key_Delete);
    EXPECT_EQ(screen->marks(), marksOf("RR....."));
    // Tab moves the frame over the buttons, and the manoeuvre in hand goes with it.
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    EXPECT_EQ(screen->currentManoeuvre(), 5);
    key(Qt::Key_Plus, Qt::ShiftModifier);  // '+' as typed on a keyboard that needs Shift for it
    EXPECT_EQ(screen->marks(), marksOf("RR...R."));
    key(Qt::Key_Up);
    key(Qt::Key_Delete);
    EXPECT_EQ(screen->marks(), marksOf("RR....."));
    EXPECT_EQ(screen->lblWynik->text(), QStringLiteral("W TOKU"));

    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(screen->onSheet());

    // A danger decides the part even with manoeuvres left; Z again takes it back.
    keys("Z");
    EXPECT_EQ(screen->lblWynik->text(), QStringLiteral("NIEZALICZONA"));
    EXPECT_TRUE(screen->btnZapisz->isEnabled());
    keys("Z");
    EXPECT_FALSE(screen->btnZapisz->isEnabled());

    key(Qt::Key_Escape);
    EXPECT_TRUE(screen->onSheet());
    EXPECT_THAT(screen->lblUwaga->text().toStdString(), HasSubstr("jeszcze raz"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(screen->onSheet());
    EXPECT_TRUE(saved.empty());
    EXPECT_FALSE(screen->isClosed());
}

TEST_F(CourseScreenTest, ASaveThatFailsKeepsTheSheet)
{
    open();
    key(Qt::Key_Return);
    keys("DDDDDDD");
    failSave = true;
    key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(testPlatform().messages.size(), 1);
    EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("Nie można połączyć się z bazą"));
    EXPECT_TRUE(screen->onSheet());
    EXPECT_EQ(screen->marks(), marksOf("RRRRRRR"));
    EXPECT_THAT(screen->lblUwaga->text().toStdString(), HasSubstr("NIE została zapisana"));
    EXPECT_EQ(screen->tabUczniowie->item(0, 1)->text(), QString());

    failSave = false;
    key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].verdict, Verdict::Passed);
}

TEST_F(CourseScreenTest, ALongCourseScrollsToTheManoeuvreInHand)
{
    QStringList course;
    for (int i = 1; i <= 20; ++i)
        course << QStringLiteral("Manewr numer %1").arg(i);
    open(course);
    key(Qt::Key_Return);
    const QWidget* viewport = screen->scrManewry->viewport();
    auto shown = [&](int i) {
        const QWidget* box = screen->rows[size_t(i)].box;
        const QRect r(box->mapTo(viewport, QPoint(0, 0)), box->size());
        return viewport->rect().contains(r);
    };
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(19));
    key(Qt::Key_End);
    EXPECT_EQ(screen->currentManoeuvre(), 19);
    EXPECT_TRUE(shown(19));
    keys("D");
    EXPECT_EQ(screen->marks()[19], Mark::Right);
    // A click on the last one reaches it where it is drawn now.
    click(screen->rows[18].wrong);
    EXPECT_EQ(screen->marks()[18], Mark::Wrong);
    key(Qt::Key_Home);
    EXPECT_TRUE(shown(0));
}

TEST_F(CourseScreenTest, EveryTargetIsLargeAndNamedForScreenReaders)
{
    open();
    EXPECT_GE(screen->tabUczniowie->rowHeight(0), 48);
    key(Qt::Key_Return);  // the sheet laid out too
    for (QPushButton* b : screen->findChildren<QPushButton*>()) {
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_FALSE(b->accessibleName().isEmpty());
        EXPECT_GE(b->height(), 48);
        EXPECT_GE(b->width(), 120);
    }
    EXPECT_EQ(screen->rows[2].right->accessibleName(), QStringLiteral("3. Jazda po ósemce: dobrze"));
    EXPECT_EQ(screen->rows[2].wrong->accessibleName(), QStringLiteral("3. Jazda po ósemce: źle"));
    for (QLabel* l : {screen->lblWynik, screen->lblLiczba, screen->lblUczen})
        EXPECT_FALSE(l->accessibleName().isEmpty());
    // Seven manoeuvres fit without scrolling.
    EXPECT_FALSE(screen->scrManewry->verticalScrollBar()->isVisible());
}

}  // namespace
