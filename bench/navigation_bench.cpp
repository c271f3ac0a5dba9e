// One navigation step of the screens that share the Question panel, over every question of the
// shipped bank, beside its floor in the same run. A step is the real button's click through
// the screen's handler plus the repaint into the backing store; its floor is what no step can
// skip: the two single-row statements (prepared once), the BLOB read and the picture's decode
// into a kept buffer. Both are timed step by step, interleaved, and compared by percentile
// (goal: p50 and p90 of the step at most 1.5 x the floor's).
#include "app/Run.h"
#include "data/Statements.h"
#include "exam/Exam.h"
#include "screens/ExamScreen.h"
#include "screens/LearningScreen.h"
#include "screens/ReviewScreen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// The run folder the build assembled: the shipped bank and Grafika/, as the program sees them,
// in a run of the screens as the program makes one (the pupil's progress in a folder of its own).
trasolin::Run& ShippedBank()
{
    static QTemporaryDir progressDir;
    static std::unique_ptr<trasolin::Run> run;
    if (!run) {
        QDir::setCurrent(QStringLiteral(TRASOLIN_RUN_DIR));
        trasolin::Settings s = trasolin::Settings::load();
        s.databaseLocation = QStringLiteral("baza/WERTOLA.FDB");
        run = std::make_unique<trasolin::Run>(s, progressDir.filePath(QStringLiteral("postepy.fdb")));
    }
    return *run;
}

db::Database& Bank()
{
    return ShippedBank().questions().database();
}

std::vector<int> AllQuestionIds()
{
    db::Query q(Bank());
    q.setSql({QStringLiteral("select pyt_id from pytania order by pyt_id")});
    q.open();
    std::vector<int> ids;
    for (int r = 1; r <= q.rowCount(); ++r) {
        q.moveTo(r);
        ids.push_back(q.asInteger(QStringLiteral("pyt_id")));
    }
    return ids;
}

// The floor's own statements, decoder and buffer, kept from step to step.
struct Floor {
    db::Query pytanie{Bank()};
    db::Query zdjecie{Bank()};
    tjhandle decoder = tjInitDecompress();
    QImage picture;

    Floor()
    {
        pytanie.setSql(sql::SqlPytanie);
        zdjecie.setSql(sql::SqlZdjecie);
    }
    ~Floor() { tjDestroy(decoder); }
    // Straight into a kept 32-bit buffer; scaled only when larger than the box.
    void decode(const QByteArray& jpeg)
    {
        const auto* data = reinterpret_cast<const unsigned char*>(jpeg.constData());
        const auto size = static_cast<unsigned long>(jpeg.size());
        int w = 0, h = 0, sub = 0, cs = 0;
        if (tjDecompressHeader3(decoder, data, size, &w, &h, &sub, &cs) != 0)
            return;
        if (picture.size() != QSize(w, h))
            picture = QImage(w, h, QImage::Format_RGB32);
        tjDecompress2(decoder, data, size, picture.bits(), w, int(picture.bytesPerLine()), h, TJPF_BGRA, 0);
        if (w > 539 || h > 400)
            benchmark::DoNotOptimize(picture.scaled(QSize(539, 400), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    void step(int pytId)
    {
        pytanie.setParam(QStringLiteral("parNRPYT"), pytId);
        pytanie.open();
        zdjecie.setParam(QStringLiteral("zdjecie_id"), pytanie.asInteger(QStringLiteral("zdjecie_id")));
        zdjecie.open();
        for (const char* c : {"pyt_tresc", "odpa_tresc", "odpb_tresc", "odpc_tresc"})
            benchmark::DoNotOptimize(pytanie.asString(QLatin1String(c)));
        if (zdjecie.rowCount() >= 1 && zdjecie.asInteger(QStringLiteral("zdjecie_id")) != 0)
            decode(zdjecie.asBytes(QStringLiteral("DANE")));
    }
};

// CPU time of the whole process (helper threads included), in microseconds. On a machine shared
// by many jobs, wall time mostly measures the scheduler; the goal is judged on CPU time, and
// wall time is reported beside it.
double CpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Steps through every question: `show(pos, pytId)` puts the question at panel position pos
// (1..20, cycling) and clicks the button that reaches it; the repaint follows. Floor and step
// alternate which goes first, so neither always meets the caches the other warmed.
template <typename Show>
void Navigate(benchmark::State& state, QWidget& screen, Show show, std::vector<int> ids = AllQuestionIds())
{
    Floor floor;
    screen.show();
    QApplication::processEvents();
    std::vector<double> steps, floors, stepsWall, floorsWall;
    QElapsedTimer t;
    size_t k = 0;
    for (auto _ : state) {
        const int pytId = ids[k % ids.size()];
        const int pos = int(k % 20) + 1;
        auto timeStep = [&] {
            const double cpu = CpuUs();
            t.start();
            show(pos, pytId);
            QApplication::processEvents();  // the repaint into the backing store
            stepsWall.push_back(double(t.nsecsElapsed()) / 1000.0);
            steps.push_back(CpuUs() - cpu);
        };
        auto timeFloor = [&] {
            const double cpu = CpuUs();
            t.start();
            floor.step(pytId);
            floorsWall.push_back(double(t.nsecsElapsed()) / 1000.0);
            floors.push_back(CpuUs() - cpu);
        };
        if (k % 2) {
            timeStep();
            timeFloor();
        } else {
            timeFloor();
            timeStep();
        }
        ++k;
    }
    for (double p : {0.5, 0.9}) {
        const std::string n = "p" + std::to_string(int(p * 100));
        const double s = Percentile(steps, p), f = Percentile(floors, p);
        state.counters[n + "_cpu_step_us"] = s;
        state.counters[n + "_cpu_floor_us"] = f;
        state.counters[n + "_cpu_ratio"] = f > 0 ? s / f : 0;
        const double sw = Percentile(stepsWall, p), fw = Percentile(floorsWall, p);
        state.counters[n + "_wall_ratio"] = fw > 0 ? sw / fw : 0;
    }
    state.counters["questions"] = double(ids.size());
}

// Every question of the bank passes through the exam screen of a moped-card exam.
void BM_NavigateExam(benchmark::State& state)
{
    trasolin::Run& run = ShippedBank();
    exam::Exam current(exam::Card::Moped);
    TfrmTest frm(run.context(), current);
    const std::vector<int> ids = AllQuestionIds();
    frm.Losuj = [&ids](exam::Card card) {
        exam::DrawResult drawn;
        drawn.complete = true;
        for (int k = 1; k <= exam::questionCount(card); ++k)
            drawn.questions.push_back({ids[size_t(k - 1) % ids.size()], QStringLiteral("A"), QString()});
        return drawn;
    };
    frm.timCzas->stop();
    Navigate(state, frm, [&](int pos, int pytId) {
        current.at(pos).pytId = pytId;
        // A mark now and then, as an examinee leaves them.
        current.at(pos).given = pytId % 3 ? QString() : QStringLiteral("B");
        emit(pos == 1 ? frm.panel->imgPierwszy : frm.panel->imgNastepny)->clicked();
    });
    frm.timCzas->stop();
}

// The same over the review of a finished exam.
void BM_NavigateReview(benchmark::State& state)
{
    trasolin::Run& run = ShippedBank();
    const std::vector<int> ids = AllQuestionIds();
    exam::Exam current(exam::Card::Moped);
    std::vector<exam::DrawnQuestion> drawn;
    for (int k = 1; k <= 20; ++k)
        drawn.push_back({ids[size_t(k - 1) % ids.size()], QStringLiteral("A"), QStringLiteral("A")});
    current.setQuestions(std::move(drawn));
    current.finish(run.settings().allowedErrors);
    TfrmPrzeglad frm(run.context(), current, 1);
    Navigate(state, frm, [&](int pos, int pytId) {
        current.at(pos).pytId = pytId;
        current.at(pos).given = pytId % 3 ? QStringLiteral("A") : QStringLiteral("B");
        emit(pos == 1 ? frm.panel->imgPierwszy : frm.panel->imgNastepny)->clicked();
    });
}

// The learning screen's selection of every question of the card, step by step (the floor
// follows the row the screen moves to).
void BM_NavigateLearning(benchmark::State& state)
{
    trasolin::Run& run = ShippedBank();
    TfrmNauka frm(run.context(), exam::Card::Moped);
    frm.OtworzWszystkie();  // as the start screen's Nauka button does before the show
    frm.show();
    QApplication::processEvents();
    std::vector<int> ids;  // the selection's order, read before the timing
    for (const db::Question& q : frm.Wybor)
        ids.push_back(q.id);
    frm.imgPierwszyClick();
    std::vector<int> order(ids.begin() + 1, ids.end());
    order.push_back(ids.front());  // the first step goes from row 1 to row 2
    Navigate(
        state, frm,
        [&](int, int) {
            emit(frm.NrRekordu >= frm.LiczbaRekordow ? frm.panel->imgPierwszy : frm.panel->imgNastepny)->clicked();
        },
        order);
}

// Enough steps for two passes over the shipped bank (451 questions); each step is counted.
void Passes(benchmark::internal::Benchmark* b)
{
    b->Iterations(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
}

BENCHMARK(BM_NavigateExam)->Apply(Passes);
BENCHMARK(BM_NavigateReview)->Apply(Passes);
BENCHMARK(BM_NavigateLearning)->Apply(Passes);

}  // namespace
