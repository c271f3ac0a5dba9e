#include "exam/Rules.h"

#include <algorithm>

namespace rules {

QString letter(int answer)
{
    return QString(QChar(u'A' + answer));
}

QString correctLetters(Card card, int okA, int okB, int okC)
{
    QString letters;
    const int flags[3] = {okA, okB, okC};
    for (int i = 0; i < 3; ++i)
        if (flags[i] == 1)
            letters += letter(i);
    return card == Card::Bicycle ? letters.right(1) : letters;
}

QString toggleMark(Card card, const QString& marked, int answer)
{
    const QString x = letter(answer);
    if (card == Card::Bicycle)
        return marked == x ? QString() : x;
    QString result;
    for (int i = 0; i < 3; ++i)
        if (isMarked(marked, i) != (i == answer))
            result += letter(i);
    return result;
}

bool isMarked(const QString& marked, int answer)
{
    return marked.contains(letter(answer));
}

bool answeredRight(const QString& given, const QString& correct)
{
    return given == correct;
}

QString checkMessage(const QString& marked, const QString& correct)
{
    return answeredRight(marked, correct) ? QStringLiteral("BRAWO!!! To jest prawidłowa odpowiedź")
                                          : QStringLiteral("NIESTETY!!! Prawidłowa odpowiedź to ") + correct;
}

exam::Verdict judge(const std::vector<exam::DrawnQuestion>& questions, int allowedErrors)
{
    exam::Verdict v;
    for (const exam::DrawnQuestion& q : questions) {
        if (answeredRight(q.given, q.correct))
            ++v.right;
        else
            ++v.wrong;
    }
    v.allowedErrors = allowedErrors;
    v.passed = v.wrong <= allowedErrors;
    return v;
}

QString instruction(Card card)
{
    return card == Card::Bicycle ? QStringLiteral("Zaznacz jedną prawidłową odpowiedź")
                                 : QStringLiteral("Zaznacz wszytkie prawidłowe odpowiedźi");
}

QString clockText(int seconds)
{
    const int m = seconds / 60;
    const int s = seconds % 60;
    return QStringLiteral("%1:%2").arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}

Navigation navigation(int pos, int count)
{
    return {pos > 1, pos < count};
}

int stepTo(Step step, int pos, int count)
{
    switch (step) {
        case Step::First:
            return 1;
        case Step::Previous:
            return std::max(pos - 1, 1);
        case Step::Next:
            return std::min(pos + 1, count);
        case Step::Last:
            return count;
    }
    return pos;
}

}  // namespace rules
