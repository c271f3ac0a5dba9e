#include "data/Csv.h"

namespace csv {

QString textField(const QString& s)
{
    QString f = s;
    if (!f.isEmpty() && QStringView(u"=+-@\t\r").contains(f.front()))
        f.prepend(u'\'');
    if (!f.contains(u';') && !f.contains(u'"') && !f.contains(u'\n') && !f.contains(u'\r'))
        return f;
    f.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + f + u'"';
}

QString listText(const QStringList& items)
{
    return items.join(QStringLiteral(", "));
}

Writer& Writer::text(const QString& s)
{
    fields_ << textField(s);
    return *this;
}

Writer& Writer::number(qint64 n)
{
    fields_ << QString::number(n);
    return *this;
}

Writer& Writer::row(const QStringList& texts)
{
    for (const QString& t : texts)
        text(t);
    return endRow();
}

Writer& Writer::endRow()
{
    out_ += fields_.join(u';') + QStringLiteral("\r\n");
    fields_.clear();
    return *this;
}

QByteArray Writer::bytes() const
{
    return QByteArray("\xEF\xBB\xBF") + out_.toUtf8();
}

}  // namespace csv
