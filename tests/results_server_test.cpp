// The class results database on a real Firebird server (a private one on loopback, see
// support/FbServer), set up the way the README tells a school: made by `trasolin
// --utworz-wyniki` as SYSDBA, the users UCZEN and NAUCZYCIEL created with isql-fb. The pupils'
// login may only record and read class names, not the answer keys; what a pupil forges by hand
// with isql-fb is refused or scored by the server; thirty pupils finishing at once are all
// recorded, once; results on their way when the server is killed all arrive, once, after the
// retry; an older database is upgraded at the teacher's login with the administrator's password.
#include "data/Database.h"
#include "data/ReadWriteConnection.h"
#include "progress/ProgressStore.h"
#include "school/ClassCsv.h"
#include "school/Outbox.h"
#include "school/ResultsDb.h"
#include "screens/ClassAnalysisScreen.h"
#include "screens/TeacherScreen.h"
#include "support/ClassDb.h"
#include "support/FbServer.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"
#include "support/SlowLink.h"
#include "ui/ErrorReport.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gmock/gmock.h>

#include <csignal>
#include <cstdio>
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
    school::ClassResult r =
        classdb::result(className, QStringLiteral("Uczeń %1").arg(n), n % 4, when, exam::cardFromNumber(n % 2));
    r.version = QStringLiteral(TRASOLIN_VERSION);
    r.computer = QStringLiteral("pracownia-%1").arg(n);
    return r;
}

// isql-fb run by hand with a login of its own; what it printed, errors included.
QString isql(const QStringList& login, const QString& location, const QString& input)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"FIREBIRD", "FIREBIRD_LOCK", "ISC_USER", "ISC_PASSWORD"})
        env.remove(QLatin1String(name));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("isql-fb"), QStringList{QStringLiteral("-q")} + login + QStringList{location});
    p.write(input.toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        throw std::runtime_error("isql-fb did not finish");
    return QString::fromUtf8(p.readAll());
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
            // Keys a test knows, and the classes' exams open from an hour ago.
            school::loadAnswerKeys(admin(), classdb::keys());
            const QDateTime now = QDateTime::currentDateTime();
            for (const char* c : {"4a", "4b", "4c", "4d", "4e"})
                classdb::openExamAt(admin(), QLatin1String(c), now.addSecs(-3600), now.addSecs(3 * 3600));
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
    static db::ConnectionSettings admin() { return {location, QStringLiteral("SYSDBA"), server->password()}; }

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
    EXPECT_THAT(tableNames, ElementsAre("DZIENNIK_ZMIAN", "EGZAMINY", "KLUCZE", "OTWARTE_EGZAMINY", "UCZNIOWIE",
                                        "WERSJA_SCHEMATU", "ZASADY"));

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
                db::ReadWriteConnection w(login, db::ReadWriteConnection::Mode::Open);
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
    EXPECT_FALSE(teacherLink.keysFingerprint().isEmpty()) << "the teacher's role reads the keys";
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
    SlowLink held(server->port(), std::chrono::milliseconds(0));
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

// A connection that writes to the server when the server falls silent after the login (a cable
// pulled mid-way): the statement is given up while the server is still silent, as the bank's
// reader gives its statements up, and the connection is gone.
TEST_F(ResultsServerTest, AWriteGivesUpWhenTheServerFallsSilentAfterTheLogin)
{
    db::ConnectionSettings login = teacher();
    login.role = QLatin1String(school::kTeacherRole);
    db::ReadWriteConnection w(login, db::ReadWriteConnection::Mode::Open);
    EXPECT_EQ(w.selectInteger(QStringLiteral("SELECT MAX(WERSJA) FROM WERSJA_SCHEMATU")), school::kSchemaVersion);

    server->freeze(std::chrono::seconds(120));
    bool gaveUp = false;
    try {
        w.execute(QStringLiteral("DELETE FROM UCZNIOWIE WHERE KLASA = ?"), {db::Value::text(QStringLiteral("4z"))});
        w.commit();
        ADD_FAILURE() << "the server answered";
    } catch (const db::ConnectionLost& e) {
        gaveUp = e.noAnswer();
    }
    const bool silent = server->frozen();
    server->thaw();
    EXPECT_TRUE(gaveUp);
    EXPECT_TRUE(silent) << "the write waited until the server answered again";
    EXPECT_FALSE(w.connected());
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

// The class analysis over the server: three pupils' exams scored by the server, read back through
// the teacher's login into the screen's table, and the class record written from them; a bank that
// cannot be read leaves the questions without texts and categories, and the screen says so.
TEST_F(ResultsServerTest, TheClassAnalysisReadsTheServer)
{
    const QDateTime now = QDateTime::currentDateTime();
    classdb::openExamAt(admin(), QStringLiteral("4f"), now.addSecs(-3600), now.addSecs(3600));
    const QDateTime finished = now.addSecs(-60);
    school::PupilLink pupils(pupil());
    for (const auto& [name, errors] : {std::pair{"Uczeń A", 1}, {"Uczeń B", 3}, {"Uczeń C", 0}})
        pupils.record(classdb::result(QStringLiteral("4f"), QLatin1String(name), errors, finished));

    trasolin::Settings settings = trasolin::Settings::defaults();
    settings.resultsLocation = location;
    QTemporaryDir dir;
    TestRun run(dir.filePath(QStringLiteral("BRAK-PYTAN.FDB")), settings);
    school::TeacherLink link(teacher());
    screens::ClassAnalysisScreen frm(run.context(), link, QStringLiteral("4f"), finished.date());
    frm.show();
    EXPECT_EQ(frm.analysis().exams, 3);
    QStringList rows;
    for (int r = 0; r < 4 && r < frm.tabPytania->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < screens::ClassAnalysisScreen::Columns; ++c)
            cells << frm.tabPytania->item(r, c)->text();
        rows << cells.join(u'|');
    }
    EXPECT_THAT(rows, ElementsAre("101||Inne|3|2 (67%)|A|C (2)", "102||Inne|3|1 (33%)|A|C (1)",
                                  "103||Inne|3|1 (33%)|A|C (1)", "104||Inne|3|0 (0%)|A|"));
    EXPECT_EQ(frm.tabPytania->rowCount(), 15);
    EXPECT_THAT(frm.lblStan->text().toStdString(), HasSubstr("Nie można odczytać bazy pytań"));

    testPlatform().saveAs = dir.filePath(QStringLiteral("wyniki.csv"));
    QTest::mouseClick(frm.btnEksportWynikow, Qt::LeftButton);
    QFile written(testPlatform().saveAs);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(),
              school::classRecordCsv(QStringLiteral("4f"), school::pupilExams({}, link.results(QStringLiteral("4f"))),
                                     finished.date(), finished.date()));
}

// What a pupil can do by hand with the pupils' login and isql-fb: the call that recorded 15
// errors as passed, and a result of no answers timed in the future, are refused; answers of the
// pupil's choosing are scored by the server, whatever verdict is claimed; a real exam outside an
// open exam is a practice exam.
TEST_F(ResultsServerTest, WhatAPupilForgesByHandIsRefusedOrScoredByTheServer)
{
    const QStringList asPupil = {QStringLiteral("-user"), QStringLiteral("UCZEN"), QStringLiteral("-password"),
                                 pupilPassword,           QStringLiteral("-role"), QLatin1String(school::kPupilRole)};
    const QString future = QDateTime::currentDateTime().addSecs(3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString old = isql(asPupil, location,
                             QStringLiteral("execute procedure zapisz_egzamin('%1', null, '4e', 'Gąsior Ewa', 0, "
                                            "'%2', 15, 15, 1, 2, 'AB', '1.0.0', 'vm');\n")
                                 .arg(QString(32, u'e'), future));
    EXPECT_THAT(old.toStdString(), HasSubstr("Input parameter mismatch"));
    const QString empty = isql(asPupil, location,
                               QStringLiteral("execute procedure zapisz_egzamin('%1', null, '4e', 'Gąsior Ewa', 0, "
                                              "'%2', '%2', '', '1.0.0', 'vm');\n")
                                   .arg(QString(32, u'f'), future));
    EXPECT_THAT(empty.toStdString(), HasSubstr("ZLY_CZAS"));
    EXPECT_THAT(empty.toStdString(), HasSubstr("koniec w przyszłości"));

    school::ClassResult allWrong =
        classdb::result(QStringLiteral("4e"), QStringLiteral("Gąsior Ewa"), 15, QDateTime::currentDateTime());
    const QString scored =
        isql(asPupil, location,
             QStringLiteral("set list on;\nexecute procedure zapisz_egzamin('%1', null, '4e', 'Gąsior Ewa', 0, '%2', "
                            "'%3', '%4', '1.0.0', 'vm');\n")
                 .arg(allWrong.id, allWrong.started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                      allWrong.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), [&] {
                          QStringList a;
                          for (int i = 1; i <= 15; ++i)
                              a << QStringLiteral("%1:%2:C").arg(i).arg(100 + i);
                          return a.join(u';');
                      }()));
    EXPECT_THAT(scored.simplified().toStdString(), HasSubstr("BLEDY 15 ZALICZONY 0"));
    const auto record = school::TeacherLink(teacher()).results(QStringLiteral("4e"));
    ASSERT_THAT(ids(record), ElementsAre(allWrong.id));
    EXPECT_EQ(record[0].errors, 15);
    EXPECT_FALSE(record[0].passed);

    EXPECT_THROW(school::PupilLink(pupil()).record(result(QStringLiteral("5z"), 1, QDateTime::currentDateTime())),
                 school::OutsideOpenExam);
    const QString keys = isql(asPupil, location, QStringLiteral("select count(*) from klucze;\n"));
    EXPECT_THAT(keys.toStdString(), HasSubstr("no permission"));
}

// A database made by version 1 on the server: the teacher's own login may not change its
// schema, so the login asks once for the server's administrator, and with the right password
// upgrades it and lets the teacher in; a wrong one is said, the password never.
TEST_F(ResultsServerTest, AnOlderDatabaseIsUpgradedWithTheAdministratorAtTheTeachersLogin)
{
    const QString oldLocation = server->location(folder->filePath(QStringLiteral("STARE.FDB")));
    school::createResultsDatabase({oldLocation, QStringLiteral("SYSDBA"), server->password()}, QStringLiteral("UCZEN"),
                                  QStringLiteral("NAUCZYCIEL"), {}, 1);
    trasolin::Settings settings = trasolin::Settings::defaults();
    settings.resultsLocation = oldLocation;
    QTemporaryDir dir;
    TestRun run(shippedBank(), settings);
    testPlatform().onNextModal([](ui::Form& form) {
        auto& login = static_cast<TfrmLogowanie&>(form);
        EXPECT_FALSE(login.txtHasloAdministratora->isVisible());
        login.txtHaslo->setText(teacherPassword);
        login.btnZaloguj->click();
        EXPECT_FALSE(login.isClosed());
        EXPECT_TRUE(login.txtHasloAdministratora->isVisible());
        EXPECT_TRUE(testPlatform().messages.isEmpty());
        login.txtHasloAdministratora->setText(QStringLiteral("zle-haslo-9"));
        login.btnZaloguj->click();
        EXPECT_FALSE(login.isClosed());
        ASSERT_EQ(testPlatform().messages.size(), 1);
        EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("Nie udało się uaktualnić"));
        login.txtHasloAdministratora->setText(server->password());
        login.btnZaloguj->click();
        EXPECT_TRUE(login.isClosed());
    });
    screens::openTeacherScreen(run.context());
    EXPECT_THAT(testPlatform().modalClasses, ElementsAre("TfrmLogowanie", "TfrmNauczyciel"));
    for (const QString& m : testPlatform().messages) {
        EXPECT_THAT(m.toStdString(), Not(HasSubstr("zle-haslo")));
        EXPECT_THAT(m.toStdString(), Not(HasSubstr(server->password().toStdString())));
    }
    school::TeacherLink link({oldLocation, QStringLiteral("NAUCZYCIEL"), teacherPassword});
    EXPECT_EQ(link.schemaVersion(), school::kSchemaVersion);
    EXPECT_FALSE(link.keysFingerprint().isEmpty()) << "the shipped bank's keys, loaded at the login";
}

// The teacher's screen choosing a class while the class results server is down names that
// database, not the question bank (a local file here, never touched).
TEST_F(ResultsServerTest, AServerThatIsDownIsNamedAsTheClassResultsDatabase)
{
    trasolin::Settings settings = trasolin::Settings::defaults();
    settings.resultsLocation = location;
    QTemporaryDir dir;
    TestRun run(dir.filePath(QStringLiteral("BRAK-PYTAN.FDB")), settings);
    TfrmNauczyciel frm(run.context(), school::TeacherLink(teacher()));
    frm.show();
    server->stop();
    frm.cboKlasa->setCurrentText(QStringLiteral("4a"));
    ui::guard([&] { frm.cboKlasaChange(); });  // the boundary every handler of the screen runs in
    ASSERT_EQ(testPlatform().messages.size(), 1);
    EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("Serwer bazy wyników klasy jest nieosiągalny"));
    EXPECT_THAT(testPlatform().messages[0].toStdString(), Not(HasSubstr("bazy pytań")));
}

// SIGTERM while the pupil chooser, or the teacher's login, opens a connection to a class results
// server that has stopped answering (SIGSTOP): the program's own quit within 3 s, while the
// server is still silent, however long the connect timeout.
TEST_F(ResultsServerTest, SigtermEndsTheProgramWhileAScreenConnectsToASilentServer)
{
    QTemporaryDir config;
    for (const char* mode : {"--uczen", "--nauczyciel"}) {
        SCOPED_TRACE(mode);
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());  // the default logins
        env.insert(QStringLiteral("TRASOLIN_RESULTS_PASSWORD"), pupilPassword);
        env.insert(QStringLiteral("PROBE_TEACHER_PASSWORD"), teacherPassword);
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(TRASOLIN_QUIT_PROBE), {QString::fromLatin1(mode), location});
        ASSERT_TRUE(probe.waitForStarted(10000));
        auto said = [&probe] {
            while (!probe.canReadLine() && probe.waitForReadyRead(30000)) {
            }
            return probe.readLine().trimmed();
        };
        ASSERT_EQ(said(), QByteArray("ready")) << probe.readAllStandardError().toStdString();

        server->freeze();
        probe.write("go\n");
        ASSERT_EQ(said(), QByteArray("opening"));
        QThread::msleep(300);  // the screen is connecting: the silent server holds it for 4 s
        QElapsedTimer ending;
        ending.start();
        ::kill(pid_t(probe.processId()), SIGTERM);
        const bool ended = probe.waitForFinished(20000);
        const qint64 ms = ending.elapsed();
        const bool silent = server->frozen();
        server->thaw();
        if (!ended) {
            probe.kill();
            probe.waitForFinished(10000);
        }
        ASSERT_TRUE(ended) << "still running 20 s after SIGTERM";
        std::printf("%s: ended %lld ms after SIGTERM\n", mode, static_cast<long long>(ms));
        EXPECT_LT(ms, 3000);
        EXPECT_TRUE(silent) << "it ended only when the server answered again";
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAll().toStdString();
    }
}

}  // namespace
