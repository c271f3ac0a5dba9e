#include "printout/Printing.h"

#include <QAbstractTextDocumentLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

#include <memory>
#include <stdexcept>

namespace printout {
namespace {

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

}  // namespace

void printOn(QTextDocument& doc, QPrinter& printer)
{
    printer.setDocName(QString::fromLatin1(kJobName));
    printer.setFullPage(false);  // origin and page = the printable area
    // A clone laid out at the printer's resolution with the printable area as its page: no
    // extra margins, no page numbers, and the editor's own document stays as it was.
    std::unique_ptr<QTextDocument> copy(doc.clone());
    copy->documentLayout()->setPaintDevice(&printer);
    copy->setDocumentMargin(0);
    copy->setPageSize(printer.pageLayout().paintRectPixels(printer.resolution()).size());
    copy->print(&printer);
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        fail(QStringLiteral("Drukarka „%1” nie przyjęła wydruku zaświadczenia.").arg(printer.printerName()));
}

void printOnDefaultPrinter(QTextDocument& doc)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        fail(QStringLiteral("Nie można wydrukować zaświadczenia: w systemie nie ma drukarki domyślnej. "
                            "Zainstaluj drukarkę i ustaw ją jako domyślną, a potem naciśnij Drukuj jeszcze raz."));
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid())
        fail(QStringLiteral("Nie można wydrukować zaświadczenia: drukarka „%1” jest niedostępna.").arg(info.printerName()));
    printOn(doc, printer);
}

void printToPdf(QTextDocument& doc, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(path);
    printOn(doc, printer);
}

}  // namespace printout
