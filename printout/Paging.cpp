#include "printout/Paging.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPdfWriter>
#include <QTextDocument>

#include <vector>

namespace printout {
namespace {

// Lays documents out on the planned page at a printer's resolution, without printing them.
class PlannedPage {
public:
    PlannedPage() : writer_(&buffer_)
    {
        writer_.setResolution(kDpi);
        size_ = QSizeF(kPlannedPageMm.width() / 25.4 * kDpi, kPlannedPageMm.height() / 25.4 * kDpi);
    }
    int pages(const QString& html)
    {
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(&writer_);
        doc.setDocumentMargin(0);
        doc.setPageSize(size_);
        doc.setHtml(html);
        return doc.pageCount();
    }

private:
    static constexpr int kDpi = 1200;
    QBuffer buffer_;  // never written: the writer only measures
    QPdfWriter writer_;
    QSizeF size_;
};

QString document(const PagedTable& t, const QString& body)
{
    return QStringLiteral("<html><head><title>%1</title></head><body style=\"%2\">%3</body></html>")
        .arg(t.title.toHtmlEscaped(), t.bodyStyle.toHtmlEscaped(), body);
}

// The start of a page after the first: an empty line of its own that carries the page break. (A
// break set on a <div> also draws the div's first line, clipped away, at the foot of the page
// before, where a PDF reader's text finds it: a page number or a name would stray there.)
QString sheetStart(bool pageBreak)
{
    return QStringLiteral("<p style=\"margin: 0; font-size: 1pt%1\">&nbsp;</p>")
        .arg(pageBreak ? QStringLiteral("; page-break-before: always") : QString());
}

// Page `number` with rows [from, to); measured alone, so without the break that starts it on a new
// sheet in the whole document.
QString page(const PagedTable& t, int number, const QString& pages, qsizetype from, qsizetype to, bool newSheet = false)
{
    QString h = number > 1 ? sheetStart(newSheet) : QString();
    h += t.head(number, pages);
    if (from < to || t.rows.isEmpty()) {  // else the tail's own page
        h += t.tableStart;
        for (qsizetype i = from; i < to; ++i)
            h += t.rows[i];
        h += QStringLiteral("</table>");
    }
    return h;
}

}  // namespace

QString onNewSheet(const QString& html)
{
    return sheetStart(true) + html;
}

QString pagedHtml(const PagedTable& t)
{
    // Where the pages start, planned row by row while the number of pages is not known yet: its
    // place is held by the widest it can be.
    PlannedPage planned;
    auto fits = [&](const QString& body) { return planned.pages(document(t, body)) == 1; };
    const QString anyCount = QStringLiteral("99");
    const qsizetype n = t.rows.size();
    std::vector<qsizetype> starts{0};
    while (n > 0) {
        const qsizetype from = starts.back();
        const int number = int(starts.size());
        // The most rows that fit under the head, at least one (a row taller than a page goes as
        // it is).
        qsizetype lo = from + 1, hi = n;
        while (lo < hi) {
            const qsizetype mid = (lo + hi + 1) / 2;
            if (fits(page(t, number, anyCount, from, mid)))
                lo = mid;
            else
                hi = mid - 1;
        }
        if (lo < n) {
            starts.push_back(lo);
            continue;
        }
        // The tail goes under the last row; when it does not fit there, the last row goes over
        // with it (never the tail alone, unless even one row and the tail are more than a page).
        if (!fits(page(t, number, anyCount, from, n) + t.tail)) {
            const bool oneRowWithTail = fits(page(t, number + 1, anyCount, n - 1, n) + t.tail);
            starts.push_back(n - from >= 2 && oneRowWithTail ? n - 1 : n);
        }
        break;
    }

    const QString pages = QString::number(starts.size());
    QString body;
    for (size_t i = 0; i < starts.size(); ++i)
        body += page(t, int(i) + 1, pages, starts[i], i + 1 < starts.size() ? starts[i + 1] : n, i > 0);
    return document(t, body + t.tail);
}

int plannedPageCount(const QString& html)
{
    return PlannedPage().pages(html);
}

}  // namespace printout
