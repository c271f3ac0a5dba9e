// What screen readers see of the screens' own widgets: answer boxes are check boxes, labels
// static text, and pictures that mean nothing are not listed (picture buttons are Qt's own
// buttons). Installed once, by the first widget that needs it.
#pragma once

namespace ui {

void installAccessibility();

}  // namespace ui
