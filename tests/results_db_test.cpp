// The class results database on a real embedded file: what the pupil role may and may not do,
// the database's own scoring (and its refusal of what cannot be a real exam), results taken only
// inside an exam the teacher opened, voids and deletions kept in a log, a database of version 1
// upgraded in place, and texts that Windows-1250 cannot hold.
#include "data/ReadWriteConnection.h"
#include "exam/Rules.h"
#include "school/AnswerKeys.h"
#include "school/ResultsDb.h"
#include "support/ClassDb.h"
#include "support/Fixture.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <map>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class ResultsDbTest : public TrasolinTest {
protected:
    void SetUp() override
    {
        TrasolinTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        school::createResultsDatabase(admin(), QStringLiteral("UCZEN"), QStringLiteral("NAUCZYCIEL"));
        school::loadAnswerKeys(admin(), classdb::keys());
        examId = classdb::openExamAt(admin(), QStringLiteral("4a"), now.addSecs(-3600), now.addSecs(3600));
    }
    db::ConnectionSettings admin() const { return {dir.filePath("WYNIKI.FDB"), QStringLiteral("SYSDBA"), {}, {}}; }
    db::ConnectionSettings as(const char* user) const
    {
        return {dir.filePath("WYNIKI.FDB"), QLatin1String(user), {}, {}};
    }
    school::TeacherLink teacher() const { return school::TeacherLink(as("NAUCZYCIEL")); }
    school::PupilLink pupil() const { return school::PupilLink(as("UCZEN")); }

    school::ClassResult result(int errors, int minutesAgo = 5) const
    {
        return classdb::result(QStringLiteral("4a"), QStringLiteral("Żółkiewska Zośka"), errors,
                               now.addSecs(-60 * minutesAgo));
    }

    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    int examId = 0;
};

// The pupil's computer gets the database's own count and verdict back, whatever it claims; sent
// twice, a result is kept once. It reads names and birth dates of a class, nothing more.
TEST_F(ResultsDbTest, APupilRecordsOnceWithTheDatabasesVerdictAndReadsOnlyNames)
{
    school::TeacherLink t = teacher();
    school::Pupil zoska{QStringLiteral("Zośka"), QStringLiteral("Żółkiewska"), QDate(2015, 5, 3),
                        QStringLiteral("Łódź, ul. Długa 1"), true};
    school::Pupil olena{QStringLiteral("Олена"), QStringLiteral("Шевченко"), QDate(2015, 1, 2), QStringLiteral("Łódź"),
                        true};
    t.replaceClassList(QStringLiteral("4a"), {zoska, olena});
    EXPECT_EQ(t.schemaVersion(), school::kSchemaVersion);

    school::PupilLink p = pupil();
    EXPECT_THAT(p.classes(), ElementsAre(QStringLiteral("4a")));
    const auto names = p.pupils(QStringLiteral("4a"));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].pupil.listName(), QStringLiteral("Żółkiewska Zośka"));
    EXPECT_EQ(names[1].pupil.listName(), QStringLiteral("Шевченко Олена"));
    EXPECT_EQ(names[0].pupil.birthDate, QDate(2015, 5, 3)) << "namesakes are told apart by it";
    EXPECT_TRUE(names[0].pupil.address.isEmpty()) << "a pupil's computer sees names and birth dates only";

    school::ClassResult r = result(3);
    r.pupilId = names[0].id;
    r.pupilName = QStringLiteral("ktoś inny");  // the list's name wins for a listed pupil
    r.errors = 0;                               // what a forged result would claim
    r.passed = true;
    const school::ServerVerdict first = p.record(r);
    EXPECT_EQ(first.errors, 3);
    EXPECT_FALSE(first.passed);
    EXPECT_EQ(first.allowedErrors, 2);
    EXPECT_EQ(first.attempt, 1);
    const school::ServerVerdict again = p.record(r);  // sent again after a lost answer
    EXPECT_EQ(again.errors, 3);
    const school::ClassResult later = result(1, 2);
    EXPECT_EQ(p.record(later).attempt, 2) << "one result per pupil and open exam counts";

    const auto results = t.results(QStringLiteral("4a"));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].pupilName, QStringLiteral("Żółkiewska Zośka"));
    EXPECT_EQ(results[0].pupilId, names[0].id);
    EXPECT_EQ(results[0].when, r.when.addMSecs(-r.when.time().msec()));
    EXPECT_EQ(results[0].started, r.started.addMSecs(-r.started.time().msec()));
    EXPECT_EQ(results[0].errors, 3);
    EXPECT_EQ(results[0].examId, examId);
    EXPECT_EQ(results[0].answers, r.answers) << "the database's correct letters are the keys'";
    EXPECT_EQ(results[1].computer, QStringLiteral("pracownia-07"));
    EXPECT_EQ(results[1].pupilId, 0);

    const auto whole = t.pupils(QStringLiteral("4a"));
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[0].pupil.address, QStringLiteral("Łódź, ul. Długa 1"));
    EXPECT_TRUE(whole[0].pupil.girl);
}

// What cannot be a real exam is refused with the database's own reason, and nothing is kept.
TEST_F(ResultsDbTest, TheDatabaseRefusesWhatCannotBeARealExam)
{
    struct Case {
        const char* what;
        std::function<void(school::ClassResult&)> change;
        const char* exception;
    };
    auto answer = [](school::ClassResult& r, int n, const QString& text) {
        QStringList a = r.answers.split(u';');
        a[n] = text;
        r.answers = a.join(u';');
    };
    const Case cases[] = {
        {"no answers at all", [](school::ClassResult& r) { r.answers.clear(); }, "ZLA_LICZBA_PYTAN"},
        {"one question short", [](school::ClassResult& r) { r.answers = r.answers.section(u';', 0, 13); },
         "ZLA_LICZBA_PYTAN"},
        {"a question the bank lacks", [&](school::ClassResult& r) { answer(r, 3, QStringLiteral("999:A:A")); },
         "NIEZNANE_PYTANIE"},
        {"a moped card question", [&](school::ClassResult& r) { answer(r, 3, QStringLiteral("201:A:A")); },
         "PYTANIE_INNEJ_KARTY"},
        {"a question twice", [&](school::ClassResult& r) { answer(r, 3, QStringLiteral("101:A:A")); },
         "POWTORZONE_PYTANIE"},
        {"two letters on the bicycle card", [&](school::ClassResult& r) { answer(r, 3, QStringLiteral("104:AB:A")); },
         "ZLE_LITERY"},
        {"a letter that is no answer", [&](school::ClassResult& r) { answer(r, 3, QStringLiteral("104:D:A")); },
         "ZLE_LITERY"},
        {"not a position:question:letters list", [](school::ClassResult& r) { r.answers.replace(u':', u','); },
         "ZLY_WYNIK"},
        {"an end before the start", [](school::ClassResult& r) { r.started = r.when.addSecs(1); }, "ZLY_CZAS"},
        {"an end in the future", [](school::ClassResult& r) { r.when = QDateTime::currentDateTime().addSecs(600); },
         "ZLY_CZAS"},
        {"longer than the exam's time",
         [](school::ClassResult& r) { r.started = r.when.addSecs(-exam::kExamSeconds - 200); }, "ZLY_CZAS"},
        {"an id that is not one", [](school::ClassResult& r) { r.id = QStringLiteral("eeee"); }, "ZLY_WYNIK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        school::ClassResult r = result(0);
        c.change(r);
        try {
            pupil().record(r);
            ADD_FAILURE() << "recorded";
        } catch (const school::OutsideOpenExam& e) {
            ADD_FAILURE() << "taken for a practice exam: " << e.what();
        } catch (const db::Error& e) {
            EXPECT_THAT(e.text().toStdString(), HasSubstr(c.exception));
        }
    }
    // The moped card's rule: letters of any answers in A, B, C order.
    school::ClassResult moped =
        classdb::result(QStringLiteral("4a"), QStringLiteral("Nowak Jan"), 0, now.addSecs(-60), exam::Card::Moped);
    answer(moped, 16, QStringLiteral("202:BA:AB"));
    EXPECT_THROW(pupil().record(moped), db::Error);
    EXPECT_TRUE(teacher().results(QStringLiteral("4a")).empty());
}

// A class's results are taken only inside its open exam, for its card, at the result's own times
// (a result that waited offline carries them); outside one the answer is a practice exam.
TEST_F(ResultsDbTest, OnlyResultsInsideAnOpenExamAreRecorded)
{
    const int bicycleOnly =
        classdb::openExamAt(admin(), QStringLiteral("5b"), now.addSecs(-7200), now.addSecs(-3600), exam::Card::Bicycle);
    ASSERT_GT(bicycleOnly, 0);
    struct Case {
        const char* what;
        QString className;
        exam::Card card;
        QDateTime when;
        bool recorded;
    };
    const Case cases[] = {
        {"no exam for the class", QStringLiteral("4c"), exam::Card::Bicycle, now.addSecs(-60), false},
        {"the class typed in capitals", QStringLiteral("4A"), exam::Card::Bicycle, now.addSecs(-60), true},
        {"waited offline, its exam over since", QStringLiteral("5b"), exam::Card::Bicycle, now.addSecs(-4000), true},
        {"after that exam ended", QStringLiteral("5b"), exam::Card::Bicycle, now.addSecs(-60), false},
        {"that exam is not for the moped card", QStringLiteral("5b"), exam::Card::Moped, now.addSecs(-4000), false},
        {"started before the exam opened", QStringLiteral("4a"), exam::Card::Bicycle, now.addSecs(-3600 + 60), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const school::ClassResult r = classdb::result(c.className, QStringLiteral("Nowak Jan"), 1, c.when, c.card);
        bool recorded = false;
        try {
            pupil().record(r);
            recorded = true;
        } catch (const school::OutsideOpenExam& e) {
            EXPECT_THAT(e.text().toStdString(), HasSubstr("egzamin próbny"));
        }
        EXPECT_EQ(recorded, c.recorded);
    }
    EXPECT_EQ(teacher().results(QStringLiteral("4a")).size(), 1u);
    EXPECT_EQ(teacher().results(QStringLiteral("5b")).size(), 1u);
    EXPECT_TRUE(teacher().results(QStringLiteral("4c")).empty());
}

// The teacher opens an exam from now, one at a time per class, and closes it early; the pupil's
// computer asks whether its class has one open for the card; the pass rule is the database's.
TEST_F(ResultsDbTest, TheTeacherOpensAndClosesExamsAndSetsThePassRule)
{
    school::TeacherLink t = teacher();
    EXPECT_FALSE(t.currentExam(QStringLiteral("6c")));
    const int id = t.openExam(QStringLiteral("6c"), exam::Card::Moped, 45);
    const auto open = t.currentExam(QStringLiteral("6c"));
    ASSERT_TRUE(open);
    EXPECT_EQ(open->id, id);
    EXPECT_EQ(open->card, exam::Card::Moped);
    EXPECT_EQ(open->openedBy, QStringLiteral("NAUCZYCIEL"));
    EXPECT_NEAR(open->from.secsTo(open->until), 45 * 60, 1);
    EXPECT_TRUE(pupil().openUntil(QStringLiteral("6c"), exam::Card::Moped));
    EXPECT_FALSE(pupil().openUntil(QStringLiteral("6c"), exam::Card::Bicycle));
    try {
        t.openExam(QStringLiteral("6c"), std::nullopt, 45);
        ADD_FAILURE() << "a second exam opened";
    } catch (const db::Error& e) {
        EXPECT_THAT(e.text().toStdString(), HasSubstr("EGZAMIN_JUZ_OTWARTY"));
    }

    t.setAllowedErrors(0);
    EXPECT_EQ(t.allowedErrors(), 0);
    school::ClassResult sat = classdb::result(QStringLiteral("6c"), QStringLiteral("Nowak Jan"), 1,
                                              QDateTime::currentDateTime().addSecs(30), exam::Card::Moped);
    sat.started = QDateTime::currentDateTime();
    const school::ServerVerdict v = pupil().record(sat);
    EXPECT_FALSE(v.passed);
    EXPECT_EQ(v.allowedErrors, 0);

    t.closeExam(id);
    EXPECT_FALSE(t.currentExam(QStringLiteral("6c")));
    EXPECT_FALSE(pupil().openUntil(QStringLiteral("6c"), exam::Card::Moped));
    ASSERT_EQ(t.exams(QStringLiteral("6c")).size(), 1u);
    EXPECT_TRUE(t.exams(QStringLiteral("6c"))[0].closed.isValid());

    // Closed early, an hour ago in an exam of two: what finished before the close counts, what
    // finished after it is practice, though the exam's planned end is still ahead.
    {
        db::ReadWriteConnection w(admin(), db::ReadWriteConnection::Mode::Open);
        w.execute(QStringLiteral("UPDATE OTWARTE_EGZAMINY SET OTWARTY_OD = DATEADD(-90 MINUTE TO OTWARTY_OD),"
                                 " ZAMKNIETY = DATEADD(-60 MINUTE TO ZAMKNIETY) WHERE EGZAMIN_KLASY_ID = ?"),
                  {db::Value::integer(id)});
        w.finish(false);
    }
    EXPECT_NO_THROW(pupil().record(classdb::result(QStringLiteral("6c"), QStringLiteral("Nowak Ewa"), 0,
                                                   now.addSecs(-65 * 60), exam::Card::Moped)));
    EXPECT_THROW(pupil().record(classdb::result(QStringLiteral("6c"), QStringLiteral("Nowak Ola"), 0,
                                                now.addSecs(-20 * 60), exam::Card::Moped)),
                 school::OutsideOpenExam);
    EXPECT_EQ(t.results(QStringLiteral("6c")).size(), 2u);

    // Begun after the teacher closed the exam and sent as it ended, by a computer whose clock is
    // four minutes slow: its own times lie in the exam's, the database's clock says otherwise.
    const int closedNow = t.openExam(QStringLiteral("6d"), std::nullopt, 45);
    {
        db::ReadWriteConnection w(admin(), db::ReadWriteConnection::Mode::Open);
        w.execute(QStringLiteral("UPDATE OTWARTE_EGZAMINY SET OTWARTY_OD = DATEADD(-40 MINUTE TO OTWARTY_OD),"
                                 " ZAMKNIETY = DATEADD(-2 MINUTE TO CURRENT_TIMESTAMP) WHERE EGZAMIN_KLASY_ID = ?"),
                  {db::Value::integer(closedNow)});
        w.finish(false);
    }
    school::ClassResult slowClock = classdb::result(QStringLiteral("6d"), QStringLiteral("Nowak Ola"), 0,
                                                    QDateTime::currentDateTime().addSecs(-240));
    slowClock.started = slowClock.when.addSecs(-60);
    EXPECT_THROW(pupil().record(slowClock), school::OutsideOpenExam);
    // Clicked through in seconds, begun after a close half a minute ago: it ends within the
    // sending's delay of the close, and is still practice.
    {
        db::ReadWriteConnection w(admin(), db::ReadWriteConnection::Mode::Open);
        w.execute(QStringLiteral("UPDATE OTWARTE_EGZAMINY SET ZAMKNIETY = DATEADD(-30 SECOND TO CURRENT_TIMESTAMP)"
                                 " WHERE EGZAMIN_KLASY_ID = ?"),
                  {db::Value::integer(closedNow)});
        w.finish(false);
    }
    school::ClassResult quick =
        classdb::result(QStringLiteral("6d"), QStringLiteral("Nowak Iga"), 0, QDateTime::currentDateTime());
    quick.started = quick.when.addSecs(-20);
    EXPECT_THROW(pupil().record(quick), school::OutsideOpenExam);
}

// A void keeps the result, with who and when; a class goes only when it has the number of
// results the teacher was told of; every void and deletion is in the log, which the teacher may
// read and not change.
TEST_F(ResultsDbTest, VoidsAndDeletionsAreKeptInALogNobodyButTheAdministratorChanges)
{
    school::TeacherLink t = teacher();
    const school::ClassResult r = result(0);
    pupil().record(r);
    pupil().record(result(1, 3));
    EXPECT_THROW(t.voidResult(r.id, QStringLiteral("  ")), db::Error);
    t.voidResult(r.id, QStringLiteral("pisał za kolegę"));
    EXPECT_THROW(t.voidResult(r.id, QStringLiteral("jeszcze raz")), db::Error);
    const auto results = t.results(QStringLiteral("4a"));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].voidReason, QStringLiteral("pisał za kolegę"));
    EXPECT_EQ(results[0].voidedBy, QStringLiteral("NAUCZYCIEL"));
    EXPECT_TRUE(results[0].voidedAt.isValid());
    EXPECT_FALSE(results[1].voided());
    // The first attempt voided, the second is the one that counts.
    EXPECT_EQ(pupil().record(results[1]).attempt, 1);

    t.replaceClassList(QStringLiteral("próbna"), {{QStringLiteral("Jan"), QStringLiteral("Test"), {}, {}, false}});
    t.deleteClass(QStringLiteral("próbna"), 0);
    try {
        t.deleteClass(QStringLiteral("4a"), 1);  // told of one, it has two
        ADD_FAILURE() << "deleted";
    } catch (const db::Error& e) {
        EXPECT_THAT(e.text().toStdString(), HasSubstr("ma teraz wyników 2"));
    }
    t.deleteClass(QStringLiteral("4a"), 2);
    EXPECT_TRUE(t.results(QStringLiteral("4a")).empty());
    EXPECT_FALSE(t.currentExam(QStringLiteral("4a"))) << "its open exam closed with it";
    EXPECT_FALSE(t.classes().contains(QStringLiteral("próbna")));

    const auto log = t.changes();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].what, QStringLiteral("UNIEWAZNIENIE"));
    EXPECT_EQ(log[0].resultId, r.id);
    EXPECT_EQ(log[1].what, QStringLiteral("USUNIECIE_KLASY"));
    EXPECT_EQ(log[1].className, QStringLiteral("próbna"));
    EXPECT_EQ(log[1].pupils, 1);
    EXPECT_EQ(log[2].results, 2);
    for (const auto& entry : log) {
        EXPECT_EQ(entry.who, QStringLiteral("NAUCZYCIEL"));
        EXPECT_TRUE(entry.when.isValid());
    }

    // The teacher's role, with its rights to change the schema, cannot touch the log.
    db::ConnectionSettings teacherRole = as("NAUCZYCIEL");
    teacherRole.role = QLatin1String(school::kTeacherRole);
    for (const char* sql :
         {"DELETE FROM DZIENNIK_ZMIAN", "UPDATE DZIENNIK_ZMIAN SET KTO = 'X'",
          "INSERT INTO DZIENNIK_ZMIAN (KIEDY, KTO, CO) VALUES (CURRENT_TIMESTAMP, 'X', 'Y')", "DELETE FROM EGZAMINY",
          "ALTER TABLE DZIENNIK_ZMIAN DROP POWOD",
          "ALTER PROCEDURE USUN_KLASE (KLASA VARCHAR(40), WYNIKOW INTEGER) AS BEGIN END",
          "CREATE TRIGGER T1 FOR DZIENNIK_ZMIAN BEFORE INSERT AS BEGIN END", "DROP TRIGGER DZIENNIK_NIENARUSZALNY"}) {
        SCOPED_TRACE(sql);
        db::ReadWriteConnection w(teacherRole, db::ReadWriteConnection::Mode::Open);
        EXPECT_THROW(
            {
                w.execute(QString::fromLatin1(sql));
                w.commit();
            },
            db::Error);
    }
    EXPECT_EQ(t.changes().size(), 3u);
}

// The pupil role writes through the procedure only: no table can be read, changed or emptied
// by it, the answer keys included, and a login without the role cannot even record.
TEST_F(ResultsDbTest, ThePupilRoleCanNeitherReadNorChangeAnything)
{
    pupil().record(result(0));
    db::ConnectionSettings pupilRole = as("UCZEN");
    pupilRole.role = QLatin1String(school::kPupilRole);
    const char* const refused[] = {
        "SELECT COUNT(*) FROM EGZAMINY",
        "SELECT COUNT(*) FROM UCZNIOWIE",
        "SELECT COUNT(*) FROM KLUCZE",
        "SELECT COUNT(*) FROM ZASADY",
        "SELECT COUNT(*) FROM OTWARTE_EGZAMINY",
        "SELECT COUNT(*) FROM DZIENNIK_ZMIAN",
        "UPDATE EGZAMINY SET BLEDY = 0",
        "UPDATE KLUCZE SET OK_A = 1, OK_B = 1, OK_C = 1",
        "UPDATE ZASADY SET DOPUSZCZALNE = 15",
        "DELETE FROM EGZAMINY",
        "INSERT INTO OTWARTE_EGZAMINY (KLASA, OTWARTY_OD, OTWARTY_DO, OTWORZYL) VALUES ('4a', CURRENT_TIMESTAMP, "
        "CURRENT_TIMESTAMP, 'X')",
        "INSERT INTO UCZNIOWIE (KLASA, IMIE, NAZWISKO, DZIEWCZYNKA) VALUES ('4a', 'X', 'Y', 0)",
        "EXECUTE PROCEDURE OTWORZ_EGZAMIN ('4b', NULL, 45)",
        "EXECUTE PROCEDURE UNIEWAZNIJ_WYNIK ('x', 'y')",
        "EXECUTE PROCEDURE USUN_KLASE ('4a', 1)",
    };
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        db::ReadWriteConnection w(pupilRole, db::ReadWriteConnection::Mode::Open);
        try {
            if (QByteArray(sql).startsWith("SELECT"))
                w.selectInteger(QString::fromLatin1(sql));
            else
                w.execute(QString::fromLatin1(sql));
            ADD_FAILURE() << "allowed";
        } catch (const db::Error& e) {
            EXPECT_THAT(e.what(), HasSubstr("no permission"));
        }
    }
    EXPECT_THROW(school::PupilLink(as("INNY")).record(result(0)), db::Error);
    EXPECT_EQ(teacher().results(QStringLiteral("4a")).size(), 1u);
}

// The database and the program score alike: every question of the shipped bank, on each card it
// can be asked on, gets the correct letters of rules::correctLetters, and the errors the
// program counts.
TEST_F(ResultsDbTest, TheDatabaseScoresTheShippedBankAsTheProgramDoes)
{
    std::vector<school::AnswerKey> keys;
    {
        db::Database bank({shippedBank(), QStringLiteral("sysdba"), {}});
        keys = school::readAnswerKeys(bank);
    }
    ASSERT_GT(keys.size(), 100u);
    // The shipped bank's bicycle questions have one right answer each; every other set of flags
    // a bank may hold is added, so the cards' rules differ somewhere.
    for (int flags = 1; flags < 8; ++flags)
        keys.push_back({9000 + flags, 'R', flags & 1, (flags >> 1) & 1, (flags >> 2) & 1});
    school::loadAnswerKeys(admin(), keys);
    std::vector<school::AnswerKey> r, m;
    for (const auto& k : keys)
        (k.card == 'R' ? r : m).push_back(k);
    ASSERT_GE(r.size(), 15u);
    ASSERT_GE(m.size(), 5u);
    classdb::openExamAt(admin(), QStringLiteral("bank"), now.addSecs(-86400), now.addSecs(3600));

    std::map<int, std::map<exam::Card, QString>> expected;  // what the program holds right
    int exams = 0;
    for (const exam::Card card : {exam::Card::Bicycle, exam::Card::Moped}) {
        // Exams that between them hold every question of the card: 15 (+5 moped ones) at a time,
        // the last ones filled up from the start.
        const size_t rounds =
            card == exam::Card::Bicycle ? (r.size() + 14) / 15 : std::max((r.size() + 14) / 15, (m.size() + 4) / 5);
        for (size_t round = 0; round < rounds; ++round) {
            std::vector<school::AnswerKey> drawn;
            for (size_t i = 0; i < 15; ++i)
                drawn.push_back(r[(round * 15 + i) % r.size()]);
            if (card == exam::Card::Moped)
                for (size_t i = 0; i < 5; ++i)
                    drawn.push_back(m[(round * 5 + i) % m.size()]);
            school::ClassResult res = classdb::result(QStringLiteral("bank"), QStringLiteral("Bank %1").arg(exams), 0,
                                                      now.addSecs(-60), card);
            QStringList answers;
            int wrong = 0;
            for (size_t i = 0; i < drawn.size(); ++i) {
                const auto& k = drawn[i];
                const QString correct = rules::correctLetters(card, k.okA, k.okB, k.okC);
                // Every other question answered with the letters A, B, C in turn, right or not.
                const QString given = i % 2 ? correct : rules::letter(int(i / 2) % 3);
                wrong += rules::answeredRight(given, correct) ? 0 : 1;
                expected[k.pytId][card] = correct;
                answers << QStringLiteral("%1:%2:%3").arg(k.pytId).arg(given, correct);
            }
            res.answers = answers.join(u';');
            const school::ServerVerdict v = pupil().record(res);
            EXPECT_EQ(v.errors, wrong) << "exam " << exams;
            ++exams;
        }
    }
    std::map<int, std::map<exam::Card, QString>> stored;
    for (const school::ClassResult& res : teacher().results(QStringLiteral("bank")))
        for (const QString& a : res.answers.split(u';'))
            stored[a.section(u':', 0, 0).toInt()][res.card] = a.section(u':', 2, 2);
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(stored.size(), keys.size()) << "every question was asked";
}

// A database made by version 1 (its statements kept as they were) is upgraded in place: its
// results and lists stay, the new procedure scores, and the teacher's own login can then run a
// later step. A step that fails leaves the database as it was.
TEST_F(ResultsDbTest, AVersionOneDatabaseIsUpgradedInPlace)
{
    QTemporaryDir old;
    const db::ConnectionSettings owner{old.filePath("WYNIKI.FDB"), QStringLiteral("SYSDBA"), {}, {}};
    school::createResultsDatabase(owner, QStringLiteral("UCZEN"), QStringLiteral("NAUCZYCIEL"), {}, 1);
    db::ConnectionSettings teacherLogin{owner.location, QStringLiteral("NAUCZYCIEL"), {}, {}};
    school::TeacherLink t(teacherLogin);
    ASSERT_EQ(t.schemaVersion(), 1);
    t.replaceClassList(QStringLiteral("4a"), {{QStringLiteral("Jan"), QStringLiteral("Nowak"), {}, {}, false}});
    {
        // What version 1's program sent: its own count and verdict.
        db::ConnectionSettings pupilRole{
            owner.location, QStringLiteral("UCZEN"), {}, QLatin1String(school::kPupilRole)};
        db::ReadWriteConnection w(pupilRole, db::ReadWriteConnection::Mode::Open);
        w.execute(QStringLiteral("EXECUTE PROCEDURE ZAPISZ_EGZAMIN ('%1', NULL, '4a', 'Nowak Jan', 0,"
                                 " '2026-12-01 10:00:00', 15, 1, 1, 2, '101:A:A', '1.0.0', 'pracownia-01')")
                      .arg(school::newResultId()));
        w.finish(false);
    }
    {
        // A step that cannot finish: the table it makes is there already.
        db::ReadWriteConnection w(owner, db::ReadWriteConnection::Mode::Open);
        w.execute(QStringLiteral("CREATE TABLE KLUCZE (X INTEGER)"));
        w.finish(false);
    }
    EXPECT_THROW(school::upgradeResultsDatabase(owner), db::Error);
    EXPECT_EQ(t.schemaVersion(), 1);
    {
        db::ReadWriteConnection w(owner, db::ReadWriteConnection::Mode::Open);
        w.execute(QStringLiteral("DROP TABLE KLUCZE"));
        w.finish(false);
    }
    db::ConnectionSettings teacherRole = teacherLogin;
    teacherRole.role = QLatin1String(school::kTeacherRole);
    try {
        school::upgradeResultsDatabase(teacherRole);
        ADD_FAILURE() << "version 1's teacher changed the schema";
    } catch (const db::Error& e) {
        EXPECT_TRUE(school::refusedForRights(e)) << e.what();
    }

    EXPECT_EQ(school::upgradeResultsDatabase(owner, {4}), 1);
    EXPECT_EQ(t.schemaVersion(), 2);
    EXPECT_EQ(t.allowedErrors(), 4) << "the upgrading computer's pass rule";
    const auto kept = t.results(QStringLiteral("4a"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].errors, 1);
    EXPECT_EQ(kept[0].examId, 0);
    EXPECT_EQ(t.pupils(QStringLiteral("4a")).size(), 1u);

    school::loadAnswerKeys(teacherRole, classdb::keys());
    classdb::openExamAt(owner, QStringLiteral("4a"), now.addSecs(-600), now.addSecs(600));
    const school::ServerVerdict v =
        school::PupilLink({owner.location, QStringLiteral("UCZEN"), {}, {}})
            .record(classdb::result(QStringLiteral("4a"), QStringLiteral("Nowak Jan"), 2, now));
    EXPECT_EQ(v.errors, 2);
    EXPECT_TRUE(v.passed);
    EXPECT_EQ(t.results(QStringLiteral("4a")).size(), 2u);

    // A later step as it might come: new objects and a changed table, on the teacher's login.
    {
        db::ReadWriteConnection w(teacherRole, db::ReadWriteConnection::Mode::Open);
        for (const char* sql : {
                 "CREATE TABLE EGZAMINY_PRAKTYCZNE (EGZAMIN_ID CHAR(32) NOT NULL PRIMARY KEY, ZALICZONY SMALLINT)",
                 "ALTER TABLE EGZAMINY ADD PRAKTYKA SMALLINT",
                 "CREATE INDEX EGZAMINY_PRAKTYKA ON EGZAMINY (PRAKTYKA)",
                 "CREATE EXCEPTION ZLA_PRAKTYKA 'x'",
                 "CREATE SEQUENCE PRAKTYKA_SEQ",
                 "CREATE PROCEDURE ZAPISZ_PRAKTYKE (ID CHAR(32), Z SMALLINT) AS BEGIN INSERT INTO EGZAMINY_PRAKTYCZNE "
                 "VALUES (:ID, :Z); END",
                 "GRANT INSERT ON EGZAMINY_PRAKTYCZNE TO PROCEDURE ZAPISZ_PRAKTYKE",
                 "GRANT EXECUTE ON PROCEDURE ZAPISZ_PRAKTYKE TO ROLE TRASOLIN_NAUCZYCIEL",
                 "UPDATE WERSJA_SCHEMATU SET WERSJA = 3",
             })
            EXPECT_NO_THROW(w.executeBytes(QByteArray(sql))) << sql;
        w.finish(false);
    }
    EXPECT_EQ(t.schemaVersion(), 3);
}

TEST(ResultsDb, RefusesUserNamesThatAreNotIdentifiers)
{
    QTemporaryDir dir;
    const db::ConnectionSettings admin{dir.filePath("W.FDB"), QStringLiteral("SYSDBA"), {}, {}};
    EXPECT_THROW(school::createResultsDatabase(admin, QStringLiteral("UCZEN; DROP TABLE X"), QStringLiteral("N")),
                 db::Error);
    EXPECT_FALSE(QFile::exists(dir.filePath("W.FDB")));
    EXPECT_TRUE(school::validUserName(QStringLiteral("nauczyciel_2")));
    EXPECT_FALSE(school::validUserName(QStringLiteral("2uczen")));
}

}  // namespace
