// The exam record on paper, read back from its PDF with pdftotext: a class of 40 over pages that
// each begin with the page's number, the class, the day and the table's header, no row split by a
// page end (Qt then needs a page more than the record counts), on Qt's PDF printer (A4 and
// Letter) as on the PDF kept; its title, which names the print job, and the cards its subtitle
// names.
#include "exam/Exam.h"
#include "printout/Certificate.h"
#include "printout/Printing.h"
#include "printout/Protocol.h"
#include "printout/RtfReader.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

QString tool(const char* name, const QStringList& args)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    EXPECT_FALSE(path.isEmpty()) << name << " is missing (scripts/deps.sh installs poppler-utils)";
    QProcess p;
    p.start(path, args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pageText(const QString& pdf, int page)
{
    const QString n = QString::number(page);
    return tool("pdftotext", {QStringLiteral("-layout"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf, QStringLiteral("-")})
        .simplified();
}

QString pdfField(const QString& pdf, const QString& field)
{
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field), QRegularExpression::MultilineOption);
    return line.match(tool("pdfinfo", {pdf})).captured(1).trimmed();
}

// A class of 40 on one day, every fifth pupil absent; three names long enough to wrap in their
// column, so that rows are not all of one height.
printout::Protocol classOf40()
{
    printout::Protocol p;
    p.schoolLines = {QStringLiteral("Szkoła Podstawowa nr 5"), QStringLiteral("Łódź, ul. Długa 1")};
    p.className = QStringLiteral("4a");
    p.date = QDate(2026, 12, 16);
    for (int i = 1; i <= 40; ++i) {
        printout::ProtocolRow r;
        r.name = QStringLiteral("Uczeń%1 Imię").arg(i, 2, 10, QLatin1Char('0'));
        if (i % 13 == 0)
            r.name += QStringLiteral(" Wróblewska-Konieczna-Żółkiewska Zuzanna Maria Katarzyna");
        r.birthDate = QDate(2015, 1, 1).addDays(i);
        if (i % 5)
            r.result = printout::ProtocolRow::Result{i % 2, i % 4, 2, i % 4 <= 2};
        p.rows.push_back(r);
    }
    return p;
}

TEST(Protocol, AClassOf40OverPagesThatEachCarryTheirHead)
{
    QTemporaryDir dir;
    const printout::Protocol protocol = classOf40();
    QTextDocument doc;
    doc.setHtml(printout::protocolHtml(protocol));

    QStringList pdfs;
    pdfs << dir.filePath(QStringLiteral("kept.pdf"));
    QFile kept(pdfs.back());
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write(printout::pdfOf(doc, QStringLiteral("protokołu")));
    kept.close();
    for (const QPageSize::PageSizeId sheet : {QPageSize::A4, QPageSize::Letter}) {
        pdfs << dir.filePath(QStringLiteral("printer-%1.pdf").arg(int(sheet)));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfs.back());
        printer.setPageSize(QPageSize(sheet));
        printout::printOn(doc, printer, QStringLiteral("protokołu"));
    }

    for (const QString& pdf : pdfs) {
        SCOPED_TRACE(pdf.toStdString());
        const int pages = pdfField(pdf, QStringLiteral("Pages")).toInt();
        ASSERT_GE(pages, 2);
        EXPECT_EQ(pdfField(pdf, QStringLiteral("Title")), QStringLiteral("Protokół egzaminu 4a 16.12.2026"));
        int next = 1;  // the pupil the next page must go on with
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(page);
            const QString text = pageText(pdf, page);
            EXPECT_THAT(text.toStdString(), HasSubstr(QStringLiteral("strona %1 z %2").arg(page).arg(pages).toStdString()));
            EXPECT_THAT(text.toStdString(), HasSubstr("Klasa: 4a Data egzaminu: 16.12.2026"));
            EXPECT_THAT(text.toStdString(), HasSubstr("Lp. Nazwisko i imię Data urodzenia Karta Liczba błędów Wynik"));
            // Whole rows, in the class's order, each on one page only.
            const QRegularExpression pupil(QStringLiteral("(\\d+)\\. Uczeń(\\d+) Imię"));
            for (auto m = pupil.globalMatch(text); m.hasNext();) {
                const auto row = m.next();
                EXPECT_EQ(row.captured(1).toInt(), next);
                EXPECT_EQ(row.captured(2).toInt(), next);
                ++next;
            }
            EXPECT_EQ(text.contains(QStringLiteral("Zdało: 24, nie zdało: 8, nie przystąpiło: 8.")), page == pages);
        }
        EXPECT_EQ(next, 41);
    }
}

// The subtitle names the cards of the exams in the record; the certificate keeps its own job title.
TEST(Protocol, SubtitleNamesTheDaysCardsAndTheTitleNamesTheRecord)
{
    struct Case {
        std::vector<int> cards;  // one pupil per entry; -1 sat nothing
        const char* subtitle;    // nullptr: none
    } const cases[] = {
        {{0, 0, -1}, "na kartę rowerową"},
        {{1, -1}, "na kartę motorowerową"},
        {{0, 1}, "na kartę rowerową i kartę motorowerową"},
        {{-1, -1}, nullptr},
    };
    for (const Case& c : cases) {
        printout::Protocol p;
        p.className = QStringLiteral("5b");
        p.date = QDate(2026, 6, 2);
        for (int card : c.cards) {
            printout::ProtocolRow r;
            r.name = QStringLiteral("Nowak Jan");
            if (card >= 0)
                r.result = printout::ProtocolRow::Result{card, 1, 2, true};
            p.rows.push_back(r);
        }
        QTextDocument doc;
        doc.setHtml(printout::protocolHtml(p));
        const std::string text = doc.toPlainText().toStdString();
        SCOPED_TRACE(text);
        for (const char* line :
             {"na kartę rowerową", "na kartę motorowerową", "na kartę rowerową i kartę motorowerową"})
            EXPECT_EQ(text.find(std::string("\n") + line + "\n") != std::string::npos,
                      c.subtitle && std::string(line) == c.subtitle)
                << line;
        EXPECT_EQ(doc.metaInformation(QTextDocument::DocumentTitle), QStringLiteral("Protokół egzaminu 5b 02.06.2026"));
    }

    QTemporaryDir dir;
    exam::Exam e(exam::Card::Bicycle);
    e.setQuestions({{1, QStringLiteral("A"), QStringLiteral("A")}});
    e.finish(2);
    cert::FormValues v;
    v.firstName = QStringLiteral("Jan");
    v.surname = QStringLiteral("Nowak");
    v.examDate = QDate(2026, 6, 2);
    QTextDocument certificate;
    rtf::read(cert::document(e, v, {}), certificate);
    QFile pdf(dir.filePath(QStringLiteral("zaswiadczenie.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(printout::pdfOf(certificate));
    pdf.close();
    EXPECT_EQ(pdfField(pdf.fileName(), QStringLiteral("Title")), QString::fromLatin1(printout::kJobName));
}

}  // namespace
