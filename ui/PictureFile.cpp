#include "ui/PictureFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

namespace ui {

QString resolvePictureFile(const QString& name)
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QDir dir = path.startsWith(QLatin1Char('/')) ? QDir::root() : QDir::current();
    QString resolved = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString match;
        if (part == QLatin1String(".") || part == QLatin1String("..")) {
            match = part;
        } else if (dir.exists(part)) {
            match = part;
        } else {
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QString& e : entries)
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    match = e;
                    break;
                }
        }
        if (match.isEmpty())
            return path;
        resolved += (resolved.isEmpty() || resolved.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + match;
        if (i + 1 < parts.size() && !dir.cd(match))
            return path;
    }
    return resolved;
}

// Read anew on every call, but decoded again only when the file has changed: a marker shown on
// every move costs a look at the file, not a GIF decode.
QPixmap loadPictureFile(const QString& name)
{
    struct Loaded {
        QDateTime modified;
        qint64 size = -1;
        QPixmap picture;
    };
    static QHash<QString, Loaded> loaded;
    const QString path = resolvePictureFile(name);
    const QFileInfo info(path);
    if (info.isFile()) {
        const QString key = info.absoluteFilePath();
        const auto it = loaded.constFind(key);
        if (it != loaded.constEnd() && it->modified == info.lastModified() && it->size == info.size())
            return it->picture;
    }
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        throw PictureFileError(QStringLiteral("Cannot open file \"%1\". %2")
                                   .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), reader.errorString())
                                   .toStdString());
    const QPixmap picture = QPixmap::fromImage(image);
    loaded.insert(info.absoluteFilePath(), {info.lastModified(), info.size(), picture});
    return picture;
}

}  // namespace ui
