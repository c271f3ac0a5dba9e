// What a class got wrong: a class's exams with known answers through a real class results
// database into the analysis, every count and share checked; the printed page read back from
// its PDF; both spreadsheet files (the analysis, the class record) row by row; and the screen the
// teacher reaches it by: its table and chart, its files and print, a question opened as the
// review shows it, its keys.
#include "exam/Rules.h"
#include "school/ClassAnalysis.h"
#include "school/ClassCsv.h"
#include "school/ResultsDb.h"
#include "screens/AnalysisPrint.h"
#include "screens/ClassAnalysisScreen.h"
#include "screens/TeacherScreen.h"
#include "support/ClassDb.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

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

QString resultsFile(const QTemporaryDir& dir)
{
    return dir.filePath(QStringLiteral("WYNIKI.FDB"));
}

// The class's exams as the teacher's screen reads them from a real class database.
std::vector<school::ClassResult> storedExams(const QTemporaryDir& dir)
{
    const QString file = resultsFile(dir);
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

// --- The screen

// The known class on the teacher's screen, over a bank that holds its questions (but 104) in
// their categories, with an explanation of 105; the class list of Ala and of a name a
// spreadsheet would run.
class AnalysisScreenTest : public ClassAnalysisTest {
protected:
    void SetUp() override
    {
        ClassAnalysisTest::SetUp();
        qputenv("CUPS_SERVER", "/nonexistent/cups.sock");  // no print server: printing says so, the PDF is kept
        bank.group(1, QStringLiteral("Znaki"), 0);
        bank.group(2, QStringLiteral("Pierwszeństwo"), 0);
        bank.group(3, QStringLiteral("Światła"), 0);
        for (const auto& [id, group, ok] :
             {std::tuple{101, 1, "B"}, {102, 1, "AC"}, {103, 2, "A"}, {105, 2, "B"}, {106, 3, "A"}, {107, 3, "BC"}})
            bank.question(id, QStringLiteral("R"), group, QLatin1String(ok));
        bank.writer().createExplanations();
        bank.writer().addExplanation(105, QStringLiteral("Pierwszeństwo ma ten, kto jedzie drogą główną."),
                                     QStringLiteral("PoRD art. 25"));
        bank.finish();
        teacher().replaceClassList(QStringLiteral("4a"),
                                   {{QStringLiteral("Ala"), QStringLiteral("Nowak"), QDate(2015, 3, 9), {}, true},
                                    {QStringLiteral("Eryk"), QStringLiteral("=1+1"), {}, {}, false}});
        settings.resultsLocation = resultsFile(dir);
        run.emplace(bank.path(), settings);
    }
    school::TeacherLink teacher()
    {
        return school::TeacherLink({resultsFile(dir), QStringLiteral("NAUCZYCIEL"), {}, {}});
    }

    // The analysis screen as the teacher opens it: the teacher's screen, its class 4a and its day
    // (the class's latest, Tuesday), "Analiza klasy…"; the script runs while it is open.
    void openAnalysis(std::function<void(screens::ClassAnalysisScreen&)> script)
    {
        TfrmNauczyciel frm(run->context(), teacher());
        frm.show();
        ASSERT_EQ(frm.cboKlasa->currentText(), QStringLiteral("4a"));
        testPlatform().onNextModal([&](ui::Form& form) { script(static_cast<screens::ClassAnalysisScreen&>(form)); });
        QTest::mouseClick(frm.btnAnaliza, Qt::LeftButton);
        ASSERT_FALSE(testPlatform().modalClasses.isEmpty());
        EXPECT_EQ(testPlatform().modalClasses.front(), QStringLiteral("screens::ClassAnalysisScreen"));
    }

    // The table as text, one row a line, the cells joined by '|'.
    static QStringList table(const screens::ClassAnalysisScreen& frm)
    {
        QStringList rows;
        for (int r = 0; r < frm.tabPytania->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < screens::ClassAnalysisScreen::Columns; ++c)
                cells << frm.tabPytania->item(r, c)->text();
            rows << cells.join(u'|');
        }
        return rows;
    }

    static QHash<int, QString> texts()
    {
        QHash<int, QString> out;
        for (int id : {101, 102, 103, 105, 106, 107})
            out.insert(id, QStringLiteral("Pytanie %1?").arg(id));
        return out;
    }

    QByteArray read(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }

    ScopedRunFolder folder;  // Grafika/ for the marks
    TempBank bank;
    trasolin::Settings settings = trasolin::Settings::defaults();
    std::optional<TestRun> run;
};

// Every count and percentage of the known class in the screen's table, worst first, and the
// chart's shares with what a screen reader hears of them; the span from the teacher's day,
// widened, and never backwards: the other field follows.
TEST_F(AnalysisScreenTest, TheTableAndTheChartOfTheKnownClass)
{
    openAnalysis([&](screens::ClassAnalysisScreen& frm) {
        EXPECT_EQ(frm.datOd->date(), kTuesday);
        EXPECT_EQ(frm.datDo->date(), kTuesday);
        // Tuesday: Ala's moped exam; Celina's is voided.
        EXPECT_THAT(table(frm),
                    ElementsAre("104||Inne|1|1 (100%)|C|B (1)", "101|Pytanie 101?|Znaki|1|0 (0%)|B|",
                                "102|Pytanie 102?|Znaki|1|0 (0%)|AC|", "107|Pytanie 107?|Światła|1|0 (0%)|C|"));
        EXPECT_EQ(frm.lblLiczby->text(), QStringLiteral("Egzaminy: 1, uczniowie: 1 (każdy egzamin liczy się osobno)."));

        frm.datOd->setDate(kMonday);
        EXPECT_THAT(table(frm),
                    ElementsAre("105|Pytanie 105?|Pierwszeństwo|2|2 (100%)|B|C (1)",
                                "102|Pytanie 102?|Znaki|3|2 (67%)|C / AC|A (2)", "104||Inne|1|1 (100%)|C|B (1)",
                                "103|Pytanie 103?|Pierwszeństwo|2|1 (50%)|A|brak odpowiedzi (1)",
                                "101|Pytanie 101?|Znaki|3|1 (33%)|B|A (1)", "107|Pytanie 107?|Światła|2|0 (0%)|B / C|",
                                "106|Pytanie 106?|Światła|1|0 (0%)|A|"));
        EXPECT_EQ(frm.lblLiczby->text(), QStringLiteral("Egzaminy: 3, uczniowie: 2 (każdy egzamin liczy się osobno)."));
        QStringList chart;
        for (const progress::CategoryStat& c : frm.wykKategorie->stats())
            chart << QStringLiteral("%1 %2/%3").arg(c.category).arg(c.right).arg(c.attempts);
        EXPECT_THAT(chart, ElementsAre("Inne 0/1", "Pierwszeństwo 1/4", "Znaki 3/6", "Światła 3/3"));
        EXPECT_EQ(frm.wykKategorie->accessibleName(),
                  QStringLiteral("Inne: 0% (0 z 1); Pierwszeństwo: 25% (1 z 4); Znaki: 50% (3 z 6); "
                                 "Światła: 100% (3 z 3)"));

        // The last day before the first: the first follows. Sunday holds Daria's exam alone.
        frm.datDo->setDate(kMonday.addDays(-1));
        EXPECT_EQ(frm.datOd->date(), kMonday.addDays(-1));
        EXPECT_THAT(table(frm), ElementsAre("103|Pytanie 103?|Pierwszeństwo|1|1 (100%)|A|C (1)"));
        frm.datDo->setDate(kMonday.addDays(-2));
        EXPECT_TRUE(table(frm).isEmpty());
        EXPECT_EQ(frm.lblLiczby->text(), QStringLiteral("W tych dniach klasa nie pisała żadnego egzaminu."));
        EXPECT_EQ(frm.wykKategorie->accessibleName(), frm.lblLiczby->text());
        EXPECT_TRUE(frm.lblStan->text().isEmpty());
    });
}

// The two files are exactly what the spreadsheet functions write of the same class and span
// (scripts/csv_calc.sh reads those back in LibreOffice Calc); the print goes to the default
// printer (none here: said so) and is kept as the PDF chosen; a span without exams prints and
// exports nothing.
TEST_F(AnalysisScreenTest, TheFilesAndThePrintOfTheSpan)
{
    openAnalysis([&](screens::ClassAnalysisScreen& frm) {
        frm.datOd->setDate(kMonday);
        const school::ClassAnalysis expected = analysis();

        testPlatform().saveAs = dir.filePath("analiza.csv");
        QTest::mouseClick(frm.btnEksportAnalizy, Qt::LeftButton);
        EXPECT_EQ(read(testPlatform().saveAs), school::analysisCsv(QStringLiteral("4a"), expected, texts()));
        testPlatform().saveAs = dir.filePath("wyniki.csv");
        QTest::mouseClick(frm.btnEksportWynikow, Qt::LeftButton);
        const QByteArray record = read(testPlatform().saveAs);
        EXPECT_EQ(record, school::classRecordCsv(QStringLiteral("4a"),
                                                 school::pupilExams(teacher().pupils(QStringLiteral("4a")), stored),
                                                 kMonday, kTuesday));
        EXPECT_THAT(record.toStdString(), HasSubstr("4a;'=1+1 Eryk;;;;;;;;;nie przystąpił(a);"));
        EXPECT_THAT(testPlatform().suggestedFiles,
                    ElementsAre(QDir::home().filePath("analiza-4a-2026-06-01-2026-06-02.csv"),
                                QDir::home().filePath("wyniki-4a-2026-06-01-2026-06-02.csv")));
        EXPECT_THAT(testPlatform().messages,
                    ElementsAre("Zapisano analizę odpowiedzi w pliku " + dir.filePath("analiza.csv") + ".",
                                "Zapisano wyniki klasy w pliku " + dir.filePath("wyniki.csv") + "."));

        testPlatform().messages.clear();
        testPlatform().saveAs = dir.filePath("analiza.pdf");
        QTest::mouseClick(frm.btnDrukuj, Qt::LeftButton);
        ASSERT_EQ(testPlatform().messages.size(), 1);
        EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("Nie można wydrukować analizy odpowiedzi"));
        EXPECT_THAT(testPlatform().messages[0].toStdString(),
                    HasSubstr(("Zapisano plik PDF " + dir.filePath("analiza.pdf") + ".").toStdString()));
        const QString text = pdfText(read(dir.filePath("analiza.pdf"))).simplified();
        EXPECT_THAT(text.toStdString(),
                    HasSubstr("Egzaminy od 01.06.2026 do 02.06.2026. Liczba egzaminów: 3, liczba uczniów: 2."));
        EXPECT_THAT(text.toStdString(), HasSubstr("105 Pytanie 105? Pierwszeństwo 2 2 (100%) B C (1)"));

        // A file that cannot be written says so and why.
        testPlatform().messages.clear();
        testPlatform().saveAs = dir.filePath("brak/analiza.csv");
        QTest::mouseClick(frm.btnEksportAnalizy, Qt::LeftButton);
        ASSERT_EQ(testPlatform().messages.size(), 1);
        EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("Nie można zapisać pliku"));

        frm.datOd->setDate(kMonday.addDays(-7));
        frm.datDo->setDate(kMonday.addDays(-7));
        testPlatform().messages.clear();
        testPlatform().suggestedFiles.clear();
        QTest::mouseClick(frm.btnDrukuj, Qt::LeftButton);
        QTest::mouseClick(frm.btnEksportAnalizy, Qt::LeftButton);
        EXPECT_TRUE(testPlatform().suggestedFiles.isEmpty());
        ASSERT_EQ(testPlatform().messages.size(), 2);
        EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("nie ma czego drukować"));
    });
}

// Enter on a row opens its question as the review shows it, read-only, with the correct answer
// marked and said, the class's counts and the explanation behind "Dlaczego?"; the arrows go on
// worst first; a question the bank no longer holds is reported and the screen stays where it was;
// back on the analysis the table is on the question the teacher went to.
TEST_F(AnalysisScreenTest, AQuestionOpensAsTheReviewShowsIt)
{
    openAnalysis([&](screens::ClassAnalysisScreen& frm) {
        frm.datOd->setDate(kMonday);
        frm.tabPytania->setFocus();
        frm.tabPytania->setCurrentCell(0, screens::ClassAnalysisScreen::Pytanie);
        testPlatform().onNextModal([&](ui::Form& form) {
            auto& q = static_cast<screens::AnalysisQuestionScreen&>(form);
            auto shown = [&] {
                return QStringList{q.panel->lblPytanie->text(), q.panel->lblOdpB->text(), q.panel->marks(),
                                   q.lblPozycja->text(),        q.lblKategoria->text(),   q.lblZadane->text(),
                                   q.lblBlad->text(),           q.lblKomunikat->text()};
            };
            EXPECT_THAT(shown(), ElementsAre("Pytanie 105?", "Odpowiedź B105.", "B", "Pytanie 1 z 7 (nr 105 w bazie)",
                                             "Pierwszeństwo", "Zadane 2 razy, błędnie 2 (100%)",
                                             "Najczęstszy błąd: C (1 raz)", "Odpowiedź prawidłowa to B"));
            QTest::keyClick(&q, Qt::Key_A);  // the boxes take nothing
            EXPECT_EQ(q.panel->marks(), QStringLiteral("B"));
            ASSERT_TRUE(q.Dlaczego.offered());
            QTest::keyClick(&q, Qt::Key_D);
            EXPECT_TRUE(q.Dlaczego.isOpen());
            EXPECT_EQ(q.Dlaczego.pnlWyjasnienie->lblPodstawa->text(), QStringLiteral("Podstawa prawna: PoRD art. 25"));
            QTest::keyClick(&q, Qt::Key_Escape);
            EXPECT_FALSE(q.Dlaczego.isOpen());
            EXPECT_FALSE(q.isClosed());

            QTest::keyClick(&q, Qt::Key_Right);
            EXPECT_THAT(shown(), ElementsAre("Pytanie 102?", "Odpowiedź B102.", "", "Pytanie 2 z 7 (nr 102 w bazie)",
                                             "Znaki", "Zadane 3 razy, błędnie 2 (67%)", "Najczęstszy błąd: A (2 razy)",
                                             "Odpowiedź prawidłowa to C / AC"));
            EXPECT_FALSE(q.Dlaczego.offered());
            QTest::keyClick(&q, Qt::Key_Right);  // 104: not in the bank
            EXPECT_EQ(q.NrPyt, 2);
            EXPECT_EQ(q.panel->lblPytanie->text(), QStringLiteral("Pytanie 102?"));
            ASSERT_EQ(testPlatform().messages.size(), 1);
            QTest::keyClick(&q, Qt::Key_End);
            EXPECT_EQ(q.lblPozycja->text(), QStringLiteral("Pytanie 7 z 7 (nr 106 w bazie)"));
            EXPECT_EQ(q.lblBlad->text(), QStringLiteral("Nikt nie odpowiedział źle."));
            EXPECT_FALSE(q.panel->imgNastepny->isVisible());
            QTest::keyClick(&q, Qt::Key_Escape);
            EXPECT_TRUE(q.isClosed());
        });
        QTest::keyClick(frm.tabPytania, Qt::Key_Return);
        EXPECT_EQ(frm.tabPytania->currentRow(), 6);
        EXPECT_FALSE(frm.isClosed());

        // A double click on a row opens it too.
        testPlatform().onNextModal([](ui::Form& form) {
            EXPECT_EQ(static_cast<screens::AnalysisQuestionScreen&>(form).lblPozycja->text(),
                      QStringLiteral("Pytanie 4 z 7 (nr 103 w bazie)"));
        });
        const QRect row =
            frm.tabPytania->visualItemRect(frm.tabPytania->item(3, screens::ClassAnalysisScreen::Kategoria));
        QTest::mouseDClick(frm.windowHandle(), Qt::LeftButton, {},
                           frm.tabPytania->viewport()->mapTo(&frm, row.center()));
    });
    EXPECT_THAT(testPlatform().modalClasses,
                ElementsAre("screens::ClassAnalysisScreen", "screens::AnalysisQuestionScreen",
                            "screens::AnalysisQuestionScreen"));
}

// Keys as on the other screens: Tab goes over every field and button in their order, each named
// for a screen reader; every Alt letter is one control's; F5 reads the class anew; Escape closes.
TEST_F(AnalysisScreenTest, KeysOfTheScreen)
{
    openAnalysis([&](screens::ClassAnalysisScreen& frm) {
        const QList<QWidget*> order = {
            frm.datOd,   frm.datDo,      frm.tabPytania, frm.scrKategorie,      frm.cboKarta,          frm.spnWarianty,
            frm.btnTest, frm.btnPytanie, frm.btnDrukuj,  frm.btnEksportAnalizy, frm.btnEksportWynikow, frm.btnZakoncz};
        // (Tab goes over a date's day, month and year before it leaves the field, as Qt's do.)
        frm.datOd->setFocus();
        for (QWidget* w : order) {
            const auto within = [w] {
                return w == QApplication::focusWidget() || w->isAncestorOf(QApplication::focusWidget());
            };
            EXPECT_TRUE(within()) << w->accessibleName().toStdString();
            EXPECT_FALSE(w->accessibleName().isEmpty());
            for (int press = 0; press < 3 && within(); ++press)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        EXPECT_EQ(QApplication::focusWidget(), frm.datOd);

        QMap<QString, QString> letters;
        for (QWidget* w : frm.findChildren<QWidget*>()) {
            const auto* b = qobject_cast<QAbstractButton*>(w);
            const auto* l = qobject_cast<QLabel*>(w);
            const QString text = b ? b->text() : l && l->buddy() ? l->text() : QString();
            const QString letter = QKeySequence::mnemonic(text).toString().toLower();
            if (letter.isEmpty())
                continue;
            EXPECT_FALSE(letters.contains(letter)) << letter.toStdString() << ": " << text.toStdString();
            letters.insert(letter, text);
        }
        EXPECT_EQ(letters.size(), 12);
        QTest::keyClick(&frm, Qt::Key_K, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), frm.scrKategorie);

        frm.datOd->setDate(kMonday);
        school::ClassResult later = result("Wójcik Bartek", exam::Card::Bicycle, kTuesday, 12, "106:B:A");
        classdb::storeAsOwner({resultsFile(dir), QStringLiteral("SYSDBA"), {}, {}}, later);
        QTest::keyClick(&frm, Qt::Key_F5);
        EXPECT_EQ(frm.analysis().exams, 4);
        EXPECT_EQ(frm.datOd->date(), kMonday);

        QTest::keyClick(frm.tabPytania, Qt::Key_Escape);
        EXPECT_TRUE(frm.isClosed());
    });
}

}  // namespace
