#include "ui/ErrorReport.h"

#include "ui/Platform.h"

namespace ui {

QString errorText(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

void reportError(const QString& text)
{
    try {
        platform().message(text);
    } catch (...) {
        // Nothing is left to report with; the handler has stopped either way.
    }
}

}  // namespace ui
