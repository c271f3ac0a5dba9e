// The question bank read from a school's server (a private one on loopback, support/FbServer,
// through a relay that counts the request/answer turns, support/SlowLink): an exam read whole
// at the draw gives what the single statements give on the file and leaves nothing to read at
// its steps; a picture is read once a run; the bank's fingerprint changes with what the program
// reads; the local copy holds the server's bank, is renewed when that changes and is never left
// half written.
#include "data/BankCopy.h"
#include "data/QuestionSource.h"
#include "data/ReadWriteConnection.h"
#include "data/Statements.h"
#include "support/FbServer.h"
#include "support/Fixture.h"
#include "support/SlowLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <gmock/gmock.h>

#include <memory>

#include <sys/stat.h>

using ::testing::IsEmpty;

namespace {

using namespace std::chrono_literals;

// Bytes that stand for a picture of `size` bytes (the data layer does not decode them).
QByteArray pictureBytes(qsizetype size, quint32 seed)
{
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator g(seed);
    for (char& c : b)
        c = char(g.bounded(256));
    return b;
}

// Questions 1-11 of card R (groups 1 and 2) and 12 of card M (group 3), each with a picture of
// another kind: 1 small, 2 and 3 one of two pieces between them, 4 a null dane, 5 a picture id
// with no row, 6 none, 7 one too long for pieces (over 2 MB), 8 exactly one piece, 9 one byte
// more, 10 an empty dane, 11 one piece and a little. Explanations: 1 with the pupil's basis, 2
// without (its zrodlo instead), 12 with one; the others have none.
void writeBank(TempBank& b, const QString& firstText = QStringLiteral("Żółta linia – czy wolno ją przekroczyć?"))
{
    b.group(1, QStringLiteral("Znaki"), 3, 0);
    b.group(2, QStringLiteral("Skrzyżowania"), 2, 0);
    b.group(3, QStringLiteral("Motorower"), 0, 1);
    const int pictures[] = {1, 2, 2, 3, 99, 0, 4, 5, 6, 7, 8};
    for (int id = 1; id <= 11; ++id)
        b.question(id, "R", id <= 6 ? 1 : 2, id % 2 ? QStringLiteral("A") : QStringLiteral("BC"), 1, pictures[id - 1]);
    b.question(12, "M", 3, QStringLiteral("C"));
    b.writer().execute(QStringLiteral("update pytania set pyt_tresc = ? where pyt_id = 1"),
                       {db::Value::text(firstText)});
    b.picture(1, makeJpeg(200, 100, Qt::red));
    b.picture(2, pictureBytes(50000, 2));
    b.writer().addPicture(3, nullptr);
    b.picture(4, pictureBytes(2100000, 4));
    b.picture(5, pictureBytes(32000, 5));
    b.picture(6, pictureBytes(32001, 6));
    b.picture(7, QByteArray());
    b.picture(8, pictureBytes(32100, 8));
    b.writer().createExplanations();
    b.writer().addExplanation(1, QStringLiteral("Linia ciągła – nie wolno."), QStringLiteral("rozporządzenie, § 86"));
    b.writer().addExplanation(2, QStringLiteral("Pierwszeństwo ma pojazd z prawej."));
    b.writer().addExplanation(12, QStringLiteral("Kask jest obowiązkowy."), QStringLiteral("PoRD art. 40"));
}

std::vector<int> allIds()
{
    std::vector<int> ids;
    for (int id = 1; id <= 12; ++id)
        ids.push_back(id);
    return ids;
}

void expectSame(const db::Question& got, const db::Question& want)
{
    SCOPED_TRACE("question " + std::to_string(want.id));
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.nr, want.nr);
    EXPECT_EQ(got.groupId, want.groupId);
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.answers, want.answers);
    EXPECT_EQ(got.flags, want.flags);
    EXPECT_EQ(got.pictureId, want.pictureId);
    EXPECT_EQ(got.hasPicture, want.hasPicture);
    EXPECT_EQ(got.jpeg.size(), want.jpeg.size());
    EXPECT_TRUE(got.jpeg == want.jpeg);
}

void expectSame(const db::Explanation& got, const db::Explanation& want)
{
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.source, want.source);
}

// The bank of writeBank() on a server, beside a copy of its file that the embedded engine reads
// (a server keeps the file it serves to itself), and a link to the server.
class ServerBankTest : public TrasolinTest {
protected:
    static void SetUpTestSuite()
    {
        if (!FbServer::available())
            return;
        bank = new TempBank;
        writeBank(*bank);
        bank->finish(true);
        QFile::copy(bank->path(), bank->dir() + QStringLiteral("/PLIK.FDB"));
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
        link = std::make_unique<SlowLink>(server->port(), 0ms);
    }

    static db::ConnectionSettings onServer(const QString& path, const SlowLink& through)
    {
        QString location = server->location(path);
        location.replace(QStringLiteral("/%1:").arg(server->port()), QStringLiteral("/%1:").arg(through.port()));
        return {location, QStringLiteral("SYSDBA"), server->password()};
    }
    db::ConnectionSettings overLink() const { return onServer(bank->path(), *link); }
    static db::ConnectionSettings onFile(const QString& path) { return {path, QStringLiteral("SYSDBA"), {}}; }
    static QString file() { return bank->dir() + QStringLiteral("/PLIK.FDB"); }

    static inline TempBank* bank = nullptr;
    static inline FbServer* server = nullptr;
    static inline std::string startError;
    std::unique_ptr<SlowLink> link;
};

// Every kind of picture and explanation comes out of the exam read as the single statements read
// it from the file; after the read, no question or explanation of the exam takes a turn.
TEST_F(ServerBankTest, AnExamReadWholeGivesWhatTheSingleStatementsGiveAndNeedsNoTurnAfter)
{
    db::QuestionSource server(overLink());
    db::QuestionSource local(onFile(file()));
    server.open();
    link->resetTurns();
    std::vector<int> ids = allIds();
    ids.erase(ids.begin() + 6);
    EXPECT_FALSE(server.readExam(ids));
    // Three statements, each prepared and run, and another fetch of pieces; a BLOB alone takes two.
    EXPECT_LE(link->turns(), 9);
    EXPECT_FALSE(server.readExam({7}));  // a picture too long for pieces: its BLOB
    link->resetTurns();
    for (int id : allIds()) {
        expectSame(server.question(id), local.question(id));
        expectSame(server.explanation(id), local.explanation(id));
    }
    EXPECT_EQ(link->turns(), 0) << "a step of the exam read from the server";
    EXPECT_EQ(local.question(1).text, QStringLiteral("Żółta linia – czy wolno ją przekroczyć?"));
    EXPECT_EQ(local.explanation(2).source, QStringLiteral("PoRD art. 1")) << "no basis: the question's source";

    // An exam whose questions were read before reads only what it lacks, and on a file nothing.
    link->resetTurns();
    EXPECT_FALSE(server.readExam({1, 2, 3}));
    EXPECT_EQ(link->turns(), 0);
    EXPECT_FALSE(local.readExam(allIds()));
}

// A picture shown once in learning is not read again in the run, nor a question once shown.
TEST_F(ServerBankTest, APictureAndAQuestionAreReadOnceARun)
{
    db::QuestionSource server(overLink());
    server.open();
    for (const int id : {2, 4, 7, 11}) {
        SCOPED_TRACE(id);
        db::Question q = server.learningAll()[size_t(id - 1)];
        link->resetTurns();
        server.readPicture(q);
        EXPECT_GT(link->turns(), 0);
        const QByteArray first = q.jpeg;
        link->resetTurns();
        server.readPicture(q);
        EXPECT_TRUE(q.jpeg == first);
        EXPECT_EQ(link->turns(), 0);
    }
    server.question(5);
    link->resetTurns();
    EXPECT_EQ(server.question(5).text, QStringLiteral("Pytanie 5?"));
    EXPECT_EQ(link->turns(), 0);
    server.question(6);  // no picture: its row alone
    const int rowAlone = link->turns();
    link->resetTurns();
    EXPECT_EQ(server.question(3).jpeg.size(), 50000);
    EXPECT_EQ(link->turns(), rowAlone) << "the picture of question 2 read again for question 3";
}

// The fingerprint is the same for the same bank, also copied or over the server, and another
// after any change the program would read (each made on a copy of one file, so only that change
// tells them apart), or once the bank is built anew with the same contents.
TEST_F(ServerBankTest, TheFingerprintChangesWithWhatTheProgramReads)
{
    struct Case {
        const char* change;
        const char* sql;
    } const cases[] = {
        {"a question's text", "update pytania set pyt_tresc = 'Pytanie 3!' where pyt_id = 3"},
        {"an answer", "update pytania set odpc_tresc = 'C' where pyt_id = 12"},
        {"a flag", "update pytania set odpa_ok = 0 where pyt_id = 1"},
        {"a question retired", "update pytania set status = 0 where pyt_id = 2"},
        {"a question's category", "update pytania set gr_id = 2 where pyt_id = 2"},
        {"a picture's length", "update zdjecia set dane = 'xyz' where zdjecie_id = 1"},
        {"a picture taken away", "delete from zdjecia where zdjecie_id = 7"},
        {"a category's quota", "update grupy set lpyt = 4 where gr_id = 1"},
        {"an explanation", "update wyjasnienia set wyjasnienie = 'Nie.' where pyt_id = 12"},
        {"a basis taken from the source", "update pytania set zrodlo = 'PoRD art. 2' where pyt_id = 2"},
        {"an answer emptied", "update pytania set odpa_tresc = '' where pyt_id = 4"},
        {"an answer made null", "update pytania set odpa_tresc = null where pyt_id = 4"},
    };
    TempBank base;
    writeBank(base);
    base.finish();
    const auto fingerprintOf = [](const QString& path) {
        db::Database d(onFile(path));
        return db::bankFingerprint(d);
    };
    const QString fingerprint = fingerprintOf(base.path());
    EXPECT_EQ(fingerprint.size(), 64);
    const QString unchanged = base.dir() + QStringLiteral("/KOPIA.FDB");
    ASSERT_TRUE(QFile::copy(base.path(), unchanged));
    EXPECT_EQ(fingerprintOf(unchanged), fingerprint);
    QSet<QString> seen{fingerprint};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const QString changed = base.dir() + QStringLiteral("/%1.FDB").arg(++n);
        ASSERT_TRUE(QFile::copy(base.path(), changed));
        {
            db::ReadWriteConnection w(changed, db::ReadWriteConnection::Mode::Open);
            w.execute(QString::fromUtf8(c.sql));
            w.finish(false);
        }
        const QString other = fingerprintOf(changed);
        EXPECT_FALSE(seen.contains(other)) << "the same as another bank's";
        seen.insert(other);
    }

    db::Database overTheServer(overLink());
    EXPECT_EQ(db::bankFingerprint(overTheServer), fingerprintOf(file())) << "the server's and its file's";
    TempBank again;
    writeBank(again);
    again.finish();
    EXPECT_NE(fingerprintOf(again.path()), fingerprint) << "built anew";
    TempBank noExplanations;
    noExplanations.group(1, QStringLiteral("Znaki"), 1, 0);
    noExplanations.question(1, "R", 1);
    noExplanations.finish();
    EXPECT_EQ(fingerprintOf(noExplanations.path()).size(), 64) << "a bank without explanations has one too";
}

// The copy is the server's bank as the program reads it, marked read-only; the next check finds it
// current and leaves the file alone; a bank changed on the server is copied anew; a server that
// cannot be reached is said so and the copy left as it is.
TEST_F(ServerBankTest, TheCopyIsTheServersBankAndIsRenewedWhenThatChanges)
{
    QTemporaryDir cache;
    const QString copy = cache.filePath(QStringLiteral("baza.fdb"));
    TempBank served;  // a bank of its own, to be changed on the server
    writeBank(served);
    served.finish(true);
    const db::ConnectionSettings login = onServer(served.path(), *link);

    EXPECT_EQ(db::refreshBankCopy(login, copy), db::CopyCheck::Renewed);
    {
        db::QuestionSource fromCopy(onFile(copy));
        db::QuestionSource original(onFile(file()));
        const std::vector<db::Question> all = fromCopy.everyQuestion(), want = original.everyQuestion();
        ASSERT_EQ(all.size(), want.size());
        for (size_t i = 0; i < all.size(); ++i)
            expectSame(all[i], want[i]);
        for (int card : {0, 1}) {
            const auto groups = fromCopy.learningGroups(card), wanted = original.learningGroups(card);
            ASSERT_EQ(groups.size(), wanted.size());
            for (size_t i = 0; i < groups.size(); ++i)
                EXPECT_EQ(groups[i].name, wanted[i].name);
        }
        for (int id : allIds()) {
            expectSame(fromCopy.question(id), original.question(id));
            expectSame(fromCopy.explanation(id), original.explanation(id));
        }
        db::Database copied(onFile(copy));
        db::Query q(copied);
        q.run(sql::SqlGrupyLosowania);
        EXPECT_EQ(q.rowCount(), 2);
    }
    EXPECT_THROW(
        {
            db::ReadWriteConnection w(copy, db::ReadWriteConnection::Mode::Open);
            w.execute(QStringLiteral("delete from pytania"));
        },
        db::Error)
        << "the copy can be changed";

    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &before), 0);
    EXPECT_EQ(db::refreshBankCopy(login, copy), db::CopyCheck::Current);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtime, before.st_mtime);

    // The school rebuilds its bank with a question changed.
    server->stop();
    TempBank rebuilt;
    writeBank(rebuilt, QStringLiteral("Czy wolno przekroczyć linię ciągłą?"));
    rebuilt.finish(true);
    ASSERT_TRUE(QFile::remove(served.path()) && QFile::copy(rebuilt.path(), served.path()));
    EXPECT_EQ(db::refreshBankCopy(login, copy), db::CopyCheck::Unreachable);
    EXPECT_EQ(db::QuestionSource(onFile(copy)).question(1).text,
              QStringLiteral("Żółta linia – czy wolno ją przekroczyć?"));
    server->start();
    EXPECT_EQ(db::refreshBankCopy(login, copy), db::CopyCheck::Renewed);
    EXPECT_EQ(db::QuestionSource(onFile(copy)).question(1).text, QStringLiteral("Czy wolno przekroczyć linię ciągłą?"));
    EXPECT_THAT(QDir(cache.path()).entryList(QDir::Files), ::testing::ElementsAre(QStringLiteral("baza.fdb")));
}

// A copy given up on the way (the program ending) leaves the copy there was, and nothing beside it.
TEST_F(ServerBankTest, ACopyGivenUpLeavesTheOldOneAsItWas)
{
    QTemporaryDir cache;
    const QString copy = cache.filePath(QStringLiteral("baza.fdb"));
    TempBank older;
    writeBank(older, QStringLiteral("Starsze pytanie?"));
    older.finish(true);
    {
        db::Database from(onFile(older.path()));
        db::writeBankCopy(from, copy, QStringLiteral("starszy"));
    }
    ASSERT_EQ(db::bankCopyFingerprint(copy), QStringLiteral("starszy"));
    QFile before(copy);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();

    const std::atomic<bool> stop{true};
    EXPECT_EQ(db::refreshBankCopy(overLink(), copy, &stop), db::CopyCheck::Failed);
    QFile after(copy);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_TRUE(after.readAll() == bytes);
    EXPECT_THAT(QDir(cache.path()).entryList(QDir::Files), ::testing::ElementsAre(QStringLiteral("baza.fdb")));
    EXPECT_EQ(db::QuestionSource(onFile(copy)).question(1).text, QStringLiteral("Starsze pytanie?"));
}

}  // namespace
