// The exam screen on a real database: the start per card, marking, navigation, tiles, the
// picture box, the countdown and the two ways of finishing.
#include "app/StartScreen.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "exam/Draw.h"
#include "exam/Exam.h"
#include "screens/ExamScreen.h"
#include "screens/ProgressLog.h"
#include "screens/ResultsScreen.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"
#include "ui/Art.h"
#include "ui/ErrorReport.h"
#include "ui/PictureFile.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gmock/gmock.h>

#include <list>
#include <memory>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using exam::Card;

// Questions 101-120 of card R (101-110 in group 1, quota 3; 111-120 in group 2, quota 2),
// 121-125 of card M. 101 and 105 have pictures, 102 has none, 103's picture row is missing;
// the inactive 130 has a picture that is no JPEG and the inactive 131 a JPEG cut short (the
// draw never picks them).
class ExamScreenTest : public TrasolinTest {
protected:
    static void SetUpTestSuite()
    {
        bank = new TempBank;
        bank->group(1, QStringLiteral("Znaki"), 3, 0);
        bank->group(2, QStringLiteral("Skrzyżowania"), 2, 0);
        bank->group(3, QStringLiteral("Motorower"), 0, 1);
        const char* const ok[] = {"A", "B", "C", "AB", "BC"};
        for (int id = 101; id <= 120; ++id) {
            const int picture = id == 101 ? 1 : id == 103 ? 99 : id == 105 ? 5 : 0;
            bank->question(id, "R", id <= 110 ? 1 : 2, QString::fromLatin1(ok[id % 5]), 1, picture);
        }
        for (int id = 121; id <= 125; ++id)
            bank->question(id, "M", 3, QString::fromLatin1(ok[id % 5]));
        bank->question(130, "R", 1, "A", /*status*/ 0, /*picture*/ 30);
        bank->question(131, "M", 3, "AC", /*status*/ 0, /*picture*/ 31);
        bank->picture(1, makeJpeg(640, 480, Qt::red));
        bank->picture(5, makeJpeg(200, 100, Qt::blue));
        bank->picture(30, QByteArray("GIF89a, not a JPEG"));
        const QByteArray whole = makeJpeg(539, 400, Qt::green);
        bank->picture(31, whole.left(whole.size() * 2 / 3));
        bank->finish();
    }
    static void TearDownTestSuite()
    {
        delete bank;
        bank = nullptr;
    }

    // A draw that gives `ids`, then 101, 102, ... (those not given) up to the card's count.
    static std::function<exam::DrawResult(Card)> drawOf(QList<int> ids)
    {
        for (int id = 101; ids.size() < exam::kMaxQuestions; ++id)
            if (!ids.contains(id))
                ids << id;
        return [ids](Card card) {
            exam::DrawResult r;
            r.complete = true;
            for (int k = 1; k <= exam::questionCount(card); ++k)
                r.questions.push_back({ids[k - 1], QString(), QString()});
            return r;
        };
    }

    // An exam screen of the card after a draw of `ids` (see drawOf) into a new exam, exam().
    // Ticks are driven by hand.
    std::unique_ptr<TfrmTest> startedExam(Card card, QList<int> ids = {})
    {
        exams.emplace_back(card);
        auto frm = std::make_unique<TfrmTest>(run.context(), exams.back());
        frm->timCzas->stop();
        frm->Losuj = drawOf(ids);
        frm->show();
        return frm;
    }
    // The exam of the screen started last.
    exam::Exam& exam() { return exams.back(); }

    static inline TempBank* bank = nullptr;
    ScopedRunFolder folder;
    TestRun run{bank->path()};
    std::list<exam::Exam> exams;  // outlive the screens that hold them
};

// The id of the question on screen, read from its text "Pytanie <id>?"; 0 for none.
int shownId(const TfrmTest& frm)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pytanie (\\d+)\\?$")).match(frm.panel->lblPytanie->text());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The letters whose answer boxes show the marker, in the order A, B, C.
QString markers(const TfrmTest& frm)
{
    QString s;
    for (int i = 0; i < 3; ++i)
        if (frm.panel->answerBox(i)->hasPicture())
            s += QChar(u'A' + i);
    return s;
}

// "zwykly", "biezacy" or "odpowiedziany" by comparing tile n with the three pictures.
QString tileLook(const TfrmTest& frm, int n)
{
    const QImage shown = frm.tiles.tile(n)->picture().toImage();
    for (const char* frame : {"zwykly", "biezacy", "odpowiedziany"})
        if (shown == ui::art::tile(QString::fromLatin1(frame), n, ui::art::kGold).toImage())
            return QString::fromLatin1(frame);
    return QStringLiteral("?");
}

QString buttons(const TfrmTest& frm)
{
    QString s;
    s += frm.panel->imgPierwszy->isVisible() ? u'F' : u'-';
    s += frm.panel->imgPoprzedni->isVisible() ? u'P' : u'-';
    s += frm.panel->imgNastepny->isVisible() ? u'N' : u'-';
    s += frm.panel->imgOstatni->isVisible() ? u'L' : u'-';
    s += frm.panel->imgZakoncz->isVisible() ? u'Z' : u'-';
    return s;
}

TEST_F(ExamScreenTest, CreationAppliesTheColoursAndStartsTheClock)
{
    exam::Exam e(Card::Bicycle);
    TfrmTest frm(run.context(), e);
    EXPECT_TRUE(frm.timCzas->isActive());
    EXPECT_EQ(frm.timCzas->interval(), 1000);
    EXPECT_EQ(frm.size(), QSize(1016, 693));
    // Letters, question and answers in the designed navy (0x800000 as 0x00BBGGRR).
    const QColor navy(0, 0, 0x80);
    EXPECT_EQ(ui::QuestionPanel::kTextColour, navy);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frm.panel->letter(i)->color(), navy);
    EXPECT_EQ(frm.panel->lblPytanie->color(), navy);
    for (auto* l : {frm.panel->lblOdpA, frm.panel->lblOdpB, frm.panel->lblOdpC})
        EXPECT_EQ(l->color(), navy);
    // Tiles five to a row, 48 px apart, rows at 6, 56, 106, 154; all plain before the start.
    EXPECT_EQ(frm.tiles.tile(1)->geometry(), QRect(576, 6, 50, 50));
    EXPECT_EQ(frm.tiles.tile(7)->geometry(), QRect(624, 56, 50, 50));
    EXPECT_EQ(frm.tiles.tile(20)->geometry(), QRect(768, 154, 50, 50));
    EXPECT_EQ(frm.JvImage[20]->geometry(), frm.tiles.tile(20)->geometry());
    EXPECT_EQ(tileLook(frm, 13), QStringLiteral("zwykly"));
}

// From the start screen through the real draw to the results and back, for both cards. The
// exam is gone with the run; its record in the pupil's progress says which questions it held.
TEST_F(ExamScreenTest, StartFromTheStartScreenWithTheRealDraw)
{
    struct Case {
        Card card;
        int count;
        const char* instruction;
    } const cases[] = {{Card::Bicycle, 15, "Zaznacz jedną prawidłową odpowiedź"},
                       {Card::Moped, 20, "Zaznacz wszytkie prawidłowe odpowiedźi"}};
    TfrmStart start(run.context());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        auto& p = testPlatform();
        p = RecordingPlatform{};
        QPointer<TfrmTest> exam;
        int first = 0, last = 0;
        p.onNextModal([&](ui::Form& f) {
            exam = qobject_cast<TfrmTest*>(&f);
            ASSERT_TRUE(exam);
            TfrmTest& frm = *exam;
            EXPECT_EQ(frm.lblOpis->text(), QString::fromUtf8(c.instruction));
            EXPECT_EQ(frm.lblKomunikat->text(), QStringLiteral("25:00"));
            for (int n = 16; n <= 20; ++n) {
                EXPECT_EQ(frm.tiles.tile(n)->isVisible(), c.count == 20) << n;
                EXPECT_EQ(frm.JvImage[n]->isVisible(), c.count == 20) << n;
            }
            EXPECT_EQ(frm.NrPytania, 1);
            first = shownId(frm);
            EXPECT_NE(first, 0);
            EXPECT_EQ(frm.panel->lblOdpC->text(), QStringLiteral("Odpowiedź C%1.").arg(first));
            EXPECT_EQ(buttons(frm), QStringLiteral("--NLZ"));
            EXPECT_EQ(tileLook(frm, 1), QStringLiteral("biezacy"));
            frm.imgOstatniClick();
            EXPECT_EQ(frm.NrPytania, c.count);
            last = shownId(frm);
            p.onNextModal([&](ui::Form&) {
                EXPECT_FALSE(frm.isVisible());
                EXPECT_FALSE(frm.timCzas->isActive());
            });
            frm.imgZakonczClick();
            EXPECT_TRUE(frm.isClosed());
        });
        c.card == Card::Bicycle ? start.comRTestClick() : start.comMTestClick();
        EXPECT_TRUE(exam.isNull()) << "the start screen releases the exam screen";
        EXPECT_THAT(p.modalClasses, ElementsAre("TfrmTest", "TfrmWyniki"));
        EXPECT_FALSE(p.quitRequested);
        const std::vector<progress::ExamRecord> exams = run->progress().loadExams(1);
        ASSERT_EQ(exams.size(), 1u);
        EXPECT_EQ(exams[0].card, c.card);
        EXPECT_EQ(exams[0].questions, c.count);
        ASSERT_EQ(int(exams[0].answers.size()), c.count);
        EXPECT_EQ(exams[0].answers.front().pytId, first) << "question 1 on screen";
        EXPECT_EQ(exams[0].answers.back().pytId, last) << "the last question on screen";
        if (c.card == Card::Moped) {
            EXPECT_GE(last, 121) << "the moped exam ends with a question of card M";
        }
    }
}

// Quotas that add up to 17 make a complete draw of 17 questions: the bicycle exam is the first
// 15 of them, and it runs like any other.
TEST_F(ExamScreenTest, DrawOfSeventeenGivesAnExamOfTheFirstFifteen)
{
    TempBank big;
    big.group(1, QStringLiteral("Znaki"), 9, 0);
    big.group(2, QStringLiteral("Skrzyżowania"), 8, 0);
    for (int id = 1; id <= 10; ++id)
        big.question(id, "R", 1);
    for (int id = 11; id <= 20; ++id)
        big.question(id, "R", 2);
    big.finish();
    TestRun bigRun(big.path());
    exam::Exam e(Card::Bicycle);
    TfrmTest frm(bigRun.context(), e);
    frm.timCzas->stop();
    exam::DrawResult drawn;
    frm.Losuj = [&](Card card) { return drawn = bigRun->draw()(card); };
    frm.show();
    QCoreApplication::processEvents();  // where a failed start would close the screen
    ASSERT_TRUE(drawn.complete);
    ASSERT_EQ(drawn.questions.size(), 17u);
    EXPECT_TRUE(testPlatform().messages.isEmpty()) << testPlatform().messages.join(u'|').toStdString();
    EXPECT_FALSE(frm.isClosed());
    ASSERT_EQ(e.count(), 15);
    for (int n = 1; n <= 15; ++n)
        EXPECT_EQ(e.at(n).pytId, drawn.questions[size_t(n - 1)].pytId) << n;
    EXPECT_EQ(shownId(frm), drawn.questions[0].pytId);
    frm.imgOstatniClick();
    EXPECT_EQ(frm.NrPytania, 15);
    EXPECT_EQ(shownId(frm), drawn.questions[14].pytId);
    EXPECT_EQ(buttons(frm), QStringLiteral("FP--Z"));
}

// The draw fails (a group holds fewer questions than its quota): its messages, then the end.
TEST_F(ExamScreenTest, FailedDrawShowsTheDrawsMessagesAndEndsTheProgram)
{
    TempBank small;
    small.group(1, QStringLiteral("Znaki"), 3, 0);
    small.question(1, "R", 1);
    small.finish();
    TestRun smallRun(small.path());
    TfrmStart start(smallRun.context());
    for (Card card : {Card::Bicycle, Card::Moped}) {
        SCOPED_TRACE(exam::cardNumber(card));
        auto& p = testPlatform();
        p = RecordingPlatform{};
        bool shown = false;
        p.onNextModal([&](ui::Form& f) {
            auto& frm = static_cast<TfrmTest&>(f);
            shown = true;
            EXPECT_TRUE(p.quitRequested);
            EXPECT_FALSE(frm.timCzas->isActive());
            EXPECT_EQ(frm.NrPytania, 0);
            EXPECT_EQ(frm.panel->lblPytanie->text(), QString());
            EXPECT_FALSE(frm.panel->imgObrazek->hasPicture());
        });
        card == Card::Bicycle ? start.comRTestClick() : start.comMTestClick();
        EXPECT_TRUE(shown);
        ASSERT_EQ(p.messages.size(), 1);
        EXPECT_THAT(p.messages[0].toStdString(), HasSubstr("Zbyt mala ilosc pytan w kategorii nr 1\r"));
        // The message is the draw's problems, whole (this bank fails the same way every time).
        EXPECT_EQ(p.messages[0], smallRun->draw()(card).problems);
        EXPECT_TRUE(p.quitRequested);
        EXPECT_THAT(p.modalClasses, ElementsAre("TfrmTest"));
    }
}

// An error before the draw returns (no database): the report, then the screen closes by itself.
TEST_F(ExamScreenTest, StartErrorIsReportedAndClosesTheScreen)
{
    QTemporaryDir nowhere;
    TestRun missing(nowhere.filePath(QStringLiteral("NOPE.FDB")));
    auto& p = testPlatform();
    bool timerAtReport = true;
    p.onMessage = [&](const QString&) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<TfrmTest*>(w))
                timerAtReport = t->timCzas->isActive();
    };
    bool scriptRan = false;
    p.onNextModal([&](ui::Form&) { scriptRan = true; });
    TfrmStart start(missing.context());
    start.comMTestClick();
    ASSERT_EQ(p.messages.size(), 1);
    EXPECT_THAT(p.messages[0].toStdString(), HasSubstr("No such file or directory"));
    EXPECT_FALSE(timerAtReport);
    EXPECT_FALSE(scriptRan) << "the exam screen closed before anyone could use it";
    EXPECT_FALSE(p.quitRequested);
    EXPECT_THAT(p.modalClasses, ElementsAre("TfrmTest"));
}

// After a successful draw, a first question that fails to load is reported like any later one:
// the exam stays open and its clock runs. A picture that is no JPEG leaves question 1 on screen
// with an empty box; a question row that is gone leaves no question on screen, so nothing can be
// marked, and the examinee moves on with the buttons.
TEST_F(ExamScreenTest, LoadErrorOnTheFirstQuestionKeepsTheExamRunning)
{
    const struct {
        int first;
        int shown;  // NrPytania after the start
        const char* text;
        const char* answer;  // question 1's answer after a click on A
    } cases[] = {{130, 1, "Pytanie 130?", "A"}, {999, 0, "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        auto& p = testPlatform();
        p = RecordingPlatform{};
        exam::Exam e(Card::Bicycle);
        TfrmTest frm(run.context(), e);
        QList<int> ids{c.first};
        for (int k = 2; k <= 20; ++k)
            ids << 100 + k;
        frm.Losuj = drawOf(ids);
        frm.show();
        QCoreApplication::processEvents();  // where a queued close would happen
        EXPECT_EQ(p.messages.size(), 1);
        EXPECT_FALSE(frm.isClosed());
        EXPECT_TRUE(frm.isVisible());
        EXPECT_TRUE(frm.timCzas->isActive());
        EXPECT_FALSE(p.quitRequested);
        EXPECT_EQ(frm.NrPytania, c.shown);
        EXPECT_EQ(frm.panel->lblPytanie->text(), QString::fromLatin1(c.text));
        frm.imgAClick();
        EXPECT_EQ(e.at(1).given, QString::fromLatin1(c.answer));
        frm.imgOstatniClick();
        EXPECT_EQ(frm.NrPytania, 15);
        EXPECT_EQ(frm.panel->lblPytanie->text(), QStringLiteral("Pytanie 115?"));
        EXPECT_EQ(buttons(frm), QStringLiteral("FP--Z"));
        EXPECT_EQ(p.messages.size(), 1);
    }
}

// A move whose question cannot be read (here the database has gone) leaves the exam wholly on
// the question shown: number, text, tiles, buttons and marks, so the next click answers the
// question on screen. Once the database is back, the next move goes through.
TEST_F(ExamScreenTest, AMoveThatCannotReadTheQuestionLeavesTheExamOnTheQuestionShown)
{
    auto frm = startedExam(Card::Bicycle);
    frm->imgAClick();
    db::Database& bankDb = run.database();
    const db::ConnectionSettings good = bankDb.settings();
    QTemporaryDir gone;
    bankDb.close();
    bankDb.setSettings({gone.filePath(QStringLiteral("WERTOLA.FDB")), good.userName, good.password});
    ui::guard([&] { frm->imgNastepnyClick(); });
    ui::guard([&] { frm->imgOstatniClick(); });
    const QStringList& messages = testPlatform().messages;
    ASSERT_EQ(messages.size(), 2);
    EXPECT_THAT(messages[0].toStdString(), HasSubstr("Nie ma pliku bazy danych"));
    EXPECT_EQ(frm->NrPytania, 1);
    EXPECT_EQ(frm->panel->lblPytanie->text(), QStringLiteral("Pytanie 101?"));
    EXPECT_EQ(tileLook(*frm, 1), QStringLiteral("biezacy"));
    EXPECT_EQ(tileLook(*frm, 2), QStringLiteral("zwykly"));
    EXPECT_EQ(tileLook(*frm, 15), QStringLiteral("zwykly"));
    EXPECT_EQ(buttons(*frm), QStringLiteral("--NLZ"));
    EXPECT_EQ(markers(*frm), QStringLiteral("A"));
    frm->imgBClick();
    EXPECT_EQ(exam().at(1).given, QStringLiteral("B"));
    EXPECT_EQ(exam().at(2).given, QString()) << "an answer to a question never shown";
    EXPECT_EQ(exam().at(15).given, QString()) << "an answer to a question never shown";

    bankDb.setSettings(good);
    frm->imgNastepnyClick();
    EXPECT_EQ(frm->NrPytania, 2);
    EXPECT_EQ(frm->panel->lblPytanie->text(), QStringLiteral("Pytanie 102?"));
    EXPECT_EQ(tileLook(*frm, 1), QStringLiteral("odpowiedziany"));
    EXPECT_EQ(tileLook(*frm, 2), QStringLiteral("biezacy"));
    EXPECT_EQ(messages.size(), 2);
}

TEST_F(ExamScreenTest, NavigationButtonsPerPosition)
{
    const Card R = Card::Bicycle, M = Card::Moped;
    struct Case {
        Card card;
        const char* clicks;  // F first, P previous, N next, L last
        int position;
        const char* buttons;  // F P N L Z shown, '-' hidden
    } const cases[] = {
        {R, "", 1, "--NLZ"},    {R, "N", 2, "FPNLZ"},   {R, "NNNNNN", 7, "FPNLZ"}, {R, "L", 15, "FP--Z"},
        {R, "LN", 15, "FP--Z"}, {R, "LP", 14, "FPNLZ"}, {R, "P", 1, "--NLZ"},      {R, "LF", 1, "--NLZ"},
        {M, "L", 20, "FP--Z"},  {M, "LP", 19, "FPNLZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clicks) + " card " + std::to_string(exam::cardNumber(c.card)));
        auto frm = startedExam(c.card);
        for (const char* k = c.clicks; *k; ++k) {
            switch (*k) {
                case 'F':
                    frm->imgPierwszyClick();
                    break;
                case 'P':
                    frm->imgPoprzedniClick();
                    break;
                case 'N':
                    frm->imgNastepnyClick();
                    break;
                case 'L':
                    frm->imgOstatniClick();
                    break;
            }
        }
        EXPECT_EQ(frm->NrPytania, c.position);
        EXPECT_EQ(buttons(*frm), QString::fromLatin1(c.buttons));
        EXPECT_EQ(frm->panel->lblPytanie->text(), QStringLiteral("Pytanie %1?").arg(exam().at(c.position).pytId));
        EXPECT_EQ(tileLook(*frm, c.position), QStringLiteral("biezacy"));
    }
}

TEST_F(ExamScreenTest, MarkingByCardKeepsMarkersAndAnswerInStep)
{
    struct Case {
        Card card;
        std::vector<std::pair<char, const char*>> clicks;  // letter, the answer after it
    } const cases[] = {
        {Card::Bicycle, {{'A', "A"}, {'B', "B"}, {'B', ""}, {'C', "C"}}},
        {Card::Moped, {{'C', "C"}, {'A', "AC"}, {'C', "A"}, {'B', "AB"}}},
        {Card::Moped, {{'B', "B"}, {'C', "BC"}, {'A', "ABC"}, {'A', "BC"}}},
    };
    for (const Case& c : cases) {
        auto frm = startedExam(c.card);
        frm->imgNastepnyClick();
        for (const auto& [letter, expected] : c.clicks) {
            SCOPED_TRACE(std::string("card ") + std::to_string(exam::cardNumber(c.card)) + " after " + letter);
            letter == 'A' ? frm->imgAClick() : letter == 'B' ? frm->imgBClick() : frm->imgCClick();
            EXPECT_EQ(exam().at(2).given, QString::fromLatin1(expected));
            EXPECT_EQ(markers(*frm), QString::fromLatin1(expected));
            EXPECT_EQ(tileLook(*frm, 2), QStringLiteral("biezacy"));
        }
        EXPECT_EQ(exam().at(1).given, QString());
    }
    EXPECT_TRUE(testPlatform().messages.isEmpty());
    // The marker is the picture file, drawn over the letter.
    auto frm = startedExam(Card::Bicycle);
    frm->imgBClick();
    EXPECT_EQ(frm->panel->imgB->picture().toImage(),
              ui::loadPictureFile(QStringLiteral(".\\Grafika\\Zaznacz.gif")).toImage());
}

TEST_F(ExamScreenTest, TilesAndMarkersFollowTheAnswers)
{
    auto frm = startedExam(Card::Moped);
    frm->imgAClick();
    frm->imgAClick();  // marked and unmarked: left unanswered
    frm->imgNastepnyClick();
    EXPECT_EQ(tileLook(*frm, 1), QStringLiteral("zwykly"));
    EXPECT_EQ(tileLook(*frm, 2), QStringLiteral("biezacy"));
    EXPECT_EQ(markers(*frm), QString());
    frm->imgBClick();
    frm->imgCClick();
    frm->imgNastepnyClick();
    EXPECT_EQ(tileLook(*frm, 2), QStringLiteral("odpowiedziany"));
    EXPECT_EQ(markers(*frm), QString()) << "question 3 is unanswered";
    frm->imgOstatniClick();
    frm->imgPoprzedniClick();
    frm->imgPoprzedniClick();
    EXPECT_EQ(frm->NrPytania, 18);
    frm->imgPierwszyClick();
    frm->imgNastepnyClick();
    EXPECT_EQ(markers(*frm), QStringLiteral("BC"));
    EXPECT_EQ(tileLook(*frm, 2), QStringLiteral("biezacy"));
    for (int n : {1, 3, 18, 19, 20})
        EXPECT_EQ(tileLook(*frm, n), QStringLiteral("zwykly")) << n;
    // Every move reads the question again, also one that stays where it is.
    frm->imgPierwszyClick();
    exam().at(1).given = QStringLiteral("AC");
    frm->imgPoprzedniClick();
    EXPECT_EQ(frm->NrPytania, 1);
    EXPECT_EQ(markers(*frm), QStringLiteral("AC"));
}

TEST_F(ExamScreenTest, PictureBoxNeverKeepsAStalePicture)
{
    auto frm = startedExam(Card::Bicycle, {101, 102, 103, 105, 130});
    ui::PictureBox* box = frm->panel->imgObrazek;
    auto shows = [&](QSize size) { return box->hasPicture() && box->pictureSize() == size; };
    EXPECT_TRUE(shows({640, 480}));
    EXPECT_EQ(box->pictureRect(), QRect(3, 0, 533, 400)) << "scaled to fit, proportions kept, centred";
    frm->imgNastepnyClick();  // picture id 0
    EXPECT_FALSE(box->hasPicture());
    frm->imgPoprzedniClick();
    EXPECT_TRUE(shows({640, 480}));
    frm->imgNastepnyClick();
    frm->imgNastepnyClick();  // picture row missing
    EXPECT_FALSE(box->hasPicture());
    frm->imgNastepnyClick();
    EXPECT_TRUE(shows({200, 100}));
    EXPECT_TRUE(testPlatform().messages.isEmpty());

    // A picture that is no JPEG: reported once, after the move has completed; the box is empty.
    ui::guard([&] { frm->imgNastepnyClick(); });
    EXPECT_EQ(testPlatform().messages.size(), 1);
    EXPECT_FALSE(box->hasPicture());
    EXPECT_EQ(frm->NrPytania, 5);
    EXPECT_EQ(frm->panel->lblPytanie->text(), QStringLiteral("Pytanie 130?"));
    EXPECT_EQ(tileLook(*frm, 4), QStringLiteral("zwykly"));
    EXPECT_EQ(tileLook(*frm, 5), QStringLiteral("biezacy"));
}

// A JPEG cut short on a moped question: the old picture must not stay beside the new text, the
// marks must be the new question's, and a click must record only what was clicked there.
TEST_F(ExamScreenTest, CutPictureLeavesTheBoxEmptyAndTheQuestionLoadsWhole)
{
    auto frm = startedExam(Card::Moped, {101, 131, 102});
    ui::PictureBox* box = frm->panel->imgObrazek;
    ASSERT_TRUE(box->hasPicture());
    frm->imgAClick();
    frm->imgBClick();
    ASSERT_EQ(exam().at(1).given, QStringLiteral("AB"));

    ui::guard([&] { frm->imgNastepnyClick(); });
    ASSERT_EQ(testPlatform().messages.size(), 1);
    EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("JPEG"));
    EXPECT_EQ(frm->NrPytania, 2);
    EXPECT_EQ(frm->panel->lblPytanie->text(), QStringLiteral("Pytanie 131?"));
    EXPECT_FALSE(box->hasPicture()) << "question 1's picture beside question 2's text";
    EXPECT_EQ(markers(*frm), QString()) << "question 1's marks on question 2";
    EXPECT_EQ(tileLook(*frm, 1), QStringLiteral("odpowiedziany"));
    EXPECT_EQ(tileLook(*frm, 2), QStringLiteral("biezacy"));
    EXPECT_EQ(buttons(*frm), QStringLiteral("FPNLZ"));
    frm->imgCClick();
    EXPECT_EQ(exam().at(2).given, QStringLiteral("C")) << "letters never clicked on question 2";

    frm->imgNastepnyClick();  // no picture: nothing more to report
    EXPECT_EQ(testPlatform().messages.size(), 1);
    EXPECT_FALSE(box->hasPicture());
    ui::guard([&] { frm->imgPoprzedniClick(); });
    EXPECT_EQ(testPlatform().messages.size(), 2);
    EXPECT_EQ(markers(*frm), QStringLiteral("C"));
}

// The same picture on the first question: reported, and the exam stays open on it.
TEST_F(ExamScreenTest, CutPictureOnTheFirstQuestionIsReportedAndTheExamGoesOn)
{
    auto frm = startedExam(Card::Moped, {131});
    QCoreApplication::processEvents();  // a start that failed would close the screen here
    ASSERT_EQ(testPlatform().messages.size(), 1);
    EXPECT_FALSE(frm->isClosed());
    EXPECT_EQ(frm->NrPytania, 1);
    EXPECT_EQ(frm->panel->lblPytanie->text(), QStringLiteral("Pytanie 131?"));
    EXPECT_FALSE(frm->panel->imgObrazek->hasPicture());
    EXPECT_EQ(tileLook(*frm, 1), QStringLiteral("biezacy"));
    EXPECT_EQ(buttons(*frm), QStringLiteral("--NLZ"));
}

// Without the marker file a click stops where the load fails. A move still completes (number,
// question, buttons, tiles); only the marks it would restore cannot be shown.
TEST_F(ExamScreenTest, MissingMarkerFileStopsTheHandler)
{
    auto frm = startedExam(Card::Bicycle);
    frm->imgAClick();
    ASSERT_TRUE(QFile::remove(QStringLiteral("Grafika/Zaznacz.gif")));
    ui::guard([&] { frm->imgBClick(); });
    ASSERT_EQ(testPlatform().messages.size(), 1);
    EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("Zaznacz.gif"));
    EXPECT_EQ(markers(*frm), QString()) << "A was hidden before B's marker failed";
    EXPECT_EQ(exam().at(1).given, QStringLiteral("A"));

    frm->imgNastepnyClick();
    ui::guard([&] { frm->imgPoprzedniClick(); });
    EXPECT_EQ(testPlatform().messages.size(), 2);
    EXPECT_EQ(frm->NrPytania, 1);
    EXPECT_EQ(frm->panel->lblPytanie->text(), QStringLiteral("Pytanie 101?"));
    EXPECT_EQ(buttons(*frm), QStringLiteral("--NLZ"));
    EXPECT_EQ(tileLook(*frm, 1), QStringLiteral("biezacy"));
    EXPECT_EQ(tileLook(*frm, 2), QStringLiteral("zwykly"));
    EXPECT_EQ(markers(*frm), QString());
    EXPECT_EQ(exam().at(1).given, QStringLiteral("A"));
}

TEST_F(ExamScreenTest, HoverColoursTheLetterAndShowsAPointingHand)
{
    auto frm = startedExam(Card::Bicycle);
    // 0x800000 and 0x0080FF as 0x00BBGGRR.
    const QColor navy(0, 0, 0x80), orange(0xFF, 0x80, 0);
    EXPECT_EQ(ui::QuestionPanel::kHoverColour, orange);
    // The enter and leave events the window system sends the answer box.
    QEnterEvent enter(QPointF(5, 5), QPointF(17, 593), QPointF(17, 593));
    QCoreApplication::sendEvent(frm->panel->imgB, &enter);
    EXPECT_EQ(frm->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(frm->panel->lblB->color(), orange);
    EXPECT_EQ(frm->panel->lblA->color(), navy);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(frm->panel->imgB, &leave);
    EXPECT_EQ(frm->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(frm->panel->lblB->color(), navy);
}

// The clock shows the exam's time left after every tick (each takes off one second here).
// 00:00 is the time-out's, below.
TEST_F(ExamScreenTest, ClockText)
{
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{1499, "24:59"}, {600, "10:00"}, {599, "09:59"}, {65, "01:05"}, {9, "00:09"}, {1, "00:01"}};
    auto frm = startedExam(Card::Bicycle);
    EXPECT_EQ(frm->lblKomunikat->text(), QStringLiteral("25:00"));
    for (const auto& c : cases) {
        exam().countDown(exam().secondsLeft() - c.seconds - 1);
        frm->timCzasTimer();
        EXPECT_EQ(exam().secondsLeft(), c.seconds);
        EXPECT_EQ(frm->lblKomunikat->text(), QString::fromLatin1(c.text)) << c.seconds;
    }
    EXPECT_TRUE(testPlatform().messages.isEmpty());
}

// A tick held up (the screens' thread busy, here for two seconds) takes off every whole second
// since the one before, so the clock keeps the exam's time.
TEST_F(ExamScreenTest, ATickHeldUpTakesOffTheSecondsItWaited)
{
    auto frm = startedExam(Card::Bicycle);
    frm->timCzasTimer();
    const int before = exam().secondsLeft();
    QThread::msleep(2100);
    frm->timCzasTimer();
    EXPECT_LE(exam().secondsLeft(), before - 2);
    EXPECT_EQ(frm->lblKomunikat->text(), rules::clockText(exam().secondsLeft()));
}

TEST_F(ExamScreenTest, TimeOutShowsTheMessageThenTheResults)
{
    auto frm = startedExam(Card::Bicycle);
    frm->timCzas->start();
    auto& p = testPlatform();
    exam().countDown(exam().secondsLeft() - 2);
    frm->timCzasTimer();
    EXPECT_EQ(frm->lblKomunikat->text(), QStringLiteral("00:01"));
    EXPECT_TRUE(p.messages.isEmpty());
    EXPECT_TRUE(p.modalClasses.isEmpty());

    QString clockAtMessage;
    bool timerAtMessage = true;
    qsizetype screensAtMessage = -1;
    p.onMessage = [&](const QString&) {
        clockAtMessage = frm->lblKomunikat->text();
        timerAtMessage = frm->timCzas->isActive();
        screensAtMessage = p.modalClasses.size();
    };
    bool hiddenDuringResults = false;
    p.onNextModal([&](ui::Form&) { hiddenDuringResults = !frm->isVisible() && !frm->timCzas->isActive(); });
    frm->timCzasTimer();
    EXPECT_THAT(p.messages, ElementsAre(QStringLiteral("Czas test dobiegł końca")));
    EXPECT_EQ(clockAtMessage, QStringLiteral("00:00"));
    EXPECT_FALSE(timerAtMessage);
    EXPECT_EQ(screensAtMessage, 0) << "the results open after OK";
    EXPECT_THAT(p.modalClasses, ElementsAre("TfrmWyniki"));
    EXPECT_TRUE(hiddenDuringResults);
    EXPECT_TRUE(frm->isClosed());
    EXPECT_EQ(frm->lblKomunikat->text(), QStringLiteral("00:00"));
}

// Finishing with a second left: the countdown is stopped before the results open, so however
// long they stay open no time-out follows.
TEST_F(ExamScreenTest, FinishingEarlyStopsTheCountdownForGood)
{
    auto frm = startedExam(Card::Moped);
    frm->timCzas->start();
    exam().countDown(exam().secondsLeft() - 1);
    auto& p = testPlatform();
    bool timerDuringResults = true;
    p.onNextModal([&](ui::Form&) { timerDuringResults = frm->timCzas->isActive(); });
    frm->imgZakonczClick();
    EXPECT_FALSE(timerDuringResults);
    EXPECT_FALSE(frm->timCzas->isActive());
    EXPECT_THAT(p.messages, Not(Contains(QStringLiteral("Czas test dobiegł końca"))));
    EXPECT_THAT(p.modalClasses, ElementsAre("TfrmWyniki"));
    EXPECT_TRUE(frm->isClosed());
    EXPECT_EQ(exam().secondsLeft(), 1);
}

// Finishing judges the exam once, by the run's pass rule (the school's setting), and the results
// show that verdict.
TEST_F(ExamScreenTest, FinishJudgesByThePassRuleOfTheRun)
{
    struct Case {
        int allowed, wrong;
        bool passed;
    } const cases[] = {{2, 2, true}, {2, 3, false}, {3, 3, true}, {3, 4, false}, {0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wrong << " wrong of " << c.allowed << " allowed");
        trasolin::Settings school = trasolin::Settings::defaults();
        school.allowedErrors = c.allowed;
        TestRun schoolRun(bank->path(), school);
        exam::Exam e(Card::Bicycle);
        TfrmTest frm(schoolRun.context(), e);
        frm.timCzas->stop();
        frm.Losuj = [](Card card) {
            exam::DrawResult r{true, {}, {}};
            for (int k = 1; k <= exam::questionCount(card); ++k)
                r.questions.push_back({100 + k, QStringLiteral("A"), QString()});
            return r;
        };
        frm.show();
        for (int n = 1; n <= 15 - c.wrong; ++n) {  // the rest stays unanswered
            frm.imgAClick();
            frm.imgNastepnyClick();
        }
        QString shown;
        testPlatform().onNextModal([&](ui::Form& f) { shown = static_cast<TfrmWyniki&>(f).lblWynik->text(); });
        frm.imgZakonczClick();
        ASSERT_TRUE(e.finished());
        EXPECT_EQ(e.verdict().right, 15 - c.wrong);
        EXPECT_EQ(e.verdict().wrong, c.wrong);
        EXPECT_EQ(e.verdict().allowedErrors, c.allowed);
        EXPECT_EQ(e.verdict().passed, c.passed);
        EXPECT_EQ(shown, c.passed ? QStringLiteral("EGZAMIN ZALICZONY") : QStringLiteral("EGZAMIN NIEZALICZONY"));
    }
}

// Should showing the results fail, the exam screen still closes: hidden, it could not be ended.
TEST_F(ExamScreenTest, ExamScreenClosesEvenWhenTheResultsFail)
{
    auto frm = startedExam(Card::Bicycle);
    testPlatform().onNextModal([](ui::Form&) { throw std::runtime_error("results failed"); });
    ui::guard([&] { frm->imgZakonczClick(); });
    EXPECT_THAT(testPlatform().messages, ElementsAre(QStringLiteral("results failed")));
    EXPECT_TRUE(frm->isClosed());
}

// A moped exam taken with the mouse, from the start screen to the results.
TEST_F(ExamScreenTest, TakingAMopedExamWithTheMouse)
{
    auto& p = testPlatform();
    auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };
    p.onNextModal([&](ui::Form& f) {
        auto& frm = static_cast<TfrmTest&>(f);
        click(frm.panel->imgC);
        click(frm.panel->imgA);
        click(frm.panel->imgNastepny);
        click(frm.panel->imgB);
        click(frm.panel->imgOstatni);
        EXPECT_EQ(frm.NrPytania, 20);
        click(frm.panel->imgPoprzedni);
        click(frm.panel->imgPierwszy);
        EXPECT_EQ(markers(frm), QStringLiteral("AC"));
        EXPECT_EQ(tileLook(frm, 2), QStringLiteral("odpowiedziany"));
        EXPECT_EQ(tileLook(frm, 19), QStringLiteral("zwykly"));
        click(frm.panel->imgZakoncz);
        EXPECT_TRUE(frm.isClosed());
    });
    TfrmStart start(run.context());
    start.comMTestClick();
    EXPECT_THAT(p.modalClasses, ElementsAre("TfrmTest", "TfrmWyniki"));
    const std::vector<progress::ExamRecord> exams = run->progress().loadExams();
    ASSERT_EQ(exams.size(), 1u);
    ASSERT_EQ(exams[0].answers.size(), 20u);
    EXPECT_EQ(exams[0].answers[0].given, QStringLiteral("AC"));
    EXPECT_EQ(exams[0].answers[1].given, QStringLiteral("B"));
    EXPECT_TRUE(p.messages.isEmpty());
}

}  // namespace
