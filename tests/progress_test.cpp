// The progress store on real embedded databases in a temporary data folder: an exam recorded by
// the results screen comes back whole, "my mistakes" follows the answer histories, two
// processes recording at once lose nothing, an unwritable home costs one message and nothing
// else, statistics by category, and the CSV for a teacher.
#include "app/Run.h"
#include "data/ReadWriteConnection.h"
#include "data/Settings.h"
#include "exam/Exam.h"
#include "progress/History.h"
#include "progress/ProgressStore.h"
#include "screens/ProgressLog.h"
#include "screens/ResultsScreen.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <iostream>
#include <set>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

constexpr exam::Card kBicycle = exam::Card::Bicycle;
constexpr exam::Card kMoped = exam::Card::Moped;

class ProgressTest : public TrasolinTest {
protected:
    // A bank that is never there: the results screen and the progress store need none.
    QString noBank() const { return noBankDir.filePath("BRAK.FDB"); }
    // The settings of a run on it, for a run whose store lies where the test says.
    trasolin::Settings noBankSettings() const
    {
        trasolin::Settings s = trasolin::Settings::defaults();
        s.databaseLocation = noBank();
        return s;
    }

    ScopedRunFolder folder;  // the results screen's icons
    QTemporaryDir noBankDir;
};

// The card's exam, position p asking question 500 + p; correct letters "B", answered "B" unless
// said otherwise. Not finished yet.
exam::Exam examOf(exam::Card card, const std::vector<std::pair<int, QString>>& wrongAnswers)
{
    exam::Exam e(card);
    std::vector<exam::DrawnQuestion> drawn;
    for (int pos = 1; pos <= exam::questionCount(card); ++pos)
        drawn.push_back({500 + pos, QStringLiteral("B"), QStringLiteral("B")});
    for (const auto& [pos, given] : wrongAnswers)
        drawn[size_t(pos - 1)].given = given;
    e.setQuestions(std::move(drawn));
    return e;
}

TEST_F(ProgressTest, ExamRecordedByTheResultsScreenRoundTrips)
{
    trasolin::Settings s = trasolin::Settings::defaults();
    s.allowedErrors = 2;
    TestRun run(noBank(), s);

    exam::Exam mopedExam = examOf(kMoped, {{3, "A"}, {7, ""}, {20, "BC"}});
    mopedExam.at(20).correct = QStringLiteral("AC");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    mopedExam.finish(run->settings().allowedErrors);
    {
        TfrmWyniki frm(run.context(), mopedExam);
    }
    exam::Exam bicycleExam = examOf(kBicycle, {{15, "C"}});
    bicycleExam.finish(run->settings().allowedErrors);
    {
        TfrmWyniki frm(run.context(), bicycleExam);
    }

    EXPECT_TRUE(QFile::exists(run.progressFile()));
    EXPECT_TRUE(testPlatform().messages.isEmpty()) << testPlatform().messages.join("\n").toStdString();
    progress::Store store(run.progressFile());  // a second connection, as another copy would
    const auto exams = store.exams();
    ASSERT_EQ(exams.size(), 2u);
    const progress::ExamRecord& bike = exams[0];  // newest first
    EXPECT_EQ(bike.card, kBicycle);
    EXPECT_EQ(bike.questions, 15);
    EXPECT_EQ(bike.errors, 1);
    EXPECT_TRUE(bike.passed);
    const progress::ExamRecord& moped = exams[1];
    EXPECT_EQ(moped.card, kMoped);
    EXPECT_EQ(moped.questions, 20);
    EXPECT_EQ(moped.errors, 3);
    EXPECT_FALSE(moped.passed);
    EXPECT_EQ(moped.allowedErrors, 2);
    EXPECT_GE(moped.when, before);
    EXPECT_LE(moped.when, QDateTime::currentDateTime());
    ASSERT_EQ(moped.answers.size(), 20u);
    for (int pos = 1; pos <= 20; ++pos) {
        const progress::ExamAnswer& a = moped.answers[size_t(pos - 1)];
        SCOPED_TRACE(pos);
        EXPECT_EQ(a.position, pos);
        EXPECT_EQ(a.pytId, 500 + pos);
        EXPECT_EQ(a.right, pos != 3 && pos != 7 && pos != 20);
    }
    EXPECT_EQ(moped.answers[2].given, "A");
    EXPECT_EQ(moped.answers[6].given, "");
    EXPECT_EQ(moped.answers[19].given, "BC");
    EXPECT_EQ(moped.answers[19].correct, "AC");
    EXPECT_EQ(store.exams(1).size(), 1u);

    store.clear();
    EXPECT_TRUE(store.exams().empty());
    EXPECT_TRUE(store.answers().empty());
}

// One answer of a history: an exam question or a check, of card `card`.
struct Step {
    bool exam;
    exam::Card card;
    int pytId;
    bool right;
};

TEST_F(ProgressTest, MyMistakesAreTheQuestionsWrongAndNotRightSince)
{
    struct Case {
        const char* name;
        std::vector<Step> history;
        exam::Card card;
        std::vector<int> mistakes;
    };
    const exam::Card B = kBicycle, M = kMoped;
    const Case cases[] = {
        {"nothing answered", {}, B, {}},
        {"wrong once", {{true, B, 7, false}}, B, {7}},
        {"wrong then right in a check", {{true, B, 7, false}, {false, B, 7, true}}, B, {}},
        {"right then wrong", {{false, B, 7, true}, {true, B, 7, false}}, B, {7}},
        {"wrong, right, wrong again", {{true, B, 7, false}, {false, B, 7, true}, {false, B, 7, false}}, B, {7}},
        {"wrong twice then right", {{true, B, 7, false}, {false, B, 7, false}, {true, B, 7, true}}, B, {}},
        {"several questions, in id order",
         {{true, B, 30, false}, {true, B, 4, false}, {true, B, 12, true}, {false, B, 30, true}, {false, B, 9, false}},
         B,
         {4, 9}},
        {"the other card's answers do not count",
         {{true, M, 7, false}, {true, B, 8, false}, {false, M, 8, true}},
         B,
         {8}},
        {"moped card", {{true, M, 7, false}, {true, B, 8, false}, {false, M, 8, true}}, M, {7}},
    };
    // All histories in one store, each case on questions of its own (id + 100 * case), the way
    // many questions' histories interleave in a real one.
    QTemporaryDir dir;
    progress::Store store(dir.filePath("postepy.fdb"));
    const int n = int(std::size(cases));
    for (int step = 0;; ++step) {
        bool any = false;
        for (int i = 0; i < n; ++i) {
            if (step >= int(cases[i].history.size()))
                continue;
            any = true;
            const Step& s = cases[i].history[size_t(step)];
            const int pytId = s.pytId + 100 * i;
            if (s.exam) {
                progress::ExamRecord e;
                e.when = QDateTime::currentDateTime();
                e.card = s.card;
                e.questions = 1;
                e.errors = s.right ? 0 : 1;
                e.answers.push_back({1, pytId, s.right ? "A" : "B", "A", s.right});
                store.recordExam(e);
            } else {
                store.recordCheck({QDateTime::currentDateTime(), s.card, pytId, s.right ? "A" : "C", "A", s.right});
            }
        }
        if (!any)
            break;
    }
    for (exam::Card card : {kBicycle, kMoped}) {
        const std::vector<int> all = store.mistakes(card);
        for (int i = 0; i < n; ++i) {
            if (cases[i].card != card)
                continue;
            SCOPED_TRACE(cases[i].name);
            std::vector<int> got;
            for (int id : all)
                if (id / 100 == i)
                    got.push_back(id % 100);
            EXPECT_THAT(got, ElementsAreArray(cases[i].mistakes));
        }
    }
}

// The learning selection of "MOJE BŁĘDY": the mistakes that are still active questions of the
// bank, in pyt_nr order (not the order of the ids), also past the engine's IN-list limit.
TEST_F(ProgressTest, MistakesSelectActiveBankQuestionsByNumber)
{
    TempBank bank;
    bank.group(1, QStringLiteral("Znaki"), 3);
    for (int id = 1; id <= 2000; ++id) {
        bank::QuestionRow q;
        q.pytId = id;
        q.pytNr = 3000 - id;  // numbers run the other way round
        q.grId = 1;
        q.status = id == 5 ? 0 : 1;
        q.tresc = QStringLiteral("Pytanie %1?").arg(id);
        bank.writer().addQuestion(q);
    }
    bank.finish();
    TestRun run(bank.path());
    auto select = [&](const std::vector<int>& ids) {
        std::vector<int> out;
        for (const db::Question& q : run->questions().learningChosen(ids))
            out.push_back(q.id);
        return out;
    };
    EXPECT_THAT(select({3, 5, 9, 4242, 7}), ElementsAre(9, 7, 3));  // 5 retired, 4242 gone
    EXPECT_TRUE(select({}).empty());
    std::vector<int> many;
    for (int id = 1; id <= 2000; ++id)
        many.push_back(id);
    EXPECT_EQ(select(many).size(), 1999u);
}

// Run only as a child of TwoProcessesRecordingAtOnceLoseNothing; says which lock folder its
// engine used.
TEST(ProgressChild, DISABLED_RecordMany)
{
    const QString path = qEnvironmentVariable("TRASOLIN_PROGRESS_STORE");
    ASSERT_FALSE(path.isEmpty());
    const int tag = qEnvironmentVariableIntValue("TRASOLIN_PROGRESS_TAG");
    const exam::Card card = exam::cardFromNumber(tag);
    progress::Store store(path);
    for (int i = 0; i < 25; ++i) {
        progress::ExamRecord e;
        e.when = QDateTime::currentDateTime();
        e.card = card;
        e.questions = 15;
        for (int pos = 1; pos <= 15; ++pos)
            e.answers.push_back({pos, tag * 1000 + i * 15 + pos, "A", "A", true});
        store.recordExam(e);
        store.recordCheck({QDateTime::currentDateTime(), card, tag * 1000 + 900 + i, "B", "A", false});
    }
    std::cout << "lock=" << qgetenv("FIREBIRD_LOCK").toStdString() << std::endl;
}

// Two copies of the program record into one store at the same time, in one environment and in
// two: one started in a desktop session (XDG_RUNTIME_DIR set), one as su, sudo or ssh start it
// (XDG_RUNTIME_DIR unset). Their engines use one lock folder, and nothing is lost.
TEST_F(ProgressTest, TwoProcessesRecordingAtOnceLoseNothing)
{
    for (const bool twoEnvironments : {false, true}) {
        SCOPED_TRACE(twoEnvironments ? "two environments" : "one environment");
        QTemporaryDir dir;
        const QString path = dir.filePath("Trasolin/postepy.fdb");  // neither finds the file: both create
        QTemporaryDir runtime;  // a session's runtime folder, private like the real one
        std::vector<std::unique_ptr<QProcess>> children;
        for (int tag : {0, 1}) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("TRASOLIN_PROGRESS_STORE", path);
            env.insert("TRASOLIN_PROGRESS_TAG", QString::number(tag));
            if (twoEnvironments) {
                // Each child sets up its engine afresh, as a program started that way does.
                env.remove("FIREBIRD");
                env.remove("FIREBIRD_LOCK");
                env.insert("XDG_CACHE_HOME", dir.filePath("cache"));
                if (tag == 0)
                    env.insert("XDG_RUNTIME_DIR", runtime.path());
                else
                    env.remove("XDG_RUNTIME_DIR");
            }
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(QCoreApplication::applicationFilePath(),
                     {"--gtest_also_run_disabled_tests", "--gtest_filter=ProgressChild.DISABLED_RecordMany"});
            children.push_back(std::move(p));
        }
        QStringList locks;
        for (auto& p : children) {
            ASSERT_TRUE(p->waitForFinished(240000));
            const QString out = QString::fromLocal8Bit(p->readAll());
            EXPECT_EQ(p->exitCode(), 0) << out.toStdString();
            static const QRegularExpression lock(QStringLiteral("^lock=(.*)$"), QRegularExpression::MultilineOption);
            locks << lock.match(out).captured(1);
        }
        EXPECT_FALSE(locks[0].isEmpty());
        EXPECT_EQ(locks[0], locks[1]);
        progress::Store store(path);
        const auto exams = store.exams();
        EXPECT_EQ(exams.size(), 50u);
        int perCard[2] = {0, 0};
        for (const auto& e : exams) {
            ++perCard[exam::cardNumber(e.card)];
            EXPECT_EQ(e.answers.size(), 15u);
        }
        EXPECT_EQ(perCard[0], 25);
        EXPECT_EQ(perCard[1], 25);
        const auto answers = store.answers();
        EXPECT_EQ(answers.size(), 2u * 25 * 16);
        std::set<qint64> seqs;
        for (const auto& a : answers)
            seqs.insert(a.seq);
        EXPECT_EQ(seqs.size(), answers.size());
        EXPECT_EQ(store.mistakes(kBicycle).size(), 25u);
        EXPECT_EQ(store.mistakes(kMoped).size(), 25u);
        // Nothing left of the building of the file; the lock file beside the store stays.
        EXPECT_THAT(QDir(dir.filePath("Trasolin")).entryList(QDir::Files),
                    ElementsAre("postepy.fdb", "postepy.fdb.lock"));
    }
}

// A copy of the program killed while it built the store leaves its unfinished file behind;
// the next use of the store removes every such file, whether the store exists by then or not.
TEST_F(ProgressTest, UnfinishedStoreFilesFromKilledCopiesAreRemoved)
{
    for (const bool storeExists : {false, true}) {
        SCOPED_TRACE(storeExists ? "store exists" : "no store yet");
        TestRun run(noBank());
        const QDir folder = QFileInfo(run.progressFile()).dir();
        ASSERT_TRUE(folder.mkpath("."));
        if (storeExists)
            progress::Store(run.progressFile())
                .recordCheck({QDateTime::currentDateTime(), kBicycle, 5, "A", "A", true});
        for (const char* name : {"postepy.fdb.4242.nowy", "postepy.fdb.77.nowy", "notatki.txt"}) {
            QFile f(folder.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, 'x'));
        }
        EXPECT_TRUE(run->progress().saveCheck({QDateTime::currentDateTime(), kBicycle, 6, "A", "B", false}));
        EXPECT_THAT(folder.entryList(QDir::Files), ElementsAre("notatki.txt", "postepy.fdb", "postepy.fdb.lock"));
        EXPECT_EQ(run->progress().loadAnswers().size(), storeExists ? 2u : 1u);
        EXPECT_TRUE(testPlatform().messages.isEmpty()) << testPlatform().messages.join("\n").toStdString();
    }
}

// A broken store is set aside under a dated name, byte for byte, with one message; a fresh
// store takes the record that found it broken and the ones after it.
TEST_F(ProgressTest, BrokenStoreIsSetAsideAndAFreshOneStarted)
{
    struct Case {
        const char* what;
        std::function<QByteArray(const QByteArray&)> damage;
    };
    const Case cases[] = {
        {"empty", [](const QByteArray&) { return QByteArray(); }},
        {"cut in half", [](const QByteArray& b) { return b.left(b.size() / 2); }},
        {"random bytes", [](const QByteArray& b) { return QByteArray(b.size(), '\x5a'); }},
        {"pages zeroed after the header",
         [](const QByteArray& b) { return b.left(8192 * 2) + QByteArray(8192 * 4, '\0') + b.mid(8192 * 6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestRun run(noBank());
        testPlatform().messages.clear();
        const QString path = run.progressFile();
        exam::Exam e = examOf(kBicycle, {{1, "A"}});
        e.at(1).pytId = 77;
        e.finish(2);
        {
            progress::Store earlier(path);  // an earlier run's
            earlier.recordExam(progress::recordOf(e));
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray broken = c.damage(f.readAll());
        f.close();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(broken), broken.size());
        f.close();

        exam::Exam later = examOf(kBicycle, {{1, "A"}});
        later.at(1).pytId = 88;
        later.finish(2);
        EXPECT_TRUE(run->progress().saveExam(later));
        EXPECT_TRUE(run->progress().saveExam(later));
        const QDir folder = QFileInfo(path).dir();
        const QStringList aside = folder.entryList({"postepy-uszkodzony-*.fdb"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_THAT(
            aside[0].toStdString(),
            testing::MatchesRegex("postepy-uszkodzony-" + QDate::currentDate().toString("yyyy-MM-dd").toStdString()
                                  + "-[0-9]{6}\\.fdb"));
        QFile kept(folder.filePath(aside[0]));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_TRUE(kept.readAll() == broken);
        ASSERT_EQ(testPlatform().messages.size(), 1) << testPlatform().messages.join("\n").toStdString();
        EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("uszkodzony"));
        EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr(aside[0].toStdString()));
        EXPECT_THAT(run->progress().loadMistakes(kBicycle), ElementsAre(88));
        EXPECT_EQ(run->progress().loadExams().size(), 2u);
    }
}

TEST_F(ProgressTest, UnwritableHomeGivesOneMessageAndTheExamStillScores)
{
    // A file where the data folder should be: no user, root included, can create it.
    QTemporaryDir dir;
    QFile blocker(dir.filePath("plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    trasolin::Run run(noBankSettings(), dir.filePath("plik/dane/Trasolin/postepy.fdb"));

    exam::Exam mopedExam = examOf(kMoped, {{1, "A"}, {2, "C"}, {3, ""}});
    mopedExam.finish(run.settings().allowedErrors);
    {
        TfrmWyniki frm(run.context(), mopedExam);
        EXPECT_EQ(frm.lblWynik->text(), "EGZAMIN NIEZALICZONY");
        EXPECT_EQ(frm.lblOdpBlad->text(), "3");
        EXPECT_EQ(mopedExam.verdict().wrong, 3);
        EXPECT_TRUE(frm.imgOdp[20]->isVisibleTo(&frm));
    }
    exam::Exam bicycleExam = examOf(kBicycle, {});
    bicycleExam.finish(run.settings().allowedErrors);
    {
        TfrmWyniki frm(run.context(), bicycleExam);
        EXPECT_EQ(frm.lblWynik->text(), "EGZAMIN ZALICZONY");
    }
    EXPECT_FALSE(run.progress().saveCheck({QDateTime::currentDateTime(), kBicycle, 5, "A", "B", false}));
    EXPECT_TRUE(run.progress().loadMistakes(kBicycle).empty());
    ASSERT_EQ(testPlatform().messages.size(), 1) << testPlatform().messages.join("\n").toStdString();
    EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("Postępy nie są zapisywane"));
    EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("plik/dane/Trasolin/postepy.fdb"));
}

TEST_F(ProgressTest, ReadOnlyDataFolderGivesOneMessage)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the blocked folder above covers it";
    QTemporaryDir home;
    ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0555), 0);
    trasolin::Run run(noBankSettings(), home.filePath("Trasolin/postepy.fdb"));
    exam::Exam e = examOf(kBicycle, {});
    e.finish(run.settings().allowedErrors);
    {
        TfrmWyniki frm(run.context(), e);
    }
    EXPECT_FALSE(run.progress().saveCheck({QDateTime::currentDateTime(), kBicycle, 5, "A", "B", false}));
    ::chmod(QFile::encodeName(home.path()).constData(), 0755);
    EXPECT_EQ(testPlatform().messages.size(), 1);
}

TEST(ProgressStats, ShareOfRightAnswersByCategoryWeakestFirst)
{
    const QHash<int, QString> cat = {{1, "Znaki"}, {2, "Znaki"}, {3, "Pierwsza pomoc"}, {4, "Skrzyżowania"}};
    auto ev = [](std::initializer_list<std::pair<int, bool>> list) {
        std::vector<progress::AnswerEvent> out;
        qint64 seq = 0;
        for (auto [pyt, right] : list)
            out.push_back({++seq, kBicycle, pyt, right});
        return out;
    };
    struct Row {
        QString category;
        int right, attempts;
    };
    struct Case {
        const char* name;
        std::vector<progress::AnswerEvent> answers;
        int lastN;
        std::vector<Row> expected;
    };
    const Case cases[] = {
        {"none", {}, 10, {}},
        {"two categories",
         ev({{1, true}, {2, false}, {3, false}, {3, true}, {3, false}}),
         10,
         {{"Pierwsza pomoc", 1, 3}, {"Znaki", 1, 2}}},
        {"only the last answers count",
         ev({{1, false}, {1, false}, {2, true}, {1, true}, {4, true}}),
         2,
         {{"Skrzyżowania", 1, 1}, {"Znaki", 2, 2}}},
        {"equal shares: fewer right first, then by name",
         ev({{4, true}, {4, false}, {1, true}, {1, false}, {2, true}, {2, false}, {3, false}}),
         10,
         {{"Pierwsza pomoc", 0, 1}, {"Skrzyżowania", 1, 2}, {"Znaki", 2, 4}}},
        {"unknown questions", ev({{99, false}, {1, true}}), 10, {{"Inne", 0, 1}, {"Znaki", 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = progress::categoryStats(c.answers, cat, c.lastN);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].category, c.expected[i].category) << i;
            EXPECT_EQ(got[i].right, c.expected[i].right) << i;
            EXPECT_EQ(got[i].attempts, c.expected[i].attempts) << i;
        }
    }
}

TEST_F(ProgressTest, CsvOpensWithTheRightColumnsAndPolishLetters)
{
    QTemporaryDir dir;
    progress::Store store(dir.filePath("postepy.fdb"));
    progress::ExamRecord e;
    e.when = QDateTime(QDate(2026, 12, 15), QTime(9, 5, 0));
    e.card = kBicycle;
    e.questions = 15;
    e.errors = 3;
    e.passed = false;
    for (int pos = 1; pos <= 15; ++pos)
        e.answers.push_back({pos, 40 + pos, pos <= 3 ? "A" : "B", "B", pos > 3});
    store.recordExam(e);
    e.when = QDateTime(QDate(2026, 12, 16), QTime(10, 30, 0));
    e.card = kMoped;
    e.questions = 20;
    e.errors = 0;
    e.passed = true;
    e.answers.clear();
    store.recordExam(e);

    const QString file = dir.filePath("historia.csv");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(progress::historyCsv(store.exams()));
    }
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains("Liczba pyta\xC5\x84"));  // "ń" in UTF-8
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_THAT(lines[0].split(';'),
                ElementsAre("Data", "Godzina", "Karta", "Liczba pytań", "Odpowiedzi prawidłowe", "Odpowiedzi błędne",
                            "Wynik", "Dopuszczalne błędy", "Pytania z błędem (numer pytania w bazie)"));
    EXPECT_THAT(lines[1].split(';'),
                ElementsAre("2026-12-15", "09:05", "Karta rowerowa", "15", "12", "3", "niezaliczony", "2", "41, 42, 43"));
    EXPECT_THAT(lines[2].split(';'),
                ElementsAre("2026-12-16", "10:30", "Karta motorowerowa", "20", "20", "0", "zaliczony", "2", ""));
}

// Who sat each exam is kept beside it when the chooser asked, and the CSV names them. A store
// made before that was kept reads as it always did (its exams name nobody, the CSV has its old
// columns) and gets the place for names with its first exam that names someone.
TEST_F(ProgressTest, WhoSatEachExamIsKeptAndAStoreFromBeforeReadsAsBefore)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("postepy.fdb");
    auto exam = [](const QDateTime& when, const QString& className, const QString& name, int pupilId) {
        progress::ExamRecord e;
        e.when = when;
        e.questions = 15;
        e.errors = 1;
        e.passed = true;
        e.answers.push_back({1, 41, "A", "B", false});
        e.className = className;
        e.pupilName = name;
        e.pupilId = pupilId;
        return e;
    };
    const QDateTime t(QDate(2026, 12, 15), QTime(9, 0));
    {
        progress::Store before(path);
        before.recordExam(exam(t, {}, {}, 0));
    }
    {
        db::ReadWriteConnection w(path, db::ReadWriteConnection::Mode::Open);  // as the store was made before
        w.execute(QStringLiteral("DROP TABLE egzaminy_uczniowie"));
        w.finish(false);
    }
    progress::Store store(path);
    ASSERT_EQ(store.exams().size(), 1u);
    EXPECT_EQ(store.exams()[0].pupilName, QString());
    EXPECT_TRUE(progress::historyCsv(store.exams()).contains(";Pytania z błędem (numer pytania w bazie)\r\n"));

    store.recordExam(exam(t.addSecs(60), QStringLiteral("4a"), QStringLiteral("Żółkiewska Zośka"), 7));
    store.recordExam(exam(t.addSecs(120), QStringLiteral("4a"), QStringLiteral("Kłębek Zenon; \"Zenek\""), 0));
    const std::vector<progress::ExamRecord> exams = store.exams();
    ASSERT_EQ(exams.size(), 3u);
    QStringList who;
    for (const progress::ExamRecord& e : exams)
        who << QStringLiteral("%1|%2|%3|%4").arg(e.className, e.pupilName).arg(e.pupilId).arg(e.answers.size());
    EXPECT_THAT(who, ElementsAre("4a|Kłębek Zenon; \"Zenek\"|0|1", "4a|Żółkiewska Zośka|7|1", "||0|1"));
    const QStringList csv = QString::fromUtf8(progress::historyCsv(exams).mid(3)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(csv.size(), 4);
    EXPECT_TRUE(csv[0].endsWith(QStringLiteral(";Klasa;Uczeń")));
    EXPECT_TRUE(csv[1].endsWith(QStringLiteral(";41;;")));
    EXPECT_TRUE(csv[2].endsWith(QStringLiteral(";41;4a;Żółkiewska Zośka")));
    EXPECT_TRUE(csv[3].endsWith(QStringLiteral(";41;4a;\"Kłębek Zenon; \"\"Zenek\"\"\"")));

    store.clear();
    EXPECT_TRUE(store.exams().empty());
}

}  // namespace
