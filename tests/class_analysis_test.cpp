// What a class got wrong: a class's exams with known answers through a real class results
// database into the analysis, every count and share checked; the printed page read back from
// its PDF; and both spreadsheet files (the analysis, the class record) row by row.
#include "exam/Rules.h"
#include "school/ClassAnalysis.h"
#include "school/ClassCsv.h"
#include "school/ResultsDb.h"
#include "screens/AnalysisPrint.h"
#include "support/ClassDb.h"
#include "support/Fixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const QDate kMonday(2026, 6, 1);
const QDate kTuesday(2026, 6, 2);

const QHash<int, QString> kCategories = {
    {101, QStringLiteral("Znaki")},         {102, QStringLiteral("Znaki")},
    {103, QStringLiteral("Pierwszeństwo")}, {105, QStringLiteral("Pierwszeństwo")},
    {106, QStringLiteral("Światła")},       {107, QStringLiteral("Światła")}};  // 104 the bank no longer holds

school::ClassResult result(const char* pupil, exam::Card card, const QDate& day, int hour, const char* answers)
{
    school::ClassResult r;
    r.id = school::newResultId();
    r.className = QStringLiteral("4a");
    r.pupilName = QString::fromUtf8(pupil);
    r.card = card;
    r.when = QDateTime(day, QTime(hour, 0));
    r.answers = QString::fromUtf8(answers);
    const std::vector<exam::DrawnQuestion> answered = school::answersOf(r);
    const exam::Verdict v = rules::judge(answered, r.allowedErrors);
    r.questions = int(answered.size());
    r.errors = v.wrong;
    r.passed = v.passed;
    r.version = QStringLiteral("1.0.0");
    r.computer = QStringLiteral("pracownia-01");
    return r;
}

// The class's exams, "pytId:given:correct" per question. Ala sits two exams; Celina's is voided;
// Daria's is the day before the span.
std::vector<school::ClassResult> classExams()
{
    using exam::Card;
    return {
        result("Nowak Ala", Card::Bicycle, kMonday, 9, "101:B:B;102:A:C;103::A;105:C:B;106:A:A"),
        result("Wójcik Bartek", Card::Bicycle, kMonday, 10, "101:A:B;102:A:C;103:A:A;105::B;107:B:B"),
        result("  nowak  ALA ", Card::Moped, kTuesday, 9, "101:B:B;102:AC:AC;104:B:C;107:C:C"),
        result("Celina Zięba", Card::Bicycle, kTuesday, 11, "101:C:B;102:C:C;103:B:A"),
        result("Daria Kos", Card::Bicycle, kMonday.addDays(-1), 9, "103:C:A"),
    };
}

// The class's exams as the teacher's screen reads them from a real class database.
std::vector<school::ClassResult> storedExams(const QTemporaryDir& dir)
{
    const QString file = dir.filePath(QStringLiteral("WYNIKI.FDB"));
    school::createResultsDatabase({file, QStringLiteral("SYSDBA"), {}, {}}, QStringLiteral("UCZEN"),
                                  QStringLiteral("NAUCZYCIEL"));
    // Known answers of a few questions each, not whole exams: stored as the database keeps them.
    for (const school::ClassResult& r : classExams())
        classdb::storeAsOwner({file, QStringLiteral("SYSDBA"), {}, {}}, r);
    school::TeacherLink teacher({file, QStringLiteral("NAUCZYCIEL"), {}, {}});
    for (const school::ClassResult& r : teacher.results(QStringLiteral("4a")))
        if (r.pupilName == QStringLiteral("Celina Zięba"))
            teacher.voidResult(r.id, QStringLiteral("Pisała z podręcznikiem."));
    return teacher.results(QStringLiteral("4a"));
}

QString statText(const school::QuestionStat& q)
{
    return QStringLiteral("%1 %2 asked=%3 wrong=%4 correct=%5 commonest=%6x%7")
        .arg(q.pytId)
        .arg(q.category)
        .arg(q.asked)
        .arg(q.wrong)
        .arg(q.correct, q.commonestWrong ? QStringLiteral("'%1'").arg(*q.commonestWrong) : QStringLiteral("none"))
        .arg(q.commonestWrongCount);
}

QString pdfText(const QByteArray& pdf)
{
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    file.write(pdf);
    file.flush();
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-layout"), file.fileName(), "-"});
    EXPECT_TRUE(p.waitForFinished(30000)) << "pdftotext is missing (scripts/deps.sh installs poppler-utils)";
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ClassAnalysisTest : public TrasolinTest {
protected:
    void SetUp() override
    {
        TrasolinTest::SetUp();
        stored = storedExams(dir);
    }
    school::ClassAnalysis analysis(const QDate& to = kTuesday)
    {
        return school::analyse(school::analysedExams(stored), kCategories, kMonday, to);
    }
    QTemporaryDir dir;
    std::vector<school::ClassResult> stored;
};

// Every count of the known class: per exam, not per pupil (Ala's two exams both count, her name
// typed differently the second time is still one pupil), the voided exam and the day outside the
// span left out; the order worst first with each of its ties; the commonest wrong answer with
// unanswered as an answer of its own and ties to the letters; categories by share of right.
TEST_F(ClassAnalysisTest, EveryCountOfAKnownClass)
{
    const school::ClassAnalysis a = analysis();
    EXPECT_EQ(a.exams, 3);
    EXPECT_EQ(a.pupils, 2);
    QStringList stats;
    for (const school::QuestionStat& q : a.questions)
        stats << statText(q);
    EXPECT_THAT(stats, ElementsAre(
                           // more wrong answers first; as many, the larger share first
                           "105 Pierwszeństwo asked=2 wrong=2 correct=B commonest='C'x1",
                           "102 Znaki asked=3 wrong=2 correct=C / AC commonest='A'x2",
                           "104 Inne asked=1 wrong=1 correct=C commonest='B'x1",
                           "103 Pierwszeństwo asked=2 wrong=1 correct=A commonest=''x1",
                           "101 Znaki asked=3 wrong=1 correct=B commonest='A'x1",
                           // none wrong: more often asked first, then the lower id
                           "107 Światła asked=2 wrong=0 correct=B / C commonest=nonex0",
                           "106 Światła asked=1 wrong=0 correct=A commonest=nonex0"));
    QStringList categories;
    for (const progress::CategoryStat& c : a.categories)
        categories << QStringLiteral("%1 %2/%3").arg(c.category).arg(c.right).arg(c.attempts);
    EXPECT_THAT(categories, ElementsAre("Inne 0/1", "Pierwszeństwo 1/4", "Znaki 3/6", "Światła 3/3"));

    // One day only: Monday's two exams; 105 is as bad as 102 there, the lower id goes first.
    const school::ClassAnalysis monday = analysis(kMonday);
    EXPECT_EQ(monday.exams, 2);
    EXPECT_EQ(monday.questions.size(), 6u);
    EXPECT_EQ(statText(monday.questions[0]), "102 Znaki asked=2 wrong=2 correct=C commonest='A'x2");

    EXPECT_EQ(school::percent(2, 3), 67);
    EXPECT_EQ(school::percent(1, 8), 13);  // 12.5 rounds up
    EXPECT_EQ(school::percent(0, 0), 0);
}

// The printed page: the class, the span and its counts, the categories as the chart's rows
// ("share (right of all)") weakest first, the questions worst first with their texts; and with
// more questions than a page holds, one page that says how many it shows.
TEST_F(ClassAnalysisTest, PrintedPageReadsBack)
{
    const school::ClassAnalysis a = analysis();
    QHash<int, QString> texts;
    for (int id = 101; id <= 107; ++id)
        texts[id] = QStringLiteral("Treść pytania %1?").arg(id);
    const printout::Drawing printed = screens::analysisPrintout({{QStringLiteral("4a"), a}}, texts);
    EXPECT_EQ(printed.title, QStringLiteral("Analiza odpowiedzi 4a 01.06.2026–02.06.2026"));
    const QString text = pdfText(printout::pdfOf(printed));
    EXPECT_THAT(text.toStdString(), HasSubstr("Analiza odpowiedzi: klasa 4a"));
    EXPECT_THAT(text.toStdString(),
                HasSubstr("Egzaminy od 01.06.2026 do 02.06.2026. Liczba egzaminów: 3, liczba uczniów: 2."));
    QStringList order;
    for (const QString& line : text.split(u'\n')) {
        const QString l = line.simplified();
        if (l.startsWith(QStringLiteral("Inne")) || l.startsWith(QStringLiteral("Pierwszeństwo "))
            || l.startsWith(QStringLiteral("Znaki ")) || l.startsWith(QStringLiteral("Światła ")))
            order << l;
        if (l.contains(QStringLiteral("Treść pytania")))
            order << l;
    }
    EXPECT_THAT(order, ElementsAre("Inne 0% (0 z 1)", "Pierwszeństwo 25% (1 z 4)", "Znaki 50% (3 z 6)",
                                   "Światła 100% (3 z 3)", "105 Treść pytania 105? Pierwszeństwo 2 2 (100%) B C (1)",
                                   "102 Treść pytania 102? Znaki 3 2 (67%) C / AC A (2)",
                                   "104 Treść pytania 104? Inne 1 1 (100%) C B (1)",
                                   "103 Treść pytania 103? Pierwszeństwo 2 1 (50%) A brak odpowiedzi (1)",
                                   "101 Treść pytania 101? Znaki 3 1 (33%) B A (1)",
                                   "107 Treść pytania 107? Światła 2 0 (0%) B / C",
                                   "106 Treść pytania 106? Światła 1 0 (0%) A"));
    EXPECT_EQ(text.count(u'\f'), 1);

    // A year of exams: 300 questions on one page, the rest left to the CSV; a second class on a
    // page of its own, and a span without exams says so.
    school::ClassAnalysis many = a;
    many.questions.clear();
    for (int id = 1; id <= 300; ++id)
        many.questions.push_back(
            {id, QStringLiteral("Znaki"), 300, 300 - id, QStringLiteral("A"), QStringLiteral("B"), 1});
    school::ClassAnalysis none;
    none.from = none.to = kMonday;
    const QString two = pdfText(
        printout::pdfOf(screens::analysisPrintout({{QStringLiteral("4a"), many}, {QStringLiteral("4b"), none}}, {})));
    EXPECT_EQ(two.count(u'\f'), 2);
    const QString first = two.section(u'\f', 0, 0);
    const QRegularExpression said(QStringLiteral("Na stronie (\\d+) z 300 pytań"));
    const QRegularExpressionMatch m = said.match(first);
    ASSERT_TRUE(m.hasMatch()) << first.toStdString();
    const int shown = m.captured(1).toInt();
    EXPECT_GT(shown, 20);
    std::vector<int> rows, worstFirst;
    const QRegularExpression row(QStringLiteral("^\\s*(\\d+)\\s+Znaki\\s+300\\s"));
    for (const QString& line : first.split(u'\n'))
        if (const QRegularExpressionMatch r = row.match(line); r.hasMatch())
            rows.push_back(r.captured(1).toInt());
    for (int id = 1; id <= shown; ++id)
        worstFirst.push_back(id);
    EXPECT_EQ(rows, worstFirst);
    EXPECT_THAT(two.section(u'\f', 1, 1).toStdString(), HasSubstr("klasa 4b"));
    EXPECT_THAT(two.section(u'\f', 1, 1).toStdString(), HasSubstr("W tych dniach klasa nie pisała żadnego egzaminu."));
}

// Both spreadsheet files, field by field (their cells as a spreadsheet reads them are checked by
// scripts/csv_calc.sh).
TEST_F(ClassAnalysisTest, AnalysisAndClassRecordAsCsv)
{
    const QStringList analysisRows =
        QString::fromUtf8(school::analysisCsv(QStringLiteral("4a"), analysis(), {{102, "Który\nznak?"}}).mid(3))
            .split(QStringLiteral("\r\n"));
    EXPECT_THAT(analysisRows.mid(0, 5),
                ElementsAre("Klasa;Od;Do;Egzaminy;Uczniowie", "4a;2026-06-01;2026-06-02;3;2", "",
                            "Numer pytania w bazie;Pytanie;Kategoria;Zadane (razy);Odpowiedzi błędne;Błędne (%);"
                            "Prawidłowa odpowiedź;Najczęstsza błędna odpowiedź;Najczęstsza błędna (razy)",
                            "105;;Pierwszeństwo;2;2;100;B;C;1"));
    EXPECT_EQ(analysisRows[5], "102;Który znak?;Znaki;3;2;67;C / AC;A;2");
    EXPECT_EQ(analysisRows[7], "103;;Pierwszeństwo;2;1;50;A;brak odpowiedzi;1");
    EXPECT_EQ(analysisRows[10], "106;;Światła;1;0;0;A;;");
    EXPECT_THAT(analysisRows.mid(11),
                ElementsAre("", "Kategoria;Odpowiedzi;Odpowiedzi prawidłowe;Prawidłowe (%)", "Inne;1;0;0",
                            "Pierwszeństwo;4;1;25", "Znaki;6;3;50", "Światła;3;3;100", ""));

    // The record: the list's pupils in its order with every exam of the span, a listed pupil
    // without one, a typed name at the end; a name starting with '=' never becomes a formula.
    school::Pupil ala{QStringLiteral("Ala"), QStringLiteral("Nowak"), QDate(2015, 3, 9), {}, true};
    school::Pupil eryk{QStringLiteral("Eryk"), QStringLiteral("=1+1"), {}, {}, false};
    const std::vector<school::PupilExams> pupils = school::pupilExams({{1, ala}, {2, eryk}}, stored);
    const QStringList record =
        QString::fromUtf8(school::classRecordCsv(QStringLiteral("4a"), pupils, kMonday, kTuesday).mid(3))
            .split(QStringLiteral("\r\n"));
    EXPECT_THAT(
        record,
        ElementsAre("Klasa;Nazwisko i imię;Data urodzenia;Data;Godzina;Karta;Liczba pytań;"
                    "Odpowiedzi prawidłowe;Odpowiedzi błędne;Dopuszczalne błędy;Wynik;"
                    "Pytania z błędem (numer pytania w bazie)",
                    "4a;'=1+1 Eryk;;;;;;;;;nie przystąpił(a);",
                    "4a;Nowak Ala;2015-03-09;2026-06-01;09:00;Karta rowerowa;5;2;3;2;niezaliczony;102, 103, 105",
                    "4a;Nowak Ala;2015-03-09;2026-06-02;09:00;Karta motorowerowa;4;3;1;2;zaliczony;104",
                    "4a;Celina Zięba;;2026-06-02;11:00;Karta rowerowa;3;1;2;2;unieważniony: Pisała z podręcznikiem.;101, 103",
                    "4a;Wójcik Bartek;;2026-06-01;10:00;Karta rowerowa;5;2;3;2;niezaliczony;101, 102, 105", ""));
}

}  // namespace
