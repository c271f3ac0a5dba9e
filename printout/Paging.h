// A document of one long table, paged by itself so that no page end falls inside a row: each page
// starts with its own head (the caller's, with "strona N z M" in it) and the table's header row,
// and the rows follow as many as fit; what comes after the table goes after the last row, on the
// last page. Pages are planned for kPlannedPageMm, which every printer's printable area on an A4
// or a Letter sheet holds, so the pages printed are the pages planned. HTML for a QTextDocument.
#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

namespace printout {

// An A4 or Letter sheet less 12 mm on every side, in millimetres.
inline constexpr QSizeF kPlannedPageMm{186, 255};

struct PagedTable {
    QString title;      // the document's title, which names the print job
    QString bodyStyle;  // the CSS of <body>: the fonts of the whole document
    // The top of page `page` of `pages`: it is told the number of pages as text.
    std::function<QString(int page, const QString& pages)> head;
    QString tableStart;  // "<table …>" with the header row, repeated on every page
    QStringList rows;    // one "<tr>…</tr>" each, never split by a page end
    QString tail;        // after the last row
};

QString pagedHtml(const PagedTable& table);

// The HTML started on a new sheet.
QString onNewSheet(const QString& html);

// How many pages the document takes on the planned page, as a printer lays it out.
int plannedPageCount(const QString& html);

}  // namespace printout
