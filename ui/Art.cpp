#include "ui/Art.h"

#include "ui/Widgets.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <stdexcept>

namespace ui::art {

QPixmap picture(const QString& name, QSize size)
{
    static QHash<QString, QPixmap> cache;
    const QString key = name + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') +
                        QString::number(size.height());
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QSvgRenderer svg(QStringLiteral(":/art/%1.svg").arg(name));
    if (!svg.isValid())
        throw std::runtime_error("Missing artwork: " + name.toStdString());
    if (size.isEmpty())
        size = svg.defaultSize();
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p);
    p.end();
    QPixmap pm = QPixmap::fromImage(img);
    cache.insert(key, pm);
    return pm;
}

ButtonPictures button(const QString& name, QSize size)
{
    return {picture(name + QLatin1String("-normal"), size), picture(name + QLatin1String("-hover"), size),
            picture(name + QLatin1String("-pressed"), size)};
}

QPixmap tile(const QString& frame, int n, const QColor& numberColor)
{
    QPixmap pm = picture(QStringLiteral("tiles/") + frame, QSize(50, 50));
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(designFont(QStringLiteral("Times New Roman"), 22, true));
    p.setPen(numberColor);
    p.drawText(QRect(0, 0, 50, 50), Qt::AlignCenter, QString::number(n));
    return pm;
}

}  // namespace ui::art
