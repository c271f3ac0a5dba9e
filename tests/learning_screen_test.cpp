// The learning screen on real databases, always opened the way the start screen opens it: the
// category lists of both cards, the arrows, navigation, marking and the check by card, the
// hover look, empty selections, errors, and clicks at window positions.
#include "app/StartScreen.h"
#include "exam/Rules.h"
#include "progress/ProgressStore.h"
#include "screens/LearningScreen.h"
#include "screens/ProgressLog.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"
#include "ui/QuestionPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

const QString kBrawo = QStringLiteral("BRAWO!!! To jest prawidłowa odpowiedź");
const QString kNiestety = QStringLiteral("NIESTETY!!! Prawidłowa odpowiedź to ");
const QString kZasady = QStringLiteral("Zasady 'ruchu' – żółw");

// Categories 1, 2, 4 and 5 are of the bicycle card (kat 0), 3 and 7 of the moped card; 6 has
// only a retired question. "Znaki" names two categories, and one is named "WSZYSTKIE".
// Question 4 has pyt_nr 100 and so comes last; 7's flags are 2, -1 and 0 (none is 1); 10 and
// 11 are retired. Question 1 has a picture, 3's picture row is missing, 5 has a small one.
class LearningScreenTest : public TrasolinTest {
protected:
    static void SetUpTestSuite()
    {
        bank = new TempBank;
        bank->group(1, QStringLiteral("Znaki"), 1, 0);
        bank->group(2, QStringLiteral("Skrzyżowania"), 1, 0);
        bank->group(3, QStringLiteral("Motorower"), 0, 1);
        bank->group(4, kZasady, 1, 0);
        bank->group(5, QStringLiteral("WSZYSTKIE"), 1, 0);
        bank->group(6, QStringLiteral("Wycofana"), 1, 0);
        bank->group(7, QStringLiteral("Znaki"), 0, 1);
        bank->question(1, "R", 1, "A", 1, /*picture*/ 1);
        bank->question(2, "R", 1, "AC");
        bank->question(3, "R", 1, "B", 1, /*picture*/ 99);
        bank::QuestionRow q4;
        q4.pytId = 4;
        q4.pytNr = 100;
        q4.grId = 2;
        q4.okC = 1;
        q4.tresc = QStringLiteral("Pytanie 4?");
        bank->writer().addQuestion(q4);
        bank->question(5, "M", 3, "AC", 1, /*picture*/ 5);
        bank->question(6, "M", 3, "BC");
        bank::QuestionRow q7;
        q7.pytId = 7;
        q7.kat = QStringLiteral("M");
        q7.grId = 3;
        q7.okA = 2;
        q7.okB = -1;
        q7.okC = 0;
        q7.tresc = QStringLiteral("Pytanie 7?");
        bank->writer().addQuestion(q7);
        bank->question(8, "R", 4, "B");
        bank->question(9, "R", 5, "A");
        bank->question(10, "R", 1, "A", /*status*/ 0);
        bank->question(11, "R", 6, "A", /*status*/ 0);
        bank->question(12, "M", 7, "ABC");
        bank->picture(1, makeJpeg(640, 480, Qt::red));
        bank->picture(5, makeJpeg(200, 100, Qt::blue));
        bank->finish();
    }
    static void TearDownTestSuite()
    {
        delete bank;
        bank = nullptr;
    }

    // Opens the learning screen of the card (0 the bicycle card's Nauka button, 1 the moped
    // card's) from the start screen of the run and runs the script while it is up.
    static void learn(TestRun& on, int kind, const std::function<void(TfrmNauka&)>& script)
    {
        TfrmStart start(on.context());
        bool ran = false;
        testPlatform().onNextModal([&](ui::Form& f) {
            ran = true;
            script(static_cast<TfrmNauka&>(f));
        });
        kind == 0 ? start.comRNaukaClick() : start.comMNaukaClick();
        EXPECT_TRUE(ran) << testPlatform().messages.join(QStringLiteral("; ")).toStdString();
    }
    // The same on the suite's bank.
    void learn(int kind, const std::function<void(TfrmNauka&)>& script) { learn(testRun, kind, script); }

    static inline TempBank* bank = nullptr;
    ScopedRunFolder run;
    // Checks are recorded as progress: every test answers into an empty store of its own.
    TestRun testRun{bank->path()};
};

// The id of the question on screen ("Pytanie 12?" -> 12); 0 when none is shown.
int shownId(const TfrmNauka& frm)
{
    QString t = frm.panel->lblPytanie->text();
    return t.remove(QStringLiteral("Pytanie ")).remove(u'?').toInt();
}

// The questions of the selection, walked with the next button from the first.
QList<int> walk(TfrmNauka& frm)
{
    QList<int> ids;
    frm.imgPierwszyClick();
    ids << shownId(frm);
    while (frm.panel->imgNastepny->isVisible() && ids.size() < 100) {
        frm.imgNastepnyClick();
        ids << shownId(frm);
    }
    return ids;
}

// First, Previous, Next, Last and Sprawdź as shown ("FPNL-" and the like).
QString buttons(const TfrmNauka& frm)
{
    QString s;
    s += frm.panel->imgPierwszy->isVisible() ? u'F' : u'-';
    s += frm.panel->imgPoprzedni->isVisible() ? u'P' : u'-';
    s += frm.panel->imgNastepny->isVisible() ? u'N' : u'-';
    s += frm.panel->imgOstatni->isVisible() ? u'L' : u'-';
    s += frm.imgSprawdz->isVisible() ? u'S' : u'-';
    return s;
}

// The left and right arrows as shown ("<>", "<-", "->", "--").
QString arrows(const TfrmNauka& frm)
{
    return QString(frm.imgKatPoprz->isVisible() ? u'<' : u'-') + (frm.imgKatNast->isVisible() ? u'>' : u'-');
}

void goTo(TfrmNauka& frm, int id)
{
    frm.imgPierwszyClick();
    while (shownId(frm) != id && frm.panel->imgNastepny->isVisible())
        frm.imgNastepnyClick();
    ASSERT_EQ(shownId(frm), id);
}

const QList<int> kAllActive = {1, 2, 3, 5, 6, 7, 8, 9, 12, 4};  // by pyt_nr

// Each card's list, and what every entry selects, stepping right to the end and back.
TEST_F(LearningScreenTest, CategoryListsAndWhatEachEntrySelects)
{
    struct Entry {
        QString name;
        QList<int> ids;
    };
    const Entry wszystkie{QStringLiteral("WSZYSTKIE"), kAllActive};
    const Entry znaki{QStringLiteral("Znaki"), {1, 2, 3, 12}};  // both categories of the name
    const Entry skrzyzowania{QStringLiteral("Skrzyżowania"), {4}};
    const Entry motorower{QStringLiteral("Motorower"), {5, 6, 7}};
    const Entry zasady{kZasady, {8}};
    struct Case {
        int kind;
        QList<Entry> entries;
    } const cases[] = {
        // Bicycle card: only kat 0 categories, yet "WSZYSTKIE" holds the moped questions too.
        {0, {wszystkie, znaki, skrzyzowania, zasady, wszystkie}},
        {1, {wszystkie, znaki, skrzyzowania, motorower, zasady, wszystkie, znaki}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        learn(c.kind, [&](TfrmNauka& frm) {
            QStringList names;
            for (const Entry& e : c.entries)
                names << e.name;
            EXPECT_EQ(frm.NazwyGrup, names);
            ASSERT_EQ(frm.comGrupy->count(), names.size());
            EXPECT_FALSE(frm.comGrupy->isVisible());
            const int last = int(c.entries.size()) - 1;
            auto check = [&](int i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(frm.comGrupy->currentIndex(), i);
                EXPECT_EQ(frm.lblKategoria->text(), c.entries[i].name);
                EXPECT_EQ(arrows(frm), QString(i > 0 ? u'<' : u'-') + (i < last ? u'>' : u'-'));
                EXPECT_EQ(frm.LiczbaRekordow, c.entries[i].ids.size());
                EXPECT_EQ(frm.NrRekordu, 1);
                EXPECT_EQ(shownId(frm), c.entries[i].ids.first());
                EXPECT_EQ(walk(frm), c.entries[i].ids);
            };
            check(0);
            for (int i = 1; i <= last; ++i) {
                frm.imgKatNastClick();
                check(i);
            }
            for (int i = last - 1; i >= 0; --i) {
                frm.imgKatPoprzClick();
                check(i);
            }
        });
    }
    EXPECT_TRUE(testPlatform().messages.isEmpty()) << testPlatform().messages.join("; ").toStdString();
}

// The show draws in the question screens' colours and starts on the first question of all.
TEST_F(LearningScreenTest, ShowAppliesTheColoursAndStartsOnTheFirstQuestion)
{
    learn(1, [](TfrmNauka& frm) {
        EXPECT_EQ(frm.size(), QSize(1016, 693));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(frm.panel->letter(i)->color(), ui::QuestionPanel::kTextColour);
        EXPECT_EQ(frm.panel->lblPytanie->color(), ui::QuestionPanel::kTextColour);
        EXPECT_EQ(frm.panel->lblOdpB->color(), ui::QuestionPanel::kTextColour);
        EXPECT_EQ(frm.panel->lblPytanie->text(), QStringLiteral("Pytanie 1?"));
        EXPECT_EQ(frm.panel->lblOdpC->text(), QStringLiteral("Odpowiedź C1."));
        EXPECT_TRUE(frm.panel->imgObrazek->hasPicture());
        EXPECT_EQ(buttons(frm), QStringLiteral("--NL-"));
        EXPECT_EQ(frm.lblKomunikat->text(), QString());
        EXPECT_EQ(frm.lblKategoria->text(), QStringLiteral("WSZYSTKIE"));
        // The screen's own controls where they belong, above the panel.
        EXPECT_EQ(frm.imgSprawdz->geometry(), QRect(576, 318, 207, 47));
        EXPECT_EQ(frm.lblKomunikat->geometry(), QRect(576, 237, 433, 68));
        EXPECT_EQ(frm.imgKategoria->geometry(), QRect(576, 10, 432, 90));
        EXPECT_EQ(frm.imgKatPoprz->geometry(), QRect(592, 46, 32, 32));
        EXPECT_EQ(frm.imgKatNast->geometry(), QRect(960, 46, 32, 32));
        EXPECT_EQ(frm.lblKategoria->geometry(), QRect(632, 54, 321, 32));
        EXPECT_EQ(frm.comGrupy->geometry(), QRect(584, 168, 241, 21));
    });
}

// The buttons at every position, the picture box, and what a move clears.
TEST_F(LearningScreenTest, NavigationButtonsPicturesAndWhatAMoveClears)
{
    learn(0, [](TfrmNauka& frm) {
        struct Step {
            void (TfrmNauka::*click)();
            int nr;
            int id;
            const char* buttons;
            bool picture;
        } const steps[] = {
            {&TfrmNauka::imgNastepnyClick, 2, 2, "FPNL-", false},  // right after a picture
            {&TfrmNauka::imgNastepnyClick, 3, 3, "FPNL-", false},  // its picture row is missing
            {&TfrmNauka::imgNastepnyClick, 4, 5, "FPNL-", true},
            {&TfrmNauka::imgOstatniClick, 10, 4, "FP---", false},
            {&TfrmNauka::imgPoprzedniClick, 9, 12, "FPNL-", false},
            {&TfrmNauka::imgPierwszyClick, 1, 1, "--NL-", true},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.nr);
            frm.imgAClick();
            frm.imgSp();
            ASSERT_FALSE(frm.lblKomunikat->text().isEmpty());
            (frm.*s.click)();
            EXPECT_EQ(frm.NrRekordu, s.nr);
            EXPECT_EQ(shownId(frm), s.id);
            EXPECT_EQ(buttons(frm), QString::fromLatin1(s.buttons));
            EXPECT_EQ(frm.panel->imgObrazek->hasPicture(), s.picture);
            EXPECT_EQ(frm.panel->marks(), QString());
            EXPECT_EQ(frm.lblKomunikat->text(), QString());
        }
        // A one-question selection offers no navigation at all.
        frm.imgKatNastClick();
        frm.imgKatNastClick();
        ASSERT_EQ(frm.lblKategoria->text(), QStringLiteral("Skrzyżowania"));
        EXPECT_EQ(buttons(frm), QStringLiteral("-----"));
    });
}

// Marking by the rule of the card, then the check.
TEST_F(LearningScreenTest, MarkingAndTheCheckByCard)
{
    struct Case {
        int kind;
        int id;
        const char* clicks;
        const char* marks;
        QString message;
    } const cases[] = {
        {1, 5, "AC", "AC", kBrawo},
        {1, 5, "CA", "AC", kBrawo},
        {1, 5, "A", "A", kNiestety + "AC"},
        {1, 5, "ABCC", "AB", kNiestety + "AC"},  // a marked C unmarks only C
        {1, 12, "CBA", "ABC", kBrawo},
        {0, 2, "C", "C", kBrawo},  // A and C flagged: the bicycle card wants the last one
        {0, 2, "A", "A", kNiestety + "C"},
        {0, 2, "AB", "B", kNiestety + "C"},  // B while A is marked leaves only B
        {0, 2, "CC", "", QString()},
        {1, 7, "A", "A", kNiestety},  // no flag equals 1: nothing follows
        {0, 7, "B", "B", kNiestety},
        {1, 6, "CB", "BC", kBrawo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("card %1, question %2, clicks %3").arg(c.kind).arg(c.id).arg(c.clicks).toStdString());
        learn(c.kind, [&](TfrmNauka& frm) {
            goTo(frm, c.id);
            for (const char* k = c.clicks; *k; ++k)
                (frm
                 .*(*k == 'A'   ? &TfrmNauka::imgAClick
                    : *k == 'B' ? &TfrmNauka::imgBClick
                                : &TfrmNauka::imgCClick))();
            EXPECT_EQ(frm.panel->marks(), QString::fromLatin1(c.marks));
            EXPECT_EQ(frm.OdpZaznaczona, QString::fromLatin1(c.marks));
            const bool anyMark = *c.marks != 0;
            EXPECT_EQ(frm.imgSprawdz->isVisible(), anyMark);
            if (anyMark) {
                frm.imgSp();
                EXPECT_EQ(frm.lblKomunikat->text(), c.message);
                frm.imgSp();  // checking again says the same; nothing is counted
                EXPECT_EQ(frm.lblKomunikat->text(), c.message);
            }
        });
    }
}

// The check's message is drawn whole for every string of correct letters a database can give,
// in the design font and in a wider one a machine may fall back to: the lines drawn hold the
// whole text, and each line, measured in the font it is drawn in, fits the label's width, all of
// them its height.
TEST_F(LearningScreenTest, TheCheckMessageIsDrawnWholeForEveryLetterString)
{
    learn(1, [](TfrmNauka& frm) {
        goTo(frm, 12);  // A, B and C correct: the longest message, through the check itself
        frm.imgAClick();
        frm.imgSp();
        ASSERT_EQ(frm.lblKomunikat->text(), kNiestety + "ABC");

        ui::FixedLabel* label = frm.lblKomunikat;
        const QFont design = label->font();
        for (const QString& family : {design.family(), QStringLiteral("DejaVu Serif")}) {
            QFont f = design;
            f.setFamily(family);
            label->setFont(f);
            for (const char* letters : {"", "A", "B", "C", "AB", "AC", "BC", "ABC"}) {
                const QString message = rules::checkMessage(QString(), QString::fromLatin1(letters));
                SCOPED_TRACE((family + QStringLiteral(": ") + message).toStdString());
                label->setText(message);
                const QStringList lines = label->drawnLines();
                const QFontMetricsF fm(label->drawnFont(), label);
                EXPECT_EQ(lines.join(QString()).simplified().remove(u' '), message.simplified().remove(u' '));
                for (const QString& line : lines)
                    EXPECT_LE(fm.horizontalAdvance(line.trimmed()), label->width()) << line.toStdString();
                EXPECT_LE(lines.size() * fm.height() + (lines.size() - 1) * fm.leading(), label->height());
                EXPECT_GE(label->drawnFont().pixelSize(), 8);
            }
        }
        label->setFont(design);
    });
}

// A check counts once per showing of a question: the first Sprawdź after it appears, until the
// pupil moves away. A question leaves MOJE BŁĘDY only when answered right at a later showing,
// never by a right answer given after its key was shown. Moped card, question 5 (A and C right);
// N and P move to the next question and back, S checks. `recorded` is the checks kept, + right
// and - wrong; `stays` whether question 5 is on the pupil's list of mistakes afterwards.
TEST_F(LearningScreenTest, ACheckCountsOncePerShowingOfAQuestion)
{
    struct Case {
        const char* earlier;  // answers already kept for question 5 (an exam, an earlier round)
        const char* steps;
        const char* recorded;
        bool stays;
    } const cases[] = {
        {"", "AS", "-", true},         {"", "ASSS", "-", true},    // pressing again counts nothing
        {"", "ASCS", "-", true},                                   // right only after the key was shown
        {"", "ACS", "+", false},       {"", "ACSAS", "+", false},  // the first check of the showing is the one kept
        {"", "ASNPACS", "-+", false},                              // right at a later showing
        {"", "ASNPAS", "--", true},    {"-", "ACS", "-+", false},  // wrong in an exam, right in learning later
        {"-", "ACSNPAS", "-+-", true},                             // and wrong again at the next showing
        {"-", "AS", "--", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.earlier) + " then " + c.steps);
        testRun->store().clear();
        for (const char* e = c.earlier; *e; ++e)
            ASSERT_TRUE(testRun->progress().saveCheck({QDateTime::currentDateTime(), exam::Card::Moped, 5,
                                                       QStringLiteral("A"), QStringLiteral("AC"), *e == '+'}));
        learn(1, [&](TfrmNauka& frm) {
            goTo(frm, 5);
            for (const char* k = c.steps; *k; ++k) {
                switch (*k) {
                    case 'A':
                        frm.imgAClick();
                        break;
                    case 'B':
                        frm.imgBClick();
                        break;
                    case 'C':
                        frm.imgCClick();
                        break;
                    case 'S':
                        frm.imgSp();
                        break;
                    case 'N':
                        frm.imgNastepnyClick();
                        break;
                    case 'P':
                        frm.imgPoprzedniClick();
                        break;
                }
            }
        });
        QString recorded;
        for (const progress::AnswerEvent& a : testRun->progress().loadAnswers()) {
            EXPECT_EQ(a.pytId, 5);
            recorded += a.right ? u'+' : u'-';
        }
        EXPECT_EQ(recorded, QString::fromLatin1(c.recorded));
        const std::vector<int> mistakes = testRun->progress().loadMistakes(exam::Card::Moped);
        EXPECT_EQ(std::find(mistakes.begin(), mistakes.end(), 5) != mistakes.end(), c.stays);
    }
}

// The message goes with every mark change; unmarking the last letter also hides the check.
TEST_F(LearningScreenTest, ChangingTheMarksEmptiesTheMessage)
{
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        learn(kind, [](TfrmNauka& frm) {
            frm.imgBClick();
            frm.imgSp();
            ASSERT_EQ(frm.lblKomunikat->text(), kNiestety + "A");
            frm.imgCClick();
            EXPECT_EQ(frm.lblKomunikat->text(), QString());
            EXPECT_TRUE(frm.imgSprawdz->isVisible());
            frm.imgSp();
            frm.imgCClick();
            if (frm.panel->marks() == QStringLiteral("B"))  // moped card: B is still marked
                frm.imgBClick();
            EXPECT_EQ(frm.panel->marks(), QString());
            EXPECT_FALSE(frm.imgSprawdz->isVisible());
            EXPECT_EQ(frm.lblKomunikat->text(), QString());
        });
    }
}

// Clicks and pointer moves at window positions, through the window's own hit-testing: from the
// start screen's Nauka buttons to a category, a mark, the check, the next question and back.
TEST_F(LearningScreenTest, MouseAtWindowPositionsReachesTheRightControls)
{
    TfrmStart start(testRun.context());
    start.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&start));
    for (int kind : {1, 0}) {
        SCOPED_TRACE(kind);
        bool ran = false;
        bool mopedList = false;
        testPlatform().onNextModal([&](ui::Form& f) {
            ran = true;
            auto& frm = static_cast<TfrmNauka&>(f);
            mopedList = frm.NazwyGrup.contains(QStringLiteral("Motorower"));  // a category of the moped card only
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
            QWindow* w = frm.windowHandle();
            auto click = [&](int x, int y) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(x, y)); };

            click(976, 62);  // the right arrow, inside the banner
            EXPECT_EQ(frm.lblKategoria->text(), QStringLiteral("Znaki"));
            EXPECT_EQ(arrows(frm), QStringLiteral("<>"));
            click(31, 554);  // answer box A, over the letter A
            EXPECT_EQ(frm.panel->marks(), QStringLiteral("A"));
            click(700, 341);  // Sprawdź, next to Zakończ
            EXPECT_EQ(frm.lblKomunikat->text(), kBrawo);
            click(31, 664);  // C
            EXPECT_EQ(frm.panel->marks(), kind == 0 ? QStringLiteral("C") : QStringLiteral("AC"));
            EXPECT_EQ(frm.lblKomunikat->text(), QString());
            click(847, 397);  // next question
            EXPECT_EQ(shownId(frm), 2);
            EXPECT_EQ(frm.panel->marks(), QString());
            click(31, 664);  // C again: the marks start afresh on the new question
            EXPECT_EQ(frm.panel->marks(), QStringLiteral("C"));

            QTest::mouseMove(w, QPoint(31, 609));  // over answer box B
            EXPECT_EQ(frm.panel->lblB->color(), ui::QuestionPanel::kHoverColour);
            EXPECT_EQ(frm.cursor().shape(), Qt::PointingHandCursor);
            QTest::mouseMove(w, QPoint(300, 200));  // over the picture
            EXPECT_EQ(frm.panel->lblB->color(), ui::QuestionPanel::kTextColour);
            EXPECT_EQ(frm.cursor().shape(), Qt::ArrowCursor);

            click(608, 62);  // the left arrow
            EXPECT_EQ(frm.lblKategoria->text(), QStringLiteral("WSZYSTKIE"));
            EXPECT_EQ(arrows(frm), QStringLiteral("->"));
            click(903, 341);  // Zakończ
            EXPECT_TRUE(frm.isClosed());
        });
        // The Nauka buttons of the start screen: bicycle card left, moped card right.
        QTest::mouseClick(start.windowHandle(), Qt::LeftButton, {}, kind == 0 ? QPoint(73, 151) : QPoint(297, 151));
        EXPECT_TRUE(ran);
        EXPECT_EQ(mopedList, kind == 1);
    }
    EXPECT_THAT(testPlatform().modalClasses, ElementsAre("TfrmNauka", "TfrmNauka"));
    EXPECT_TRUE(testPlatform().messages.isEmpty()) << testPlatform().messages.join("; ").toStdString();
}

// A category that selects nothing (its questions name a category that does not exist) shows an
// empty screen: no question, no buttons, no check, and marks and moves do nothing.
TEST_F(LearningScreenTest, AnEmptySelectionShowsAnEmptyScreen)
{
    TempBank small;
    small.group(1, QStringLiteral("Znaki"), 1, 0);
    small.question(1, "R", 1, "A", 1, /*picture*/ 1);
    small.question(2, "M", 42, "B");  // category 42 does not exist
    small.picture(1, makeJpeg(64, 48, Qt::green));
    small.finish();
    TestRun smallRun(small.path());
    learn(smallRun, 1, [](TfrmNauka& frm) {
        ASSERT_THAT(frm.NazwyGrup, ElementsAre("WSZYSTKIE", "Znaki", ""));
        frm.imgAClick();
        frm.imgKatNastClick();
        frm.imgKatNastClick();
        EXPECT_EQ(frm.LiczbaRekordow, 0);
        EXPECT_EQ(shownId(frm), 0);
        EXPECT_EQ(frm.panel->lblOdpA->text(), QString());
        EXPECT_FALSE(frm.panel->imgObrazek->hasPicture());
        EXPECT_EQ(buttons(frm), QStringLiteral("-----"));
        EXPECT_EQ(frm.panel->marks(), QString());
        for (auto click : {&TfrmNauka::imgAClick, &TfrmNauka::imgCClick, &TfrmNauka::imgPierwszyClick,
                           &TfrmNauka::imgNastepnyClick, &TfrmNauka::imgOstatniClick, &TfrmNauka::imgPoprzedniClick})
            (frm.*click)();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));  // the pointer onto answer box A
        QApplication::sendEvent(frm.panel->imgA, &enter);
        EXPECT_EQ(buttons(frm), QStringLiteral("-----"));
        EXPECT_EQ(frm.panel->marks(), QString());
        EXPECT_EQ(frm.cursor().shape(), Qt::ArrowCursor);
        frm.imgKatPoprzClick();
        EXPECT_EQ(shownId(frm), 1);
        EXPECT_TRUE(frm.panel->imgObrazek->hasPicture());
    });
    EXPECT_TRUE(testPlatform().messages.isEmpty()) << testPlatform().messages.join("; ").toStdString();
}

// No category qualifies for the card: only "WSZYSTKIE", no arrows, every active question.
TEST_F(LearningScreenTest, NoCategoryOfTheCard)
{
    TempBank small;
    small.group(3, QStringLiteral("Motorower"), 0, 1);
    small.question(1, "M", 3, "A");
    small.question(2, "M", 3, "B");
    small.question(3, "M", 3, "B", /*status*/ 0);
    small.finish();
    TestRun smallRun(small.path());
    learn(smallRun, 0, [](TfrmNauka& frm) {
        EXPECT_THAT(frm.NazwyGrup, ElementsAre("WSZYSTKIE"));
        EXPECT_EQ(arrows(frm), QStringLiteral("--"));
        EXPECT_EQ(walk(frm), QList<int>({1, 2}));
    });
}

// A picture that cannot be decoded is reported once, and the screen stays usable: the count,
// the buttons and the message follow the question whose picture failed.
TEST_F(LearningScreenTest, APictureThatCannotBeDecodedIsReportedOnce)
{
    TempBank small;
    small.group(1, QStringLiteral("Dobre"), 1, 0);
    small.group(2, QStringLiteral("Zepsute"), 1, 0);
    small.question(1, "R", 1, "A");
    small.question(2, "R", 2, "A", 1, /*picture*/ 2);
    small.question(3, "R", 2, "B");
    small.picture(2, QByteArray("GIF89a, not a JPEG"));
    small.finish();
    TestRun smallRun(small.path());
    const QStringList& messages = testPlatform().messages;
    learn(smallRun, 0, [&](TfrmNauka& frm) {
        auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };
        ASSERT_TRUE(messages.isEmpty());
        frm.imgAClick();
        frm.imgSp();
        click(frm.panel->imgNastepny);
        EXPECT_EQ(messages.size(), 1);
        EXPECT_EQ(shownId(frm), 2);
        EXPECT_EQ(buttons(frm), QStringLiteral("FPNL-"));
        EXPECT_EQ(frm.lblKomunikat->text(), QString());

        click(frm.imgKatNast);
        click(frm.imgKatNast);  // "Zepsute": its first question's picture fails
        EXPECT_EQ(messages.size(), 2);
        EXPECT_EQ(frm.lblKategoria->text(), QStringLiteral("Zepsute"));
        EXPECT_EQ(frm.LiczbaRekordow, 2);
        EXPECT_EQ(shownId(frm), 2);
        EXPECT_EQ(buttons(frm), QStringLiteral("--NL-"));
        click(frm.panel->imgNastepny);
        EXPECT_EQ(shownId(frm), 3);
        EXPECT_FALSE(frm.panel->imgObrazek->hasPicture());
        EXPECT_EQ(messages.size(), 2);
        EXPECT_TRUE(frm.isVisible());
    });
}

// A failing show is reported through the general error report, not the start screen's own
// message; the screen is shown with what the show had done, and nothing in it breaks.
TEST_F(LearningScreenTest, AnErrorInTheShowIsReportedAndTheScreenStaysUp)
{
    TempBank broken;
    broken.writer().execute(QStringLiteral("DROP TABLE grupy"));
    broken.writer().commit();
    broken.question(1, "R", 1, "B");
    broken.finish();
    TestRun brokenRun(broken.path());
    const QStringList& messages = testPlatform().messages;
    learn(brokenRun, 0, [&](TfrmNauka& frm) {
        ASSERT_EQ(messages.size(), 1);
        EXPECT_THAT(messages[0].toStdString(), HasSubstr("GRUPY"));
        EXPECT_TRUE(frm.isVisible());
        EXPECT_EQ(shownId(frm), 1);  // from the start screen's opening
        for (QWidget* w : {static_cast<QWidget*>(frm.imgKatNast), static_cast<QWidget*>(frm.imgKatPoprz)})
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(16, 16));
        frm.imgBClick();
        EXPECT_EQ(frm.panel->marks(), QStringLiteral("B"));  // question 1 is there to be marked
        frm.imgSp();
        EXPECT_EQ(frm.lblKomunikat->text(), kBrawo);
    });
    EXPECT_EQ(messages.size(), 1);
}

}  // namespace

// The keys of the learning screen, one after another on the moped card, each with the question,
// marks, message and category it leaves; keys of hidden buttons do nothing.
TEST_F(LearningScreenTest, KeysMarkCheckMoveAndChangeTheCategory)
{
    learn(1, [](TfrmNauka& frm) {
        struct Step {
            Qt::Key key;
            int question;
            const char* marks;
            QString message;
            bool allQuestions;  // "WSZYSTKIE" is the category
        };
        const QString brawo = QStringLiteral("BRAWO!!! To jest prawidłowa odpowiedź");
        const Step steps[] = {
            {Qt::Key_Left, 1, "", {}, true},    // no previous button on the first
            {Qt::Key_Up, 1, "", {}, true},      // no previous category before "WSZYSTKIE"
            {Qt::Key_Return, 1, "", {}, true},  // no Sprawdź without a mark
            {Qt::Key_A, 1, "A", {}, true},
            {Qt::Key_C, 1, "AC", {}, true},  // moped card: any number of marks
            {Qt::Key_Enter, 1, "AC", kNiestety + QStringLiteral("A"), true},
            {Qt::Key_3, 1, "A", {}, true},  // a mark change empties the message
            {Qt::Key_Return, 1, "A", brawo, true},
            {Qt::Key_Right, 2, "", {}, true},
            {Qt::Key_End, 4, "", {}, true},
            {Qt::Key_PageDown, 4, "", {}, true},  // no next button on the last
            {Qt::Key_Home, 1, "", {}, true},
            {Qt::Key_Down, -1, "", {}, false},  // the first group's first question
            {Qt::Key_Up, 1, "", {}, true},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.key);
            QTest::keyClick(&frm, s.key);
            if (s.question > 0) {
                EXPECT_EQ(shownId(frm), s.question);
            }
            EXPECT_EQ(frm.panel->marks(), QString::fromLatin1(s.marks));
            EXPECT_EQ(frm.lblKomunikat->text(), s.message);
            EXPECT_EQ(frm.lblKategoria->text() == QStringLiteral("WSZYSTKIE"), s.allQuestions);
        }
        EXPECT_FALSE(frm.isClosed());
        QTest::keyClick(&frm, Qt::Key_Escape);
        EXPECT_TRUE(frm.isClosed());
    });
}

// "MOJE BŁĘDY" follows the pupil's answers: the entry closes the moped card's list while a
// question's latest answer is wrong, selects those questions in pyt_nr order, loses one once a
// check answers it right, and is gone when none is left. The bicycle card has its own list.
TEST_F(LearningScreenTest, MyMistakesEntryHoldsTheQuestionsWrongAndNotRightSince)
{
    const QDateTime t = QDateTime::currentDateTime();
    ASSERT_TRUE(
        testRun->progress().saveCheck({t, exam::Card::Moped, 5, QStringLiteral("A"), QStringLiteral("AC"), false}));
    ASSERT_TRUE(
        testRun->progress().saveCheck({t, exam::Card::Moped, 2, QStringLiteral("C"), QStringLiteral("AC"), false}));
    const QString moje = QStringLiteral("MOJE BŁĘDY");

    auto openMistakes = [&](TfrmNauka& frm) {
        while (frm.imgKatNast->isVisible())
            frm.imgKatNastClick();
    };
    learn(1, [&](TfrmNauka& frm) {
        ASSERT_EQ(frm.comGrupy->itemText(frm.comGrupy->count() - 1), moje);
        openMistakes(frm);
        EXPECT_EQ(frm.lblKategoria->text(), moje);
        EXPECT_EQ(walk(frm), (QList<int>{2, 5}));
        frm.imgPierwszyClick();
        frm.imgAClick();
        frm.imgCClick();
        frm.imgSp();  // question 2 answered right
        EXPECT_EQ(frm.lblKomunikat->text(), QStringLiteral("BRAWO!!! To jest prawidłowa odpowiedź"));
        frm.imgKatPoprzClick();
        frm.imgKatNastClick();
        EXPECT_EQ(walk(frm), QList<int>{5});
        frm.imgAClick();
        frm.imgCClick();
        frm.imgSp();
    });
    learn(1, [&](TfrmNauka& frm) {
        EXPECT_NE(frm.comGrupy->itemText(frm.comGrupy->count() - 1), moje);  // nothing left to practise
    });
    learn(0, [&](TfrmNauka& frm) { EXPECT_NE(frm.comGrupy->itemText(frm.comGrupy->count() - 1), moje); });
}
