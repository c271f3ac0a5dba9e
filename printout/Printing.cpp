#include "printout/Printing.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QTextDocument>

#include <cups/cups.h>

#include <cmath>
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

// The system's default printer at its high resolution, when it takes jobs; throws otherwise.
std::unique_ptr<QPrinter> defaultPrinter(const QString& what)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        fail(QStringLiteral("Nie można wydrukować %1: w systemie nie ma drukarki domyślnej. "
                            "Zainstaluj drukarkę i ustaw ją jako domyślną, a potem naciśnij Drukuj jeszcze raz.")
                 .arg(what));
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!printer->isValid())
        fail(QStringLiteral("Nie można wydrukować %1: drukarka „%2” jest niedostępna.").arg(what, info.printerName()));
    if (refusesJobs(info.printerName()))
        fail(QStringLiteral("Nie można wydrukować %1: drukarka „%2” nie przyjmuje teraz wydruków (wstrzymano "
                            "przyjmowanie zadań). Włącz je albo ustaw inną drukarkę domyślną, a potem naciśnij Drukuj "
                            "jeszcze raz.")
                 .arg(what, info.printerName()));
    printer->setFullPage(false);  // origin and page = the printable area
    return printer;
}

void checkPrinted(const QPrinter& printer, const QString& what)
{
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        fail(QStringLiteral("Drukarka „%1” nie przyjęła wydruku %2.").arg(printer.printerName(), what));
}

// Qt hands the job to the print server at the end of printing and keeps its answer to itself;
// the server's last answer on this thread is that one.
void checkSent(const QPrinter& printer, const QString& what)
{
    if (cupsLastError() >= IPP_STATUS_ERROR_BAD_REQUEST)
        fail(QStringLiteral("Drukarka „%1” nie przyjęła wydruku %2: %3.")
                 .arg(printer.printerName(), what, QString::fromLocal8Bit(cupsLastErrorString())));
}

// PDF bytes of what `print` puts on the page a PDF printer of Qt's would give: A4 at 1200 dpi
// with 10 pt margins.
QByteArray pdfBytes(const std::function<void(QPdfWriter&)>& print, const QString& title, const QString& what)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                         QPageLayout::Point));
        print(writer);
    }
    if (!buffer.data().startsWith("%PDF"))
        fail(QStringLiteral("Nie można przygotować pliku PDF %1.").arg(what));
    return buffer.data();
}

void drawOn(const Drawing& drawing, QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device))
        fail(QStringLiteral("Nie można rozpocząć wydruku %1.").arg(drawing.what));
    Sheet sheet(painter, device);
    drawing.pages(sheet);
    painter.end();
}

}  // namespace

void printOn(QTextDocument& doc, QPrinter& printer, const QString& what)
{
    printer.setDocName(jobTitle(doc));
    printer.setFullPage(false);  // origin and page = the printable area
    layOutAndPrint(doc, printer, printer.resolution());
    checkPrinted(printer, what);
}

void printOnDefaultPrinter(QTextDocument& doc, const QString& what)
{
    const std::unique_ptr<QPrinter> printer = defaultPrinter(what);
    printOn(doc, *printer, what);
    checkSent(*printer, what);
}

QByteArray pdfOf(QTextDocument& doc, const QString& what)
{
    return pdfBytes([&](QPdfWriter& writer) { layOutAndPrint(doc, writer, writer.resolution()); }, jobTitle(doc), what);
}

Sheet::Sheet(QPainter& painter, QPagedPaintDevice& device) : painter_(painter), device_(device)
{
    const int dpi = device.logicalDpiX();
    size_ = QSizeF(device.pageLayout().paintRectPixels(dpi).size()) * 254.0 / dpi;
    setUnits();
}

void Sheet::setUnits()
{
    painter_.resetTransform();
    painter_.scale(device_.logicalDpiX() / 254.0, device_.logicalDpiY() / 254.0);
}

void Sheet::newPage()
{
    if (!device_.newPage())
        fail(QStringLiteral("Drukarka nie przyjęła następnej strony."));
    setUnits();
}

QFont Sheet::font(double points, bool bold)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(int(std::lround(points * 254.0 / 72.0)));
    f.setBold(bold);
    return f;
}

void printOnDefaultPrinter(const Drawing& drawing)
{
    const std::unique_ptr<QPrinter> printer = defaultPrinter(drawing.what);
    printer->setDocName(drawing.title);
    drawOn(drawing, *printer);
    checkPrinted(*printer, drawing.what);
    checkSent(*printer, drawing.what);
}

QByteArray pdfOf(const Drawing& drawing)
{
    return pdfBytes([&](QPdfWriter& writer) { drawOn(drawing, writer); }, drawing.title, drawing.what);
}

QStringList printAndKeep(const Drawing& drawing, const QString& pdfPath)
{
    QStringList done;
    try {
        printOnDefaultPrinter(drawing);
        done << QStringLiteral("Wysłano do drukarki: %1.").arg(drawing.title);
    } catch (const std::exception& e) {
        done << QString::fromStdString(e.what());
    }
    if (pdfPath.isEmpty())
        return done;
    try {
        const QByteArray pdf = pdfOf(drawing);
        QSaveFile out(pdfPath);
        if (out.open(QIODevice::WriteOnly) && out.write(pdf) == pdf.size() && out.commit())
            done << QStringLiteral("Zapisano plik PDF %1.").arg(pdfPath);
        else
            done << QStringLiteral("Nie można zapisać pliku %1: %2.").arg(pdfPath, out.errorString());
    } catch (const std::exception& e) {
        done << QString::fromStdString(e.what());
    }
    return done;
}

}  // namespace printout
