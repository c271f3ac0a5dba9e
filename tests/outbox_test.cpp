// Class results on their way to the class results database, on real embedded files: the list of
// waiting results in the progress store (also in a store from before there was one), the sender
// that forgets only what the database took (or told a practice exam) and stops when it cannot
// reach it, and a finished exam kept before it is sent.
#include "school/Outbox.h"
#include "data/ReadWriteConnection.h"
#include "exam/Exam.h"
#include "progress/History.h"
#include "progress/ProgressStore.h"
#include "school/ResultsDb.h"
#include "support/ClassDb.h"
#include "support/Fixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <algorithm>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The class's exam was open on 16.12.2026 from 8:00 to 12:00.
const QDateTime kExamOpened(QDate(2026, 12, 16), QTime(8, 0));

school::ClassResult result(const QString& pupil, int errors, int minute = 0)
{
    return classdb::result(QStringLiteral("4a"), pupil, errors, QDateTime(QDate(2026, 12, 16), QTime(10, minute, 30)),
                           exam::Card::Moped);
}

QStringList ids(const std::vector<progress::QueuedResult>& waiting)
{
    QStringList out;
    for (const auto& w : waiting)
        out << w.result.id;
    return out;
}

QStringList ids(const std::vector<school::ClassResult>& results)
{
    QStringList out;
    for (const auto& r : results)
        out << r.id;
    return out;
}

// A progress store and a class results database in one temporary folder.
class OutboxTest : public TrasolinTest {
protected:
    void SetUp() override
    {
        TrasolinTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        const db::ConnectionSettings owner{classDb(), QStringLiteral("SYSDBA"), {}};
        school::createResultsDatabase(owner, QStringLiteral("UCZEN"), QStringLiteral("NAUCZYCIEL"));
        school::loadAnswerKeys(owner, classdb::keys());
        classdb::openExamAt(owner, QStringLiteral("4a"), kExamOpened, kExamOpened.addSecs(4 * 3600));
    }
    QString classDb() const { return dir.filePath("WYNIKI.FDB"); }
    std::vector<school::ClassResult> classRecord()
    {
        return school::TeacherLink({classDb(), QStringLiteral("NAUCZYCIEL"), {}}).results(QStringLiteral("4a"));
    }

    QTemporaryDir dir;
    progress::Store store{dir.filePath("dane/postepy.fdb")};
    school::PupilLink link{{dir.filePath("WYNIKI.FDB"), QStringLiteral("UCZEN"), {}}};
    school::PupilLink nowhere{{dir.filePath("brak/WYNIKI.FDB"), QStringLiteral("UCZEN"), {}}};
};

TEST_F(OutboxTest, WaitingResultsComeBackWholeInTheOrderQueued)
{
    school::ClassResult first = result(QStringLiteral("Шевченко Олена"), 3, 50);  // later exam, queued first
    first.pupilId = 17;
    first.answers = QStringLiteral("7:ABC:AB;8::C");
    first.started = first.when.addSecs(-754);
    const school::ClassResult second = result(QStringLiteral("Żółkiewska Zośka"), 0, 10);
    const school::ClassResult third = result(QStringLiteral("Nowak Jan"), 1, 10);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    for (const auto& r : {first, second, third})
        store.queueResult(r);

    auto waiting = store.waitingResults();
    ASSERT_THAT(ids(waiting), ElementsAre(first.id, second.id, third.id));
    const school::ClassResult& back = waiting[0].result;
    EXPECT_EQ(back.pupilId, 17);
    EXPECT_EQ(back.className, first.className);
    EXPECT_EQ(back.pupilName, QStringLiteral("Шевченко Олена"));
    EXPECT_EQ(back.card, exam::Card::Moped);
    EXPECT_EQ(back.when, first.when);
    EXPECT_EQ(back.started, first.started);
    EXPECT_EQ(back.questions, 20);
    EXPECT_EQ(back.errors, 3);
    EXPECT_EQ(back.allowedErrors, 2);
    EXPECT_FALSE(back.passed);
    EXPECT_EQ(back.answers, first.answers);
    EXPECT_EQ(back.version, first.version);
    EXPECT_EQ(back.computer, first.computer);
    EXPECT_EQ(waiting[1].result.pupilId, 0);
    EXPECT_TRUE(waiting[1].result.passed);
    EXPECT_GE(waiting[0].queued, before);
    EXPECT_LE(waiting[2].queued, QDateTime::currentDateTime());

    store.markSent(second.id);
    store.markSent(second.id);  // a second copy of the program sent it too
    store.clear();              // the pupil's own history goes; the class results do not
    EXPECT_THAT(ids(store.waitingResults()), ElementsAre(first.id, third.id));
}

// A store written by a version without the list of class results: its exams stay, the list is
// empty and takes results.
TEST_F(OutboxTest, AStoreFromBeforeTheListGetsIt)
{
    const QString path = dir.filePath("stary/postepy.fdb");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("stary")));
    {
        db::ReadWriteConnection w(path, db::ReadWriteConnection::Mode::CreateDurable);
        for (const char* sql : {
                 "CREATE SEQUENCE postepy_seq",
                 "CREATE TABLE egzaminy (egz_id BIGINT NOT NULL PRIMARY KEY, kiedy TIMESTAMP NOT NULL,"
                 " karta SMALLINT NOT NULL, liczba_pytan SMALLINT NOT NULL, bledy SMALLINT NOT NULL,"
                 " zaliczony SMALLINT NOT NULL, dozwolone_bledy SMALLINT NOT NULL)",
                 "CREATE TABLE odpowiedzi (odp_id BIGINT NOT NULL PRIMARY KEY, egz_id BIGINT, nr SMALLINT,"
                 " karta SMALLINT NOT NULL, pyt_id INTEGER NOT NULL, udzielona VARCHAR(8) CHARACTER SET NONE,"
                 " prawidlowa VARCHAR(8) CHARACTER SET NONE, dobrze SMALLINT NOT NULL, kiedy TIMESTAMP NOT NULL)",
                 "CREATE INDEX odpowiedzi_karta_pyt ON odpowiedzi (karta, pyt_id)",
                 "CREATE INDEX odpowiedzi_egz ON odpowiedzi (egz_id)",
             }) {
            w.execute(QString::fromLatin1(sql));
            w.commit();
        }
        w.execute(
            QStringLiteral("insert into egzaminy values (next value for postepy_seq, '2026-12-01 08:00:00',"
                           " 0, 15, 1, 1, 2)"));
        w.finish(false);
    }

    progress::Store old(path);
    EXPECT_TRUE(old.waitingResults().empty());
    const school::ClassResult r = result(QStringLiteral("Nowak Jan"), 0);
    old.queueResult(r);
    EXPECT_THAT(ids(old.waitingResults()), ElementsAre(r.id));
    EXPECT_EQ(old.exams().size(), 1u);
    progress::Store(path).markSent(r.id);
    EXPECT_TRUE(old.waitingResults().empty());
}

// A list of waiting results made before results carried their start: what waits there keeps
// waiting, is sent as an exam of no length (which the teacher's screen marks), and the list
// takes starts from then on.
TEST_F(OutboxTest, AListFromBeforeResultsHadAStartGetsTheColumn)
{
    const QString path = dir.filePath("starsza/postepy.fdb");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("starsza")));
    const school::ClassResult waiting = result(QStringLiteral("Nowak Jan"), 1, 5);
    {
        db::ReadWriteConnection w(path, db::ReadWriteConnection::Mode::CreateDurable);
        w.execute(QStringLiteral("CREATE SEQUENCE postepy_seq"));
        w.execute(QStringLiteral(
            "CREATE TABLE wyniki_do_wyslania (poz BIGINT NOT NULL PRIMARY KEY,"
            " wynik_id CHAR(32) CHARACTER SET NONE NOT NULL UNIQUE, uczen_id INTEGER,"
            " klasa VARCHAR(40) CHARACTER SET NONE NOT NULL, uczen VARCHAR(200) CHARACTER SET NONE NOT NULL,"
            " karta SMALLINT NOT NULL, kiedy TIMESTAMP NOT NULL, pytania SMALLINT NOT NULL, bledy SMALLINT NOT NULL,"
            " dopuszczalne SMALLINT NOT NULL, zaliczony SMALLINT NOT NULL,"
            " odpowiedzi VARCHAR(1000) CHARACTER SET NONE NOT NULL, wersja VARCHAR(20) CHARACTER SET NONE NOT NULL,"
            " komputer VARCHAR(100) CHARACTER SET NONE NOT NULL, w_kolejce TIMESTAMP NOT NULL)"));
        w.commit();
        w.execute(QStringLiteral("insert into wyniki_do_wyslania values (next value for postepy_seq, ?, null, '4a',"
                                 " 'Nowak Jan', 1, '2026-12-16 10:05:30', 20, 1, 2, 1, ?, '1.0.0', 'pracownia-07',"
                                 " '2026-12-16 10:05:31')"),
                  {db::Value::text(waiting.id), db::Value::text(waiting.answers)});
        w.finish(false);
    }
    progress::Store old(path);
    const auto before = old.waitingResults();
    ASSERT_EQ(before.size(), 1u);
    EXPECT_FALSE(before[0].result.started.isValid());
    const school::ClassResult next = result(QStringLiteral("Nowak Ewa"), 0, 6);
    old.queueResult(next);
    EXPECT_EQ(old.waitingResults()[1].result.started, next.started.addMSecs(-next.started.time().msec()));

    EXPECT_THAT(school::sendWaiting(old, link).sent, ElementsAre(waiting.id, next.id));
    const auto kept = classRecord();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].started, kept[0].when);
}

// Every waiting result goes, once, also one the database took before a crash kept it from being
// forgotten here; a result the database refuses stays and the ones after it go.
TEST_F(OutboxTest, SendingForgetsWhatTheDatabaseTookAndKeepsWhatItRefused)
{
    const school::ClassResult sentBeforeACrash = result(QStringLiteral("Nowak Jan"), 0, 1);
    school::ClassResult impossible = result(QStringLiteral("Kowalski Adam"), 0, 2);
    impossible.answers.replace(QStringLiteral("101:"), QStringLiteral("999:"));  // a question the bank lacks
    const school::ClassResult last = result(QStringLiteral("Żółkiewska Zośka"), 1, 3);
    for (const auto& r : {sentBeforeACrash, impossible, last})
        store.queueResult(r);
    link.record(sentBeforeACrash);

    const school::SendReport report = school::sendWaiting(store, link);
    EXPECT_THAT(report.sent, ElementsAre(sentBeforeACrash.id, last.id));
    EXPECT_EQ(report.waiting, 1);
    EXPECT_EQ(report.refused, 1);
    EXPECT_TRUE(report.reached);
    EXPECT_THAT(report.problem.toStdString(), HasSubstr("NIEZNANE_PYTANIE"));
    EXPECT_EQ(report.verdicts.value(last.id).errors, 1);
    EXPECT_THAT(ids(store.waitingResults()), ElementsAre(impossible.id));
    EXPECT_THAT(ids(classRecord()), ElementsAre(sentBeforeACrash.id, last.id));
}

TEST_F(OutboxTest, SendingStopsWhenTheDatabaseCannotBeReached)
{
    const school::ClassResult a = result(QStringLiteral("Nowak Jan"), 0, 1);
    const school::ClassResult b = result(QStringLiteral("Nowak Ewa"), 0, 2);
    store.queueResult(a);
    store.queueResult(b);

    const school::SendReport report = school::sendWaiting(store, nowhere);
    EXPECT_TRUE(report.sent.isEmpty());
    EXPECT_EQ(report.waiting, 2);
    EXPECT_EQ(report.refused, 0);
    EXPECT_FALSE(report.reached);
    EXPECT_THAT(report.problem.toStdString(), HasSubstr("brak/WYNIKI.FDB"));
    EXPECT_THAT(ids(store.waitingResults()), ElementsAre(a.id, b.id));

    EXPECT_THAT(school::sendWaiting(store, link).sent, ElementsAre(a.id, b.id));
    EXPECT_TRUE(store.waitingResults().empty());
    EXPECT_EQ(classRecord().size(), 2u);
}

// A finished exam is kept before it is sent: whatever becomes of the sending, it is in the class
// record or waiting, or told a practice exam (and forgotten here), and only with neither the
// store nor the database is it lost (and said so).
TEST_F(OutboxTest, AFinishedExamIsRecordedOrWaiting)
{
    // A file where the store's folder should be: nobody can keep anything there.
    QFile blocker(dir.filePath("plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    progress::Store broken(dir.filePath("plik/postepy.fdb"));

    struct Case {
        const char* what;
        progress::Store* store;
        school::PupilLink* link;
        QString className;  // 5c has no exam open
        school::Delivery delivery;
        int waiting;
    };
    const QString a = QStringLiteral("4a"), c5 = QStringLiteral("5c");
    const Case cases[] = {
        {"database reached", &store, &link, a, school::Delivery::Recorded, 0},
        {"no exam open", &store, &link, c5, school::Delivery::Practice, 0},
        {"database not reached", &store, &nowhere, a, school::Delivery::Waiting, 1},
        {"the store cannot keep it, the database takes it", &broken, &link, a, school::Delivery::Recorded, 0},
        {"the store cannot keep it, no exam open", &broken, &link, c5, school::Delivery::Practice, 0},
        {"neither", &broken, &nowhere, a, school::Delivery::NotKept, 0},
    };
    QStringList recorded;
    QStringList lines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        school::ClassResult r = result(QStringLiteral("Nowak Jan"), 3);
        r.className = c.className;
        const school::Submission s = school::submit(*c.store, *c.link, r);
        EXPECT_EQ(s.delivery, c.delivery);
        EXPECT_EQ(s.report.waiting, c.waiting);
        if (c.delivery == school::Delivery::Recorded) {
            recorded << r.id;
            ASSERT_TRUE(s.verdict);
            EXPECT_EQ(s.verdict->errors, 3);
            EXPECT_FALSE(s.verdict->passed);
        }
        EXPECT_EQ(s.report.reached, c.link == &link);
        lines << school::deliveryLine(s.delivery, s.verdict);
    }
    EXPECT_THAT(ids(classRecord()), testing::UnorderedElementsAreArray(recorded));
    EXPECT_EQ(store.waitingResults().size(), 1u) << "a practice exam is not sent again";
    EXPECT_THAT(lines.join(u'\n').toStdString(), HasSubstr("w wynikach klasy: 3 błędy, niezaliczony"));
    lines.removeDuplicates();
    EXPECT_EQ(lines.size(), 4) << "recorded, waiting, practice and lost read alike";

    // The next exam takes the one waiting along.
    const school::ClassResult next = result(QStringLiteral("Nowak Ewa"), 0);
    const school::Submission s = school::submit(store, link, next);
    EXPECT_EQ(s.delivery, school::Delivery::Recorded);
    EXPECT_EQ(s.report.sent.size(), 2);
    EXPECT_TRUE(store.waitingResults().empty());
    EXPECT_EQ(classRecord().size(), size_t(recorded.size()) + 2);
}

// The results screen's scored exam becomes the class record's result: every field, and one the
// class database's procedure takes.
TEST_F(OutboxTest, AScoredExamBecomesAClassResult)
{
    exam::Exam finished(exam::Card::Moped);
    std::vector<exam::DrawnQuestion> drawn;
    for (int pos = 1; pos <= 20; ++pos)  // the keys' questions, answered right
        drawn.push_back(pos <= 15 ? exam::DrawnQuestion{100 + pos, QStringLiteral("A"), QStringLiteral("A")}
                                  : exam::DrawnQuestion{185 + pos, QStringLiteral("AB"), QStringLiteral("AB")});
    drawn[1].given = QString();
    drawn[19].given = QStringLiteral("C");
    const QDateTime before = QDateTime::currentDateTime();
    finished.setQuestions(std::move(drawn));
    finished.finish(1, QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    const progress::ExamRecord exam = progress::recordOf(finished);

    school::ClassResult r = school::classResult({QStringLiteral("4a"), QStringLiteral("Żółkiewska Zośka"), 42}, exam);
    EXPECT_THAT(r.id.toStdString(), testing::MatchesRegex("[0-9a-f]{32}"));
    EXPECT_NE(school::classResult({}, exam).id, r.id);
    EXPECT_EQ(r.className, QStringLiteral("4a"));
    EXPECT_EQ(r.pupilName, QStringLiteral("Żółkiewska Zośka"));
    EXPECT_EQ(r.pupilId, 42);
    EXPECT_EQ(r.card, exam::Card::Moped);
    EXPECT_EQ(r.when, exam.when);
    EXPECT_GE(r.started, before) << "the start is when the questions were set";
    EXPECT_EQ(r.questions, 20);
    EXPECT_EQ(r.errors, 2);
    EXPECT_EQ(r.allowedErrors, 1);
    EXPECT_FALSE(r.passed);
    const QStringList answers = r.answers.split(u';');
    ASSERT_EQ(answers.size(), 20);
    EXPECT_EQ(answers[0], QStringLiteral("101:A:A"));
    EXPECT_EQ(answers[1], QStringLiteral("102::A"));
    EXPECT_EQ(answers[19], QStringLiteral("205:C:AB"));
    EXPECT_EQ(r.version, QStringLiteral(TRASOLIN_VERSION));
    EXPECT_EQ(r.computer, QSysInfo::machineHostName());

    r.started = r.when.addSecs(-600);  // within the class's exam: the questions were set now
    EXPECT_EQ(link.record(r).errors, 2);
    const auto kept = classRecord();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].answers, r.answers);
    EXPECT_EQ(kept[0].when, r.when.addMSecs(-r.when.time().msec()));
}

}  // namespace
