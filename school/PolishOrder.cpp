#include "school/PolishOrder.h"

#include <QCollator>
#include <QLocale>

namespace school {

int comparePolish(const QString& a, const QString& b)
{
    // One per thread: a collator sets itself up on first use.
    thread_local const QCollator polish(QLocale(QLocale::Polish, QLocale::Poland));
    const int order = polish.compare(a, b);
    return order != 0 ? order : a.compare(b);
}

}  // namespace school
