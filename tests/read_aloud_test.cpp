// Reading aloud on the exam, review and learning screens, on a real bank, through the run's
// recording speaker: the exact text handed over, what stops it, the setting that reads every
// question, and no speaker button (and no reading) without a speech engine.
#include "data/Settings.h"
#include "exam/Exam.h"
#include "screens/ExamScreen.h"
#include "screens/LearningScreen.h"
#include "screens/ReviewScreen.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Question 101 has a sign code and quotation marks, 102 units, 103-120 the fixture's texts; 121
// is the moped card's. Only 102 is in a category (of the bicycle card).
class ReadAloudTest : public TrasolinTest {
public:
    static void SetUpTestSuite()
    {
        bank = new TempBank;
        bank->group(1, QStringLiteral("Prędkość"), 1, 0);
        bank::QuestionRow q;
        q.pytId = 101;
        q.tresc = QStringLiteral("Co oznacza znak D-1?");
        q.odpA = QStringLiteral("Koniec drogi z pierwszeństwem");
        q.odpB = QStringLiteral("Drogę z pierwszeństwem");
        q.odpC = QStringLiteral("„Stop”");
        q.okB = 1;
        bank->writer().addQuestion(q);
        q.pytId = 102;
        q.grId = 1;
        q.tresc = QStringLiteral("Z jaką prędkością wolno jechać w strefie zamieszkania?");
        q.odpA = QStringLiteral("20 km/h");
        q.odpB = QStringLiteral("30 km/h.");
        q.odpC = QStringLiteral("50 km/h");
        q.okA = 1;
        q.okB = 0;
        bank->writer().addQuestion(q);
        for (int id = 103; id <= 120; ++id)
            bank->question(id, "R", std::nullopt, QStringLiteral("B"));
        bank->question(121, "M", std::nullopt, QStringLiteral("AC"));
        bank->finish();
    }
    static void TearDownTestSuite()
    {
        delete bank;
        bank = nullptr;
    }

    // A run on the suite's bank, its speaker able to read from the start unless told otherwise.
    TestRun& makeRun(bool engine = true, bool readAutomatically = false)
    {
        trasolin::Settings s = trasolin::Settings::defaults();
        s.readAutomatically = readAutomatically;
        run.emplace(bank->path(), s);
        if (engine)
            run->speaker().becomeAvailable();
        return *run;
    }
    RecordingSpeaker& speaker() { return run->speaker(); }

    // The bicycle exam on questions 101..115 (correct B), the clock stopped, shown on question 1.
    std::unique_ptr<screens::QuestionScreen> examScreen()
    {
        exam.emplace(exam::Card::Bicycle);
        auto frm = std::make_unique<TfrmTest>(run->context(), *exam);
        frm->timCzas->stop();
        frm->Losuj = [](exam::Card) {
            exam::DrawResult r;
            r.complete = true;
            for (int k = 1; k <= 15; ++k)
                r.questions.push_back({100 + k, QStringLiteral("B"), QString()});
            return r;
        };
        frm->show();
        return frm;
    }
    // A finished moped exam on 101..120 then 121 as question 20: question 1 answered right (B),
    // 2 wrong (C for A), 20 wrong (A for AC); opened on question `nrPyt`.
    std::unique_ptr<screens::QuestionScreen> reviewScreen(int nrPyt)
    {
        exam.emplace(exam::Card::Moped);
        std::vector<exam::DrawnQuestion> drawn;
        for (int k = 1; k <= 19; ++k)
            drawn.push_back({100 + k, QStringLiteral("B"), QStringLiteral("B")});
        drawn[1] = {102, QStringLiteral("A"), QStringLiteral("C")};
        drawn.push_back({121, QStringLiteral("AC"), QStringLiteral("A")});
        exam->setQuestions(std::move(drawn));
        exam->finish(2);
        auto frm = std::make_unique<TfrmPrzeglad>(run->context(), *exam, nrPyt);
        frm->show();
        return frm;
    }
    std::unique_ptr<screens::QuestionScreen> reviewScreenOnFirst() { return reviewScreen(1); }
    // The bicycle card's learning screen on "WSZYSTKIE" (question 101 first).
    std::unique_ptr<screens::QuestionScreen> learningScreen()
    {
        auto frm = std::make_unique<TfrmNauka>(run->context(), exam::Card::Bicycle);
        frm->show();
        return frm;
    }

    static inline TempBank* bank = nullptr;
    ScopedRunFolder folder;
    std::optional<TestRun> run;
    std::optional<exam::Exam> exam;
};

using Opener = std::unique_ptr<screens::QuestionScreen> (ReadAloudTest::*)();
using Action = std::function<void(screens::QuestionScreen&)>;

const QString kQ101 =
    QStringLiteral("Co oznacza znak de 1? A: Koniec drogi z pierwszeństwem. B: Drogę z pierwszeństwem. C: Stop.");
const QString kQ102 = QStringLiteral(
    "Z jaką prędkością wolno jechać w strefie zamieszkania? A: 20 kilometrów na godzinę. "
    "B: 30 kilometrów na godzinę. C: 50 kilometrów na godzinę.");
const QString kQ115 = QStringLiteral("Pytanie 115? A: Odpowiedź A115. B: Odpowiedź B115. C: Odpowiedź C115.");
const QString kQ121 = QStringLiteral("Pytanie 121? A: Odpowiedź A121. B: Odpowiedź B121. C: Odpowiedź C121.");

void key(screens::QuestionScreen& frm, Qt::Key k)
{
    QTest::keyClick(&frm, k);
}

TfrmNauka& learning(screens::QuestionScreen& frm)
{
    return static_cast<TfrmNauka&>(frm);
}

// R reads the question on screen, then its answers; the review and a checked question in
// learning end with the correct answer.
TEST_F(ReadAloudTest, TheQuestionItsAnswersAndWhereShownTheCorrectAnswerAreRead)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<screens::QuestionScreen>(ReadAloudTest&)> open;
        Action before;
        QString said;
    };
    const Action nothing = [](screens::QuestionScreen&) {};
    const Case cases[] = {
        {"exam, first question", [](ReadAloudTest& t) { return t.examScreen(); }, nothing, kQ101},
        {"exam, last question", [](ReadAloudTest& t) { return t.examScreen(); },
         [](screens::QuestionScreen& f) { key(f, Qt::Key_End); }, kQ115},
        {"exam, an answer marked", [](ReadAloudTest& t) { return t.examScreen(); },
         [](screens::QuestionScreen& f) { key(f, Qt::Key_B); }, kQ101},
        {"review, answered right", [](ReadAloudTest& t) { return t.reviewScreen(1); }, nothing,
         kQ101 + QStringLiteral(" Prawidłowa odpowiedź: B.")},
        {"review, answered wrong", [](ReadAloudTest& t) { return t.reviewScreen(2); }, nothing,
         kQ102 + QStringLiteral(" Prawidłowa odpowiedź: A.")},
        {"review, two correct letters", [](ReadAloudTest& t) { return t.reviewScreen(1); },
         [](screens::QuestionScreen& f) { key(f, Qt::Key_End); },
         kQ121 + QStringLiteral(" Prawidłowe odpowiedzi: A i C.")},
        {"learning, not checked", [](ReadAloudTest& t) { return t.learningScreen(); },
         [](screens::QuestionScreen& f) { key(f, Qt::Key_B); }, kQ101},
        {"learning, after Sprawdź", [](ReadAloudTest& t) { return t.learningScreen(); },
         [](screens::QuestionScreen& f) {
             key(f, Qt::Key_A);
             learning(f).imgSprawdz->click();
         },
         kQ101 + QStringLiteral(" Prawidłowa odpowiedź: B.")},
        {"learning, marks changed after Sprawdź", [](ReadAloudTest& t) { return t.learningScreen(); },
         [](screens::QuestionScreen& f) {
             key(f, Qt::Key_A);
             learning(f).imgSprawdz->click();
             key(f, Qt::Key_B);
         },
         kQ101},
        {"learning, next question after Sprawdź", [](ReadAloudTest& t) { return t.learningScreen(); },
         [](screens::QuestionScreen& f) {
             key(f, Qt::Key_B);
             learning(f).imgSprawdz->click();
             key(f, Qt::Key_Right);
         },
         kQ102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRun();
        const auto frm = c.open(*this);
        c.before(*frm);
        EXPECT_TRUE(speaker().said.isEmpty());
        key(*frm, Qt::Key_R);
        EXPECT_EQ(speaker().said, QStringList{c.said});
        EXPECT_TRUE(speaker().speaking());
        // The button reads the same (a second press of it or R stops, so from a fresh start).
        speaker().finish();
        frm->imgCzytaj->click();
        EXPECT_EQ(speaker().said, (QStringList{c.said, c.said}));
    }
}

// A second press (R or the button) or any move ends the reading; with the setting off, a move
// reads nothing new.
TEST_F(ReadAloudTest, ASecondPressOrAnyMoveStopsTheReading)
{
    struct Case {
        const char* name;
        Opener open;
        Action move;
        bool closes;
    };
    const Case cases[] = {
        {"exam: R again", &ReadAloudTest::examScreen, [](auto& f) { key(f, Qt::Key_R); }, false},
        {"exam: the button again", &ReadAloudTest::examScreen, [](auto& f) { f.imgCzytaj->click(); }, false},
        {"exam: next question", &ReadAloudTest::examScreen, [](auto& f) { key(f, Qt::Key_Right); }, false},
        {"exam: a tile's question by the button", &ReadAloudTest::examScreen,
         [](auto& f) { f.panel->imgOstatni->click(); }, false},
        {"exam: an answer marked by key", &ReadAloudTest::examScreen, [](auto& f) { key(f, Qt::Key_A); }, false},
        {"exam: an answer marked by click", &ReadAloudTest::examScreen, [](auto& f) { f.panel->imgC->click(); }, false},
        {"exam: Zakończ", &ReadAloudTest::examScreen, [](auto& f) { f.panel->imgZakoncz->click(); }, true},
        {"review: next question", &ReadAloudTest::reviewScreenOnFirst, [](auto& f) { key(f, Qt::Key_PageDown); },
         false},
        {"review: Escape", &ReadAloudTest::reviewScreenOnFirst, [](auto& f) { key(f, Qt::Key_Escape); }, true},
        {"learning: an answer marked", &ReadAloudTest::learningScreen, [](auto& f) { key(f, Qt::Key_2); }, false},
        {"learning: next category by key", &ReadAloudTest::learningScreen, [](auto& f) { key(f, Qt::Key_Down); },
         false},
        {"learning: next category by arrow", &ReadAloudTest::learningScreen,
         [](auto& f) { learning(f).imgKatNast->click(); }, false},
        {"learning: Zakończ", &ReadAloudTest::learningScreen, [](auto& f) { f.panel->imgZakoncz->click(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRun();
        const auto frm = (this->*c.open)();
        key(*frm, Qt::Key_R);
        ASSERT_TRUE(speaker().speaking());
        c.move(*frm);
        EXPECT_FALSE(speaker().speaking());
        EXPECT_EQ(speaker().stops, 1);
        EXPECT_EQ(speaker().said.size(), 1);
        EXPECT_EQ(frm->isClosed(), c.closes);
    }
}

// With speech/read_automatically every question is read as it appears: the first one on the
// show, then each after a move (the one before stopped), also in another category.
TEST_F(ReadAloudTest, TheSettingReadsEveryQuestionAsItAppears)
{
    struct Case {
        const char* name;
        Opener open;
        Action move;
        QStringList said;
    };
    const Case cases[] = {
        {"exam", &ReadAloudTest::examScreen, [](auto& f) { key(f, Qt::Key_End); }, {kQ101, kQ115}},
        {"learning, another category",
         &ReadAloudTest::learningScreen,
         [](auto& f) { key(f, Qt::Key_Down); },
         {kQ101, kQ102}},
        {"learning, a mark reads nothing", &ReadAloudTest::learningScreen, [](auto& f) { key(f, Qt::Key_A); }, {kQ101}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRun(true, true);
        const auto frm = (this->*c.open)();
        EXPECT_EQ(speaker().said, QStringList{kQ101});
        c.move(*frm);
        EXPECT_EQ(speaker().said, c.said);
        EXPECT_EQ(speaker().stops, 1);
    }
    // The review reads the correct answer with every question.
    makeRun(true, true);
    const auto review = reviewScreen(2);
    key(*review, Qt::Key_Left);
    EXPECT_EQ(speaker().said, (QStringList{kQ102 + QStringLiteral(" Prawidłowa odpowiedź: A."),
                                           kQ101 + QStringLiteral(" Prawidłowa odpowiedź: B.")}));
}

// No speech engine (or none known yet): no button, R does nothing, the setting reads nothing.
// Once the engine is found the button appears where the screen is, and the setting reads the
// question already on screen.
TEST_F(ReadAloudTest, WithoutASpeechEngineThereIsNoButtonAndNothingIsRead)
{
    for (const Opener open : {&ReadAloudTest::examScreen, &ReadAloudTest::learningScreen}) {
        for (const bool automatically : {false, true}) {
            SCOPED_TRACE(automatically);
            makeRun(false, automatically);
            const auto frm = (this->*open)();
            EXPECT_FALSE(frm->imgCzytaj->isVisible());
            key(*frm, Qt::Key_R);
            key(*frm, Qt::Key_Right);
            key(*frm, Qt::Key_Left);
            EXPECT_TRUE(speaker().said.isEmpty());
            EXPECT_TRUE(testPlatform().messages.isEmpty());

            speaker().becomeAvailable();
            EXPECT_TRUE(frm->imgCzytaj->isVisible());
            EXPECT_EQ(speaker().said, automatically ? QStringList{kQ101} : QStringList{});
        }
    }
    // A screen opened after the engine was found shows the button at once.
    makeRun(false);
    EXPECT_FALSE(reviewScreenOnFirst()->imgCzytaj->isVisible());
    speaker().becomeAvailable();
    EXPECT_TRUE(reviewScreenOnFirst()->imgCzytaj->isVisible());
}

// The speaker button: right of the tiles below the clock on all three screens, over no other
// control (the moped review shows all 20 tiles), named for screen readers.
TEST_F(ReadAloudTest, TheSpeakerButtonCoversNoOtherControl)
{
    for (const Opener open :
         {&ReadAloudTest::examScreen, &ReadAloudTest::reviewScreenOnFirst, &ReadAloudTest::learningScreen}) {
        makeRun();
        const auto frm = (this->*open)();
        ASSERT_TRUE(frm->imgCzytaj->isVisible());
        EXPECT_EQ(frm->imgCzytaj->geometry(), QRect(950, 140, 55, 55));
        EXPECT_EQ(frm->imgCzytaj->accessibleName(), QStringLiteral("Czytaj na głos"));
        for (QWidget* w : frm->findChildren<QWidget*>()) {
            if (w == frm->imgCzytaj || w == frm->panel || w == frm->panel->imgTest || !w->isVisible())
                continue;
            const QRect place(w->mapTo(frm.get(), QPoint(0, 0)), w->size());
            EXPECT_FALSE(place.intersects(frm->imgCzytaj->geometry()))
                << w->metaObject()->className() << " " << w->accessibleName().toStdString() << " at " << place.x()
                << "," << place.y();
        }
    }
}

}  // namespace
