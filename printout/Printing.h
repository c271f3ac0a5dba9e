// Printing a rendered certificate (or the exam record, or a drawn printout): on the system's
// default printer with no dialog, or into PDF bytes. Both lay the document over the printable
// area of each page, on as many pages as it needs, and throw std::runtime_error with a Polish
// text when the job cannot be done; `what` names the document in that text, in the genitive
// ("zaświadczenia"). The print job
// and the PDF are titled with the document's title (QTextDocument::DocumentTitle, an HTML
// <title>), kJobName when it has none.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QTextDocument;

namespace printout {

// The print job's title of a document without a title of its own (the certificate).
inline const char* const kJobName = "To jest test";

// A default printer that does not accept jobs (cupsreject), or that refuses this one, is a
// failure like no printer at all.
void printOnDefaultPrinter(QTextDocument& doc, const QString& what = QStringLiteral("zaświadczenia"));
// The document as a PDF file's bytes (A4), made in memory.
QByteArray pdfOf(QTextDocument& doc, const QString& what = QStringLiteral("zaświadczenia"));

// Lays the document out for the printer's printable area and prints it.
void printOn(QTextDocument& doc, QPrinter& printer, const QString& what = QStringLiteral("zaświadczenia"));

// A printout drawn with a painter page by page rather than laid out as a document. The
// painter's unit is a tenth of a millimetre, its origin the printable area's top left corner.
class Sheet {
public:
    Sheet(QPainter& painter, QPagedPaintDevice& device);
    QPainter& painter() { return painter_; }
    // The printable area, in tenths of a millimetre.
    QSizeF size() const { return size_; }
    // Ends the page and starts the next, with the painter in the same units.
    void newPage();
    // A font of that many points (Liberation Sans, metric-compatible with Arial) in its units.
    static QFont font(double points, bool bold = false);

private:
    void setUnits();
    QPainter& painter_;
    QPagedPaintDevice& device_;
    QSizeF size_;
};

struct Drawing {
    QString title;  // the print job's and the PDF's
    QString what;   // the printout in the genitive, for messages ("analizy odpowiedzi")
    std::function<void(Sheet&)> pages;
};

// The same two ways as a document's, for a drawn printout.
void printOnDefaultPrinter(const Drawing& drawing);
QByteArray pdfOf(const Drawing& drawing);

// What a screen's print button does: prints on the default printer, then keeps the same pages
// as a PDF file at `pdfPath` (nothing is kept when it is empty), whether or not the printer
// took them. Returns what happened, a Polish sentence per step, for the screen to show.
QStringList printAndKeep(const Drawing& drawing, const QString& pdfPath);

}  // namespace printout
