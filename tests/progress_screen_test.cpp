// The progress screen opened from the start screen: its button leaves every start control where
// it was, the exams listed newest first with their chart (each against the pass line it was
// judged by), categories weakest first from the bank's groups, emptying the history only after
// a yes, and the CSV export.
#include "app/StartScreen.h"
#include "progress/ProgressStore.h"
#include "screens/ProgressLog.h"
#include "screens/ProgressScreen.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr exam::Card kBicycle = exam::Card::Bicycle;
constexpr exam::Card kMoped = exam::Card::Moped;

class ProgressScreenTest : public TrasolinTest {
protected:
    // Exam answers: pyt_id 1..3 in group "Znaki", 4 in "Pierwsza pomoc". Judged by the pass
    // rule of at most `allowed` errors.
    static void record(progress::Store& store, exam::Card card, int errors, const QDateTime& when,
                       std::vector<std::pair<int, bool>> answers = {}, int allowed = 2)
    {
        progress::ExamRecord e;
        e.when = when;
        e.card = card;
        e.questions = exam::questionCount(card);
        e.errors = errors;
        e.allowedErrors = allowed;
        e.passed = errors <= allowed;
        int pos = 0;
        for (auto [pyt, right] : answers)
            e.answers.push_back({++pos, pyt, right ? "A" : "B", "A", right});
        store.recordExam(e);
    }
    // A bank that is never there: screens that only show the progress need none.
    QString noBank() const { return home.filePath("BRAK.FDB"); }

    QTemporaryDir home;
};

TEST_F(ProgressScreenTest, StartButtonSitsInTheSkyAndOpensTheScreen)
{
    TestRun run(noBank());
    TfrmStart frm(run.context());
    frm.show();
    EXPECT_EQ(frm.comPostepy->geometry(), QRect(14, 184, 118, 32));
    for (QWidget* w : {frm.comRTest, frm.comRNauka, frm.comMNauka, frm.comMTest, frm.JvImage1})
        EXPECT_FALSE(w->geometry().intersects(frm.comPostepy->geometry()));
    // A click at the button's place in the window reaches it.
    EXPECT_EQ(frm.childAt(QPoint(73, 200)), frm.comPostepy);
    testPlatform().pointer = QPoint(40, 50);
    testPlatform().onNextModal([](ui::Form&) { testPlatform().pointer = QPoint(500, 500); });
    QTest::mouseClick(frm.comPostepy, Qt::LeftButton, {}, QPoint(50, 15));
    EXPECT_THAT(testPlatform().modalClasses, ElementsAre("TfrmPostepy"));
    EXPECT_EQ(testPlatform().pointer, QPoint(40, 50));
}

TEST_F(ProgressScreenTest, ListsExamsChartsThemAndRanksCategories)
{
    TempBank bank;
    bank.group(1, QStringLiteral("Znaki"), 5);
    bank.group(2, QStringLiteral("Pierwsza pomoc"), 2);
    for (int id = 1; id <= 3; ++id)
        bank.question(id, "R", 1);
    bank.question(4, "R", 2);
    bank.finish();
    TestRun run(bank.path());

    const QDateTime t(QDate(2026, 12, 14), QTime(8, 0));
    record(run->store(), kBicycle, 1, t, {{1, true}, {2, true}, {4, false}});
    record(run->store(), kMoped, 4, t.addDays(1), {{3, true}, {4, false}});
    record(run->store(), kBicycle, 0, t.addDays(2), {{1, true}, {4, true}});
    run->store().recordCheck({t.addDays(3), kBicycle, 2, "B", "A", false});

    TfrmPostepy frm(run.context());
    frm.show();
    ASSERT_EQ(frm.tabEgzaminy->rowCount(), 3);
    auto row = [&](int r) {
        QStringList out;
        for (int c = 0; c < 4; ++c)
            out << frm.tabEgzaminy->item(r, c)->text();
        return out;
    };
    EXPECT_THAT(row(0), ElementsAre("16.12.2026 08:00", "rowerowa", "0", "zaliczony"));
    EXPECT_THAT(row(1), ElementsAre("15.12.2026 08:00", "motorowerowa", "4", "niezaliczony"));
    EXPECT_FALSE(frm.lblBrak->isVisible());
    ASSERT_EQ(frm.wykBledy->barCount(), 3);
    // Oldest on the left; the four-error bar is the tallest, the no-error one flat.
    EXPECT_LT(frm.wykBledy->barRect(0).left(), frm.wykBledy->barRect(2).left());
    EXPECT_GT(frm.wykBledy->barRect(1).height(), frm.wykBledy->barRect(0).height());
    EXPECT_EQ(frm.wykBledy->barRect(2).height(), 0);

    const auto& stats = frm.wykKategorie->stats();
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0].category, "Pierwsza pomoc");  // 1 of 3 right
    EXPECT_EQ(stats[0].right, 1);
    EXPECT_EQ(stats[0].attempts, 3);
    EXPECT_EQ(stats[1].category, "Znaki");  // 4 of 5 right
    EXPECT_EQ(stats[1].right, 4);
    EXPECT_EQ(stats[1].attempts, 5);
}

// Each exam stands against the pass line it was judged by, not today's: with the rule at 3
// today, a line at 1 over the exam judged by 1 and at 5 over the one judged by 5.
TEST_F(ProgressScreenTest, ChartDrawsEachExamsOwnPassLine)
{
    trasolin::Settings today = trasolin::Settings::defaults();
    today.allowedErrors = 3;
    TestRun run(noBank(), today);
    const QDateTime t(QDate(2026, 12, 14), QTime(8, 0));
    record(run->store(), kBicycle, 2, t, {}, /*allowed*/ 1);           // failed
    record(run->store(), kMoped, 4, t.addDays(1), {}, /*allowed*/ 5);  // passed

    TfrmPostepy frm(run.context());
    frm.show();
    ui::ErrorsChart& chart = *frm.wykBledy;
    ASSERT_EQ(chart.barCount(), 2);
    const QImage shot = chart.grab().toImage().convertToFormat(QImage::Format_ARGB32);

    // The errors scale, read off the four-error bar: where the value v lies on the chart.
    const QRect four = chart.barRect(1);
    const double perError = four.height() / 4.0;
    auto yOf = [&](double v) { return four.bottom() + 1 - perError * v; };
    // Whether the dashed yellow line crosses exam i's bar column within 3 px of value v (half an
    // error above the most errors that pass, where the line is drawn).
    auto lineAt = [&](int i, int allowed) {
        const int y = int(std::lround(yOf(allowed + 0.5)));
        const QRect column = chart.barRect(i);
        for (int yy = y - 3; yy <= y + 3; ++yy)
            for (int x = column.left(); x <= column.right(); ++x) {
                const QColor c = shot.pixelColor(x, yy);
                if (c.alpha() > 128 && c.red() > 200 && c.green() > 170 && c.blue() < 150)
                    return true;
            }
        return false;
    };
    struct {
        int exam;
        int allowed;
        bool drawn;
    } const cases[] = {
        {0, 1, true}, {0, 5, false}, {0, 3, false},  // the older exam's rule, not the other's nor today's
        {1, 5, true}, {1, 1, false}, {1, 3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lineAt(c.exam, c.allowed), c.drawn) << "exam " << c.exam << ", line at " << c.allowed;
}

TEST_F(ProgressScreenTest, EmptiesTheHistoryOnlyAfterYes)
{
    TestRun run(noBank());
    record(run->store(), kBicycle, 3, QDateTime::currentDateTime(), {{1, false}});
    TfrmPostepy frm(run.context());
    frm.show();
    ASSERT_EQ(frm.tabEgzaminy->rowCount(), 1);

    testPlatform().confirmAnswer = false;
    QTest::mouseClick(frm.imgWyczysc, Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_EQ(testPlatform().questions.size(), 1);
    EXPECT_EQ(frm.tabEgzaminy->rowCount(), 1);
    EXPECT_EQ(run->store().exams().size(), 1u);

    testPlatform().confirmAnswer = true;
    QTest::mouseClick(frm.imgWyczysc, Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_EQ(frm.tabEgzaminy->rowCount(), 0);
    EXPECT_TRUE(frm.lblBrak->isVisible());
    EXPECT_EQ(frm.wykBledy->barCount(), 0);
    EXPECT_TRUE(run->store().exams().empty());
    EXPECT_TRUE(run->store().mistakes(kBicycle).empty());
}

TEST_F(ProgressScreenTest, ExportsTheHistoryToTheChosenFile)
{
    TestRun run(noBank());
    record(run->store(), kMoped, 2, QDateTime(QDate(2026, 12, 15), QTime(9, 30)), {{7, false}, {8, true}});
    TfrmPostepy frm(run.context());
    frm.show();

    testPlatform().saveAs.clear();  // cancelled: nothing written, nothing said
    QTest::mouseClick(frm.imgEksport, Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_TRUE(testPlatform().messages.isEmpty());
    ASSERT_EQ(testPlatform().suggestedFiles.size(), 1);
    EXPECT_TRUE(testPlatform().suggestedFiles[0].endsWith(".csv"));

    testPlatform().saveAs = home.filePath("dla nauczyciela.csv");
    QTest::mouseClick(frm.imgEksport, Qt::LeftButton, {}, QPoint(100, 20));
    QFile f(testPlatform().saveAs);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll().mid(3)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_THAT(lines[1].toStdString(), HasSubstr("2026-12-15;09:30;Karta motorowerowa;20;18;2;zaliczony"));
    ASSERT_EQ(testPlatform().messages.size(), 1);
    EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("dla nauczyciela.csv"));
}

// Makes a file or folder unchangeable for the test's lifetime: read-only permissions for a
// user, the immutable attribute for root (whom permissions do not stop).
class Unchangeable {
public:
    explicit Unchangeable(const QString& path) : path_(path)
    {
        if (::geteuid() != 0) {
            mode_ = QFileInfo(path).isDir() ? 0555 : 0444;
            done_ = ::chmod(QFile::encodeName(path).constData(), mode_) == 0;
        } else {
            done_ = QProcess::execute("chattr", {"+i", path}) == 0;
        }
    }
    ~Unchangeable()
    {
        if (!done_)
            return;
        if (mode_)
            ::chmod(QFile::encodeName(path_).constData(), mode_ | 0200);
        else
            QProcess::execute("chattr", {"-i", path_});
    }
    bool done() const { return done_; }

private:
    QString path_;
    mode_t mode_ = 0;
    bool done_ = false;
};

// A store that can only be read (a read-only file, or one on read-only media) still shows its
// exams; the run says once that new results are not being kept, and the file stays as it was.
TEST_F(ProgressScreenTest, ReadOnlyStoreShowsItsExams)
{
    TestRun run(noBank());
    const QString path = run.progressFile();
    {
        progress::Store earlier(path);  // an earlier run's
        record(earlier, kBicycle, 1, QDateTime(QDate(2026, 12, 14), QTime(8, 0)), {{1, true}, {4, false}});
        record(earlier, kMoped, 3, QDateTime(QDate(2026, 12, 15), QTime(8, 0)), {{2, false}});
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    const Unchangeable readOnly(path);
    if (!readOnly.done())
        GTEST_SKIP() << "the file cannot be made read-only here";

    TfrmPostepy frm(run.context());
    frm.show();
    ASSERT_EQ(frm.tabEgzaminy->rowCount(), 2);
    EXPECT_EQ(frm.tabEgzaminy->item(0, 1)->text(), "motorowerowa");
    EXPECT_FALSE(frm.lblBrak->isVisible());
    EXPECT_EQ(frm.wykBledy->barCount(), 2);
    EXPECT_EQ(frm.wykKategorie->stats().size(), 1u);
    ASSERT_EQ(testPlatform().messages.size(), 1) << testPlatform().messages.join("\n").toStdString();
    EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("tylko do odczytu"));

    EXPECT_FALSE(run->progress().saveCheck({QDateTime::currentDateTime(), kBicycle, 5, "A", "B", false}));
    EXPECT_THAT(run->progress().loadMistakes(kMoped), ElementsAre(2));
    EXPECT_EQ(testPlatform().messages.size(), 1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == before);
}

// When the history cannot be read, Eksport CSV says so and writes nothing: neither a store at
// whose place stands a folder nor a broken one that cannot be set aside gives an empty history.
TEST_F(ProgressScreenTest, ExportReportsAHistoryThatCannotBeRead)
{
    // What a case leaves to undo; nullopt when it cannot be set up here.
    using Setup = std::optional<std::unique_ptr<Unchangeable>>;
    struct Case {
        const char* what;
        std::function<Setup(const QString& path)> make;
    };
    const Case cases[] = {
        {"a folder at the store's place",
         [](const QString& path) -> Setup {
             QDir().mkpath(path);
             return std::unique_ptr<Unchangeable>();
         }},
        {"a broken store in a folder that cannot be changed",
         [](const QString& path) -> Setup {
             {
                 progress::Store earlier(path);
                 record(earlier, kBicycle, 1, QDateTime::currentDateTime());
             }
             QFile f(path);
             if (!f.open(QIODevice::ReadWrite) || f.write(QByteArray(8192, 'x')) != 8192)
                 return std::nullopt;
             f.close();
             auto folder = std::make_unique<Unchangeable>(QFileInfo(path).absolutePath());
             if (!folder->done())
                 return std::nullopt;
             return folder;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestRun run(noBank());
        const Setup undo = c.make(run.progressFile());
        if (!undo) {
            std::cout << "not tried here: " << c.what << "\n";
            continue;
        }
        testPlatform().messages.clear();
        TfrmPostepy frm(run.context());
        frm.show();
        testPlatform().messages.clear();
        testPlatform().saveAs = home.filePath("historia.csv");
        QTest::mouseClick(frm.imgEksport, Qt::LeftButton, {}, QPoint(100, 20));
        EXPECT_FALSE(QFile::exists(testPlatform().saveAs));
        ASSERT_EQ(testPlatform().messages.size(), 1);
        EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("Nie można wyeksportować historii"));
        EXPECT_THAT(testPlatform().messages[0].toStdString(), Not(HasSubstr("została zapisana")));
    }
}

// Pupils sharing one account: with the class results, the screen shows one pupil's exams at a
// time (first the pupil of the latest exam), their chart and their shares by category; the
// exams nobody was asked about are a choice of their own; the pupils in Polish order. Without the class results, all of them.
TEST_F(ProgressScreenTest, WithTheClassResultsEachPupilsOwnExams)
{
    TempBank bank;
    bank.group(1, QStringLiteral("Znaki"), 5);
    bank.group(2, QStringLiteral("Pierwsza pomoc"), 2);
    bank.question(1, "R", 1);
    bank.question(4, "R", 2);
    bank.finish();
    trasolin::Settings withClass = trasolin::Settings::defaults();
    withClass.resultsLocation = home.filePath("WYNIKI.FDB");  // never reached here
    for (const bool classResults : {true, false}) {
        SCOPED_TRACE(classResults);
        TestRun run(bank.path(), classResults ? withClass : trasolin::Settings::defaults());
        const QDateTime t(QDate(2026, 12, 14), QTime(8, 0));
        auto sat = [&](const char* name, int errors, int minutes, std::vector<std::pair<int, bool>> answers,
                       int pupilId = 0) {
            progress::ExamRecord e;
            e.when = t.addSecs(60 * minutes);
            e.questions = 15;
            e.errors = errors;
            e.passed = errors <= 2;
            int pos = 0;
            for (auto [pyt, right] : answers)
                e.answers.push_back({++pos, pyt, right ? "A" : "B", "A", right});
            if (*name) {
                e.className = QStringLiteral("4a");
                e.pupilName = QString::fromUtf8(name);
                e.pupilId = pupilId;
            }
            run->store().recordExam(e);
        };
        sat("", 9, 0, {{1, false}});
        sat("Żak Ewa", 1, 1, {{1, true}, {4, false}}, 12);
        sat("Dąb Jan", 5, 2, {{1, true}});
        sat("żak  ewa", 0, 3, {{4, true}});

        TfrmPostepy frm(run.context());
        frm.show();
        auto errors = [&] {
            QStringList out;
            for (int r = 0; r < frm.tabEgzaminy->rowCount(); ++r)
                out << frm.tabEgzaminy->item(r, 2)->text();
            return out.join(u' ');
        };
        EXPECT_EQ(frm.cboUczen->isVisible(), classResults);
        if (!classResults) {
            EXPECT_EQ(errors(), QStringLiteral("0 5 1 9"));
            continue;
        }
        QStringList choices;
        for (int i = 0; i < frm.cboUczen->count(); ++i)
            choices << frm.cboUczen->itemText(i);
        // Ewa typed her name once, in other letters: one pupil, named as the class list names her.
        EXPECT_THAT(choices, ElementsAre("Dąb Jan (4a)", "Żak Ewa (4a)", "Egzaminy bez nazwiska ucznia"));
        EXPECT_EQ(frm.cboUczen->currentIndex(), 1);
        EXPECT_EQ(errors(), QStringLiteral("0 1"));
        EXPECT_EQ(frm.wykBledy->barCount(), 2);
        const auto& stats = frm.wykKategorie->stats();
        ASSERT_EQ(stats.size(), 2u);
        EXPECT_EQ(stats[0].category, "Pierwsza pomoc");
        EXPECT_EQ(stats[0].attempts, 2);
        EXPECT_EQ(stats[1].attempts, 1);
        for (const auto& [index, shown] : {std::pair{0, "5"}, std::pair{2, "9"}}) {
            frm.cboUczen->setCurrentIndex(index);
            emit frm.cboUczen->activated(index);
            EXPECT_EQ(errors(), QString::fromLatin1(shown));
            EXPECT_FALSE(frm.tabEgzaminy->geometry().intersects(frm.cboUczen->geometry()));
        }
    }
}

}  // namespace
