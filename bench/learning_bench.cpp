// The learning screen on a bank of 10 000 active questions, each case beside its floor: the
// same statements run and their rows fetched (and the first picture row read), with no screen.
// The learning start is what the start screen's Nauka button does up to the screen being
// shown: create the screen, open and count every question, then the show (the category list,
// every active question, the first question and its picture decoded); painting is not counted.
#include "app/Run.h"
#include "bench/BenchBank.h"
#include "data/Statements.h"
#include "screens/LearningScreen.h"
#include "tools/bankbuild/BankWriter.h"
#include "ui/Platform.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Every message would be an error report: counted, never shown.
class SilentPlatform : public ui::QtPlatform {
public:
    void message(const QString& text) override
    {
        last = text;
        ++count;
    }
    QString last;
    int count = 0;
};

QByteArray PictureJpeg(int n)
{
    QImage img(540, 400, QImage::Format_RGB32);
    img.fill(QColor(40 + 20 * n, 120, 200 - 20 * n));
    QPainter p(&img);
    p.setBrush(Qt::white);
    p.drawEllipse(QPoint(270, 200), 120 - 10 * n, 90);
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG", 85);
    return bytes;
}

// Laid out like the shipped bank: ten categories of the bicycle card and six of the moped card,
// a quarter of the questions of card 'M', one in twenty retired, one in three with one of
// eight 540 x 400 pictures (the first question among them), ordinary text lengths. A run of
// the screens on it, as the program makes one, with the pupil's progress beside the bank.
struct Bank {
    static constexpr int kActive = 10000;
    QTemporaryDir dir;
    std::unique_ptr<trasolin::Run> run;

    Bank()
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("WERTOLA.FDB"));
        {
            bank::BankWriter w(path);
            w.createSchema();
            for (int g = 1; g <= 10; ++g)
                w.addGroup({g, QStringLiteral("Kategoria roweru %1").arg(g), 1, 0});
            for (int g = 11; g <= 16; ++g)
                w.addGroup({g, QStringLiteral("Kategoria motoroweru %1").arg(g), 0, 1});
            for (int n = 1; n <= 8; ++n)
                w.addPicture(n, PictureJpeg(n));
            addBenchQuestions(w, kActive, true);
            w.finish(true);
        }
        trasolin::Settings s = trasolin::Settings::defaults();
        s.databaseLocation = path;
        s.userName = QStringLiteral("sysdba");
        s.password = QStringLiteral("quillmoss");
        run = std::make_unique<trasolin::Run>(s, QDir(dir.path()).filePath(QStringLiteral("postepy.fdb")));
        database().open();  // the first attachment is not what is measured
    }
    db::Database& database() { return run->questions().database(); }
};

Bank& TheBank()
{
    static Bank bank;
    return bank;
}

SilentPlatform& Silent()
{
    static SilentPlatform p;
    ui::setPlatform(&p);
    return p;
}

void Fetch(db::Query& q, const QStringList& lines)
{
    q.close();
    q.setSql(lines);
    q.open();
    benchmark::DoNotOptimize(q.rowCount());
}

// The first row's picture, read as the detail query reads it.
void FetchPicture(db::Query& pytania, db::Query& zdjecie)
{
    zdjecie.close();
    zdjecie.setSql(sql::SqlZdjecie);
    zdjecie.setParam(QStringLiteral("zdjecie_id"), pytania.asInteger(QStringLiteral("zdjecie_id")));
    zdjecie.open();
    benchmark::DoNotOptimize(zdjecie.asBytes(QStringLiteral("DANE")).size());
}

// What the start screen's Nauka button does up to the screen being shown.
std::unique_ptr<TfrmNauka> StartLearning(int kind)
{
    trasolin::Run& run = *TheBank().run;
    auto frm = std::make_unique<TfrmNauka>(run.context(), exam::cardFromNumber(kind));
    benchmark::DoNotOptimize(frm->OtworzWszystkie());
    frm->show();  // the show builds the list and selects "WSZYSTKIE"
    return frm;
}

bool Failed(benchmark::State& state)
{
    if (Silent().count == 0)
        return false;
    state.SkipWithError(Silent().last.toStdString().c_str());
    return true;
}

void BM_LearningStart(benchmark::State& state)
{
    TheBank();
    Silent().count = 0;
    StartLearning(int(state.range(0)));  // artwork rendered once, outside the timing
    for (auto _ : state) {
        auto frm = StartLearning(int(state.range(0)));
        benchmark::DoNotOptimize(frm->panel->imgObrazek->hasPicture());
    }
    Failed(state);
}

// A new screen brings new query objects; so does the floor of the start.
void BM_LearningStartFloor(benchmark::State& state)
{
    Bank& bank = TheBank();
    for (auto _ : state) {
        db::Query wszystkie(bank.database()), grupy(bank.database()), pytania(bank.database()),
            zdjecie(bank.database());
        Fetch(wszystkie, sql::SqlWszystkiePytania);
        Fetch(grupy, sql::SqlGrupyNauki(int(state.range(0))));
        Fetch(pytania, sql::SqlPytaniaNauki);
        FetchPicture(pytania, zdjecie);
    }
}

// One press of an arrow between two categories of about a thousand questions each, or back to
// "WSZYSTKIE" (every question).
void BM_CategoryChange(benchmark::State& state)
{
    TheBank();
    Silent().count = 0;
    auto frm = StartLearning(0);
    const bool all = state.range(0) == 0;
    int index = 1;
    for (auto _ : state) {
        index = all ? 0 : 3 - index;  // 1, 2, 1, ...
        frm->comGrupy->setCurrentIndex(index);
        frm->comGrupyChange();
    }
    state.counters["rows"] = frm->LiczbaRekordow;
    Failed(state);
}

void BM_CategoryChangeFloor(benchmark::State& state)
{
    Bank& bank = TheBank();
    db::Query pytania(bank.database()), zdjecie(bank.database());
    const bool all = state.range(0) == 0;
    int index = 1;
    auto change = [&] {
        index = 3 - index;
        if (all) {
            Fetch(pytania, sql::SqlPytaniaNauki);
        } else {
            pytania.setParam(QStringLiteral("parNAZWA"), QStringLiteral("Kategoria roweru %1").arg(index));
            Fetch(pytania, sql::SqlPytaniaNaukiGrupy);
        }
        FetchPicture(pytania, zdjecie);
    };
    // The screen's query has run these statements before the change is measured; so has this.
    change();
    change();
    for (auto _ : state)
        change();
    state.counters["rows"] = pytania.rowCount();
}

void Options(benchmark::internal::Benchmark* b)
{
    // At least a few iterations per repetition: with real time on a busy machine one slow first
    // iteration would otherwise be all that is measured.
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.5)->Repetitions(5)->DisplayAggregatesOnly(true);
}

// Argument: the card (0 bicycle, 1 moped); for the category change 0 is "WSZYSTKIE", 1 a
// category of the bicycle card.
BENCHMARK(BM_LearningStart)->Arg(0)->Arg(1)->Apply(Options);
BENCHMARK(BM_LearningStartFloor)->Arg(0)->Arg(1)->Apply(Options);
BENCHMARK(BM_CategoryChange)->Arg(0)->Arg(1)->Apply(Options);
BENCHMARK(BM_CategoryChangeFloor)->Arg(0)->Arg(1)->Apply(Options);

}  // namespace
