#include "school/AnswerKeys.h"

#include "data/Database.h"

#include <QCryptographicHash>

namespace school {

std::vector<AnswerKey> readAnswerKeys(db::Database& bank)
{
    db::Query q(bank);
    q.setSql(
        {QStringLiteral("select pyt_id, kat, odpa_ok, odpb_ok, odpc_ok from pytania"),
         QStringLiteral("where kat in ('R', 'M') and (odpa_ok = 1 or odpb_ok = 1 or odpc_ok = 1) order by pyt_id")});
    q.open();
    std::vector<AnswerKey> out;
    for (int r = 1; r <= q.rowCount(); ++r, q.next())
        out.push_back({q.asInteger(QStringLiteral("pyt_id")),
                       q.asString(QStringLiteral("kat")).trimmed() == QLatin1String("M") ? 'M' : 'R',
                       q.asInteger(QStringLiteral("odpa_ok")), q.asInteger(QStringLiteral("odpb_ok")),
                       q.asInteger(QStringLiteral("odpc_ok"))});
    return out;
}

QString fingerprint(const std::vector<AnswerKey>& keys)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const AnswerKey& k : keys)
        hash.addData(QStringLiteral("%1:%2:%3%4%5\n")
                         .arg(k.pytId)
                         .arg(QLatin1Char(k.card))
                         .arg(k.okA)
                         .arg(k.okB)
                         .arg(k.okC)
                         .toLatin1());
    return QString::fromLatin1(hash.result().toHex());
}

}  // namespace school
