#include "ui/Art.h"

#include "ui/Drawing.h"
#include "ui/PictureButton.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <stdexcept>
#include <utility>

namespace ui::art {

qreal pixelRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

namespace {

QString cacheKey(const QString& name, QSize size, qreal dpr)
{
    return name + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height())
           + QLatin1Char('*') + QString::number(dpr);
}

// Rendered at the display's scale, so vector artwork stays sharp on an enlarged display.
QImage render(const QString& name, QSize size, qreal dpr)
{
    QSvgRenderer svg(QStringLiteral(":/art/%1.svg").arg(name));
    if (!svg.isValid())
        throw std::runtime_error("Missing artwork: " + name.toStdString());
    if (size.isEmpty())
        size = svg.defaultSize();
    QImage img(size * dpr, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p);
    p.end();
    img.setDevicePixelRatio(dpr);
    return img;
}

// What `cache` keeps under `key`, made by `make` the first time.
template <typename T, typename Make>
T kept(QHash<QString, T>& cache, const QString& key, Make make)
{
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    T made = make();
    cache.insert(key, made);
    return made;
}

}  // namespace

QPixmap picture(const QString& name, QSize size)
{
    static QHash<QString, QPixmap> cache;
    // Converted in place: a full-window picture is never held twice.
    return kept(cache, cacheKey(name, size, pixelRatio()),
                [&] { return QPixmap::fromImage(render(name, size, pixelRatio())); });
}

QPixmap pictureOnce(const QString& name, QSize size)
{
    return QPixmap::fromImage(render(name, size, pixelRatio()));
}

RunPicture backdrop(const QString& name, QSize size)
{
    static QHash<QString, RunPicture> cache;
    return kept(cache, cacheKey(name, size, pixelRatio()), [&] {
        RunPicture packed = RunPicture::pack(render(name, size, pixelRatio()));
        if (packed.isNull())
            throw std::runtime_error("Background artwork with transparent pixels: " + name.toStdString());
        return packed;
    });
}

ButtonPictures button(const QString& name, QSize size, QSize shown)
{
    static QHash<QString, ButtonPictures> cache;
    if (shown.isEmpty())
        shown = size;
    const qreal dpr = pixelRatio();
    const QString key = cacheKey(name, size, dpr) + QLatin1Char('>') + QString::number(shown.width()) + QLatin1Char('x')
                        + QString::number(shown.height());
    // Scaled as PictureButton fits a picture of another size, so the pixels are the same.
    auto fitted = [&](const char* state) {
        QPixmap pm = QPixmap::fromImage(render(name + QLatin1String(state), size, dpr));
        return pm.deviceIndependentSize().toSize() == shown ? pm : scaledTo(pm, shown, dpr);
    };
    return kept(cache, key, [&] { return ButtonPictures{fitted("-normal"), fitted("-hover"), fitted("-pressed")}; });
}

QPixmap tile(const QString& frame, int n, const QColor& numberColor)
{
    // Kept, as the artwork is: a screen that shows a tile again draws nothing, and a box given
    // the same picture again is not repainted.
    static QHash<QString, QPixmap> cache;
    const QString key = frame + QLatin1Char('#') + QString::number(n) + QLatin1Char('#')
                        + QString::number(numberColor.rgba()) + QLatin1Char('*') + QString::number(pixelRatio());
    return kept(cache, key, [&] {
        QPixmap pm = picture(QStringLiteral("tiles/") + frame, QSize(50, 50));
        QPainter p(&pm);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(designFont(QStringLiteral("Times New Roman"), 22, true));
        p.setPen(numberColor);
        p.drawText(QRect(0, 0, 50, 50), Qt::AlignCenter, QString::number(n));
        p.end();
        return pm;
    });
}

namespace {

QPixmap questionButtonPicture(int n, const QColor& words, bool glow)
{
    const QSize size(110, 32);
    QImage img(size * pixelRatio(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(pixelRatio());
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(0, 0, size.width(), size.height());
    p.setFont(designFont(QStringLiteral("Times New Roman"), 21, true));
    const QString text = QStringLiteral("Pytanie %1").arg(n);
    if (glow) {
        // A light glow: a warm oval behind the words and a faint halo around them.
        QRadialGradient g(0.5, 0.5, 0.5);  // stretched over the button
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        g.setColorAt(0, QColor(255, 214, 120, 80));
        g.setColorAt(1, QColor(255, 214, 120, 0));
        p.fillRect(box, g);
        p.setPen(QColor(255, 226, 150, 40));
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (dx * dx + dy * dy <= 5)
                    p.drawText(box.translated(dx, dy), Qt::AlignCenter, text);
    }
    // A dark edge keeps the letters readable on the panel's blue.
    p.setPen(QColor(2, 14, 48, glow ? 110 : 190));
    p.drawText(box.translated(1, 1), Qt::AlignCenter, text);
    p.setPen(words);
    p.drawText(box, Qt::AlignCenter, text);
    p.end();
    return QPixmap::fromImage(img);
}

}  // namespace

ButtonPictures questionButton(int n)
{
    return {questionButtonPicture(n, kGold, false), questionButtonPicture(n, QColor(0xff, 0x80, 0x00), false),
            questionButtonPicture(n, QColor(0xff, 0xe9, 0x9e), true)};
}

}  // namespace ui::art
