#include "printout/Archive.h"

#include "printout/Printing.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace printout {
namespace {

QString safePart(const QString& text)
{
    QString out;
    for (const QChar c : text.trimmed()) {
        if (c.isLetterOrNumber() || c == u'-' || c == u'_')
            out += c;
        else if (c.isSpace() || c.isPunct() || c.isSymbol())
            out += u' ';
    }
    return out.simplified().left(60);
}

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

}  // namespace

QString archiveBaseName(const QDate& examDate, const QString& surname, const QString& firstName)
{
    QString name = examDate.toString(QStringLiteral("yyyy-MM-dd"));
    for (const QString& part : {safePart(surname), safePart(firstName)})
        if (!part.isEmpty())
            name += u' ' + part;
    return name;
}

ArchivedFiles archiveCertificate(const QString& folder, const QString& baseName, const QByteArray& rtf,
                                 QTextDocument& doc)
{
    const QDir dir(folder);
    if (!dir.exists())
        fail(QStringLiteral("Folder archiwum zaświadczeń „%1” nie istnieje.").arg(folder));
    // Both names are claimed before anything is written, so no earlier file is ever replaced.
    for (int n = 1; n < 1000; ++n) {
        const QString base = n == 1 ? baseName : QStringLiteral("%1 (%2)").arg(baseName).arg(n);
        QFile rtfFile(dir.filePath(base + QStringLiteral(".rtf")));
        QFile pdfFile(dir.filePath(base + QStringLiteral(".pdf")));
        if (rtfFile.exists() || pdfFile.exists())
            continue;
        if (!rtfFile.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        if (!pdfFile.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            rtfFile.remove();
            continue;
        }
        pdfFile.close();
        if (rtfFile.write(rtf) != rtf.size() || !rtfFile.flush())
            fail(QStringLiteral("Nie można zapisać zaświadczenia w archiwum: %1").arg(rtfFile.errorString()));
        rtfFile.close();
        printToPdf(doc, pdfFile.fileName());
        return {rtfFile.fileName(), pdfFile.fileName()};
    }
    fail(QStringLiteral("Nie można zapisać zaświadczenia w archiwum „%1”.").arg(folder));
}

}  // namespace printout
