// The program against a school's Firebird server that dies, stops answering and comes back: a
// private server on loopback (support/FbServer) that the tests kill, freeze with SIGSTOP and
// start again. No screen waits on a silent server for long, none shows a question other than
// the one its state is on, and the next action after a lost connection opens a new one.
#include "app/StartScreen.h"
#include "data/BankCopy.h"
#include "data/Statements.h"
#include "exam/Draw.h"
#include "exam/Exam.h"
#include "school/AnswerKeys.h"
#include "school/ResultsDb.h"
#include "screens/ExamScreen.h"
#include "screens/LearningScreen.h"
#include "screens/PupilChooser.h"
#include "screens/ResultsScreen.h"
#include "screens/ReviewScreen.h"
#include "support/ClassDb.h"
#include "support/FbServer.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"
#include "ui/Art.h"
#include "ui/ErrorReport.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <gmock/gmock.h>

#include <csignal>
#include <cstdio>
#include <memory>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

const char* const kNoAnswer = "Serwer bazy pytań nie odpowiada – spróbuj ponownie za chwilę albo powiadom nauczyciela.";
const char* const kUnreachable =
    "Serwer bazy pytań jest nieosiągalny – sprawdź połączenie z siecią albo powiadom nauczyciela.";

// Questions 101-120 of card R (101-110 in group 1, quota 3; 111-120 in group 2, quota 2),
// 121-125 of card M; 101 and 105 have pictures and explanations.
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
        bank->writer().createExplanations();
        bank->writer().addExplanation(101, QStringLiteral("Znak A-7 nakazuje ustąpić pierwszeństwa."));
        bank->writer().addExplanation(105, QStringLiteral("Rowerzysta jedzie prawą stroną."));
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

// The server stops, or stops answering, once the exam is drawn: every question still shows with
// its picture, the exam is finished and scored, and the review shows every question with its
// explanation, with no message and not a word to the server.
TEST_F(ServerTest, AServerLostAfterTheDrawChangesNothingForThePupil)
{
    for (const bool freeze : {false, true}) {
        SCOPED_TRACE(freeze ? "frozen" : "stopped");
        server->start();
        auto frm = startedExam();
        ASSERT_EQ(frm->NrPytania, 1);
        freeze ? server->freeze() : server->stop();
        for (int n = 1; n <= 15; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(frm->panel->lblPytanie->text(), QStringLiteral("Pytanie %1?").arg(100 + n));
            const ui::PictureBox& picture = *frm->panel->imgObrazek;
            EXPECT_EQ(picture.hasPicture() ? picture.pictureSize() : QSize(), n == 1   ? QSize(640, 480)
                                                                              : n == 5 ? QSize(200, 100)
                                                                                       : QSize());
            if (n % 2)
                frm->imgAClick();
            frm->panel->imgNastepny->click();
        }
        QStringList reviewed;
        testPlatform().onNextModal([&](ui::Form& f) {
            auto& results = static_cast<TfrmWyniki&>(f);
            testPlatform().onNextModal([&](ui::Form& g) {
                auto& review = static_cast<TfrmPrzeglad&>(g);
                for (int n = 1; n <= 15; ++n) {
                    reviewed << review.panel->lblPytanie->text() + (review.Dlaczego.offered() ? "+" : "")
                                    + (review.panel->imgObrazek->hasPicture() ? "*" : "");
                    review.panel->imgNastepny->click();
                }
            });
            results.imgPyt1Click(1);
        });
        frm->panel->imgZakoncz->click();
        EXPECT_TRUE(frm->isClosed());
        ASSERT_TRUE(currentExam->finished());
        EXPECT_EQ(currentExam->verdict().right + currentExam->verdict().wrong, 15);
        ASSERT_EQ(reviewed.size(), 15);
        EXPECT_EQ(reviewed[0], QStringLiteral("Pytanie 101?+*"));
        EXPECT_EQ(reviewed[1], QStringLiteral("Pytanie 102?"));
        EXPECT_EQ(reviewed[4], QStringLiteral("Pytanie 105?+*"));
        EXPECT_EQ(reviewed[14], QStringLiteral("Pytanie 115?"));
        EXPECT_THAT(testPlatform().messages, IsEmpty());
        EXPECT_THAT(testPlatform().modalClasses, ElementsAre("TfrmWyniki", "TfrmPrzeglad"));
        server->thaw();
        testPlatform() = RecordingPlatform{};
    }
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

// The local copy of the server's bank: made at a start that reaches the server, the bank of every
// start that does not, and of a draw that finds the server gone. The class results database is
// on the same server, as a school sets them up, with the bank's keys and an exam of 4a open.
class CopyTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QFile::remove(db::bankCopyPath(login().location));  // a copy another test made
        if (!classDbMade) {
            const db::ConnectionSettings owner{withClassDb().resultsLocation, QStringLiteral("SYSDBA"),
                                               server->password()};
            school::createResultsDatabase(owner, QStringLiteral("UCZEN"), QStringLiteral("NAUCZYCIEL"));
            db::Database keys(login());
            school::loadAnswerKeys(owner, school::readAnswerKeys(keys));
            const QDateTime now = QDateTime::currentDateTime();
            classdb::openExamAt(owner, QStringLiteral("4a"), now.addSecs(-3600), now.addSecs(3600));
            classDbMade = true;
        }
    }
    db::ConnectionSettings login() const
    {
        return {server->location(bank->path()), QStringLiteral("SYSDBA"), server->password()};
    }
    trasolin::Settings withClassDb() const
    {
        trasolin::Settings s = trasolin::Settings::defaults();
        s.resultsLocation = server->location(classDir.filePath(QStringLiteral("WYNIKI.FDB")));
        s.resultsUserName = QStringLiteral("SYSDBA");
        s.resultsPassword = server->password();
        return s;
    }
    std::vector<school::ClassResult> classRecord(const QString& className) const
    {
        return school::TeacherLink({withClassDb().resultsLocation, QStringLiteral("SYSDBA"), server->password()})
            .results(className);
    }
    // The copy written as a start that reaches the server writes it.
    void copyMade()
    {
        TestRun earlier(login(), withClassDb());
        earlier->checkBankCopy();
        earlier->waitForBankCheck();
        ASSERT_EQ(earlier->bankCheck(), db::CopyCheck::Renewed);
        EXPECT_FALSE(earlier->questions().onCopy());
    }

    static inline QTemporaryDir classDir;
    static inline bool classDbMade = false;
};

// The server down at start, with a copy from an earlier start: the start screen says so in its
// line; the pupil is asked who sits the exam (the result promised for later), sits a whole exam
// drawn from the copy and reviews it, and the result waits; once the server is back, the retry
// puts it in the class record. No message on the way.
TEST_F(CopyTest, AServerDownAtStartLeavesTheCopyAndTheResultArrivesOnceItIsBack)
{
    copyMade();
    server->stop();
    TestRun morning(login(), withClassDb());
    TfrmStart start(morning.context());
    EXPECT_FALSE(start.panKopia->isVisibleTo(&start));
    morning->checkBankCopy();
    morning->waitForBankCheck();
    EXPECT_EQ(morning->bankCheck(), db::CopyCheck::Unreachable);
    EXPECT_TRUE(morning->questions().onCopy());
    EXPECT_TRUE(start.panKopia->isVisibleTo(&start));
    EXPECT_EQ(start.lblKopia->text(),
              QStringLiteral("Serwer bazy pytań jest nieosiągalny – pytania z kopii na tym komputerze."));

    auto& p = testPlatform();
    QString promise;
    p.onNextModal([&](ui::Form& f) {
        auto& chooser = static_cast<TfrmUczen&>(f);
        promise = chooser.lblUwaga->text();
        QTest::keyClicks(chooser.comKlasa->lineEdit(), QStringLiteral("4a"));
        QTest::keyClicks(chooser.comUczen->lineEdit(), QStringLiteral("Nowak Jan"));
        QTest::keyClick(&chooser, Qt::Key_Return);
    });
    QStringList shown;
    p.onNextModal([&](ui::Form& f) {
        auto& frm = static_cast<TfrmTest&>(f);
        for (int n = 1; n <= 15; ++n) {
            shown << frm.panel->lblPytanie->text();
            frm.imgBClick();
            frm.panel->imgNastepny->click();
        }
        frm.panel->imgZakoncz->click();
    });
    QStringList lines;
    int reviewed = 0;
    p.onNextModal([&](ui::Form& f) {
        auto& results = static_cast<TfrmWyniki&>(f);
        p.onNextModal([&](ui::Form& g) {
            auto& review = static_cast<TfrmPrzeglad&>(g);
            for (int n = 1; n <= 15; ++n, review.panel->imgNastepny->click())
                reviewed += review.panel->lblPytanie->text().startsWith(QStringLiteral("Pytanie 1"));
        });
        results.imgPyt1Click(1);
        lines << results.lblWynikKlasy->text();
        server->start();
        results.imgWyslijClick();
        lines << results.lblWynikKlasy->text();
    });
    start.comRTestClick();

    EXPECT_THAT(promise.toStdString(), HasSubstr("wynik zostanie wysłany później"));
    EXPECT_EQ(shown.size(), 15);
    EXPECT_EQ(shown.filter(QRegularExpression(QStringLiteral("^Pytanie 1[012]\\d\\?$"))).size(), 15);
    EXPECT_EQ(reviewed, 15);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Wynik czeka na komputerze i zostanie wysłany do wyników klasy przy następnej "
                                       "okazji."));
    EXPECT_THAT(lines[1].toStdString(), StartsWith("Wynik jest zapisany w wynikach klasy"));
    const std::vector<school::ClassResult> record = classRecord(QStringLiteral("4a"));
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].pupilName, QStringLiteral("Nowak Jan"));
    EXPECT_EQ(record[0].questions, 15);
    EXPECT_THAT(p.messages, IsEmpty());
}

// A draw that finds the server gone, with the server there at start: drawn from the copy, and the
// start screen's line follows. Without a copy the server's absence is said as before, and no
// pupil is asked who sits an exam that cannot be drawn.
TEST_F(CopyTest, ADrawThatFindsTheServerGoneDrawsFromTheCopyAndWithoutOneNoPupilIsAsked)
{
    {
        TestRun noCopy(login(), withClassDb());
        TfrmStart start(noCopy.context());
        server->stop();
        ui::guard([&] { start.comRTestClick(); });  // as the button's click
        ASSERT_EQ(testPlatform().messages.size(), 1);
        EXPECT_THAT(testPlatform().messages[0].toStdString(), StartsWith(kUnreachable));
        EXPECT_THAT(testPlatform().modalClasses, IsEmpty());
        EXPECT_FALSE(start.panKopia->isVisibleTo(&start));
        server->start();
    }
    testPlatform() = RecordingPlatform{};
    copyMade();
    TestRun later(login());
    TfrmStart start(later.context());
    const exam::DrawResult before = later->context().draw(exam::Card::Moped);
    EXPECT_TRUE(before.complete);
    EXPECT_FALSE(later->questions().onCopy());
    server->stop();
    const exam::DrawResult drawn = later->context().draw(exam::Card::Moped);
    EXPECT_TRUE(drawn.complete) << drawn.problems.toStdString();
    EXPECT_EQ(drawn.questions.size(), 20u);
    EXPECT_TRUE(later->questions().onCopy());
    EXPECT_TRUE(start.panKopia->isVisibleTo(&start));
    EXPECT_THAT(testPlatform().messages, IsEmpty());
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
