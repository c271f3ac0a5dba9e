// The look of the plain data-entry forms (the certificate form, the pupil chooser): the
// desktop's blue field, yellow captions, lime entries, bold sans-serif text.
#pragma once

#include "ui/Drawing.h"

#include <QColor>
#include <QFont>

namespace screens::look {

inline const QColor kDesktop(5, 78, 170);
inline const QColor kYellow(255, 255, 0);
inline const QColor kLime(0, 255, 0);

inline QFont sansBold(int px, bool underline = false)
{
    return ui::designFont(QStringLiteral("MS Sans Serif"), px, true, false, underline);
}

}  // namespace screens::look
