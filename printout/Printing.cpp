#include "printout/Printing.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

#include <cups/cups.h>

#include <memory>
#include <stdexcept>

namespace printout {
namespace {

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

// A clone laid out at the device's resolution with the printable area as its page: no extra
// margins, no page numbers, and the editor's own document stays as it was.
void layOutAndPrint(QTextDocument& doc, QPagedPaintDevice& device, int resolution)
{
    std::unique_ptr<QTextDocument> copy(doc.clone());
    copy->documentLayout()->setPaintDevice(&device);
    copy->setDocumentMargin(0);
    copy->setPageSize(device.pageLayout().paintRectPixels(resolution).size());
    copy->print(&device);
}

QString jobTitle(const QTextDocument& doc)
{
    const QString title = doc.metaInformation(QTextDocument::DocumentTitle);
    return title.isEmpty() ? QString::fromLatin1(kJobName) : title;
}

// The print server says the queue takes no jobs now (false also when it cannot be asked: the job
// itself then tells).
bool refusesJobs(const QString& printer)
{
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.toLocal8Bit().constData(), nullptr);
    if (!dest)
        return false;
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool refuses = accepting && (qstrcmp(accepting, "false") == 0 || qstrcmp(accepting, "0") == 0);
    cupsFreeDests(1, dest);
    return refuses;
}

}  // namespace

void printOn(QTextDocument& doc, QPrinter& printer, const QString& what)
{
    printer.setDocName(jobTitle(doc));
    printer.setFullPage(false);  // origin and page = the printable area
    layOutAndPrint(doc, printer, printer.resolution());
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        fail(QStringLiteral("Drukarka „%1” nie przyjęła wydruku %2.").arg(printer.printerName(), what));
}

void printOnDefaultPrinter(QTextDocument& doc, const QString& what)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        fail(QStringLiteral("Nie można wydrukować %1: w systemie nie ma drukarki domyślnej. "
                            "Zainstaluj drukarkę i ustaw ją jako domyślną, a potem naciśnij Drukuj jeszcze raz.")
                 .arg(what));
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid())
        fail(QStringLiteral("Nie można wydrukować %1: drukarka „%2” jest niedostępna.").arg(what, info.printerName()));
    if (refusesJobs(info.printerName()))
        fail(QStringLiteral("Nie można wydrukować %1: drukarka „%2” nie przyjmuje teraz wydruków (wstrzymano "
                            "przyjmowanie zadań). Włącz je albo ustaw inną drukarkę domyślną, a potem naciśnij Drukuj "
                            "jeszcze raz.")
                 .arg(what, info.printerName()));
    printOn(doc, printer, what);
    // Qt hands the job to the print server at the end of printing and keeps its answer to
    // itself; the server's last answer on this thread is that one.
    if (cupsLastError() >= IPP_STATUS_ERROR_BAD_REQUEST)
        fail(QStringLiteral("Drukarka „%1” nie przyjęła wydruku %2: %3.")
                 .arg(info.printerName(), what, QString::fromLocal8Bit(cupsLastErrorString())));
}

QByteArray pdfOf(QTextDocument& doc, const QString& what)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The page a PDF printer of Qt's would give: A4 at 1200 dpi with 10 pt margins.
        QPdfWriter writer(&buffer);
        writer.setTitle(jobTitle(doc));
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                         QPageLayout::Point));
        layOutAndPrint(doc, writer, writer.resolution());
    }
    if (!buffer.data().startsWith("%PDF"))
        fail(QStringLiteral("Nie można przygotować pliku PDF %1.").arg(what));
    return buffer.data();
}

}  // namespace printout
