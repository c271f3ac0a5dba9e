#include "printout/ExamRecord.h"

#include "printout/Paging.h"

#include <algorithm>
#include <set>

namespace printout {
namespace {

using school::PartJudgement;
using school::PartState;
using school::Role;

QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

QString date(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("—");
}

QString shortDate(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM"));
}

// The earliest of the parts' days, the record's own day.
QDate firstDay(const ExamRecord& r)
{
    QDate first;
    for (const QDate& d : {r.days.theory, r.days.practical})
        if (d.isValid() && (!first.isValid() || d < first))
            first = d;
    return first;
}

// The distinct courses the sheets were scored on, in the order they first appear.
std::vector<QStringList> courses(const ExamRecord& r)
{
    std::vector<QStringList> out;
    for (const school::PupilExamDay& p : r.pupils)
        for (const practical::Sheet& s : p.practical)
            if (std::find(out.begin(), out.end(), s.manoeuvres) == out.end())
                out.push_back(s.manoeuvres);
    return out;
}

// One attempt as a line of its cell: the day, what it was, and why it does not count when it
// does not; the one that counts in bold.
QString attemptLine(const QDate& day, Role role, bool counting, const QString& what)
{
    QString line = QStringLiteral("%1%2: %3")
                       .arg(role == Role::Retake ? QStringLiteral("popr. ") : QString(), shortDate(day), what);
    if (!school::counts(role))
        return QStringLiteral("<span style=\"color: #444444\">%1 <i>(%2)</i></span>").arg(line, school::roleWord(role));
    return counting ? QStringLiteral("<b>%1</b>").arg(line) : line;
}

// The part's result under its attempts.
QString partResult(const PartJudgement& j)
{
    const QString none = j.roles.empty() ? QStringLiteral("brak podejścia") : QString();
    QString word = school::stateWord(j.state);
    if (j.state == PartState::RetakeOpen && j.retakeUntil.isValid())
        word += QStringLiteral(" do %1").arg(date(j.retakeUntil));
    if (j.state == PartState::Passed && j.retake)
        word += QStringLiteral(" (w poprawce)");
    return QStringLiteral("%1<br/>wynik: <b>%2</b>").arg(none, word);
}

QString theoryCell(const school::PupilExamDay& p, const PartJudgement& j)
{
    QStringList lines;
    for (size_t i = 0; i < p.theory.size(); ++i) {
        const school::TheoryAttempt& t = p.theory[i];
        const QString what = QStringLiteral("%1 bł.%2, %3")
                                 .arg(t.errors)
                                 .arg(t.questions > 0 ? QStringLiteral(" z %1 pyt.").arg(t.questions) : QString())
                                 .arg(t.passed ? QStringLiteral("zal.") : QStringLiteral("niezal."));
        lines << attemptLine(t.when.date(), j.roles[i], int(i) == j.counting, what);
    }
    return lines.join(QStringLiteral("<br/>")) + partResult(j);
}

QString practicalCell(const school::PupilExamDay& p, const PartJudgement& j, const std::vector<QStringList>& lists)
{
    QStringList lines;
    for (size_t i = 0; i < p.practical.size(); ++i) {
        const practical::Sheet& s = p.practical[i];
        const practical::Tally t = s.tally();
        const bool passed = practical::verdict(s.marks, s.danger) == practical::Verdict::Passed;
        QString what = QStringLiteral("%1 z %2 manewrów, %3, %4")
                           .arg(t.right)
                           .arg(t.total())
                           .arg(s.danger ? QStringLiteral("<b>zagrożenie</b>") : QStringLiteral("bez zagrożenia"))
                           .arg(passed ? QStringLiteral("zal.") : QStringLiteral("niezal."));
        if (lists.size() > 1)
            what += QStringLiteral(" (lista %1)").arg(std::find(lists.begin(), lists.end(), s.manoeuvres) - lists.begin() + 1);
        lines << attemptLine(s.when.date(), j.roles[i], int(i) == j.counting, what);
    }
    return lines.join(QStringLiteral("<br/>")) + partResult(j);
}

QString admissionCell(const school::PupilExamDay& p, const school::Admission& a)
{
    const school::AdmissionData& d = p.admission;
    QStringList lines;
    lines << (d.consent ? QStringLiteral("zgoda: tak%1").arg(d.consentDate.isValid() ? QStringLiteral(" (%1)").arg(date(d.consentDate)) : QString())
                        : QStringLiteral("zgoda: <b>BRAK</b>"));
    lines << (d.photo ? QStringLiteral("zdjęcie: tak") : QStringLiteral("zdjęcie: <b>BRAK</b>"));
    if (a.cardAgeOn.isValid())
        lines << (a.oldEnough ? QStringLiteral("wiek: %1 l.").arg(a.age)
                              : QStringLiteral("wiek: <b>%1 l.</b> (10 l. od %2)").arg(std::max(a.age, 0)).arg(date(a.cardAgeOn)));
    else
        lines << QStringLiteral("wiek: <b>brak daty ur.</b>");
    return lines.join(QStringLiteral("<br/>"));
}

QString finalCell(const school::PupilVerdict& v)
{
    QString h = QStringLiteral("<b>%1</b>").arg(school::examStateWord(v.exam).toUpper());
    if (v.exam == school::ExamState::Passed) {
        if (v.cardDue)
            h += QStringLiteral("<br/>karta: wydać");
        else
            h += QStringLiteral("<br/>karta wstrzymana: %1").arg(school::admissionGaps(v.admission).join(QStringLiteral(", ")));
    }
    return h;
}

QString row(int number, const school::PupilExamDay& p, const school::PupilVerdict& v, const std::vector<QStringList>& lists)
{
    return QStringLiteral(
               "<tr><td align=\"right\">%1.</td><td><b>%2</b><br/>ur. %3</td><td>%4</td><td>%5</td><td>%6</td><td>%7</td></tr>")
        .arg(number)
        .arg(esc(p.pupil.name), date(p.admission.birthDate), admissionCell(p, v.admission), theoryCell(p, v.theory),
             practicalCell(p, v.practical, lists), finalCell(v));
}

// The days of the retakes that were taken, as the record's head names them.
QString retakeDays(const std::vector<school::PupilVerdict>& verdicts, const ExamRecord& r)
{
    std::set<QDate> days;
    for (size_t i = 0; i < verdicts.size(); ++i) {
        const school::PupilVerdict& v = verdicts[i];
        for (size_t a = 0; a < v.theory.roles.size(); ++a)
            if (v.theory.roles[a] == Role::Retake)
                days.insert(r.pupils[i].theory[a].when.date());
        for (size_t a = 0; a < v.practical.roles.size(); ++a)
            if (v.practical.roles[a] == Role::Retake)
                days.insert(r.pupils[i].practical[a].when.date());
    }
    QStringList out;
    for (const QDate& d : days)
        out << date(d);
    return out.join(QStringLiteral(", "));
}

QString tail(const std::vector<school::PupilVerdict>& verdicts, const std::vector<QStringList>& lists)
{
    int passed = 0, failed = 0, open = 0, absent = 0, cards = 0;
    for (const school::PupilVerdict& v : verdicts) {
        ++(v.exam == school::ExamState::Passed   ? passed
           : v.exam == school::ExamState::Failed ? failed
           : v.exam == school::ExamState::NotYet ? absent
                                                 : open);
        cards += v.cardDue;
    }
    QString h = QStringLiteral(
                    "<p>Zdało: <b>%1</b>, nie zdało: <b>%2</b>, w toku: <b>%3</b>, nie przystąpiło: <b>%4</b>. "
                    "Kart rowerowych do wydania: <b>%5</b>.</p>")
                    .arg(passed)
                    .arg(failed)
                    .arg(open)
                    .arg(absent)
                    .arg(cards);
    for (size_t i = 0; i < lists.size(); ++i) {
        QStringList items;
        for (int m = 0; m < lists[i].size(); ++m)
            items << QStringLiteral("%1. %2").arg(m + 1).arg(esc(lists[i][m]));
        h += QStringLiteral("<p style=\"font-size: 9pt\">Manewry części praktycznej%1: %2.</p>")
                 .arg(lists.size() > 1 ? QStringLiteral(" (lista %1)").arg(i + 1) : QString(), items.join(QStringLiteral("; ")));
    }
    const QString dots(44, QLatin1Char('.'));
    h += QStringLiteral(
             "<p style=\"margin-top: 18px\">Komisja egzaminacyjna:</p>"
             "<table width=\"100%\" cellpadding=\"6\">");
    for (const QString& who : {QStringLiteral("przewodniczący komisji"), QStringLiteral("członek komisji"),
                               QStringLiteral("członek komisji")})
        h += QStringLiteral("<tr><td>%1<br/><small>imię i nazwisko</small></td><td>%1<br/><small>podpis (%2)</small></td></tr>")
                 .arg(dots, who);
    h += QStringLiteral("</table><p>Miejscowość i data: %1</p>").arg(dots);
    return h;
}

}  // namespace

QString examRecordTitle(const ExamRecord& r)
{
    return QStringLiteral("Protokół egzaminu na kartę rowerową %1 %2").arg(r.className, date(firstDay(r)));
}

QString examRecordHtml(const ExamRecord& r)
{
    std::vector<school::PupilVerdict> verdicts;
    for (const school::PupilExamDay& p : r.pupils)
        verdicts.push_back(school::judgePupil(p, r.days, r.today, r.rule));
    const std::vector<QStringList> lists = courses(r);

    PagedTable t;
    t.title = examRecordTitle(r);
    t.bodyStyle = QStringLiteral("font-family: 'Liberation Serif', 'Times New Roman'; font-size: 10pt");
    const QString retakes = retakeDays(verdicts, r);
    const QString classLine =
        QStringLiteral("<p>Klasa: <b>%1</b>&nbsp;&nbsp;&nbsp;Część teoretyczna: <b>%2</b>&nbsp;&nbsp;&nbsp;Część praktyczna: <b>%3</b>%4</p>")
            .arg(esc(r.className), date(r.days.theory), date(r.days.practical),
                 retakes.isEmpty() ? QString() : QStringLiteral("&nbsp;&nbsp;&nbsp;Poprawki: <b>%1</b>").arg(retakes));
    QString rule = QStringLiteral(
        "Część teoretyczna: wynik egzaminu w programie według bazy wyników klasy. Część praktyczna zaliczona, gdy uczeń "
        "wykonał prawidłowo co najmniej 90% manewrów i nie stworzył zagrożenia dla ruchu drogowego.");
    rule += r.rule.retakes == 1 ? QStringLiteral(" Część niezaliczona lub opuszczona: jedna poprawka")
                                : QStringLiteral(" Część niezaliczona lub opuszczona: do %1 poprawek").arg(r.rule.retakes);
    rule += r.rule.windowDays > 0 ? QStringLiteral(" w innym dniu, najpóźniej %1 dni po dniu tej części.").arg(r.rule.windowDays)
                                  : QStringLiteral(" w innym dniu.");
    rule += QStringLiteral(" Liczy się podejście zaliczone, a bez niego ostatnie (pogrubione).");
    t.head = [&r, classLine, rule](int page, const QString& pages) {
        QString h = QStringLiteral("<p align=\"right\" style=\"font-size: 9pt; margin: 0\">strona %1 z %2</p>").arg(page).arg(pages);
        if (page == 1) {
            for (const QString& line : r.schoolLines.mid(0, 6))
                if (!line.trimmed().isEmpty())
                    h += QStringLiteral("<div>%1</div>").arg(esc(line.trimmed()));
            h += QStringLiteral("<h2 align=\"center\" style=\"margin-top: 16px\">PROTOKÓŁ EGZAMINU NA KARTĘ ROWEROWĄ</h2>");
            h += classLine;
            h += QStringLiteral("<p style=\"font-size: 9pt\">%1</p>").arg(rule);
        } else {
            h += QStringLiteral("<p>Protokół egzaminu na kartę rowerową (ciąg dalszy)</p>") + classLine;
        }
        return h;
    };
    t.tableStart = QStringLiteral(
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">"
        "<tr><th width=\"4%\">Lp.</th><th width=\"17%\">Nazwisko i imię</th><th width=\"17%\">Dopuszczenie</th>"
        "<th width=\"22%\">Część teoretyczna</th><th width=\"26%\">Część praktyczna</th><th width=\"14%\">Wynik egzaminu</th></tr>");
    for (size_t i = 0; i < r.pupils.size(); ++i)
        t.rows << row(int(i) + 1, r.pupils[i], verdicts[i], lists);
    t.tail = tail(verdicts, lists);
    return pagedHtml(t);
}

}  // namespace printout
