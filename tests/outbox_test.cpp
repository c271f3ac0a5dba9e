// Class results on their way to the class results database, on real embedded files: the list of
// waiting results in the progress store (also in a store from before there was one), the sender
// that forgets only what the database took and stops when it cannot reach it, and a finished
// exam kept before it is sent.
#include "school/Outbox.h"
#include "data/ReadWriteConnection.h"
#include "exam/Exam.h"
#include "progress/History.h"
#include "progress/ProgressStore.h"
#include "school/ResultsDb.h"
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

school::ClassResult result(const QString& pupil, int errors, int minute = 0)
{
    school::ClassResult r;
    r.id = school::newResultId();
    r.className = QStringLiteral("4a");
    r.pupilName = pupil;
    r.card = exam::Card::Moped;
    r.when = QDateTime(QDate(2026, 12, 16), QTime(10, minute, 30));
    r.questions = 20;
    r.errors = errors;
    r.allowedErrors = 2;
    r.passed = errors <= 2;
    r.answers = QStringLiteral("101:B:B;102::AC");
    r.version = QStringLiteral("1.0.0");
    r.computer = QStringLiteral("pracownia-07");
    return r;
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
        school::createResultsDatabase({classDb(), QStringLiteral("SYSDBA"), {}}, QStringLiteral("UCZEN"),
                                      QStringLiteral("NAUCZYCIEL"));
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

// Every waiting result goes, once, also one the database took before a crash kept it from being
// forgotten here; a result the database refuses stays and the ones after it go.
TEST_F(OutboxTest, SendingForgetsWhatTheDatabaseTookAndKeepsWhatItRefused)
{
    const school::ClassResult sentBeforeACrash = result(QStringLiteral("Nowak Jan"), 0, 1);
    const school::ClassResult impossible = result(QStringLiteral("Kowalski Adam"), 21, 2);  // 21 of 20 wrong
    const school::ClassResult last = result(QStringLiteral("Żółkiewska Zośka"), 1, 3);
    for (const auto& r : {sentBeforeACrash, impossible, last})
        store.queueResult(r);
    link.record(sentBeforeACrash);

    const school::SendReport report = school::sendWaiting(store, link);
    EXPECT_THAT(report.sent, ElementsAre(sentBeforeACrash.id, last.id));
    EXPECT_EQ(report.waiting, 1);
    EXPECT_EQ(report.refused, 1);
    EXPECT_TRUE(report.reached);
    EXPECT_THAT(report.problem.toStdString(), HasSubstr("ZLY_WYNIK"));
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
// record or waiting, and only with neither the store nor the database is it lost (and said so).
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
        school::Delivery delivery;
        int waiting;
    };
    const Case cases[] = {
        {"database reached", &store, &link, school::Delivery::Recorded, 0},
        {"database not reached", &store, &nowhere, school::Delivery::Waiting, 1},
        {"the store cannot keep it, the database takes it", &broken, &link, school::Delivery::Recorded, 0},
        {"neither", &broken, &nowhere, school::Delivery::NotKept, 0},
    };
    QStringList recorded;
    QStringList lines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const school::ClassResult r = result(QStringLiteral("Nowak Jan"), 0);
        const school::Submission s = school::submit(*c.store, *c.link, r);
        EXPECT_EQ(s.delivery, c.delivery);
        EXPECT_EQ(s.report.waiting, c.waiting);
        if (c.delivery == school::Delivery::Recorded)
            recorded << r.id;
        EXPECT_EQ(s.report.reached, c.link == &link);
        lines << school::deliveryLine(s.delivery);
    }
    EXPECT_THAT(ids(classRecord()), testing::UnorderedElementsAreArray(recorded));
    EXPECT_EQ(store.waitingResults().size(), 1u);
    lines.removeDuplicates();
    EXPECT_EQ(lines.size(), 3) << "recorded, waiting and lost read alike";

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
    for (int pos = 1; pos <= 20; ++pos)
        drawn.push_back({500 + pos, QStringLiteral("AB"), QStringLiteral("AB")});
    drawn[1].given = QString();
    drawn[19].given = QStringLiteral("C");
    finished.setQuestions(std::move(drawn));
    finished.finish(1);
    const progress::ExamRecord exam = progress::recordOf(finished);

    const school::ClassResult r =
        school::classResult({QStringLiteral("4a"), QStringLiteral("Żółkiewska Zośka"), 42}, exam);
    EXPECT_THAT(r.id.toStdString(), testing::MatchesRegex("[0-9a-f]{32}"));
    EXPECT_NE(school::classResult({}, exam).id, r.id);
    EXPECT_EQ(r.className, QStringLiteral("4a"));
    EXPECT_EQ(r.pupilName, QStringLiteral("Żółkiewska Zośka"));
    EXPECT_EQ(r.pupilId, 42);
    EXPECT_EQ(r.card, exam::Card::Moped);
    EXPECT_EQ(r.when, exam.when);
    EXPECT_EQ(r.questions, 20);
    EXPECT_EQ(r.errors, 2);
    EXPECT_EQ(r.allowedErrors, 1);
    EXPECT_FALSE(r.passed);
    const QStringList answers = r.answers.split(u';');
    ASSERT_EQ(answers.size(), 20);
    EXPECT_EQ(answers[0], QStringLiteral("501:AB:AB"));
    EXPECT_EQ(answers[1], QStringLiteral("502::AB"));
    EXPECT_EQ(answers[19], QStringLiteral("520:C:AB"));
    EXPECT_EQ(r.version, QStringLiteral(TRASOLIN_VERSION));
    EXPECT_EQ(r.computer, QSysInfo::machineHostName());

    link.record(r);
    const auto kept = classRecord();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].answers, r.answers);
    EXPECT_EQ(kept[0].when, r.when.addMSecs(-r.when.time().msec()));
}

}  // namespace
