// Recording a finished exam in the class results database through the pupils' role, on a
// private Firebird server on loopback (tests/support/FbServer): one pupil alone, and thirty
// finishing at once, each with a connection of its own. One write is the whole of
// PupilLink::record as a pupil's computer does it: connect and log in, run the procedure,
// commit (forced to disk by the server), disconnect. Reported: the write time's p50 and p99
// over every write of every writer, in milliseconds.
#include "data/ReadWriteConnection.h"
#include "school/ResultsDb.h"
#include "support/FbServer.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct ClassServer {
    FbServer server;
    QTemporaryDir dir;
    QString location;
    QString pupilPassword = school::newResultId().left(16);

    ClassServer()
    {
        location = server.location(dir.filePath(QStringLiteral("WYNIKI.FDB")));
        const db::ConnectionSettings admin{location, QStringLiteral("SYSDBA"), server.password()};
        school::createResultsDatabase(admin, QStringLiteral("UCZEN"), QStringLiteral("NAUCZYCIEL"));
        db::ReadWriteConnection w(admin, db::ReadWriteConnection::Mode::Open);
        w.execute(QStringLiteral("CREATE USER UCZEN PASSWORD '%1'").arg(pupilPassword));
        w.finish(false);
    }
};

// Started once for every case; null (and why) when it cannot be.
ClassServer* classServer(std::string* why)
{
    static std::unique_ptr<ClassServer> s;
    static std::string error;
    static std::once_flag once;
    std::call_once(once, [] {
        if (!FbServer::available()) {
            error = "needs firebird3.0-server (scripts/deps.sh)";
            return;
        }
        try {
            s = std::make_unique<ClassServer>();
        } catch (const std::exception& e) {
            error = e.what();
        }
    });
    *why = error;
    return s.get();
}

school::ClassResult result(int n)
{
    school::ClassResult r;
    r.id = school::newResultId();
    r.className = QStringLiteral("8b");
    r.pupilName = QStringLiteral("Uczeń %1").arg(n);
    r.card = exam::Card::Moped;
    r.when = QDateTime::currentDateTime();
    r.questions = 20;
    r.errors = n % 4;
    r.passed = r.errors <= 2;
    QStringList answers;
    for (int pos = 1; pos <= 20; ++pos)
        answers << QStringLiteral("%1:AB:AB").arg(1000 + pos);
    r.answers = answers.join(u';');
    r.version = QStringLiteral(TRASOLIN_VERSION);
    r.computer = QStringLiteral("pracownia-%1").arg(n % 30);
    return r;
}

std::mutex g_mutex;
std::vector<double> g_writeMs;  // every write of the run, from every writer

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

void BM_RecordThroughThePupilRole(benchmark::State& state)
{
    std::string why;
    ClassServer* s = classServer(&why);
    if (!s) {
        state.SkipWithError(why.c_str());
        return;
    }
    if (state.thread_index() == 0) {
        std::lock_guard lock(g_mutex);
        g_writeMs.clear();  // the other writers wait at the loop's start until every one is there
    }
    school::PupilLink link({s->location, QStringLiteral("UCZEN"), s->pupilPassword});
    int n = state.thread_index() * 100000;
    for (auto _ : state) {
        const school::ClassResult r = result(n++);
        const auto start = std::chrono::steady_clock::now();
        link.record(r);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::lock_guard lock(g_mutex);
        g_writeMs.push_back(ms);
    }
    state.SetItemsProcessed(state.iterations());
    // Every writer has left the loop by now: thread 0 speaks for all of them.
    if (state.thread_index() == 0) {
        std::lock_guard lock(g_mutex);
        state.counters["p50_ms"] = percentile(g_writeMs, 0.50);
        state.counters["p99_ms"] = percentile(g_writeMs, 0.99);
        state.counters["writes"] = double(g_writeMs.size());
    }
}
BENCHMARK(BM_RecordThroughThePupilRole)->Threads(1)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordThroughThePupilRole)->Threads(30)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
