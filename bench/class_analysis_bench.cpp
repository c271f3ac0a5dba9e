// The class analysis where the teacher waits: a class of 30 with ten exams each (a year of
// practice exams), from the results as the class database gives them to the analysis, and to
// its printed page drawn into PDF bytes; and the screen: opened over a real class database and
// the shipped bank (read, analysed, its table and chart filled and painted), and a new span on
// it. Goal: under 100 ms for each.
#include "app/Run.h"
#include "data/QuestionSource.h"
#include "school/ClassAnalysis.h"
#include "school/ResultsDb.h"
#include "screens/AnalysisPrint.h"
#include "screens/ClassAnalysisScreen.h"
#include "support/ClassDb.h"

#include <QDateEdit>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

const QDate kFirst(2026, 9, 1);

// 30 pupils × 10 exams over the school year, drawn from 400 questions in 16 categories, about
// one answer in six wrong; a moped exam in three.
struct ClassYear {
    std::vector<school::ClassResult> results;
    QHash<int, QString> categories;
    QHash<int, QString> texts;
    ClassYear()
    {
        for (int id = 1; id <= 400; ++id) {
            categories.insert(id, QStringLiteral("Kategoria pytań nr %1").arg(id % 16 + 1));
            texts.insert(id, QStringLiteral("Czy rowerzysta jadący drogą dla rowerów musi ustąpić pierwszeństwa "
                                            "pieszemu w sytuacji nr %1?")
                                 .arg(id));
        }
        for (int pupil = 0; pupil < 30; ++pupil)
            for (int n = 0; n < 10; ++n) {
                school::ClassResult r;
                r.pupilName = QStringLiteral("Uczeń Numer %1").arg(pupil);
                r.card = exam::cardFromNumber(n % 3 == 2);
                r.when = QDateTime(kFirst.addDays(n * 30 + pupil % 5), QTime(9, pupil));
                QStringList answers;
                for (int pos = 0; pos < exam::questionCount(r.card); ++pos) {
                    const int id = (pupil * 37 + n * 101 + pos * 13) % 400 + 1;
                    const bool wrong = (pupil + n * 7 + pos * 3) % 6 == 0;
                    answers << QStringLiteral("%1:%2:A").arg(id).arg(wrong ? (pos % 4 ? "B" : "") : "A");
                }
                r.answers = answers.join(u';');
                results.push_back(r);
            }
    }
};

const ClassYear& year()
{
    static const ClassYear y;
    return y;
}

school::ClassAnalysis analysed()
{
    return school::analyse(school::analysedExams(year().results), year().categories, kFirst, kFirst.addYears(1));
}

void BM_AnalysisOfAClassYear(benchmark::State& state)
{
    year();
    for (auto _ : state)
        benchmark::DoNotOptimize(analysed());
    state.counters["questions"] = double(analysed().questions.size());
}
BENCHMARK(BM_AnalysisOfAClassYear)->Unit(benchmark::kMillisecond);

void BM_AnalysisOfAClassYearDrawn(benchmark::State& state)
{
    year();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            printout::pdfOf(screens::analysisPrintout({{QStringLiteral("4a"), analysed()}}, year().texts)));
}
BENCHMARK(BM_AnalysisOfAClassYearDrawn)->Unit(benchmark::kMillisecond);

// The class year in an embedded class database of its own, on the shipped bank's questions (the
// year's 400 ids mapped onto them, so that categories and texts are the bank's), and a run of the
// screens on that bank.
struct ScreenYear {
    QTemporaryDir dir;
    std::unique_ptr<trasolin::Run> run;
    std::unique_ptr<school::TeacherLink> link;
    ScreenYear()
    {
        QDir::setCurrent(QStringLiteral(TRASOLIN_RUN_DIR));
        trasolin::Settings s = trasolin::Settings::load();
        s.databaseLocation = QStringLiteral("baza/WERTOLA.FDB");
        s.resultsLocation = dir.filePath(QStringLiteral("WYNIKI.FDB"));
        run = std::make_unique<trasolin::Run>(s, dir.filePath(QStringLiteral("postepy.fdb")));
        std::vector<int> ids;
        for (const db::Question& q : run->questions().everyQuestion())
            ids.push_back(q.id);
        std::sort(ids.begin(), ids.end());
        const db::ConnectionSettings owner{s.resultsLocation, QStringLiteral("SYSDBA"), {}, {}};
        school::createResultsDatabase(owner, QStringLiteral("UCZEN"), QStringLiteral("NAUCZYCIEL"));
        for (school::ClassResult r : year().results) {
            r.id = school::newResultId();
            r.className = QStringLiteral("4a");
            QStringList answers;
            for (const QString& a : r.answers.split(u';')) {
                const int at = int(a.indexOf(u':'));
                answers << QString::number(ids[size_t(a.left(at).toInt()) % ids.size()]) + a.mid(at);
            }
            r.answers = answers.join(u';');
            classdb::storeAsOwner(owner, r);
        }
        link = std::make_unique<school::TeacherLink>(school::teacherLogin(s, {}));
    }
};

ScreenYear& screenYear()
{
    static ScreenYear y;
    return y;
}

// From the teacher's click to the screen painted: the class's results and list and the bank's
// categories and texts read, the year analysed, the table and the chart filled and drawn.
void BM_AnalysisScreenOfAClassYearShown(benchmark::State& state)
{
    ScreenYear& y = screenYear();
    for (auto _ : state) {
        screens::ClassAnalysisScreen frm(y.run->context(), *y.link, QStringLiteral("4a"), kFirst);
        frm.datDo->setDate(kFirst.addYears(1));
        frm.show();
        benchmark::DoNotOptimize(frm.grab());
        state.counters["questions"] = double(frm.analysis().questions.size());
    }
}
BENCHMARK(BM_AnalysisScreenOfAClassYearShown)->Unit(benchmark::kMillisecond);

// Another span on the open screen, painted: analysed anew and the table filled again.
void BM_AnalysisScreenOfAClassYearNewSpan(benchmark::State& state)
{
    ScreenYear& y = screenYear();
    screens::ClassAnalysisScreen frm(y.run->context(), *y.link, QStringLiteral("4a"), kFirst);
    frm.datDo->setDate(kFirst.addYears(1));
    frm.show();
    int step = 0;
    for (auto _ : state) {
        frm.datOd->setDate(kFirst.addDays(++step % 2 ? 1 : 0));
        benchmark::DoNotOptimize(frm.grab());
    }
}
BENCHMARK(BM_AnalysisScreenOfAClassYearNewSpan)->Unit(benchmark::kMillisecond);

}  // namespace
