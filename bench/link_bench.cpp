// The screens over a school network: the shipped bank on a private Firebird server on loopback
// (tests/support/FbServer), reached through a relay that holds every request/answer turn for
// 20 ms (tests/support/SlowLink), beside the same screens on the embedded file. It counts the
// turns of a whole exam of each card (the connection, the draw, every question step, the results
// and a review of every question), of a question step and a review step, and of the learning
// screen's start, category change and step; and it times the steps by the wall clock (waiting is
// what a slow link costs), over the link and on the file, interleaved exam by exam; and the
// start's check of the local copy of the bank, which writes it when it is not there.
// Goals: at most 50 turns an exam, none a step, at most 5 a category change; the step's p50 over
// the link within 1.2 x the step's on the file.
#include "app/Run.h"
#include "data/BankCopy.h"
#include "exam/Exam.h"
#include "screens/ExamScreen.h"
#include "screens/LearningScreen.h"
#include "screens/ReviewScreen.h"
#include "support/FbServer.h"
#include "support/SlowLink.h"
#include "ui/Platform.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr auto kTurn = 20ms;

// Modal screens (the results) are shown and closed at once; any message is a failure.
class BenchPlatform : public ui::QtPlatform {
public:
    void message(const QString& text) override { messages << text; }
    bool confirm(const QString&) override { return true; }
    void showModal(ui::Form& form) override
    {
        form.show();
        QApplication::processEvents();
        form.closeForm();
    }
    void requestQuit() override {}
    QStringList messages;
};

BenchPlatform& Platform()
{
    static BenchPlatform p;
    ui::setPlatform(&p);
    return p;
}

// The shipped bank from the run folder, copied for a private server, and the link to it. The run
// folder is the working directory, as for the program (the results screen's icons).
struct School {
    QTemporaryDir dir;
    std::unique_ptr<FbServer> server;
    std::unique_ptr<SlowLink> link;
    QString shipped;
    QString error;

    School()
    {
        QDir::setCurrent(QStringLiteral(TRASOLIN_RUN_DIR));
        shipped = QDir::current().absoluteFilePath(QStringLiteral("baza/WERTOLA.FDB"));
        if (!FbServer::available()) {
            error = QStringLiteral("needs firebird3.0-server (scripts/deps.sh)");
            return;
        }
        const QString copy = dir.filePath(QStringLiteral("WERTOLA.FDB"));
        QFile::copy(shipped, copy);
        server = std::make_unique<FbServer>();
        link = std::make_unique<SlowLink>(server->port(), kTurn);
    }

    trasolin::Settings overLink() const
    {
        trasolin::Settings s = trasolin::Settings::defaults();
        s.databaseLocation =
            server->location(dir.filePath(QStringLiteral("WERTOLA.FDB")))
                .replace(QStringLiteral("/%1:").arg(server->port()), QStringLiteral("/%1:").arg(link->port()));
        s.userName = QStringLiteral("SYSDBA");
        s.password = server->password();
        return s;
    }
    trasolin::Settings onFile() const
    {
        trasolin::Settings s = trasolin::Settings::defaults();
        s.databaseLocation = shipped;
        return s;
    }
    // A run as the program makes one, its progress store in a folder of its own.
    std::unique_ptr<trasolin::Run> run(const trasolin::Settings& s, const QTemporaryDir& progress) const
    {
        return std::make_unique<trasolin::Run>(s, progress.filePath(QStringLiteral("postepy.fdb")));
    }
};

School& TheSchool()
{
    static School school;
    return school;
}

bool Skipped(benchmark::State& state)
{
    if (!TheSchool().error.isEmpty()) {
        state.SkipWithError(TheSchool().error.toStdString().c_str());
        return true;
    }
    if (!Platform().messages.isEmpty()) {
        state.SkipWithError(Platform().messages.join(QStringLiteral(" | ")).toStdString().c_str());
        return true;
    }
    return false;
}

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

double Mean(const std::vector<int>& v)
{
    double sum = 0;
    for (int x : v)
        sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

// Turns counted by the link, when there is one.
struct Turns {
    SlowLink* link;
    int take()
    {
        if (!link)
            return 0;
        const int n = link->turns();
        link->resetTurns();
        return n;
    }
};

struct Tally {
    std::vector<int> exam, start, steps, reviewSteps;
    std::vector<double> stepUs, reviewUs;
};

// A click and the repaint it causes, timed by the wall clock.
template <class Click>
double Timed(Click click)
{
    QElapsedTimer t;
    t.start();
    click();
    QApplication::processEvents();
    return double(t.nsecsElapsed()) / 1000.0;
}

// One exam as a pupil sits it in a new run of the program: the show (the connection, the draw
// and question 1), a mark and → on every question, Zakończ (the results, shown and closed), then
// the review from question 1 to the last.
void SitExam(exam::Card card, const trasolin::Settings& settings, SlowLink* link, Tally& tally)
{
    QTemporaryDir progress;
    std::unique_ptr<trasolin::Run> run = TheSchool().run(settings, progress);
    Turns turns{link};
    turns.take();
    int all = 0;
    exam::Exam ex(card);
    {
        TfrmTest frm(run->context(), ex);
        frm.timCzas->stop();
        frm.show();
        QApplication::processEvents();
        all += tally.start.emplace_back(turns.take());
        for (int n = 1; n < ex.count(); ++n) {
            (n % 3 == 0 ? frm.imgAClick() : n % 3 == 1 ? frm.imgBClick() : frm.imgCClick());
            tally.stepUs.push_back(Timed([&] { frm.imgNastepnyClick(); }));
            all += tally.steps.emplace_back(turns.take());
        }
        frm.imgZakonczClick();
        all += turns.take();
    }
    {
        TfrmPrzeglad review(run->context(), ex, 1);
        review.show();
        QApplication::processEvents();
        all += turns.take();
        for (int n = 1; n < ex.count(); ++n) {
            tally.reviewUs.push_back(Timed([&] { review.imgNastepnyClick(); }));
            all += tally.reviewSteps.emplace_back(turns.take());
        }
    }
    tally.exam.push_back(all);
}

// Exams over the link and on the file in turn: turns over the link, and the steps' percentiles
// on both with their ratio.
void BM_ExamOverLink(benchmark::State& state)
{
    const exam::Card card = exam::cardFromNumber(int(state.range(0)));
    if (Skipped(state))
        return;
    School& school = TheSchool();
    Tally link, file;
    for (auto _ : state) {
        SitExam(card, school.overLink(), school.link.get(), link);
        SitExam(card, school.onFile(), nullptr, file);
    }
    if (Skipped(state))
        return;
    state.counters["turns_exam"] = Mean(link.exam);
    state.counters["turns_exam_max"] = double(*std::max_element(link.exam.begin(), link.exam.end()));
    state.counters["turns_to_question_1"] = Mean(link.start);
    state.counters["turns_per_step"] = Mean(link.steps);
    state.counters["turns_per_review_step"] = Mean(link.reviewSteps);
    for (double p : {0.5, 0.9}) {
        const std::string n = "p" + std::to_string(int(p * 100));
        const double overLink = Percentile(link.stepUs, p), onFile = Percentile(file.stepUs, p);
        state.counters[n + "_step_link_us"] = overLink;
        state.counters[n + "_step_file_us"] = onFile;
        state.counters[n + "_step_ratio"] = onFile > 0 ? overLink / onFile : 0;
        const double reviewLink = Percentile(link.reviewUs, p), reviewFile = Percentile(file.reviewUs, p);
        state.counters[n + "_review_ratio"] = reviewFile > 0 ? reviewLink / reviewFile : 0;
    }
}

// The learning screen of the moped card (every category) over the link in a new run: its start
// (every question counted, the category list, "WSZYSTKIE" and its first question), then every
// category in turn by the arrow, each browsed over its first ten questions and back again.
void BM_LearningOverLink(benchmark::State& state)
{
    if (Skipped(state))
        return;
    School& school = TheSchool();
    std::vector<int> starts, changes, firstSteps, againSteps;
    for (auto _ : state) {
        QTemporaryDir progress;
        std::unique_ptr<trasolin::Run> run = school.run(school.overLink(), progress);
        Turns turns{school.link.get()};
        turns.take();
        TfrmNauka frm(run->context(), exam::Card::Moped);
        frm.OtworzWszystkie();
        frm.show();
        QApplication::processEvents();
        starts.push_back(turns.take());
        while (frm.comGrupy->currentIndex() + 1 < frm.comGrupy->count()) {
            frm.imgKatNastClick();
            QApplication::processEvents();
            changes.push_back(turns.take());
            const int steps = std::min(frm.LiczbaRekordow, 10) - 1;
            for (int k = 0; k < steps; ++k) {
                frm.imgNastepnyClick();
                firstSteps.push_back(turns.take());
            }
            for (int k = 0; k < steps; ++k) {
                frm.imgPoprzedniClick();
                againSteps.push_back(turns.take());
            }
        }
    }
    if (Skipped(state))
        return;
    state.counters["turns_start"] = Mean(starts);
    state.counters["turns_per_category"] = Mean(changes);
    state.counters["turns_per_category_max"] = double(*std::max_element(changes.begin(), changes.end()));
    state.counters["turns_per_step_first"] = Mean(firstSteps);
    state.counters["turns_per_step_again"] = Mean(againSteps);
}

// The start's check of the local copy over the link: the copy written (none there yet), then
// found current. Turns and wall time of each.
void BM_BankCopyOverLink(benchmark::State& state)
{
    if (Skipped(state))
        return;
    School& school = TheSchool();
    const db::ConnectionSettings login = school.overLink().bankConnection();
    Turns turns{school.link.get()};
    struct Check {
        db::CopyCheck expected;
        std::vector<int> turns;
        std::vector<double> ms;
    } checks[] = {{db::CopyCheck::Renewed, {}, {}}, {db::CopyCheck::Current, {}, {}}};
    for (auto _ : state) {
        QTemporaryDir cache;
        for (Check& c : checks) {
            QElapsedTimer t;
            turns.take();
            t.start();
            if (db::refreshBankCopy(login, cache.filePath(QStringLiteral("baza.fdb"))) != c.expected) {
                state.SkipWithError("the copy was not written, or not found current");
                return;
            }
            c.ms.push_back(double(t.elapsed()));
            c.turns.push_back(turns.take());
        }
    }
    state.counters["turns_write"] = Mean(checks[0].turns);
    state.counters["write_ms"] = Percentile(checks[0].ms, 0.5);
    state.counters["turns_check"] = Mean(checks[1].turns);
    state.counters["check_ms"] = Percentile(checks[1].ms, 0.5);
}

BENCHMARK(BM_ExamOverLink)
    ->ArgName("card")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LearningOverLink)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BankCopyOverLink)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
