#include "progress/History.h"

#include "data/Csv.h"
#include "exam/Rules.h"

#include <QStringList>

#include <algorithm>
#include <map>

namespace progress {

std::vector<CategoryStat> categoryStats(const std::vector<AnswerEvent>& answersOldestFirst,
                                        const QHash<int, QString>& categoryOf, int lastN, const QString& unknown)
{
    std::map<QString, CategoryStat> byName;
    for (auto it = answersOldestFirst.rbegin(); it != answersOldestFirst.rend(); ++it) {
        const QString name = categoryOf.value(it->pytId, unknown);
        CategoryStat& s = byName[name];
        s.category = name;
        if (s.attempts >= lastN)
            continue;
        ++s.attempts;
        if (it->right)
            ++s.right;
    }
    std::vector<CategoryStat> out;
    for (auto& [name, s] : byName)
        if (s.attempts > 0)
            out.push_back(s);
    std::stable_sort(out.begin(), out.end(), [](const CategoryStat& a, const CategoryStat& b) {
        // Cross-multiplied, so equal shares compare equal exactly.
        const qint64 l = qint64(a.right) * b.attempts, r = qint64(b.right) * a.attempts;
        if (l != r)
            return l < r;
        return a.right < b.right;
    });
    return out;
}

QString errorsText(int n)
{
    const int last = n % 10, lastTwo = n % 100;
    const char* word = n == 1                                                       ? "błąd"
                       : (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) ? "błędy"
                                                                                    : "błędów";
    return QString::number(n) + u' ' + QString::fromUtf8(word);
}

QString cardName(exam::Card card)
{
    return QStringLiteral("Karta ") + exam::cardWord(card);
}

ExamRecord recordOf(const exam::Exam& finished)
{
    const exam::Verdict& v = finished.verdict();
    ExamRecord e;
    e.when = finished.finishedAt();
    e.started = finished.startedAt();
    e.card = finished.card();
    e.questions = finished.count();
    for (int n = 1; n <= finished.count(); ++n) {
        const exam::DrawnQuestion& q = finished.at(n);
        e.answers.push_back({n, q.pytId, q.given, q.correct, rules::answeredRight(q.given, q.correct)});
    }
    e.errors = v.wrong;
    e.allowedErrors = v.allowedErrors;
    e.passed = v.passed;
    return e;
}

QByteArray historyCsv(const std::vector<ExamRecord>& examsNewestFirst)
{
    bool named = false;
    for (const ExamRecord& e : examsNewestFirst)
        named = named || !e.pupilName.isEmpty();
    QStringList header = {QStringLiteral("Data"),
                          QStringLiteral("Godzina"),
                          QStringLiteral("Karta"),
                          QStringLiteral("Liczba pytań"),
                          QStringLiteral("Odpowiedzi prawidłowe"),
                          QStringLiteral("Odpowiedzi błędne"),
                          QStringLiteral("Wynik"),
                          QStringLiteral("Dopuszczalne błędy"),
                          QStringLiteral("Pytania z błędem (numer pytania w bazie)")};
    if (named)
        header << QStringLiteral("Klasa") << QStringLiteral("Uczeń");
    csv::Writer out;
    out.row(header);
    for (auto it = examsNewestFirst.rbegin(); it != examsNewestFirst.rend(); ++it) {
        QStringList wrong;
        for (const ExamAnswer& a : it->answers)
            if (!a.right)
                wrong << QString::number(a.pytId);
        out.text(it->when.toString(QStringLiteral("yyyy-MM-dd")))
            .text(it->when.toString(QStringLiteral("HH:mm")))
            .text(cardName(it->card))
            .number(it->questions)
            .number(it->questions - it->errors)
            .number(it->errors)
            .text(it->passed ? QStringLiteral("zaliczony") : QStringLiteral("niezaliczony"))
            .number(it->allowedErrors)
            .text(csv::listText(wrong));
        if (named)
            out.text(it->className).text(it->pupilName);
        out.endRow();
    }
    return out.bytes();
}

}  // namespace progress
