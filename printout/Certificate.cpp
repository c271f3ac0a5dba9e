#include "printout/Certificate.h"

#include "data/Win1250.h"
#include "exam/Exam.h"
#include "exam/Rules.h"


#include <cstdint>

namespace cert {
namespace {

// A fixed piece of the document, its Polish letters as code-page bytes.
QByteArray fixed(const QString& piece)
{
    return db::toWin1250(piece);
}

// Blank: every Unicode space (no-break, ideographic and the like), control and format
// character (zero-width space, word joiner, byte-order mark, soft hyphen): none of them shows.
bool blank(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return QChar::isSpace(c) || category == QChar::Other_Control || category == QChar::Other_Format;
}

}  // namespace

QString trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end) {
        char32_t c = text[begin].unicode();
        qsizetype length = 1;
        if (text[begin].isHighSurrogate() && begin + 1 < end && text[begin + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[begin], text[begin + 1]);
            length = 2;
        }
        if (!blank(c))
            break;
        begin += length;
    }
    while (end > begin) {
        char32_t c = text[end - 1].unicode();
        qsizetype length = 1;
        if (text[end - 1].isLowSurrogate() && end - 2 >= begin && text[end - 2].isHighSurrogate()) {
            c = QChar::surrogateToUcs4(text[end - 2], text[end - 1]);
            length = 2;
        }
        if (!blank(c))
            break;
        end -= length;
    }
    return text.mid(begin, end - begin);
}

QByteArray literal(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u < 0x80) {
            out += char(u);
        } else if (!c.isSurrogate() && db::fitsWin1250(QString(c))) {
            out += db::toWin1250(QString(c));
        } else {
            out += "\\u" + QByteArray::number(int(std::int16_t(u))) + '?';
        }
    }
    return out;
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QByteArray document(const exam::Exam& finished, const FormValues& form, const Texts& texts)
{
    const exam::Verdict& verdict = finished.verdict();
    QByteArray d;
    // 1-3: header, fonts, colours (1 navy, 2 green, 3 red), bold italic Arial 10 pt.
    d += "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238{\\*\\fname Arial;}Arial CE;}"
         "{\\f1\\froman\\fprq2\\fcharset238{\\*\\fname Times New Roman;}Times New Roman CE;}{\\f2\\fnil\\fcharset0 ;}}";
    d += "{\\colortbl ;\\red0\\green0\\blue128;\\red0\\green128\\blue0;\\red255\\green0\\blue0;}";
    d += "{\\*\\generator Msftedit 5.41.15.1515;}\\viewkind4\\uc1\\pard\\lang1045\\b\\i\\f0\\fs20";
    // 4: the school's lines; a line of blanks gives an empty indented paragraph.
    for (const QString& line : form.schoolLines.mid(0, 6))
        if (!line.isEmpty())
            d += "\\tab " + literal(trimmed(line)) + "\\par";
    d += "\\par\\par\\par";
    d += "\\pard\\qc\\par";
    d += "\\cf1\\ul\\b\\f1\\fs44 E G Z A M I N\\cf0\\ulnone\\fs40\\par";
    d += "\\f0\\par";
    d += fixed(QStringLiteral("\\pard\\fs24\\tab\\b0 Imię i nazwisko egzaminowanego: \\b "))
         + literal(trimmed(form.firstName)) + " " + literal(trimmed(form.surname)) + "\\b0  \\par";
    d += "\\tab data urodzenia: \\b " + dateText(form.birthDate).toLatin1() + " \\b0\\par";
    d += "\\tab adres zamieszkania: \\b " + literal(trimmed(form.address)) + " \\b0\\par";
    d += "\\tab\\par";
    d += "\\tab W dniu \\b " + dateText(form.examDate).toLatin1()
         + fixed(form.girl ? QStringLiteral(" \\b0 przystąpiła do egzaminu na kartę ")
                           : QStringLiteral(" \\b0 przystąpił do egzaminu na kartę "))
         + fixed(finished.card() == exam::Card::Bicycle ? QStringLiteral("rowerową") : QStringLiteral("motorowerową"))
         + ".\\par";
    // 14: the exam's own verdict, as the results screen shows it.
    d += fixed(form.girl ? QStringLiteral("\\tab Egzamin ten zaliczyła z wynikiem ")
                         : QStringLiteral("\\tab Egzamin ten zaliczył z wynikiem "));
    d += verdict.passed ? "\\cf2\\b POZYTYWNYM\\cf0\\b0\\par" : "\\cf3\\b NEGATYWNYM\\cf0\\b0\\par";
    d += "\\par";
    d += fixed(QStringLiteral("\\b0\\fs24\\tab Liczba popełnionych błędów: ")) + QByteArray::number(verdict.wrong)
         + fixed(QStringLiteral("\\tab\\tab Liczba dopuszczalnych błędów: "))
         + QByteArray::number(verdict.allowedErrors) + "\\par";
    d += "\\par";
    d += "\\tab ODPOWIEDZI:\\par";
    for (int i = 1; i <= finished.count(); ++i) {
        const exam::DrawnQuestion& pyt = finished.at(i);
        d += "\\tab\\tab PYTANIE " + QByteArray::number(i);
        d += rules::answeredRight(pyt.given, pyt.correct) ? "\\tab\\tab\\cf2 POPRAWNA\\cf0\\par"
                                                          : "\\tab\\tab\\cf3 NIEPOPRAWNA\\cf0\\par";
    }
    d += "\\b\\par";
    d += "\\fs20\\par";
    d += "\\par";
    d += "\\tab\\tab\\tab\\tab\\tab\\tab\\tab\\tab " + QByteArray(54, '.') + "\\par";
    d += fixed(QStringLiteral("\\tab\\tab\\tab\\tab\\tab\\tab\\tab\\tab pieczęć i podpis egzaminatora\\par"));
    d += "\\par";
    d += "\\fs40\\par";
    d += "\\pard\\fs14\\tab " + literal(texts.credit1) + "\\par";
    d += "\\pard\\tab " + literal(texts.credit2) + "\\fs40\\par";
    d += "\\tab\\lang1033\\b0\\f2\\fs20\\par";
    d += "}";
    return d;
}

}  // namespace cert
