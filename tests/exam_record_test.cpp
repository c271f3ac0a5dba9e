// The record of both parts of the bicycle-card exam and the parents' consent forms, made as PDF
// by the program's own printing path (Qt's PDF, whose text pdftotext reads back) and read page
// by page: what each pupil's row says, the pages of a class of 30+ and their heads, and one form
// a pupil.
#include "printout/ConsentForms.h"
#include "printout/ExamRecord.h"
#include "printout/Printing.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The text of each page of a PDF file, as pdftotext reads it, blanks made single.
QStringList pdfPages(const QString& path)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    EXPECT_FALSE(pdftotext.isEmpty()) << "pdftotext is missing (scripts/deps.sh installs poppler-utils)";
    QProcess p;
    // In the order the text was drawn: each table cell whole, as Qt draws it.
    p.start(pdftotext, {QStringLiteral("-raw"), path, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

QStringList pdfPages(const QByteArray& pdf, const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    return pdfPages(path);
}

QDateTime at(int month, int day, int hour = 9)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0));
}

practical::Sheet sheet(const QDateTime& when, int right, bool danger = false)
{
    practical::Sheet s;
    s.when = when;
    s.manoeuvres = QStringList({QStringLiteral("Ruszanie"), QStringLiteral("Jazda po linii"), QStringLiteral("Ósemka"),
                                QStringLiteral("Slalom"), QStringLiteral("Sygnał ręką"), QStringLiteral("Obejrzenie się"),
                                QStringLiteral("Stop przed linią")});
    for (int i = 0; i < 7; ++i)
        s.marks.push_back(i < right ? practical::Mark::Right : practical::Mark::Wrong);
    s.danger = danger;
    s.verdict = practical::verdict(s.marks, danger);
    return s;
}

school::PupilExamDay pupil(const QString& name, QDate birth, bool consent = true)
{
    school::PupilExamDay p;
    p.pupil.name = name;
    p.admission = {consent, consent ? QDate(2026, 5, 4) : QDate(), true, birth};
    return p;
}

printout::ExamRecord record()
{
    printout::ExamRecord r;
    r.schoolLines = {QStringLiteral("Szkoła Podstawowa nr 5"), QStringLiteral("ul. Leśna 1, 00-001 Warszawa")};
    r.className = QStringLiteral("4a");
    r.days = {QDate(2026, 5, 12), QDate(2026, 5, 13)};
    r.today = QDate(2026, 5, 15);
    return r;
}

TEST(ExamRecord, EachPupilWithBothPartsRetakesAdmissionAndVerdict)
{
    printout::ExamRecord r = record();
    const QDate ten(2015, 9, 1);
    school::PupilExamDay a = pupil(QStringLiteral("Adamska Ada"), ten);
    a.theory = {{at(5, 12), 1, 15, true}};
    a.practical = {sheet(at(5, 13), 7)};
    school::PupilExamDay b = pupil(QStringLiteral("Bąk Bartosz"), ten);
    b.theory = {{at(5, 12), 5, 15, false}, {at(5, 14), 2, 15, true}};
    b.practical = {sheet(at(5, 13), 6), sheet(at(5, 14), 7)};
    school::PupilExamDay c = pupil(QStringLiteral("Cieślak Cezary"), ten);
    c.theory = {{at(5, 12), 0, 15, true}};
    c.practical = {sheet(at(5, 13), 7, true)};
    school::PupilExamDay d = pupil(QStringLiteral("Dudek Daria"), ten, false);
    d.theory = {{at(5, 12), 2, 15, true}};
    d.practical = {sheet(at(5, 13), 7)};
    school::PupilExamDay e = pupil(QStringLiteral("Ekiert <b>Edward</b>"), QDate(2016, 8, 30));
    e.theory = {{at(5, 12), 0, 15, true}};
    e.practical = {sheet(at(5, 13), 7)};
    school::PupilExamDay f = pupil(QStringLiteral("Fik Filip"), ten);
    f.theory = {{at(5, 12, 9), 4, 15, false}, {at(5, 12, 11), 0, 15, true}};
    r.pupils = {a, b, c, d, e, f};

    QTextDocument doc;
    doc.setHtml(printout::examRecordHtml(r));
    EXPECT_EQ(doc.metaInformation(QTextDocument::DocumentTitle), QStringLiteral("Protokół egzaminu na kartę rowerową 4a 12.05.2026"));
    QTemporaryDir dir;
 const QStringList pages = pdfPages(printout::pdfOf(doc, QStringLiteral("protokołu")), dir);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_THAT(pages[0].toStdString(), HasSubstr(QStringLiteral("strona 1 z %1").arg(pages.size()).toStdString()));
    const std::string text = pages.join(u' ').toStdString();
    for (const char* s : {"Szkoła Podstawowa nr 5", "PROTOKÓŁ EGZAMINU NA KARTĘ ROWEROWĄ", "Klasa: 4a",
                          "Część teoretyczna: 12.05.2026", "Część praktyczna: 13.05.2026", "Poprawki: 14.05.2026",
                          "co najmniej 90% manewrów",
                          // Adamska: both parts passed, the card due.
                          "12.05: 1 bł. z 15 pyt., zal.", "13.05: 7 z 7 manewrów, bez zagrożenia, zal.", "karta: wydać",
                          // Bąk: theory and practical retaken and passed.
                          "popr. 14.05: 2 bł. z 15 pyt., zal.", "13.05: 6 z 7 manewrów, bez zagrożenia, niezal.",
                          "zaliczona (w poprawce)",
                          // Cieślak: a danger with every manoeuvre right, a retake open until 20.05.
                          "7 z 7 manewrów, zagrożenie, niezal.", "do poprawki do 20.05.2026",
                          // Dudek: passed, but no consent.
                          "zgoda: BRAK", "karta wstrzymana: brak zgody rodzica",
                          // Ekiert: passed, but 9 on the exam day.
                          "Ekiert <b>Edward", "wiek: 9 l. (10 l. od 30.08.2026)",
                          "karta wstrzymana: 9 lat (10 lat skończy 30.08.2026)",
                          // Fik: a second try the same day does not count; no practical part yet.
                          "12.05: 0 bł. z 15 pyt., zal. (nie liczy się: kolejne podejście tego samego dnia)",
                          "wynik: do poprawki do 19.05.2026", "brak podejścia wynik: do poprawki do 20.05.2026",
                          "Zdało: 4, nie zdało: 0, w toku: 2, nie przystąpiło: 0. Kart rowerowych do wydania: 2.",
                          "Manewry części praktycznej: 1. Ruszanie; 2. Jazda po linii", "przewodniczący komisji",
                          "podpis (członek komisji)"})
        EXPECT_THAT(text, HasSubstr(s));
}

TEST(ExamRecord, AClassOfThirtyFourIsPagedWithEveryRowWholeAndTheHeadOnEachPage)
{
    printout::ExamRecord r = record();
    for (int i = 0; i < 34; ++i) {
        school::PupilExamDay p = pupil(QStringLiteral("Uczeń%1 Nazwisko%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                                       QDate(2015, 1, 1).addDays(i));
        // Rows of different heights: some pupils with two attempts of each part.
        p.theory = {{at(5, 12), i % 4, 15, i % 3 != 0}};
        p.practical = {sheet(at(5, 13), i % 3 ? 7 : 6)};
        if (i % 3 == 0) {
            p.theory.push_back({at(5, 14), 0, 15, true});
            p.practical.push_back(sheet(at(5, 14), 7));
        }
        r.pupils.push_back(p);
    }
    QTextDocument doc;
    doc.setHtml(printout::examRecordHtml(r));
    QTemporaryDir dir;

    // Kept as PDF, and printed through a printer's page (here Qt's PDF printer).
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    printout::printOn(doc, printer, QStringLiteral("protokołu"));
    for (const QStringList& pages : {pdfPages(printout::pdfOf(doc, QStringLiteral("protokołu")), dir), pdfPages(printed)}) {
        ASSERT_GE(pages.size(), 3);
        const int count = int(pages.size());
        for (int n = 0; n < count; ++n) {
            SCOPED_TRACE(n + 1);
            EXPECT_THAT(pages[n].toStdString(), HasSubstr(QStringLiteral("strona %1 z %2").arg(n + 1).arg(count).toStdString()));
            EXPECT_EQ(pages[n].count(QStringLiteral("strona ")), 1);  // no page's number strays onto another
            EXPECT_THAT(pages[n].toStdString(), HasSubstr("Nazwisko i imię"));
            EXPECT_THAT(pages[n].toStdString(), HasSubstr("Klasa: 4a"));
        }
        EXPECT_THAT(pages.last().toStdString(), HasSubstr("przewodniczący komisji"));
        // Each pupil's row on one page: the name, the birth date and the result of the last part.
        for (int i = 0; i < 34; ++i) {
            const QString name = QStringLiteral("Uczeń%1 Nazwisko%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            const QString born = QStringLiteral("ur. %1").arg(QDate(2015, 1, 1).addDays(i).toString(QStringLiteral("dd.MM.yyyy")));
            int onPages = 0;
            for (const QString& page : pages)
                if (page.contains(name)) {
                    ++onPages;
                    EXPECT_TRUE(page.contains(born)) << name.toStdString();
                    const QRegularExpression wholeRow(QRegularExpression::escape(name) + QStringLiteral(".*") +
                                                      QRegularExpression::escape(born) + QStringLiteral(".*13\\.05: [67] z 7"));
                    EXPECT_TRUE(wholeRow.match(page).hasMatch()) << name.toStdString();
                }
            EXPECT_EQ(onPages, 1) << name.toStdString();
        }
    }
}

TEST(ConsentForms, OneFormAPupilEachOnItsOwnPage)
{
    printout::ConsentForms f;
    f.schoolLines = {QStringLiteral("Szkoła Podstawowa nr 5")};
    f.className = QStringLiteral("4a");
    f.pupils = {{QStringLiteral("Zofia"), QStringLiteral("Dąbrowska"), QDate(2016, 2, 29)},
                {QStringLiteral("Jan"), QStringLiteral("Kowalczyk"), {}},
                {QStringLiteral("Ewa"), QStringLiteral("Nowak"), QDate(2015, 11, 3)}};
    QTextDocument doc;
    doc.setHtml(printout::consentFormsHtml(f));
    EXPECT_EQ(doc.metaInformation(QTextDocument::DocumentTitle), QStringLiteral("Zgody rodziców na kartę rowerową 4a"));
    QTemporaryDir dir;
    const QStringList pages = pdfPages(printout::pdfOf(doc, QStringLiteral("zgód")), dir);
    ASSERT_EQ(pages.size(), 3);
    const char* names[] = {"Zofia Dąbrowska", "Jan Kowalczyk", "Ewa Nowak"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        const std::string page = pages[i].toStdString();
        EXPECT_THAT(page, HasSubstr(std::string("Imię i nazwisko ucznia: ") + names[i]));
        EXPECT_THAT(page, HasSubstr("Klasa: 4a"));
        EXPECT_THAT(page, HasSubstr("ZGODA RODZICA (OPIEKUNA)"));
        EXPECT_THAT(page, HasSubstr("kartę rowerową"));
        EXPECT_THAT(page, HasSubstr("czytelny podpis rodzica (opiekuna)"));
        EXPECT_EQ(pages[i].count(QStringLiteral("Szkoła Podstawowa nr 5")), 1);
        for (int j = 0; j < 3; ++j) {
            if (j != i) {
                EXPECT_THAT(page, Not(HasSubstr(names[j])));
            }
        }
    }
    EXPECT_THAT(pages[0].toStdString(), HasSubstr("Data urodzenia: 29.02.2016"));
    EXPECT_THAT(pages[1].toStdString(), HasSubstr("Data urodzenia: ....."));  // a place to write it in
}

}  // namespace
