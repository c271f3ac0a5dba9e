#include "printout/Protocol.h"

#include "exam/Exam.h"

namespace printout {
namespace {

QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

QString date(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

}  // namespace

QString protocolHtml(const Protocol& p)
{
    QString h;
    h += QStringLiteral("<html><body style=\"font-family: 'Liberation Serif', 'Times New Roman'; font-size: 11pt\">");
    for (const QString& line : p.schoolLines.mid(0, 6))
        if (!line.trimmed().isEmpty())
            h += QStringLiteral("<div>%1</div>").arg(esc(line.trimmed()));
    h += QStringLiteral("<h2 align=\"center\" style=\"margin-top: 18pt\">PROTOKÓŁ EGZAMINU TEORETYCZNEGO</h2>");
    h += QStringLiteral("<p align=\"center\">na kartę rowerową i kartę motorowerową</p>");
    h += QStringLiteral("<p>Klasa: <b>%1</b>&nbsp;&nbsp;&nbsp;&nbsp;Data egzaminu: <b>%2</b></p>")
             .arg(esc(p.className), date(p.date));
    h += QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">"
        "<tr><th>Lp.</th><th>Nazwisko i imię</th><th>Data urodzenia</th><th>Karta</th>"
        "<th>Liczba błędów</th><th>Wynik</th></tr>");
    int passed = 0, failed = 0, absent = 0;
    for (size_t i = 0; i < p.rows.size(); ++i) {
        const ProtocolRow& r = p.rows[i];
        QString card, errors, verdict;
        if (r.result) {
            card = exam::cardWord(exam::cardFromNumber(r.result->card));
            errors = QStringLiteral("%1 (dopuszczalne %2)").arg(r.result->errors).arg(r.result->allowedErrors);
            verdict = r.result->passed ? QStringLiteral("<b>zaliczony</b>") : QStringLiteral("niezaliczony");
            ++(r.result->passed ? passed : failed);
        } else {
            verdict = QStringLiteral("nie przystąpił(a)");
            ++absent;
        }
        h += QStringLiteral(
                 "<tr><td align=\"right\">%1.</td><td>%2</td><td>%3</td><td>%4</td>"
                 "<td align=\"center\">%5</td><td>%6</td></tr>")
                 .arg(i + 1)
                 .arg(esc(r.name), date(r.birthDate), card, errors, verdict);
    }
    h += QStringLiteral("</table>");
    h += QStringLiteral("<p>Zdało: <b>%1</b>, nie zdało: <b>%2</b>, nie przystąpiło: <b>%3</b>.</p>")
             .arg(passed)
             .arg(failed)
             .arg(absent);
    h += QStringLiteral(
        "<p style=\"margin-top: 18pt\">Komisja egzaminacyjna:</p>"
        "<table width=\"100%\" cellpadding=\"10\">");
    const QString dots(48, QLatin1Char('.'));
    for (const QString& who : {QStringLiteral("przewodniczący komisji"), QStringLiteral("członek komisji"),
                               QStringLiteral("członek komisji")})
        h += QStringLiteral(
                 "<tr><td>%1<br/><small>imię i nazwisko</small></td><td>%1<br/><small>podpis (%2)</small></td></tr>")
                 .arg(dots, who);
    h += QStringLiteral("</table></body></html>");
    return h;
}

}  // namespace printout
