// The class results database on a real Firebird server (a private one on loopback, see
// support/FbServer), set up the way the README tells a school: made by `trasolin
// --utworz-wyniki` as SYSDBA, the users UCZEN and NAUCZYCIEL created with isql-fb. The pupils'
// login may only record and read class names; thirty pupils finishing at once are all recorded,
// once; results on their way when the server is killed all arrive, once, after the retry.
#include "data/Database.h"
#include "data/DbWriter.h"
#include "progress/ProgressStore.h"
#include "school/Outbox.h"
#include "school/ResultsDb.h"
#include "screens/TeacherScreen.h"
#include "support/FbServer.h"
#include "support/Fixture.h"
#include "support/HeldLink.h"
#include "support/RecordingPlatform.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <latch>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAreArray;

namespace {

// A process of the administrator's side: Firebird's client tools take the login from
// ISC_USER / ISC_PASSWORD, and reach the server as any client does.
QString run(const QString& program, const QStringList& args, const QString& adminPassword, const QByteArray& input = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("FIREBIRD"));
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    env.insert(QStringLiteral("ISC_PASSWORD"), adminPassword);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(
            (program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll())).toStdString());
    return QString::fromLocal8Bit(p.readAll());
}

QString secret()
{
    return school::newResultId().left(16);
}

school::ClassResult result(const QString& className, int n, const QDateTime& when)
{
    school::ClassResult r;
    r.id = school::newResultId();
    r.className = className;
    r.pupilName = QStringLiteral("Uczeń %1").arg(n);
    r.card = exam::cardFromNumber(n % 2);
    r.when = when;
    r.questions = 15;
    r.errors = n % 4;
    r.allowedErrors = 2;
    r.passed = r.errors <= 2;
    r.answers = QStringLiteral("%1:A:A").arg(100 + n);
    r.version = QStringLiteral(TRASOLIN_VERSION);
    r.computer = QStringLiteral("pracownia-%1").arg(n);
    return r;
}

QStringList ids(const std::vector<school::ClassResult>& results)
{
    QStringList out;
    for (const auto& r : results)
        out << r.id;
    return out;
}

class ResultsServerTest : public TrasolinTest {
protected:
    static void SetUpTestSuite()
    {
        if (!FbServer::available())
            return;
        try {
            server = new FbServer;
            folder = new QTemporaryDir;
            location = server->location(folder->filePath(QStringLiteral("WYNIKI.FDB")));
            const QString made =
                run(QStringLiteral(TRASOLIN_BINARY), {QStringLiteral("--utworz-wyniki"), location}, server->password());
            if (!made.startsWith(QStringLiteral("Utworzono bazę wyników klasy")))
                throw std::runtime_error("--utworz-wyniki said: " + made.toStdString());
            pupilPassword = secret();
            teacherPassword = secret();
            run(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-bail"), location},
                server->password(),
                QStringLiteral("create user UCZEN password '%1';\ncreate user NAUCZYCIEL password '%2';\ncommit;\n")
                    .arg(pupilPassword, teacherPassword)
                    .toUtf8());
        } catch (const std::exception& e) {
            startError = e.what();
        }
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
        delete folder;
        folder = nullptr;
    }

    void SetUp() override
    {
        if (!FbServer::available())
            GTEST_SKIP() << "needs firebird3.0-server (scripts/deps.sh)";
        ASSERT_TRUE(startError.empty()) << startError;
        TrasolinTest::SetUp();
        server->start();
    }
    void TearDown() override
    {
        if (server)
            server->thaw();
    }

    // The logins a pupil's and the teacher's computer make from their settings.
    static db::ConnectionSettings pupil() { return {location, QStringLiteral("UCZEN"), pupilPassword}; }
    static db::ConnectionSettings teacher() { return {location, QStringLiteral("NAUCZYCIEL"), teacherPassword}; }

    static inline FbServer* server = nullptr;
    static inline QTemporaryDir* folder = nullptr;
    static inline QString location;
    static inline QString pupilPassword;
    static inline QString teacherPassword;
    static inline std::string startError;
};

TEST_F(ResultsServerTest, ThePupilLoginMayOnlyRecordAndReadClassNames)
{
    school::TeacherLink teacherLink(teacher());
    EXPECT_EQ(teacherLink.schemaVersion(), school::kSchemaVersion);
    teacherLink.replaceClassList(QStringLiteral("4a"),
                                 {{QStringLiteral("Zośka"), QStringLiteral("Żółkiewska"), QDate(2015, 5, 3),
                                   QStringLiteral("Łódź, ul. Długa 1"), true}});
    school::PupilLink pupilLink(pupil());
    EXPECT_THAT(pupilLink.classes(), ElementsAre(QStringLiteral("4a")));
    const auto names = pupilLink.pupils(QStringLiteral("4a"));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].pupil.listName(), QStringLiteral("Żółkiewska Zośka"));
    EXPECT_TRUE(names[0].pupil.address.isEmpty());
    const school::ClassResult recorded = result(QStringLiteral("4a"), 3, QDateTime::currentDateTime());
    pupilLink.record(recorded);

    // Every table of the database, as the pupil's login finds them in the system tables.
    struct Table {
        QString name, column;
    };
    std::vector<Table> tables;
    {
        db::Database database(pupil());
        db::Transaction transaction(database);
        database.setDefaultTransaction(&transaction);
        db::Query q(database);
        q.setSql({QStringLiteral("select trim(r.rdb$relation_name) as t, (select first 1 trim(f.rdb$field_name)"),
                  QStringLiteral("from rdb$relation_fields f where f.rdb$relation_name = r.rdb$relation_name"),
                  QStringLiteral("order by f.rdb$field_position) as c from rdb$relations r"),
                  QStringLiteral("where coalesce(r.rdb$system_flag, 0) = 0 order by 1")});
        q.open();
        for (int row = 1; row <= q.rowCount(); ++row, q.next())
            tables.push_back({q.asString(QStringLiteral("t")), q.asString(QStringLiteral("c"))});
    }
    QStringList tableNames;
    for (const Table& t : tables)
        tableNames << t.name;
    EXPECT_THAT(tableNames, ElementsAre("EGZAMINY", "UCZNIOWIE", "WERSJA_SCHEMATU"));

    // With the pupils' role, as the program logs in, and without it.
    for (const bool withRole : {true, false}) {
        db::ConnectionSettings login = pupil();
        if (withRole)
            login.role = QLatin1String(school::kPupilRole);
        for (const Table& t : tables) {
            for (const QString& sql : {QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.name),
                                       QStringLiteral("UPDATE %1 SET %2 = %2").arg(t.name, t.column),
                                       QStringLiteral("DELETE FROM %1").arg(t.name)}) {
                SCOPED_TRACE((withRole ? "with the role: " : "without the role: ") + sql.toStdString());
                db::DbWriter w(login, db::DbWriter::Mode::Open);
                try {
                    if (sql.startsWith(QStringLiteral("SELECT")))
                        w.selectInteger(sql);
                    else
                        w.execute(sql);
                    w.commit();
                    ADD_FAILURE() << "the server allowed it";
                } catch (const db::Error& e) {
                    EXPECT_THAT(e.text().toStdString(), HasSubstr("no permission"));
                }
            }
        }
    }
    const auto kept = teacherLink.results(QStringLiteral("4a"));
    ASSERT_THAT(ids(kept), ElementsAre(recorded.id));
    EXPECT_EQ(kept[0].errors, 3);
    EXPECT_EQ(teacherLink.pupils(QStringLiteral("4a")).size(), 1u);
}

// Thirty pupils finish within one second, each computer its own connection; each result also
// arrives a second time from another connection at the same moment (a retry after a lost
// answer). All thirty are kept, each once.
TEST_F(ResultsServerTest, ThirtyPupilsFinishingAtOnceAreAllRecordedOnce)
{
    constexpr int kPupils = 30;
    const QDateTime finished = QDateTime::currentDateTime();
    std::vector<school::ClassResult> results;
    for (int n = 0; n < kPupils; ++n)
        results.push_back(result(QStringLiteral("4b"), n, finished));

    std::latch start(kPupils);
    std::mutex mutex;
    QStringList failures;
    std::vector<std::thread> pupils;
    for (int n = 0; n < kPupils; ++n)
        pupils.emplace_back([&, n] {
            school::PupilLink link(pupil());
            start.arrive_and_wait();
            for (const school::ClassResult* r : {&results[size_t(n)], &results[size_t((n + 1) % kPupils)]}) {
                try {
                    link.record(*r);
                } catch (const std::exception& e) {
                    std::lock_guard lock(mutex);
                    failures << QStringLiteral("pupil %1: %2").arg(n).arg(QString::fromUtf8(e.what()));
                }
            }
        });
    for (std::thread& t : pupils)
        t.join();

    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    EXPECT_THAT(ids(school::TeacherLink(teacher()).results(QStringLiteral("4b"))),
                UnorderedElementsAreArray(ids(results)));
}

// The server is killed (SIGKILL, as a crash or a pulled plug) while ten results queued on a
// pupil's computer are being sent: the link holds the fourth one's connection, so three are in
// the class record and the fourth is on its way when the server dies. Sending stops with the
// rest waiting; once the server is up again, the retry sends them, and each of the ten is in
// the class record once.
TEST_F(ResultsServerTest, TenResultsOnTheirWayWhenTheServerIsKilledAllArriveOnce)
{
    QTemporaryDir home;
    progress::Store store(home.filePath(QStringLiteral("postepy.fdb")));
    std::vector<school::ClassResult> results;
    for (int n = 0; n < 10; ++n) {
        results.push_back(result(QStringLiteral("4c"), n, QDateTime::currentDateTime()));
        store.queueResult(results.back());
    }
    HeldLink held(server->port());
    held.holdFrom(4);  // each result goes over a connection of its own
    db::ConnectionSettings login = pupil();
    login.location =
        QStringLiteral("127.0.0.1/%1:%2").arg(held.port()).arg(folder->filePath(QStringLiteral("WYNIKI.FDB")));
    school::PupilLink link(login);

    school::SendReport interrupted;
    std::thread sender([&] { interrupted = school::sendWaiting(store, link); });
    const bool onItsWay = held.waitHeld(1, std::chrono::minutes(2));
    server->stop();
    held.release();
    sender.join();
    ASSERT_TRUE(onItsWay) << "the fourth result never set out";

    EXPECT_FALSE(interrupted.reached) << "a result on its way to a killed server counted as sent";
    EXPECT_EQ(interrupted.sent.size(), 3);
    EXPECT_EQ(interrupted.waiting, 7);
    EXPECT_EQ(int(store.waitingResults().size()), 7);

    server->start();
    EXPECT_EQ(school::TeacherLink(teacher()).results(QStringLiteral("4c")).size(), 3u)
        << "the record holds what was sent, no more";
    const school::SendReport retry = school::sendWaiting(store, link);
    EXPECT_TRUE(retry.reached) << retry.problem.toStdString();
    EXPECT_EQ(retry.waiting, 0);
    EXPECT_TRUE(store.waitingResults().empty());
    EXPECT_THAT(ids(school::TeacherLink(teacher()).results(QStringLiteral("4c"))),
                UnorderedElementsAreArray(ids(results)));
}

// A server that takes the connection and then says nothing (frozen, a pulled cable on the far
// side): sending gives up while it is still silent, and the result waits.
TEST_F(ResultsServerTest, SendingGivesUpOnASilentServer)
{
    QTemporaryDir home;
    progress::Store store(home.filePath(QStringLiteral("postepy.fdb")));
    const school::ClassResult r = result(QStringLiteral("4d"), 1, QDateTime::currentDateTime());
    school::PupilLink link(pupil());

    server->freeze(std::chrono::seconds(120));
    const school::Submission s = school::submit(store, link, r);
    const bool silent = server->frozen();
    server->thaw();
    EXPECT_TRUE(silent) << "sending waited until the server answered again";
    EXPECT_EQ(s.delivery, school::Delivery::Waiting);
    EXPECT_FALSE(s.report.reached);

    EXPECT_THAT(school::sendWaiting(store, link).sent, ElementsAre(r.id));
    EXPECT_THAT(ids(school::TeacherLink(teacher()).results(QStringLiteral("4d"))), ElementsAre(r.id));
}

// The teacher's screen logs in with the password typed, which the server checks: a wrong one
// gets one message (never showing what was typed) and the dialog again, the right one opens the
// screen.
TEST_F(ResultsServerTest, TheTeacherScreenLoginChecksThePassword)
{
    trasolin::Settings settings = trasolin::Settings::defaults();
    settings.resultsLocation = location;
    QTemporaryDir dir;
    TestRun run(dir.filePath(QStringLiteral("BRAK-PYTAN.FDB")), settings);
    testPlatform().onNextModal([](ui::Form& form) {
        auto& login = static_cast<TfrmLogowanie&>(form);
        login.txtHaslo->setText(teacherPassword + QStringLiteral("x"));
        login.btnZaloguj->click();
        EXPECT_FALSE(login.isClosed());
        EXPECT_EQ(testPlatform().messages.size(), 1);
        login.txtHaslo->setText(teacherPassword);
        login.btnZaloguj->click();
    });
    screens::openTeacherScreen(run.context());
    EXPECT_THAT(testPlatform().modalClasses, ElementsAre("TfrmLogowanie", "TfrmNauczyciel"));
    ASSERT_EQ(testPlatform().messages.size(), 1);
    EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("Nie udało się zalogować"));
    EXPECT_THAT(testPlatform().messages[0].toStdString(), Not(HasSubstr(teacherPassword.toStdString())));
}

}  // namespace
