#include "exam/Practical.h"

namespace practical {

bool enoughRight(int right, int total)
{
    return total > 0 && qint64(right) * 100 >= qint64(kPassPercent) * total;
}

int neededRight(int total)
{
    return int((qint64(kPassPercent) * total + 99) / 100);
}

QString percentText(int right, int total)
{
    if (total <= 0)
        return QStringLiteral("0 %");
    const qint64 tenths = qint64(right) * 1000 / total;
    if (tenths % 10 == 0)
        return QStringLiteral("%1 %").arg(tenths / 10);
    return QStringLiteral("%1,%2 %").arg(tenths / 10).arg(tenths % 10);
}

Tally tally(const std::vector<Mark>& marks)
{
    Tally t;
    for (Mark m : marks)
        ++(m == Mark::Right ? t.right : m == Mark::Wrong ? t.wrong : t.unmarked);
    return t;
}

Verdict verdict(const std::vector<Mark>& marks, bool danger)
{
    if (danger)
        return Verdict::Failed;
    const Tally t = tally(marks);
    if (t.total() == 0)
        return Verdict::Open;
    if (t.wrong > t.total() - neededRight(t.total()))
        return Verdict::Failed;
    if (t.unmarked > 0)
        return Verdict::Open;
    return enoughRight(t.right, t.total()) ? Verdict::Passed : Verdict::Failed;
}

QString verdictWord(Verdict v)
{
    switch (v) {
        case Verdict::Passed:
            return QStringLiteral("zaliczona");
        case Verdict::Failed:
            return QStringLiteral("niezaliczona");
        case Verdict::Open:
            break;
    }
    return QStringLiteral("w toku");
}

}  // namespace practical
