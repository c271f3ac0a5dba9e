// Printing a rendered certificate (or the exam record): on the system's default printer with no
// dialog, or into PDF bytes. Both lay the document over the printable area of each page, on as
// many pages as it needs, and throw std::runtime_error with a Polish text when the job cannot be
// done; `what` names the document in that text, in the genitive ("zaświadczenia"). The print job
// and the PDF are titled with the document's title (QTextDocument::DocumentTitle, an HTML
// <title>), kJobName when it has none.
#pragma once

#include <QByteArray>
#include <QString>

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

}  // namespace printout
