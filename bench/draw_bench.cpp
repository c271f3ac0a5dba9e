// The two question draws on banks of growing size, each beside its floor: the same statements
// run and their rows fetched, with no picks. The draw can be no faster than its floor.
#include "bench/BenchBank.h"
#include "data/QuestionSource.h"
#include "data/Statements.h"
#include "exam/Draw.h"
#include "tools/bankbuild/BankWriter.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// One bank per size, written once and kept open for every benchmark of that size: the
// program's connection to it, its draw, and the floor's two queries, each kept from run to run
// as the draw keeps its own.
struct Bank {
    QTemporaryDir dir;
    std::unique_ptr<db::QuestionSource> source;
    std::unique_ptr<exam::Draw> draw;
    std::unique_ptr<db::Query> groups, pool;
};

// Laid out like the shipped bank: ten groups of card 'R' and six of card 'M' (quota 0), a
// quarter of the questions of card 'M', ordinary text lengths, one question in twenty inactive.
// The quotas add up to 12, so both draws also run their fill-up from the pool of card 'R'.
void WriteBank(const QString& path, int active)
{
    bank::BankWriter w(path);
    w.createSchema();
    const int quotas[10] = {2, 2, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int g = 1; g <= 10; ++g)
        w.addGroup({g, QStringLiteral("Kategoria roweru %1").arg(g), quotas[g - 1], 0});
    for (int g = 11; g <= 16; ++g)
        w.addGroup({g, QStringLiteral("Kategoria motoroweru %1").arg(g), 0, 1});
    addBenchQuestions(w, active, false);
    w.finish(true);
}

Bank& BankOf(int active)
{
    static std::map<int, std::unique_ptr<Bank>> banks;
    auto& b = banks[active];
    if (!b) {
        b = std::make_unique<Bank>();
        const QString path = QDir(b->dir.path()).filePath(QStringLiteral("WERTOLA.FDB"));
        WriteBank(path, active);
        b->source = std::make_unique<db::QuestionSource>(
            db::ConnectionSettings{path, QStringLiteral("sysdba"), QStringLiteral("quillmoss")});
        b->draw = std::make_unique<exam::Draw>(b->source->database());
        b->groups = std::make_unique<db::Query>(b->source->database());
        b->pool = std::make_unique<db::Query>(b->source->database());
    }
    return *b;
}

void Fetch(db::Query& q, const QStringList& lines)
{
    q.run(lines);
    benchmark::DoNotOptimize(q.rowCount());
}

// The rows a draw fetches: the groups, each group's pool, the fill-up pool, the pool of card 'M'.
void FetchPools(Bank& bank, bool moped)
{
    db::Query& groups = *bank.groups;
    db::Query& pool = *bank.pool;
    Fetch(groups, sql::SqlGrupyLosowania);
    for (int g = 1; g <= groups.rowCount(); ++g) {
        groups.moveTo(g);
        Fetch(pool, sql::SqlPytaniaGrupy(groups.asInteger(QStringLiteral("gr_id"))));
    }
    Fetch(pool, sql::SqlPytaniaR);
    if (moped)
        Fetch(pool, sql::SqlPytaniaM);
}

bool DrawOnce(Bank& bank, bool moped)
{
    return (*bank.draw)(moped ? exam::Card::Moped : exam::Card::Bicycle).complete;
}

void RunDraw(benchmark::State& state, bool moped)
{
    Bank& bank = BankOf(int(state.range(0)));
    if (!DrawOnce(bank, moped)) {  // also attaches, outside the timing
        state.SkipWithError("the draw failed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawOnce(bank, moped));
}

void RunFloor(benchmark::State& state, bool moped)
{
    Bank& bank = BankOf(int(state.range(0)));
    FetchPools(bank, moped);
    for (auto _ : state)
        FetchPools(bank, moped);
}

void BM_DrawBicycle(benchmark::State& state)
{
    RunDraw(state, false);
}
void BM_FloorBicycle(benchmark::State& state)
{
    RunFloor(state, false);
}
void BM_DrawMoped(benchmark::State& state)
{
    RunDraw(state, true);
}
void BM_FloorMoped(benchmark::State& state)
{
    RunFloor(state, true);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(200)->Arg(10000)->Arg(100000);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);
}

BENCHMARK(BM_DrawBicycle)->Apply(Sizes);
BENCHMARK(BM_FloorBicycle)->Apply(Sizes);
BENCHMARK(BM_DrawMoped)->Apply(Sizes);
BENCHMARK(BM_FloorMoped)->Apply(Sizes);

}  // namespace
