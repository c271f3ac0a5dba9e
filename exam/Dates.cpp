#include "exam/Dates.h"

#include <QRegularExpression>

namespace exam {

QDate parseDate(const QString& text)
{
    // Day and month of one or two digits; a year of four digits as typed, or of two digits
    // read as 1950..2049; '.', '-' or '/' between them, the same one twice. Or the ISO form.
    static const QRegularExpression dmy(QStringLiteral("^([0-9]{1,2})([./-])([0-9]{1,2})\\2([0-9]{4}|[0-9]{2})$"));
    static const QRegularExpression iso(QStringLiteral("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})$"));
    const QString t = text.trimmed();
    if (const QRegularExpressionMatch m = iso.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QRegularExpressionMatch m = dmy.match(t);
    if (!m.hasMatch())
        return {};
    int year = m.captured(4).toInt();
    if (m.capturedLength(4) == 2)
        year += year < 50 ? 2000 : 1900;
    return QDate(year, m.captured(3).toInt(), m.captured(1).toInt());
}

}  // namespace exam
