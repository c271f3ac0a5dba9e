// The class results database on a real embedded file: what the pupil role may and may not do,
// a result kept once however often it is sent, the teacher's class lists and results, and texts
// that Windows-1250 cannot hold.
#include "data/ReadWriteConnection.h"
#include "school/ResultsDb.h"
#include "support/Fixture.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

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
    }
    db::ConnectionSettings admin() const { return {dir.filePath("WYNIKI.FDB"), QStringLiteral("SYSDBA"), {}, {}}; }
    db::ConnectionSettings as(const char* user) const
    {
        return {dir.filePath("WYNIKI.FDB"), QLatin1String(user), {}, {}};
    }

    static school::ClassResult result(const QString& id, int errors)
    {
        school::ClassResult r;
        r.id = id;
        r.className = QStringLiteral("4a");
        r.pupilName = QStringLiteral("Żółkiewska Zośka");
        r.card = exam::Card::Bicycle;
        r.when = QDateTime(QDate(2026, 12, 16), QTime(10, 15, 30));
        r.questions = 15;
        r.errors = errors;
        r.allowedErrors = 2;
        r.passed = errors <= 2;
        r.answers = QStringLiteral("101:B:B;102::AC");
        r.version = QStringLiteral("1.0.0");
        r.computer = QStringLiteral("pracownia-07");
        return r;
    }

    QTemporaryDir dir;
};

TEST_F(ResultsDbTest, APupilRecordsOnceAndReadsOnlyNames)
{
    school::TeacherLink teacher(as("NAUCZYCIEL"));
    school::Pupil zoska{QStringLiteral("Zośka"), QStringLiteral("Żółkiewska"), QDate(2015, 5, 3),
                        QStringLiteral("Łódź, ul. Długa 1"), true};
    school::Pupil olena{QStringLiteral("Олена"), QStringLiteral("Шевченко"), QDate(2015, 1, 2), QStringLiteral("Łódź"),
                        true};
    teacher.replaceClassList(QStringLiteral("4a"), {zoska, olena});
    EXPECT_EQ(teacher.schemaVersion(), school::kSchemaVersion);

    school::PupilLink pupil(as("UCZEN"));
    EXPECT_THAT(pupil.classes(), ElementsAre(QStringLiteral("4a")));
    const auto names = pupil.pupils(QStringLiteral("4a"));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].pupil.listName(), QStringLiteral("Żółkiewska Zośka"));
    EXPECT_EQ(names[1].pupil.listName(), QStringLiteral("Шевченко Олена"));
    EXPECT_FALSE(names[0].pupil.birthDate.isValid()) << "a pupil's computer sees names only";

    school::ClassResult r = result(school::newResultId(), 1);
    r.pupilId = names[0].id;
    pupil.record(r);
    pupil.record(r);  // sent again after a lost answer from the server
    school::ClassResult other = result(school::newResultId(), 3);
    other.when = r.when.addSecs(600);  // the class's results come oldest first
    pupil.record(other);

    const auto results = teacher.results(QStringLiteral("4a"));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].pupilName, QStringLiteral("Żółkiewska Zośka"));
    EXPECT_EQ(results[0].pupilId, names[0].id);
    EXPECT_EQ(results[0].when, r.when);
    EXPECT_EQ(results[0].answers, r.answers);
    EXPECT_EQ(results[0].errors + results[1].errors, 4);
    EXPECT_EQ(results[1].computer, QStringLiteral("pracownia-07"));

    teacher.deleteResult(results[0].id);
    EXPECT_EQ(teacher.results(QStringLiteral("4a")).size(), 1u);
    const auto whole = teacher.pupils(QStringLiteral("4a"));
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[0].pupil.address, QStringLiteral("Łódź, ul. Długa 1"));
    EXPECT_EQ(whole[0].pupil.birthDate, QDate(2015, 5, 3));
    EXPECT_TRUE(whole[0].pupil.girl);
}

// The pupil role writes through the procedure only: no table can be read, changed or emptied
// by it, and a login without the role cannot even record.
TEST_F(ResultsDbTest, ThePupilRoleCanNeitherReadNorChangeResults)
{
    school::PupilLink(as("UCZEN")).record(result(school::newResultId(), 0));
    db::ConnectionSettings pupil = as("UCZEN");
    pupil.role = QLatin1String(school::kPupilRole);
    const char* const refused[] = {
        "SELECT COUNT(*) FROM EGZAMINY",
        "SELECT COUNT(*) FROM UCZNIOWIE",
        "UPDATE EGZAMINY SET BLEDY = 0",
        "DELETE FROM EGZAMINY",
        "INSERT INTO UCZNIOWIE (KLASA, IMIE, NAZWISKO, DZIEWCZYNKA) VALUES ('4a', 'X', 'Y', 0)",
    };
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        db::ReadWriteConnection w(pupil, db::ReadWriteConnection::Mode::Open);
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
    EXPECT_THROW(school::PupilLink(as("INNY")).record(result(school::newResultId(), 0)), db::Error);
    // Impossible values are refused by the database itself.
    EXPECT_THROW(school::PupilLink(as("UCZEN")).record(result(school::newResultId(), 16)), db::Error);
    EXPECT_EQ(school::TeacherLink(as("NAUCZYCIEL")).results(QStringLiteral("4a")).size(), 1u);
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
