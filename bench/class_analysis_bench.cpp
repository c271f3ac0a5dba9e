// The class analysis where the teacher waits: a class of 30 with ten exams each (a year of
// practice exams), from the results as the class database gives them to the analysis, and to
// its printed page drawn into PDF bytes. Goal: under 100 ms for both.
#include "school/ClassAnalysis.h"
#include "screens/AnalysisPrint.h"

#include <QStringList>

#include <benchmark/benchmark.h>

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

}  // namespace
