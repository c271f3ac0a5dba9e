// Writes the teacher's spreadsheet files for scripts/csv_calc.sh into OUTDIR: the class record
// (klasa.csv), its analysis (analiza.csv) and a pupil's progress (postepy.csv), from a class
// with Polish letters everywhere and names that a spreadsheet would otherwise run as formulas.
#include "school/ClassCsv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

school::ClassResult result(const char* pupil, int hour, const char* answers, int errors)
{
    school::ClassResult r;
    r.className = QStringLiteral("4a");
    r.pupilName = QString::fromUtf8(pupil);
    r.when = QDateTime(QDate(2026, 6, 1), QTime(hour, 5));
    r.answers = QString::fromUtf8(answers);
    r.questions = 3;
    r.errors = errors;
    r.passed = errors <= 2;
    return r;
}

bool write(const QDir& dir, const char* name, const QByteArray& bytes)
{
    QFile f(dir.filePath(QString::fromLatin1(name)));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: csv_probe OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const school::Pupil zoska{QStringLiteral("Zośka"), QStringLiteral("Żółkiewska"), QDate(2015, 3, 9), {}, true};
    const school::Pupil formula{QStringLiteral("Eryk"), QStringLiteral("=SUMA(1;2)"), QDate(2015, 1, 2), {}, false};
    const school::Pupil minus{QStringLiteral("Łucja"), QStringLiteral("-Ćwik"), {}, {}, true};
    const std::vector<school::ClassResult> results = {
        result("Żółkiewska Zośka", 9, "101:B:B;102:A:C;103::A", 2),
        result("=SUMA(1;2) Eryk", 10, "101:A:B;102:C:C;103:A:A", 1),
        result("@Gżegżółka Ścibor", 11, "101:C:B;102:A:C;104:B:B", 2),
    };
    const std::vector<school::PupilExams> pupils = school::pupilExams({{1, zoska}, {2, formula}, {3, minus}}, results);
    const QHash<int, QString> categories = {{101, QStringLiteral("Pierwszeństwo na skrzyżowaniu")},
                                            {102, QStringLiteral("Znaki zakazu")},
                                            {103, QStringLiteral("+Światła")}};
    const QHash<int, QString> texts = {{101, QStringLiteral("Czy rowerzysta może jechać \"po chodniku\"; kiedy?")},
                                       {102, QStringLiteral("=Który znak\nzakazuje wjazdu?")}};
    const school::ClassAnalysis analysis =
        school::analyse(school::analysedExams(results), categories, QDate(2026, 6, 1), QDate(2026, 6, 1));

    std::vector<progress::ExamRecord> history(1);
    history[0].when = results[0].when;
    history[0].questions = 15;
    history[0].errors = 2;
    history[0].passed = true;
    history[0].answers = {{1, 101, "A", "B", false}, {2, 102, "C", "A", false}};
    history[0].className = QStringLiteral("4a");
    history[0].pupilName = QStringLiteral("+48 Żaneta");

    const QDate day(2026, 6, 1);
    return write(out, "klasa.csv", school::classRecordCsv(QStringLiteral("4a"), pupils, day, day))
                   && write(out, "analiza.csv", school::analysisCsv(QStringLiteral("4a"), analysis, texts))
                   && write(out, "postepy.csv", progress::historyCsv(history))
               ? 0
               : 1;
}
