#include "printout/Protocol.h"

#include "exam/Exam.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPdfWriter>
#include <QTextDocument>

#include <vector>

namespace printout {
namespace {

QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

QString date(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// The cards of the exams in the record, as its subtitle names them; empty when nobody sat one.
QString cardsLine(const Protocol& p)
{
    bool bicycle = false, moped = false;
    for (const ProtocolRow& r : p.rows)
        if (r.result)
            (exam::cardFromNumber(r.result->card) == exam::Card::Bicycle ? bicycle : moped) = true;
    if (bicycle && moped)
        return QStringLiteral("na kartę rowerową i kartę motorowerową");
    if (bicycle)
        return QStringLiteral("na kartę rowerową");
    if (moped)
        return QStringLiteral("na kartę motorowerową");
    return {};
}

QString classAndDate(const Protocol& p)
{
    return QStringLiteral("<p>Klasa: <b>%1</b>&nbsp;&nbsp;&nbsp;&nbsp;Data egzaminu: <b>%2</b></p>")
        .arg(esc(p.className), date(p.date));
}

// The top of a page: its number on every page; the school, the title and the cards on the first,
// a line saying the record goes on on the others; the class and the day on each. Every page
// after the first starts on a new sheet.
QString pageHead(const Protocol& p, int page, const QString& pages, bool newSheet)
{
    QString h;
    h += QStringLiteral("<p align=\"right\" style=\"font-size: 9pt;%1\">strona %2 z %3</p>")
             .arg(newSheet ? QStringLiteral(" page-break-before: always") : QString())
             .arg(page)
             .arg(pages);
    if (page == 1) {
        for (const QString& line : p.schoolLines.mid(0, 6))
            if (!line.trimmed().isEmpty())
                h += QStringLiteral("<div>%1</div>").arg(esc(line.trimmed()));
        h += QStringLiteral("<h2 align=\"center\" style=\"margin-top: 18pt\">PROTOKÓŁ EGZAMINU TEORETYCZNEGO</h2>");
        if (const QString cards = cardsLine(p); !cards.isEmpty())
            h += QStringLiteral("<p align=\"center\">%1</p>").arg(cards);
    } else {
        h += QStringLiteral("<p>Protokół egzaminu teoretycznego (ciąg dalszy)</p>");
    }
    return h + classAndDate(p);
}

// Rows [from, to) of the table, under its header, numbered as in the whole class; the columns
// as wide on every page.
QString tablePart(const Protocol& p, size_t from, size_t to)
{
    QString h = QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">"
        "<tr><th width=\"6%\">Lp.</th><th width=\"30%\">Nazwisko i imię</th><th width=\"14%\">Data urodzenia</th>"
        "<th width=\"14%\">Karta</th><th width=\"18%\">Liczba błędów</th><th width=\"18%\">Wynik</th></tr>");
    for (size_t i = from; i < to; ++i) {
        const ProtocolRow& r = p.rows[i];
        QString card, errors, verdict;
        if (r.result) {
            card = exam::cardWord(exam::cardFromNumber(r.result->card));
            errors = QStringLiteral("%1 (dopuszczalne %2)").arg(r.result->errors).arg(r.result->allowedErrors);
            verdict = r.result->passed ? QStringLiteral("<b>zaliczony</b>") : QStringLiteral("niezaliczony");
        } else {
            verdict = QStringLiteral("nie przystąpił(a)");
        }
        h += QStringLiteral(
                 "<tr><td align=\"right\">%1.</td><td>%2</td><td>%3</td><td>%4</td>"
                 "<td align=\"center\">%5</td><td>%6</td></tr>")
                 .arg(i + 1)
                 .arg(esc(r.name), date(r.birthDate), card, errors, verdict);
    }
    return h + QStringLiteral("</table>");
}

// The counts and the commission's signature lines, after the last row.
QString tail(const Protocol& p)
{
    int passed = 0, failed = 0, absent = 0;
    for (const ProtocolRow& r : p.rows)
        ++(!r.result ? absent : r.result->passed ? passed : failed);
    QString h = QStringLiteral("<p>Zdało: <b>%1</b>, nie zdało: <b>%2</b>, nie przystąpiło: <b>%3</b>.</p>")
                    .arg(passed)
                    .arg(failed)
                    .arg(absent);
    h += QStringLiteral(
        "<p style=\"margin-top: 18pt\">Komisja egzaminacyjna:</p>"
        "<table width=\"100%\" cellpadding=\"10\">");
    const QString dots(48, QLatin1Char('.'));
    for (const QString& who : {QStringLiteral("przewodniczący komisji"), QStringLiteral("członek komisji"),
                               QStringLiteral("członek komisji")})
        h += QStringLiteral(
                 "<tr><td>%1<br/><small>imię i nazwisko</small></td><td>%1<br/><small>podpis (%2)</small></td></tr>")
                 .arg(dots, who);
    return h + QStringLiteral("</table>");
}

QString document(const Protocol& p, const QString& body)
{
    return QStringLiteral(
               "<html><head><title>%1</title></head>"
               "<body style=\"font-family: 'Liberation Serif', 'Times New Roman'; font-size: 11pt\">%2</body></html>")
        .arg(esc(protocolTitle(p)), body);
}

// One page of the record: whether it fits the page the record is planned for. Measured as a
// printer lays it out, at 1200 dpi.
class PageFit {
public:
    PageFit() : writer_(&buffer_)
    {
        writer_.setResolution(kDpi);
        page_ = QSizeF(kPlannedPageMm.width() / 25.4 * kDpi, kPlannedPageMm.height() / 25.4 * kDpi);
    }
    bool operator()(const Protocol& p, const QString& body)
    {
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(&writer_);
        doc.setDocumentMargin(0);
        doc.setPageSize(page_);
        doc.setHtml(document(p, body));
        return doc.pageCount() == 1;
    }

private:
    static constexpr int kDpi = 1200;
    QBuffer buffer_;  // never written: the writer only measures
    QPdfWriter writer_;
    QSizeF page_;
};

}  // namespace

QString protocolTitle(const Protocol& p)
{
    return QStringLiteral("Protokół egzaminu %1 %2").arg(p.className, date(p.date));
}

QString protocolHtml(const Protocol& p)
{
    // Where the pages end, planned row by row, so that no row is ever split by a page end: as
    // many rows on a page as fit under its head, and the counts and signatures after the last
    // row, with at least one row on their page. The number of pages is not known yet: its place
    // is held by the widest it can be.
    PageFit fits;
    const QString anyCount = QStringLiteral("99");
    const size_t n = p.rows.size();
    std::vector<size_t> starts{0};  // the first row of each page
    while (n > 0) {
        const size_t from = starts.back();
        const QString head = pageHead(p, int(starts.size()), anyCount, false);
        // The most rows that fit, at least one (a row taller than a page goes as it is).
        size_t lo = from + 1, hi = n;
        while (lo < hi) {
            const size_t mid = (lo + hi + 1) / 2;
            if (fits(p, head + tablePart(p, from, mid)))
                lo = mid;
            else
                hi = mid - 1;
        }
        if (lo < n) {
            starts.push_back(lo);
            continue;
        }
        if (!fits(p, head + tablePart(p, from, n) + tail(p)))
            starts.push_back(n - from >= 2 ? n - 1 : n);  // the last row goes over with them, or they alone
        break;
    }

    const QString pages = QString::number(starts.size());
    QString body;
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t to = i + 1 < starts.size() ? starts[i + 1] : n;
        body += pageHead(p, int(i) + 1, pages, i > 0);
        if (to > starts[i] || n == 0)
            body += tablePart(p, starts[i], to);
    }
    return document(p, body + tail(p));
}

}  // namespace printout
