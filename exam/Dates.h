// A date as people type it: into the certificate form or into a class list. One rule for both.
#pragma once

#include <QDate>
#include <QString>

namespace exam {

// "7.5.2015", "07.05.2015", or "7.5.15" with a two-digit year read as 1950..2049; '-' or '/'
// may stand for the dots; or "2015-05-07". An invalid QDate when the text holds no such day.
QDate parseDate(const QString& text);
// The forms parseDate() takes, for a message that refuses a date.
inline const char* const kDateForms = "dd.mm.rrrr, dd.mm.rr albo rrrr-mm-dd";

}  // namespace exam
