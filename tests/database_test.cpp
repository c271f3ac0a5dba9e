// The database access layer and the program's statements, against real embedded databases.
#include "data/Jpeg.h"
#include "data/QuestionSource.h"
#include "data/Statements.h"
#include "data/Win1250.h"
#include "support/Fixture.h"
#include "ui/ErrorReport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <array>
#include <vector>

#include <gmock/gmock.h>

#include <functional>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Runs a statement the way every caller does, returning the given column of every row.
QList<int> column(db::Query& q, const QStringList& lines, const QString& name)
{
    q.run(lines);
    QList<int> out;
    for (int r = 1; r <= q.rowCount(); ++r) {
        q.moveTo(r);
        out << q.asInteger(name);
    }
    return out;
}

class StatementsTest : public TrasolinTest {
protected:
    void SetUp() override
    {
        TrasolinTest::SetUp();
        bank.group(1, QStringLiteral("Znaki"), 2, 0);
        bank.group(2, QStringLiteral("Kask"), 0, 1);
        bank.group(3, QStringLiteral("Zakręty i 'łuki'"), 1, 0);
        bank.question(10, "R", 1, "B");
        bank.question(11, "R", 1, "A", /*status*/ 0);
        bank.question(12, "M", 1, "AC");  // a group with questions of both cards
        bank.question(20, "M", 2, "C");
        bank.question(30, "R", 3, "A", 1, /*picture*/ 7);
        bank.question(31, "R", 3, "C", 1, /*missing picture row*/ 99);
        bank.question(40, "R", std::nullopt, "A");  // a group without a grupy row
        bank.picture(7, makeJpeg(64, 48, Qt::red));
        bank.finish();
    }
    TempBank bank;
};

TEST_F(StatementsTest, StatementsSelectByStatusCardAndGroup)
{
    TestRun run(bank.path());
    db::Query q(run.database());
    // Only groups with active questions of card 'R' are drawn from, in the engine's grouping
    // order (the null gr_id first); a null reads as 0, also the quota of a group without a row.
    EXPECT_THAT(column(q, sql::SqlGrupyLosowania, "gr_id"), ElementsAre(0, 1, 3));
    EXPECT_THAT(column(q, sql::SqlGrupyLosowania, "LLOSWKAT"), ElementsAre(0, 2, 1));
    // A group's pool holds its active questions of both cards.
    EXPECT_THAT(column(q, sql::SqlPytaniaGrupy(1), "pyt_id"), testing::UnorderedElementsAre(10, 12));
    EXPECT_THAT(column(q, sql::SqlPytaniaR, "pyt_id"), testing::UnorderedElementsAre(10, 30, 31, 40));
    EXPECT_THAT(column(q, sql::SqlPytaniaM, "pyt_id"), testing::UnorderedElementsAre(12, 20));
    // All questions, inactive too, by pyt_nr; the single question whatever its status.
    EXPECT_THAT(column(q, sql::SqlWszystkiePytania, "pyt_id"), ElementsAre(10, 11, 12, 20, 30, 31, 40));
    EXPECT_THAT(column(q, sql::SqlPytaniaNauki, "pyt_id"), ElementsAre(10, 12, 20, 30, 31, 40));
    q.setSql(sql::SqlPytanie);
    q.setParam("parNRPYT", 11);
    q.open();
    EXPECT_EQ(q.rowCount(), 1);
    EXPECT_EQ(q.asInteger("ODPA_OK"), 1);  // column names match without regard to case
}

TEST_F(StatementsTest, LearningGroupsAndGroupByNameWithApostrophe)
{
    TestRun run(bank.path());
    db::Query q(run.database());
    EXPECT_THAT(column(q, sql::SqlGrupyNauki(0), "gr_id"), ElementsAre(1, 3));  // kat 0 groups only
    EXPECT_THAT(column(q, sql::SqlGrupyNauki(1), "gr_id"), ElementsAre(0, 1, 2, 3));
    q.moveTo(4);
    EXPECT_EQ(q.asString("GRUPA"), QStringLiteral("Zakręty i 'łuki'"));

    q.setSql(sql::SqlPytaniaNaukiGrupy);
    q.setParam("parNAZWA", QStringLiteral("Zakręty i 'łuki'"));
    q.open();
    QList<int> ids;
    for (int r = 1; r <= q.rowCount(); ++r, q.next())
        ids << q.asInteger("pyt_id");
    EXPECT_THAT(ids, ElementsAre(30, 31));
    q.setParam("parNAZWA", QStringLiteral("x' or '1'='1"));
    q.open();
    EXPECT_EQ(q.rowCount(), 0);
}

// run() replaces the statement lines and fetches every row, so the count is exact at once;
// parameters set before it stay. A statement that fails, here at the last row, leaves the query
// closed: none of the rows fetched before, nor the last run's.
TEST_F(StatementsTest, RunReplacesTheLinesAndFetchesEveryRow)
{
    TestRun run(bank.path());
    db::Query q(run.database());
    q.setParam("parNRPYT", 30);
    const struct {
        const char* what;
        QStringList lines;
        QList<int> ids;
    } cases[] = {
        {"every question", sql::SqlWszystkiePytania, {10, 11, 12, 20, 30, 31, 40}},
        {"a parameter set before", sql::SqlPytanie, {30}},
        {"lines joined", {"select pyt_id from pytania", "where kat = 'M'", "order by pyt_id"}, {12, 20}},
        {"no rows", {"select pyt_id from pytania where pyt_id < 0"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(column(q, c.lines, "pyt_id"), c.ids);
        EXPECT_TRUE(q.active());
        EXPECT_EQ(q.sql(), c.lines);
    }
    q.run(sql::SqlWszystkiePytania);
    EXPECT_THROW(q.run({"select pyt_id, cast(iif(pyt_id = 40, 'x', '1') as integer) n from pytania order by pyt_nr"}),
                 db::Error);
    EXPECT_FALSE(q.active());
    EXPECT_EQ(q.rowCount(), 0);
    EXPECT_THROW(q.asInteger("pyt_id"), db::Error);
    EXPECT_EQ(column(q, sql::SqlPytanie, "pyt_id"), QList<int>{30});
}

TEST_F(StatementsTest, MovesAndCounts)
{
    TestRun run(bank.path());
    db::Query q(run.database());
    q.setSql(sql::SqlWszystkiePytania);
    EXPECT_EQ(q.rowCount(), 0);
    EXPECT_FALSE(run.database().connected());  // the connection opens with the first statement
    q.open();
    EXPECT_TRUE(run.database().connected());
    EXPECT_EQ(q.rowCount(), 7);
    EXPECT_EQ(q.asInteger("pyt_id"), 10);  // the first row is the current one
    q.next();
    EXPECT_EQ(q.asInteger("pyt_id"), 11);
    // Moves by row number are clamped to the rows there are; past the last row, it stays.
    q.moveTo(99);
    EXPECT_EQ(q.asInteger("pyt_id"), 40);
    q.next();
    EXPECT_EQ(q.asInteger("pyt_id"), 40);
    q.moveTo(6);
    EXPECT_EQ(q.asInteger("pyt_id"), 31);
    q.moveTo(0);
    EXPECT_EQ(q.asInteger("pyt_id"), 10);
    EXPECT_THROW(q.asInteger("no_such_column"), db::Error);
    q.close();
    EXPECT_THROW(q.asInteger("pyt_id"), db::Error);
    EXPECT_THROW((q.setSql({"select nonsense from nowhere"}), q.open()), db::Error);
}

// ---- the question source: what the screens see of the bank

std::vector<int> ids(const std::vector<db::Question>& list)
{
    std::vector<int> out;
    for (const db::Question& q : list)
        out.push_back(q.id);
    return out;
}

// A question as a value: its texts, flags and picture read together; a picture id with no row
// gives none. An id with no question is an error, after which questions are read as before.
TEST_F(StatementsTest, QuestionSourceGivesAQuestionWithItsPicture)
{
    TestRun run(bank.path());
    db::QuestionSource& source = run->questions();
    const db::Question withPicture = source.question(30);
    EXPECT_EQ(withPicture.groupId, 3);
    EXPECT_EQ(db::decodeJpeg(withPicture.jpeg).size(), QSize(64, 48));
    EXPECT_THROW(source.question(999), db::Error);

    const struct {
        int id;
        std::array<int, 3> flags;
        int pictureId;
        bool hasPicture;
    } cases[] = {
        {31, {0, 0, 1}, 99, false},  // its picture row is missing
        {12, {1, 0, 1}, 0, false},
        {11, {1, 0, 0}, 0, false},  // retired, and still read by its id
        {30, {1, 0, 0}, 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const db::Question q = source.question(c.id);
        EXPECT_EQ(q.id, c.id);
        EXPECT_EQ(q.nr, c.id);
        EXPECT_EQ(q.text, QStringLiteral("Pytanie %1?").arg(c.id));
        EXPECT_EQ(q.answers[1], QStringLiteral("Odpowiedź B%1.").arg(c.id));
        EXPECT_EQ(q.flags, c.flags);
        EXPECT_EQ(q.pictureId, c.pictureId);
        EXPECT_EQ(q.hasPicture, c.hasPicture);
        EXPECT_EQ(q.jpeg.isEmpty(), !c.hasPicture);
    }
}

// The learning screen's lists: active questions only, by pyt_nr, without their pictures until
// asked; a category's name goes in as a parameter only.
TEST_F(StatementsTest, QuestionSourceLearningLists)
{
    TestRun run(bank.path());
    db::QuestionSource& source = run->questions();
    EXPECT_EQ(source.countAll(), 7);  // retired questions too

    const std::vector<db::LearningGroup> bicycle = source.learningGroups(0);
    ASSERT_EQ(bicycle.size(), 2u);
    EXPECT_EQ(bicycle[0].name, QStringLiteral("Znaki"));
    EXPECT_EQ(bicycle[0].count, 2);
    EXPECT_EQ(bicycle[1].name, QStringLiteral("Zakręty i 'łuki'"));
    EXPECT_EQ(bicycle[1].count, 2);
    QStringList moped;
    for (const db::LearningGroup& g : source.learningGroups(1))
        moped << g.name;
    EXPECT_EQ(moped, QStringList({QString(), "Znaki", "Kask", "Zakręty i 'łuki'"}));

    std::vector<db::Question> all = source.learningAll();
    EXPECT_THAT(ids(all), ElementsAre(10, 12, 20, 30, 31, 40));
    db::Question& q30 = all[3];
    EXPECT_EQ(q30.text, QStringLiteral("Pytanie 30?"));
    EXPECT_EQ(q30.pictureId, 7);
    EXPECT_FALSE(q30.hasPicture);
    source.readPicture(q30);
    EXPECT_TRUE(q30.hasPicture);
    EXPECT_EQ(db::decodeJpeg(q30.jpeg).size(), QSize(64, 48));
    source.readPicture(all[4]);  // 31: no picture row
    EXPECT_FALSE(all[4].hasPicture);

    EXPECT_THAT(ids(source.learningGroup(QStringLiteral("Zakręty i 'łuki'"))), ElementsAre(30, 31));
    EXPECT_TRUE(source.learningGroup(QStringLiteral("x' or '1'='1")).empty());
    EXPECT_THAT(ids(source.learningChosen({40, 11, 30, 999})), ElementsAre(30, 40));
    EXPECT_TRUE(source.learningChosen({}).empty());

    const QHash<int, QString> names = source.categoryNames();
    EXPECT_EQ(names.value(20), QStringLiteral("Kask"));
    EXPECT_EQ(names.value(31), QStringLiteral("Zakręty i 'łuki'"));
    EXPECT_FALSE(names.contains(40));  // its group has no row
}

// The explanation and the legal basis the pupil reads where the bank has the explanations' table:
// the basis written for the pupil, else the question's source, which is also all a bank written
// before the pupil's basis has. None for a question without an explanation, and none, without
// an error, from an older bank that lacks the table, after which the bank is read as before.
TEST(QuestionSource, ExplanationsWhereTheBankHasThem)
{
    const QString text = QStringLiteral("Pieszy na przejściu ma pierwszeństwo przed rowerzystą.");
    const QString basis = QStringLiteral("ustawa – Prawo o ruchu drogowym");
    enum class Table { WithBasis, BeforeTheBasis, None };
    struct Case {
        const char* name;
        Table table;
        QString explained1, shown1, shown3;  // question 3 is explained without a basis of its own
    } const cases[] = {
        {"with the pupil's basis", Table::WithBasis, text, basis, QStringLiteral("PoRD art. 1")},
        {"before the pupil's basis", Table::BeforeTheBasis, text, QStringLiteral("PoRD art. 1"),
         QStringLiteral("PoRD art. 1")},
        {"an older bank", Table::None, QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempBank bank;
        bank.group(1, QStringLiteral("Znaki"), 1);
        for (int id : {1, 2, 3})
            bank.question(id, "R", 1);
        if (c.table == Table::WithBasis) {
            bank.writer().createExplanations();
            bank.writer().addExplanation(1, text, basis);
            bank.writer().addExplanation(3, text);
        } else if (c.table == Table::BeforeTheBasis) {
            bank.writer().execute(QStringLiteral("CREATE TABLE wyjasnienia (pyt_id INTEGER NOT NULL PRIMARY KEY,"
                                                 " wyjasnienie VARCHAR(2000) CHARACTER SET NONE)"));
            bank.writer().execute(QStringLiteral("GRANT SELECT ON wyjasnienia TO PUBLIC"));
            bank.writer().commit();
            for (int id : {1, 3})
                bank.writer().execute(QStringLiteral("insert into wyjasnienia (pyt_id, wyjasnienie) values (?, ?)"),
                                      {db::Value::integer(id), db::Value::text(text)});
        }
        bank.finish();
        TestRun run(bank.path());
        db::QuestionSource& source = run->questions();
        db::Explanation e;
        ASSERT_NO_THROW(e = source.explanation(1));
        EXPECT_EQ(e.text, c.explained1);
        EXPECT_EQ(e.source, c.shown1);
        EXPECT_EQ(e.empty(), c.table == Table::None);
        ASSERT_NO_THROW(e = source.explanation(2));
        EXPECT_TRUE(e.empty());
        EXPECT_EQ(e.source, QString());
        ASSERT_NO_THROW(e = source.explanation(3));
        EXPECT_EQ(e.source, c.shown3);
        EXPECT_EQ(source.question(2).text, QStringLiteral("Pytanie 2?"));
        EXPECT_EQ(source.countAll(), 3);
    }
}

// What a connection holds on the engine's side, seen from a second connection: its prepared
// statements and its transactions. A new connection for every look, since the engine keeps one
// monitoring snapshot for the life of a transaction.
struct Held {
    int statements = 0;
    int transactions = 0;
    bool operator==(const Held&) const = default;
};

void PrintTo(const Held& h, std::ostream* os)
{
    *os << h.statements << " statements, " << h.transactions << " transactions";
}

Held heldBy(const QString& path, int attachmentId)
{
    db::Database look(db::ConnectionSettings{path, "sysdba", "x"});
    db::Query q(look);
    q.setParam("att", attachmentId);
    auto count = [&](const char* table) {
        q.run({QStringLiteral("select count(*) n from %1 where mon$attachment_id = :att").arg(table)});
        return q.asInteger("n");
    };
    return {count("mon$statements"), count("mon$transactions")};
}

// Every way a statement ends gives back what it held on the engine: a statement replaced by
// another, one the engine refuses, one that fails while its rows are fetched, a query destroyed,
// and the connection closed.
TEST_F(StatementsTest, NothingIsLeftOpenOnTheEngine)
{
    TestRun run(bank.path());
    db::Query q(run.database());
    q.run({"select current_connection n from rdb$database"});
    const int id = q.asInteger("n");
    const struct {
        const char* what;
        std::function<void()> step;
        Held held;
    } cases[] = {
        {"first run", [] {}, {1, 1}},
        {"other lines", [&] { q.run(sql::SqlWszystkiePytania); }, {1, 1}},
        {"refused", [&] { EXPECT_THROW(q.run({"select nonsense from nowhere"}), db::Error); }, {0, 1}},
        {"fails while fetched",
         [&] { EXPECT_THROW(q.run({"select cast(kat as integer) n from pytania"}), db::Error); },
         {1, 1}},
        {"fails again", [&] { EXPECT_THROW(q.open(), db::Error); }, {1, 1}},
        {"a second query, destroyed",
         [&] {
             db::Query other(run.database());
             other.run(sql::SqlWszystkiePytania);
             EXPECT_EQ(heldBy(bank.path(), id), (Held{2, 1}));
         },
         {1, 1}},
        {"connection closed", [&] { run.database().close(); }, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.step();
        EXPECT_EQ(heldBy(bank.path(), id), c.held);
    }
}

TEST(DatabaseTexts, NullIntegersAndPolishLettersInBothColumnKinds)
{
    const QString polish = QStringLiteral("Zażółć gęślą jaźń – „ZAŻÓŁĆ GĘŚLĄ JAŹŃ”");
    for (bank::TextColumns kind : {bank::TextColumns::None, bank::TextColumns::Win1250}) {
        TempBank bank(kind);
        bank.group(1, polish, std::nullopt);
        bank::QuestionRow q;
        q.pytId = 5;
        q.grId = 1;
        q.tresc = polish;
        q.odpA = q.odpB = q.odpC = QStringLiteral("ą");
        q.okA = std::nullopt;
        bank.writer().addQuestion(q);
        bank.finish();
        TestRun run(bank.path());
        db::Query p(run.database());
        p.setSql(sql::SqlPytanie);
        p.setParam("parNRPYT", 5);
        p.open();
        EXPECT_EQ(p.asString("pyt_tresc"), polish);
        EXPECT_EQ(p.asInteger("odpa_ok"), 0);
        EXPECT_TRUE(p.isNull("odpa_ok"));
        db::Query g(run.database());
        g.setSql({"select nazwa, lpyt from grupy"});
        g.open();
        EXPECT_EQ(g.asString("NAZWA"), polish);
        EXPECT_EQ(g.asInteger("lpyt"), 0);
    }
}

TEST(DatabaseTexts, WriterRefusesTextsOutsideWindows1250)
{
    TempBank bank;
    EXPECT_THROW(bank.group(1, QStringLiteral("Знаки"), 1), db::Error);
}

TEST(DatabaseConnection, MissingAndDamagedFilesGiveTheEnginesText)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("NOPE.FDB");
    db::Database a(db::ConnectionSettings{missing, "sysdba", "x"});
    try {
        a.open();
        FAIL() << "opened a missing file";
    } catch (const db::Error& e) {
        EXPECT_THAT(e.text().toStdString(), HasSubstr("No such file or directory"));
    }
    const QString junk = dir.filePath("JUNK.FDB");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(40000, 'x'));
    f.close();
    db::Database b(db::ConnectionSettings{junk, "sysdba", "x"});
    EXPECT_THROW(b.open(), db::Error);
    EXPECT_FALSE(b.connected());
}

// A database that cannot be opened is explained in one line of Polish, with the engine's own
// text kept under it for the teacher; the engine's text alone misleads ("No such file or
// directory" for /dev/zero).
TEST(DatabaseConnection, AFailedOpenIsExplainedInPolish)
{
    QTemporaryDir dir;
    auto file = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString missing = dir.filePath("NOPE.FDB");
    const QString junk = file("JUNK.FDB", QByteArray(40000, 'x'));
    const QString cut = file("CUT.FDB", QByteArray(100, 'x'));
    const struct {
        QString location;
        QString explanation;
        const char* engine;
    } cases[] = {
        {missing, QStringLiteral("Nie ma pliku bazy danych „%1”.").arg(missing), "No such file or directory"},
        {dir.path(), QStringLiteral("„%1” to folder, a nie plik bazy danych.").arg(dir.path()), "Is a directory"},
        {"/dev/zero", QStringLiteral("„/dev/zero” nie jest plikiem bazy danych."), "No such file or directory"},
        {junk, QStringLiteral("Plik „%1” nie jest bazą danych albo jest uszkodzony.").arg(junk),
         "is not a valid database"},
        {cut, QStringLiteral("Plik „%1” nie jest bazą danych albo jest uszkodzony.").arg(cut), "less than expected"},
        {"127.0.0.1/1:/srv/WERTOLA.FDB",
         QStringLiteral("Serwer bazy pytań jest nieosiągalny – sprawdź połączenie z siecią albo powiadom nauczyciela."),
         "Unable to complete network request"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        db::Database d(db::ConnectionSettings{c.location, "sysdba", "x"});
        try {
            d.open();
            ADD_FAILURE() << "opened";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.explanation(), c.explanation);
            EXPECT_THAT(e.text().toStdString(), HasSubstr(c.engine));
            EXPECT_EQ(ui::errorText(e), c.explanation + QStringLiteral("\n\n") + e.text());
        }
        EXPECT_FALSE(d.connected());
    }
}

// A location that names a host is a server's, whose failures are told apart from a file's.
TEST(DatabaseConnection, LocationsThatNameAServer)
{
    const struct {
        const char* location;
        bool server;
    } cases[] = {
        {"baza/WERTOLA.FDB", false},
        {"/srv/baza/WERTOLA.FDB", false},
        {"", false},
        {"szkola:/srv/baza/WERTOLA.FDB", true},
        {"10.0.0.5/3051:/srv/WERTOLA.FDB", true},
        {"inet://szkola//srv/W.FDB", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::Database(db::ConnectionSettings{c.location, "sysdba", "x"}).onServer(), c.server) << c.location;
}

// The shipped bank is read-only so it can live on read-only media: reading it changes no byte.
TEST(DatabaseConnection, ReadOnlyDatabaseIsReadWithoutChange)
{
    TempBank bank;
    bank.group(1, "G", 1);
    bank.question(1, "R", 1);
    bank.finish(/*readOnly*/ true);
    auto hash = [&] {
        QFile f(bank.path());
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = hash();
    {
        TestRun run(bank.path());
        db::Query q(run.database());
        q.setSql(sql::SqlWszystkiePytania);
        q.open();
        EXPECT_EQ(q.rowCount(), 1);
    }
    EXPECT_EQ(hash(), before);
}

// A JPEG whose frame header declares another size than its data holds.
QByteArray withDeclaredSize(QByteArray jpeg, int width, int height)
{
    const qsizetype sof = jpeg.indexOf(QByteArray("\xff\xc0", 2));
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xff);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xff);
    return jpeg;
}

TEST(Jpeg, DamagedEmptyOrOversizedPicturesRaiseAClearError)
{
    const QByteArray good = makeJpeg(40, 30, Qt::blue);
    EXPECT_EQ(db::decodeJpeg(good).size(), QSize(40, 30));
    EXPECT_EQ(db::decodeJpeg(good).format(), QImage::Format_RGB32);
    const QByteArray tiny = makeJpeg(8, 8, Qt::red);
    const struct {
        const char* what;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"empty", QByteArray(), "holds no data"},
        {"not a JPEG", QByteArray("GIF89a not a jpeg at all"), "JPEG error: "},
        {"cut in half", good.left(good.size() / 2), "JPEG error: "},
        {"a start marker and junk", QByteArray("\xff\xd8 junk", 7), "JPEG error: "},
        // A few hundred bytes must not reserve gigabytes before failing.
        {"65000 x 65000 declared", withDeclaredSize(tiny, 65000, 65000), "declares 65000 x 65000 pixels"},
        {"a side too long", withDeclaredSize(tiny, 20000, 100), "declares 20000 x 100 pixels"},
        {"too many pixels", withDeclaredSize(tiny, 9000, 9000), "declares 9000 x 9000 pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            db::decodeJpeg(c.bytes, QSize(539, 400));
            ADD_FAILURE() << "decoded";
        } catch (const db::JpegError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

// Large pictures are decoded at the smallest libjpeg-turbo factor that still covers the box, so
// fitting them into it only ever shrinks; small ones at their own size.
TEST(Jpeg, DecodesAtTheSmallestScaleThatCoversTheBox)
{
    const QSize box(539, 400);
    const struct {
        QSize own, decoded;
    } cases[] = {
        {{539, 400}, {539, 400}},    // the bank's pictures: as they are
        {{200, 100}, {200, 100}},    // never enlarged
        {{640, 480}, {560, 420}},    // 7/8: fitted 533 x 400
        {{1078, 800}, {539, 400}},   // 1/2 exactly
        {{1600, 1200}, {600, 450}},  // 3/8; 1/4 would fall short of 533 x 400
        {{8000, 8000}, {1000, 1000}},
        {{4000, 100}, {1000, 25}},  // 1/4: 1/8 leaves 500 x 13, narrower than the fitted 539 x 13
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::decodedSize(c.own, box), c.decoded) << c.own.width() << "x" << c.own.height();
    EXPECT_EQ(db::decodedSize({640, 480}, {}), QSize(640, 480)) << "no box: own size";
    for (QSize own : {QSize(1600, 1200), QSize(640, 480)}) {
        const QImage img = db::decodeJpeg(makeJpeg(own.width(), own.height(), Qt::green), box);
        EXPECT_EQ(img.size(), db::decodedSize(own, box));
        EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2).green(), 255);
    }
}

TEST(NamedParameters, MarkersInsideStringsStayText)
{
    QStringList names;
    EXPECT_EQ(db::translateNamedParameters("select ':a' from t where x=:parX and y = :Y_1", &names),
              QStringLiteral("select ':a' from t where x=? and y = ?"));
    EXPECT_THAT(names, ElementsAre("PARX", "Y_1"));
}

}  // namespace

namespace {

// The bank's texts are decoded by a table: every byte as the system's converter decodes it, and
// the Polish letters the bank is written in.
TEST(Win1250, DecodesAsTheConverter)
{
    QByteArray every;
    for (int b = 0; b < 256; ++b)
        every.append(char(b));
    QStringDecoder converter("windows-1250", QStringConverter::Flag::Stateless);
    ASSERT_TRUE(converter.isValid());
    EXPECT_EQ(db::fromWin1250(every), converter.decode(every));
    const QString polish = QStringLiteral("Zażółć gęślą jaźń – ZAŻÓŁĆ GĘŚLĄ JAŹŃ „cudzysłów”");
    EXPECT_EQ(db::fromWin1250(db::toWin1250(polish)), polish);
    EXPECT_EQ(db::fromWin1250({}), QString());
}

}  // namespace
