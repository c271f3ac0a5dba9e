// The screens' artwork: SVG pictures compiled into the program, rendered at their pixel sizes
// once and kept.
#pragma once

#include "ui/RunPicture.h"

#include <QColor>
#include <QPixmap>
#include <QString>

namespace ui::art {

// Device pixels per logical pixel of the display (the display scale setting); artwork is
// rendered at this ratio.
qreal pixelRatio();

// ":/art/<name>.svg" rendered at the given size (its own size when size is empty).
QPixmap picture(const QString& name, QSize size = {});
// The same, rendered for a caller that keeps what it needs of it (not kept here).
QPixmap pictureOnce(const QString& name, QSize size = {});
// An opaque background picture, packed (see RunPicture) and kept; throws if any of its pixels
// is transparent.
RunPicture backdrop(const QString& name, QSize size);

struct ButtonPictures {
    QPixmap normal, hover, pressed;
};
// "<name>-normal", "<name>-hover" and "<name>-pressed", rendered at `size` and, when `shown`
// differs, scaled to it as a PictureButton fits its pictures; only what is shown is kept, shared
// by the buttons that look alike.
ButtonPictures button(const QString& name, QSize size, QSize shown = {});

// A 50 x 50 question tile: the frame picture with the number n centred in it (drawn once, then
// kept).
QPixmap tile(const QString& frame, int n, const QColor& numberColor);

// The results screen's "Pytanie n" button, 110 x 32, painted on nothing (the panel shows
// through): gold serif words; orange under the pointer; pale gold with a light glow when pressed.
ButtonPictures questionButton(int n);

// Gold used for numbers and words drawn on the blue field.
inline const QColor kGold(0xe8, 0xb9, 0x23);

}  // namespace ui::art
