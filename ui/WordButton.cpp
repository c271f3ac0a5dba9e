#include "ui/WordButton.h"

#include "ui/Art.h"
#include "ui/Drawing.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace ui {
namespace {

enum class Look { Normal, Hover, Pressed };

QPixmap wordPicture(QSize size, const QString& words, int pixelHeight, Look look)
{
    const qreal ratio = art::pixelRatio();
    QImage img(size * ratio, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, -1);
    const qreal radius = std::min<qreal>(10, box.height() / 4);
    QLinearGradient body(box.topLeft(), box.bottomLeft());
    body.setColorAt(0, look == Look::Pressed ? QColor(0x14, 0x2e, 0x74) : QColor(0x1b, 0x3a, 0x8a));
    body.setColorAt(1, look == Look::Pressed ? QColor(0x08, 0x1a, 0x50) : QColor(0x0a, 0x1f, 0x5c));
    p.setPen(QPen(QColor(0x3d, 0x5f, 0xb8), 1.5));
    p.setBrush(body);
    p.drawRoundedRect(box, radius, radius);
    if (look == Look::Pressed) {
        QRadialGradient glow(0.5, 0.5, 0.5);
        glow.setCoordinateMode(QGradient::ObjectBoundingMode);
        glow.setColorAt(0, QColor(0xff, 0xe2, 0xb8, 140));
        glow.setColorAt(1, QColor(0xff, 0xc8, 0x80, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawRoundedRect(box, radius, radius);
    } else {
        // The sheen along the top, as on the drawn buttons.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 31));
        const QRectF sheen(box.left() + 3, box.top() + 2.5, box.width() - 6, box.height() * 0.42);
        p.drawRoundedRect(sheen, radius * 0.8, radius * 0.8);
    }
    p.setFont(designFont(QStringLiteral("Arial"), pixelHeight, true));
    p.setPen(look == Look::Normal  ? QColor(0x7f, 0xc4, 0xff)
             : look == Look::Hover ? QColor(0xff, 0x80, 0x00)
                                   : QColor(0xff, 0xd9, 0xa0));
    p.drawText(box, Qt::AlignCenter, words);
    p.end();
    return QPixmap::fromImage(img);
}

}  // namespace

PictureButton* wordButton(QWidget* parent, QRect geometry, const QString& words, int pixelHeight)
{
    const QSize size = geometry.size();
    auto* b = new PictureButton(parent, geometry, wordPicture(size, words, pixelHeight, Look::Normal),
                                wordPicture(size, words, pixelHeight, Look::Hover),
                                wordPicture(size, words, pixelHeight, Look::Pressed));
    b->setAccessibleName(words);
    return b;
}

}  // namespace ui
