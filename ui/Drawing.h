// What the screens draw with: the design's fonts and colours, words wrapped to a width, and
// pictures fitted to a size the same way everywhere.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QStringList>

#include <cstdint>

namespace ui {

// `picture` smoothly scaled to `logical` size at pixel ratio `dpr` (the ratio kept with it): how
// boxes and buttons fit a picture of another size, so every caller gets the same pixels.
QPixmap scaledTo(const QPixmap& picture, QSize logical, qreal dpr);

// A font by the name the screens were designed with and its character height in pixels.
// "MS Sans Serif" and "Times New Roman" resolve to the nearest installed fonts.
QFont designFont(const QString& family, int pixelHeight, bool bold = false, bool italic = false,
                 bool underline = false);
void installFontSubstitutes();

// The words of `text` on lines no wider than `width` in `font`, filled greedily and broken
// between words only (a single word wider than that keeps a line of its own).
QStringList wrapWords(const QString& text, const QFont& font, int width);

// 0x00BBGGRR -> QColor
QColor fromTColor(std::uint32_t c);

}  // namespace ui
