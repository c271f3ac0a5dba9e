// What screen readers see of the screens' own widgets.
#pragma once

namespace ui {

// Screen readers: answer boxes are check boxes, labels static text, pictures that mean nothing
// are not listed. (Picture buttons are Qt's own buttons.)
void installAccessibility();

}  // namespace ui
