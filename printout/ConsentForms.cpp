#include "printout/ConsentForms.h"

#include "printout/Paging.h"

namespace printout {
namespace {

QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

const QString& dots()
{
    static const QString d(60, QLatin1Char('.'));
    return d;
}

QString form(const ConsentForms& f, const ConsentPupil& p)
{
    QString h;
    for (const QString& line : f.schoolLines.mid(0, 6))
        if (!line.trimmed().isEmpty())
            h += QStringLiteral("<div>%1</div>").arg(esc(line.trimmed()));
    h += QStringLiteral(
        "<h2 align=\"center\" style=\"margin-top: 36px\">ZGODA RODZICA (OPIEKUNA)</h2>"
        "<p align=\"center\">na egzamin na kartę rowerową i na wydanie karty rowerowej</p>");
    const QString name = QStringLiteral("%1 %2").arg(p.firstName.trimmed(), p.surname.trimmed()).trimmed();
    h += QStringLiteral(
             "<p style=\"margin-top: 30px\">Imię i nazwisko ucznia: <b>%1</b></p>"
             "<p>Klasa: <b>%2</b></p>"
             "<p>Data urodzenia: <b>%3</b></p>")
             .arg(esc(name), esc(f.className),
                  p.birthDate.isValid() ? p.birthDate.toString(QStringLiteral("dd.MM.yyyy")) : dots().left(24));
    h += QStringLiteral(
        "<p style=\"margin-top: 24px\">Wyrażam zgodę, aby moje dziecko przystąpiło w szkole do egzaminu na kartę "
        "rowerową: do części teoretycznej (test) i do części praktycznej (jazda rowerem na placu wskazanym przez "
        "dyrektora szkoły), a po zdaniu obu części otrzymało kartę rowerową.</p>"
        "<p>Wiem, że kartę rowerową wydaje dyrektor szkoły na moją pisemną zgodę, że dziecko musi mieć ukończone "
        "10 lat i że do karty potrzebne jest aktualne zdjęcie dziecka, które dołączam do tej zgody (podpisane na "
        "odwrocie imieniem i nazwiskiem).</p>");
    // Places to write in: each a dotted line with what goes there under it.
    h += QStringLiteral(
             "<p style=\"margin-top: 48px; margin-bottom: 0\">%1</p>"
             "<p style=\"margin-top: 0; font-size: 9pt\">imię i nazwisko rodzica (opiekuna)</p>"
             "<p style=\"margin-top: 40px; margin-bottom: 0\">%2&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;%1</p>"
             "<p style=\"margin-top: 0; font-size: 9pt\">data"
             "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
             "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
             "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;czytelny podpis rodzica (opiekuna)</p>")
             .arg(dots(), dots().left(30));
    h += QStringLiteral(
             "<hr style=\"margin-top: 48px\"/><p style=\"font-size: 10pt\"><b>Wypełnia szkoła.</b> Zgodę przyjęto "
             "dnia %1 &nbsp;&nbsp; Zdjęcie: tak / nie &nbsp;&nbsp; Podpis nauczyciela: %2</p>")
             .arg(dots().left(20), dots().left(30));
    return h;
}

}  // namespace

QString consentFormsTitle(const ConsentForms& f)
{
    return QStringLiteral("Zgody rodziców na kartę rowerową %1").arg(f.className);
}

QString consentFormsHtml(const ConsentForms& f)
{
    QString body;
    for (size_t i = 0; i < f.pupils.size(); ++i)
        body += i > 0 ? onNewSheet(form(f, f.pupils[i])) : form(f, f.pupils[i]);
    return QStringLiteral(
               "<html><head><title>%1</title></head>"
               "<body style=\"font-family: 'Liberation Serif', 'Times New Roman'; font-size: 12pt\">%2</body></html>")
        .arg(esc(consentFormsTitle(f)), body);
}

}  // namespace printout
