#include "school/ClassCsv.h"

#include "data/Csv.h"
#include "exam/Rules.h"

#include <QStringList>

namespace school {
namespace {

QString isoDate(const QDate& d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

}  // namespace

QString answerText(const QString& given)
{
    return given.isEmpty() ? QStringLiteral("brak odpowiedzi") : given;
}

namespace {

// A voided result stays in the file, as it stays in the database, but says so and why; a later
// attempt in the same open exam does not count either.
QString resultText(const ClassResult& r)
{
    if (r.voided())
        return QStringLiteral("unieważniony: %1").arg(r.voidReason);
    const QString verdict = r.passed ? QStringLiteral("zaliczony") : QStringLiteral("niezaliczony");
    return r.attempt > 1 ? QStringLiteral("%1 (kolejne podejście, nie liczy się)").arg(verdict) : verdict;
}

}  // namespace

QByteArray classRecordCsv(const QString& className, const std::vector<PupilExams>& pupils, const QDate& from,
                          const QDate& to)
{
    csv::Writer out;
    out.row({QStringLiteral("Klasa"), QStringLiteral("Nazwisko i imię"), QStringLiteral("Data urodzenia"),
             QStringLiteral("Data"), QStringLiteral("Godzina"), QStringLiteral("Karta"), QStringLiteral("Liczba pytań"),
             QStringLiteral("Odpowiedzi prawidłowe"), QStringLiteral("Odpowiedzi błędne"),
             QStringLiteral("Dopuszczalne błędy"), QStringLiteral("Wynik"),
             QStringLiteral("Pytania z błędem (numer pytania w bazie)")});
    for (const PupilExams& p : pupils) {
        auto who = [&] { out.text(className).text(p.name).text(isoDate(p.listed.pupil.birthDate)); };
        bool any = false;
        for (const ClassResult& r : p.exams) {
            if (r.when.date() < from || r.when.date() > to)
                continue;
            any = true;
            QStringList wrong;
            for (const exam::DrawnQuestion& q : answersOf(r))
                if (!rules::answeredRight(q.given, q.correct))
                    wrong << QString::number(q.pytId);
            who();
            out.text(isoDate(r.when.date()))
                .text(r.when.toString(QStringLiteral("HH:mm")))
                .text(progress::cardName(r.card))
                .number(r.questions)
                .number(r.questions - r.errors)
                .number(r.errors)
                .number(r.allowedErrors)
                .text(resultText(r))
                .text(csv::listText(wrong))
                .endRow();
        }
        if (!any && p.listed.id) {
            who();
            for (int i = 0; i < 7; ++i)
                out.text({});
            out.text(QStringLiteral("nie przystąpił(a)")).text({}).endRow();
        }
    }
    return out.bytes();
}

QByteArray analysisCsv(const QString& className, const ClassAnalysis& a, const QHash<int, QString>& questionText)
{
    csv::Writer out;
    out.row({QStringLiteral("Klasa"), QStringLiteral("Od"), QStringLiteral("Do"), QStringLiteral("Egzaminy"),
             QStringLiteral("Uczniowie")});
    out.text(className).text(isoDate(a.from)).text(isoDate(a.to)).number(a.exams).number(a.pupils).endRow();
    out.endRow();

    out.row({QStringLiteral("Numer pytania w bazie"), QStringLiteral("Pytanie"), QStringLiteral("Kategoria"),
             QStringLiteral("Zadane (razy)"), QStringLiteral("Odpowiedzi błędne"), QStringLiteral("Błędne (%)"),
             QStringLiteral("Prawidłowa odpowiedź"), QStringLiteral("Najczęstsza błędna odpowiedź"),
             QStringLiteral("Najczęstsza błędna (razy)")});
    for (const QuestionStat& q : a.questions) {
        out.number(q.pytId)
            .text(questionText.value(q.pytId).simplified())
            .text(q.category)
            .number(q.asked)
            .number(q.wrong)
            .number(percent(q.wrong, q.asked))
            .text(q.correct);
        if (q.commonestWrong)
            out.text(answerText(*q.commonestWrong)).number(q.commonestWrongCount);
        else
            out.text({}).text({});
        out.endRow();
    }
    out.endRow();

    out.row({QStringLiteral("Kategoria"), QStringLiteral("Odpowiedzi"), QStringLiteral("Odpowiedzi prawidłowe"),
             QStringLiteral("Prawidłowe (%)")});
    for (const progress::CategoryStat& c : a.categories)
        out.text(c.category).number(c.attempts).number(c.right).number(percent(c.right, c.attempts)).endRow();
    return out.bytes();
}

}  // namespace school
