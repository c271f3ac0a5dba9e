// What screen readers see of the screens' own widgets.
#pragma once

namespace ui {

// Screen readers: picture buttons are buttons that can be pressed, answer boxes check boxes.
void installAccessibility();

}  // namespace ui
