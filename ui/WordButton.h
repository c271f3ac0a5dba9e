// A button of a few words in the look of the screens' drawn buttons (Wydruk, Zakończ): a rounded
// navy button with light blue words; orange words under the pointer; pressed, a light glow and
// pale orange words. Painted here, for buttons whose words come late or are too many to draw.
#pragma once

#include "ui/PictureButton.h"

#include <QString>

namespace ui {

PictureButton* wordButton(QWidget* parent, QRect geometry, const QString& words, int pixelHeight = 16);

}  // namespace ui
