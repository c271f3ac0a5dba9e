// The program against a school's Firebird server that dies, stops answering and comes back: a
// private server on loopback (support/FbServer) that the tests kill, freeze with SIGSTOP and
// start again. No screen waits on a silent server for long, none shows a question other than
// the one its state is on, and the next action after a lost connection opens a new one.
#include "app/StartScreen.h"
#include "data/Statements.h"
#include "exam/Draw.h"
#include "exam/Exam.h"
#include "screens/ExamScreen.h"
#include "screens/LearningScreen.h"
#include "support/FbServer.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"
#include "ui/Art.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gmock/gmock.h>

#include <csignal>
#include <cstdio>
#include <memory>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

const char* const kNoAnswer = "Serwer bazy pytań nie odpowiada – spróbuj ponownie za chwilę albo powiadom nauczyciela.";
const char* const kUnreachable =
    "Serwer bazy pytań jest nieosiągalny – sprawdź połączenie z siecią albo powiadom nauczyciela.";

// Questions 101-120 of card R (101-110 in group 1, quota 3; 111-120 in group 2, quota 2),
// 121-125 of card M; 101 and 105 have pictures.
class ServerTest : public TrasolinTest {
protected:
    static void SetUpTestSuite()
    {
        if (!FbServer::available())
            return;
        bank = new TempBank;
        bank->group(1, QStringLiteral("Znaki"), 3, 0);
        bank->group(2, QStringLiteral("Skrzyżowania"), 2, 0);
        bank->group(3, QStringLiteral("Motorower"), 0, 1);
        const char* const ok[] = {"A", "B", "C", "AB", "BC"};
        for (int id = 101; id <= 120; ++id)
            bank->question(id, "R", id <= 110 ? 1 : 2, QString::fromLatin1(ok[id % 5]), 1,
                           id == 101   ? 1
                           : id == 105 ? 5
                                       : 0);
        for (int id = 121; id <= 125; ++id)
            bank->question(id, "M", 3, QString::fromLatin1(ok[id % 5]));
        bank->picture(1, makeJpeg(640, 480, Qt::red));
        bank->picture(5, makeJpeg(200, 100, Qt::blue));
        bank->finish();  // the test's own engine lets go of the file before the server opens it
        try {
            server = new FbServer;
        } catch (const std::exception& e) {
            startError = e.what();
        }
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
        delete bank;
        bank = nullptr;
    }

    void SetUp() override
    {
        if (!FbServer::available())
            GTEST_SKIP() << "needs firebird3.0-server (scripts/deps.sh)";
        ASSERT_TRUE(server) << startError;
        TrasolinTest::SetUp();
        server->start();
        run = std::make_unique<TestRun>(
            db::ConnectionSettings{server->location(bank->path()), QStringLiteral("SYSDBA"), server->password()});
        // Whether the server was still silent when each message came: then it did not wait.
        testPlatform().onMessage = [this](const QString&) { silentAtMessage << server->frozen(); };
    }
    void TearDown() override
    {
        if (server)
            server->thaw();
    }

    // A bicycle exam on questions 101-115, ticks driven by hand.
    std::unique_ptr<TfrmTest> startedExam()
    {
        currentExam = std::make_unique<exam::Exam>(exam::Card::Bicycle);
        auto frm = std::make_unique<TfrmTest>(run->context(), *currentExam);
        frm->timCzas->stop();
        frm->Losuj = [](exam::Card card) {
            const char* const ok[] = {"A", "B", "C", "AB", "BC"};
            exam::DrawResult drawn;
            drawn.complete = true;
            for (int k = 1; k <= exam::questionCount(card); ++k)  // the bicycle card's letter: the last one flagged
                drawn.questions.push_back({100 + k, QString::fromLatin1(ok[(100 + k) % 5]).right(1), QString()});
            return drawn;
        };
        frm->show();
        return frm;
    }

    static inline TempBank* bank = nullptr;
    static inline FbServer* server = nullptr;
    static inline std::string startError;
    ScopedRunFolder runFolder;
    std::unique_ptr<TestRun> run;
    std::unique_ptr<exam::Exam> currentExam;  // the exam of startedExam()
    QList<bool> silentAtMessage;
};

QString tileLook(const TfrmTest& frm, int n)
{
    const QImage shown = frm.tiles.tile(n)->picture().toImage();
    for (const char* frame : {"zwykly", "biezacy", "odpowiedziany"})
        if (shown == ui::art::tile(QString::fromLatin1(frame), n, ui::art::kGold).toImage())
            return QString::fromLatin1(frame);
    return QStringLiteral("?");
}

QString markers(const ui::QuestionPanel& panel)
{
    return panel.marks();
}

// The server stops answering in the middle of a bicycle exam (question 1 marked A, then →):
// within the server patience the pupil gets a message while the server is still silent, and the
// exam is wholly on question 1 (a mark now goes to question 1); the clock has kept its time. The
// next → opens a new connection, once, and says the server cannot be reached; when the server
// answers again, → goes on. Finishing with the server silent scores from the exam in memory.
TEST_F(ServerTest, AnExamGoesOnWhenTheServerStopsAnswering)
{
    const QStringList& messages = testPlatform().messages;
    auto frm = startedExam();
    ASSERT_EQ(frm->panel->lblPytanie->text(), QStringLiteral("Pytanie 101?"));
    frm->imgAClick();
    const int clock = currentExam->secondsLeft();

    server->freeze();
    QElapsedTimer waited;
    waited.start();
    frm->panel->imgNastepny->click();
    std::printf("message after %lld ms of silence\n", static_cast<long long>(waited.elapsed()));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_THAT(silentAtMessage, ElementsAre(true)) << "the move waited for the server";
    EXPECT_THAT(messages[0].toStdString(), StartsWith(kNoAnswer));
    EXPECT_THAT(messages[0].toStdString(), HasSubstr("Error reading data from the connection"));
    EXPECT_EQ(frm->NrPytania, 1);
    EXPECT_EQ(frm->panel->lblPytanie->text(), QStringLiteral("Pytanie 101?"));
    EXPECT_EQ(tileLook(*frm, 1), QStringLiteral("biezacy"));
    EXPECT_EQ(tileLook(*frm, 2), QStringLiteral("zwykly"));
    EXPECT_EQ(markers(*frm->panel), QStringLiteral("A"));
    frm->timCzasTimer();
    EXPECT_LE(currentExam->secondsLeft(), clock - db::kServerPatienceMs / 1000) << "the clock lost the time it waited";
    frm->imgBClick();
    EXPECT_EQ(currentExam->at(1).given, QStringLiteral("B"));
    EXPECT_EQ(currentExam->at(2).given, QString());

    frm->panel->imgNastepny->click();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_THAT(silentAtMessage, ElementsAre(true, true));
    EXPECT_THAT(messages[1].toStdString(), StartsWith(kUnreachable));
    EXPECT_EQ(frm->NrPytania, 1);

    server->thaw();
    frm->panel->imgNastepny->click();
    EXPECT_EQ(frm->NrPytania, 2);
    EXPECT_EQ(frm->panel->lblPytanie->text(), QStringLiteral("Pytanie 102?"));
    EXPECT_EQ(tileLook(*frm, 1), QStringLiteral("odpowiedziany"));
    EXPECT_EQ(messages.size(), 2);

    server->freeze();
    frm->panel->imgZakoncz->click();
    EXPECT_TRUE(server->frozen()) << "the results waited for the server";
    EXPECT_THAT(testPlatform().modalClasses, ElementsAre("TfrmWyniki"));
    EXPECT_TRUE(frm->isClosed());
    ASSERT_TRUE(currentExam->finished());
    EXPECT_EQ(currentExam->verdict().right, 1);
    EXPECT_EQ(currentExam->verdict().wrong, 14);
    EXPECT_EQ(messages.size(), 2);
    server->thaw();
}

// The server dies: the next statement opens a new connection, once, and says the server cannot
// be reached. When it is back, statements work again; a restart while nothing was asked goes
// unnoticed (the broken connection is replaced within the statement), and a new exam is drawn.
TEST_F(ServerTest, TheNextStatementAfterALostConnectionOpensANewOne)
{
    db::Query q(run->database());
    q.setSql(sql::SqlPytanie);
    q.setParam(QStringLiteral("parNRPYT"), 105);
    q.open();
    ASSERT_EQ(q.rowCount(), 1);

    server->stop();
    try {
        q.open();
        ADD_FAILURE() << "read from a server that is gone";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.explanation().toStdString(), kUnreachable);
    }
    EXPECT_FALSE(run->database().connected());

    server->start();
    q.open();
    EXPECT_EQ(q.rowCount(), 1);

    server->stop();
    server->start();
    q.open();
    EXPECT_EQ(q.asInteger(QStringLiteral("pyt_id")), 105);
    server->stop();
    server->start();
    const exam::DrawResult drawn = run->context().draw(exam::Card::Bicycle);
    EXPECT_TRUE(drawn.complete) << drawn.problems.toStdString();
    EXPECT_TRUE(testPlatform().messages.isEmpty());
}

// An explanation asked for while the server cannot be reached fails like any other statement
// then; once the server is back, explanations are read again (the bank is not taken for one
// without them for the rest of the run).
TEST_F(ServerTest, ExplanationsComeBackWithTheServer)
{
    TempBank why;
    why.group(1, QStringLiteral("Znaki"), 1);
    why.question(1, "R", 1);
    why.writer().createExplanations();
    why.writer().addExplanation(1, QStringLiteral("Pieszy na przejściu ma pierwszeństwo."));
    why.finish();
    TestRun whyRun(db::ConnectionSettings{server->location(why.path()), QStringLiteral("SYSDBA"), server->password()});
    db::QuestionSource& source = whyRun->questions();

    server->stop();
    try {
        source.explanation(1);
        ADD_FAILURE() << "read from a server that is gone";
    } catch (const db::ConnectionLost& e) {
        EXPECT_EQ(e.explanation().toStdString(), kUnreachable);
    }
    server->start();
    EXPECT_EQ(source.explanation(1).text, QStringLiteral("Pieszy na przejściu ma pierwszeństwo."));
}

// Learning with the server silent: the move still shows the question moved to (its picture box
// empty) and the message comes; its picture query, failed once, runs again at the next move once
// the server answers, so pictures come back.
TEST_F(ServerTest, LearningShowsTheQuestionMovedToAndItsPictureComesBack)
{
    const QStringList& messages = testPlatform().messages;
    TfrmStart start(run->context());
    bool ran = false;
    testPlatform().onNextModal([&](ui::Form& f) {
        ran = true;
        auto& frm = static_cast<TfrmNauka&>(f);
        for (int i = 0; i < 3; ++i)
            frm.panel->imgNastepny->click();
        ASSERT_EQ(frm.panel->lblPytanie->text(), QStringLiteral("Pytanie 104?"));

        server->freeze();
        frm.panel->imgNastepny->click();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_THAT(silentAtMessage, ElementsAre(true));
        EXPECT_THAT(messages[0].toStdString(), StartsWith(kNoAnswer));
        EXPECT_EQ(frm.panel->lblPytanie->text(), QStringLiteral("Pytanie 105?"));
        EXPECT_EQ(frm.NrRekordu, 5);
        EXPECT_EQ(frm.OdpPrawidlowa, QStringLiteral("A"));  // 105's, the question on screen
        EXPECT_FALSE(frm.panel->imgObrazek->hasPicture());

        server->thaw();
        frm.panel->imgNastepny->click();
        frm.panel->imgPoprzedni->click();
        EXPECT_EQ(frm.panel->lblPytanie->text(), QStringLiteral("Pytanie 105?"));
        EXPECT_TRUE(frm.panel->imgObrazek->hasPicture());
        EXPECT_EQ(frm.panel->imgObrazek->pictureSize(), QSize(200, 100));
        EXPECT_EQ(messages.size(), 1);
    });
    start.comRNaukaClick();
    EXPECT_TRUE(ran) << messages.join(QStringLiteral("; ")).toStdString();
}

// SIGTERM ends the program while a statement waits on a silent server: the program's own quit
// (exit status 0), before the server answers again.
TEST_F(ServerTest, SigtermEndsTheProgramWhileTheServerIsSilent)
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TRASOLIN_USER"), QStringLiteral("SYSDBA"));
    env.insert(QStringLiteral("TRASOLIN_PASSWORD"), server->password());
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(TRASOLIN_QUIT_PROBE), {server->location(bank->path())});
    ASSERT_TRUE(probe.waitForStarted(10000));
    while (!probe.canReadLine() && probe.waitForReadyRead(30000)) {
    }
    ASSERT_EQ(probe.readLine().trimmed(), QByteArray("ready")) << probe.readAllStandardError().toStdString();

    server->freeze();
    QThread::msleep(1000);  // a statement is under way, waiting
    QElapsedTimer ending;
    ending.start();
    ::kill(pid_t(probe.processId()), SIGTERM);
    const bool ended = probe.waitForFinished(20000);
    const bool silent = server->frozen();
    server->thaw();
    if (!ended) {
        probe.kill();
        probe.waitForFinished(10000);
    }
    ASSERT_TRUE(ended) << "still running 20 s after SIGTERM";
    std::printf("ended %lld ms after SIGTERM\n", static_cast<long long>(ending.elapsed()));
    EXPECT_TRUE(silent) << "it ended only when the server answered again";
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAll().toStdString();
}

}  // namespace
