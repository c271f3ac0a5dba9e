#include "school/ClassList.h"

#include "data/SmallFile.h"
#include "data/Win1250.h"
#include "exam/Dates.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <array>
#include <optional>

namespace school {
namespace {

enum Field { kFirstName, kSurname, kBirthDate, kAddress, kSex, kFields };

// A header cell reduced to plain lower-case letters, so "Imię", "IMIE" and "data_urodzenia" meet.
QString plain(const QString& cell)
{
    QString s = cell.trimmed().toLower();
    static const QString from = QStringLiteral("ąćęłńóśźż");
    static const QString to = QStringLiteral("acelnoszz");
    for (qsizetype i = 0; i < s.size(); ++i)
        if (const qsizetype at = from.indexOf(s[i]); at >= 0)
            s[i] = to[at];
    s.remove(QRegularExpression(QStringLiteral("[^a-z]")));
    return s;
}

std::optional<Field> headerField(const QString& cell)
{
    const QString p = plain(cell);
    if (p == u"imie" || p == u"imiona")
        return kFirstName;
    if (p == u"nazwisko")
        return kSurname;
    if (p == u"dataurodzenia" || p == u"urodzony" || p == u"urodzona" || p == u"urodzonya")
        return kBirthDate;
    if (p == u"adres" || p == u"adreszamieszkania")
        return kAddress;
    if (p == u"plec")
        return kSex;
    return std::nullopt;
}

std::optional<bool> girlFrom(const QString& cell)
{
    const QString p = plain(cell);
    if (p == u"k" || p == u"d" || p == u"kobieta" || p == u"dziewczynka" || p == u"dziewczyna")
        return true;
    if (p == u"m" || p == u"c" || p == u"mezczyzna" || p == u"chlopiec")
        return false;
    return std::nullopt;
}

// Surrounding blanks of every kind (no-break spaces included) go; inner runs become one space.
QString clean(const QString& cell)
{
    return cell.simplified();
}

// "1 wiersz", "3 wiersze", "5 wierszy".
QString rowsText(int n)
{
    const int tens = n % 100, ones = n % 10;
    const bool few = ones >= 2 && ones <= 4 && (tens < 12 || tens > 14);
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? QStringLiteral("wiersz")
                                              : few  ? QStringLiteral("wiersze")
                                                     : QStringLiteral("wierszy"));
}

}  // namespace

std::vector<CsvRow> csvRows(const QString& text)
{
    std::vector<CsvRow> rows;
    CsvRow row{1, 1, 1, {}};
    int line = 1;
    QString cell;
    bool quoted = false, quotedCell = false;
    auto endCell = [&] {
        row.cells << cell;
        cell.clear();
        quotedCell = false;
    };
    auto endRow = [&] {
        endCell();
        bool blank = true;
        for (const QString& c : row.cells)
            blank = blank && c.trimmed().isEmpty();
        row.lastLine = line;
        if (!blank)
            rows.push_back(row);
        row = CsvRow{row.number + 1, line + 1, line + 1, {}};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
                line += c == u'\n' ? 1 : 0;
            }
        } else if (c == u'"' && cell.trimmed().isEmpty() && !quotedCell) {
            cell.clear();
            quoted = quotedCell = true;
        } else if (c == u';') {
            endCell();
        } else if (c == u'\n') {
            endRow();
            ++line;
        } else if (c != u'\r') {
            cell += c;
        }
    }
    if (!cell.isEmpty() || !row.cells.isEmpty())
        endRow();
    return rows;
}

namespace {

// The text of the file, and the lines (from 1) whose bytes are not UTF-8 in a file that is.
// A file is UTF-8 when it starts with the byte-order mark, or when more of its lines are
// UTF-8 with letters beyond ASCII than are not UTF-8 at all; otherwise Windows-1250. A line
// that is not UTF-8 in a UTF-8 file is read as Windows-1250, so its neighbours stay whole.
struct Decoded {
    QString text;
    QSet<int> notUtf8;
};

Decoded decode(QByteArrayView bytes)
{
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    if (bom)
        bytes = bytes.sliced(3);
    std::vector<QByteArrayView> lines;
    for (qsizetype from = 0;;) {
        const qsizetype end = bytes.indexOf('\n', from);
        lines.push_back(bytes.sliced(from, (end < 0 ? bytes.size() : end) - from));
        if (end < 0)
            break;
        from = end + 1;
    }
    int utf8 = 0, other = 0;
    std::vector<bool> valid;
    for (QByteArrayView l : lines) {
        valid.push_back(l.isValidUtf8());
        bool ascii = true;
        for (char c : l)
            ascii = ascii && uchar(c) < 0x80;
        utf8 += valid.back() && !ascii ? 1 : 0;
        other += valid.back() ? 0 : 1;
    }
    Decoded out;
    if (other == 0 || bom || utf8 > other) {
        QStringList text;
        for (size_t i = 0; i < lines.size(); ++i) {
            text << (valid[i] ? QString::fromUtf8(lines[i]) : db::fromWin1250(lines[i]));
            if (!valid[i])
                out.notUtf8.insert(int(i) + 1);
        }
        out.text = text.join(u'\n');
    } else {
        out.text = db::fromWin1250(bytes);
    }
    return out;
}

// A cell quoted in a message, cut when long.
QString quote(const QString& cell)
{
    constexpr int kShown = 30;
    QString shown = cell;
    if (shown.size() > kShown) {
        qsizetype at = kShown;
        if (shown[at - 1].isHighSurrogate())
            --at;
        shown = shown.left(at) + QStringLiteral("…");
    }
    return QStringLiteral("„%1”").arg(shown);
}

// Two rows for the same pupil have the same key: every field the same, letter case aside.
QString pupilKey(const Pupil& p)
{
    return QStringList{p.firstName, p.surname, p.birthDate.toString(Qt::ISODate), p.address,
                       p.girl ? QStringLiteral("K") : QStringLiteral("M")}
        .join(u'\n')
        .toCaseFolded();
}

}  // namespace

ClassList readClassList(const QByteArray& csv)
{
    ClassList list;
    const Decoded decoded = decode(csv);
    const std::vector<CsvRow> rows = csvRows(decoded.text);
    std::array<int, kFields> column{kFirstName, kSurname, kBirthDate, kAddress, kSex};
    size_t first = 0;
    if (!rows.empty()) {
        std::array<int, kFields> named{-1, -1, -1, -1, -1};
        int found = 0;
        for (int i = 0; i < rows[0].cells.size(); ++i)
            if (const auto f = headerField(rows[0].cells[i]); f && named[*f] < 0) {
                named[*f] = i;
                ++found;
            }
        if (found > 0) {
            first = 1;
            for (int f = 0; f < kFields; ++f)
                if (named[f] < 0)
                    list.problems << QStringLiteral("Brak kolumny „%1” w pierwszym wierszu.")
                                         .arg(QStringList{QStringLiteral("imię"), QStringLiteral("nazwisko"),
                                                          QStringLiteral("data urodzenia"), QStringLiteral("adres"),
                                                          QStringLiteral("płeć")}[f]);
            if (!list.problems.isEmpty())
                return list;
            column = named;
        }
    }
    QHash<QString, int> rowOf;  // each kept pupil's row number
    for (size_t r = first; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        const QString where = QStringLiteral("Wiersz %1: ").arg(row.number);
        bool utf8 = true;
        for (int l = row.firstLine; l <= row.lastLine; ++l)
            utf8 = utf8 && !decoded.notUtf8.contains(l);
        if (!utf8) {
            list.problems << where
                                 + QStringLiteral(
                                     "nie jest zapisany w UTF-8 jak reszta pliku (zapisz plik ponownie "
                                     "jako UTF-8 albo popraw ten wiersz)");
            continue;
        }
        auto cell = [&](Field f) { return clean(row.cells.value(column[f])); };
        Pupil p;
        p.firstName = cell(kFirstName);
        p.surname = cell(kSurname);
        p.address = cell(kAddress);
        QStringList why;
        if (p.firstName.isEmpty() || p.surname.isEmpty())
            why << QStringLiteral("brak imienia lub nazwiska");
        const struct {
            const QString& text;
            int bytes;
            const char* what;
        } lengths[] = {{p.firstName, kFirstNameBytes, "imię"},
                       {p.surname, kSurnameBytes, "nazwisko"},
                       {p.address, kAddressBytes, "adres"}};
        for (const auto& l : lengths)
            if (l.text.toUtf8().size() > l.bytes)
                why << QStringLiteral(
                           "%1 %2 jest za długie: mieści się najwyżej %3 znaków, a polska litera liczy "
                           "się za dwa")
                           .arg(QString::fromUtf8(l.what), quote(l.text))
                           .arg(l.bytes);
        p.birthDate = exam::parseDate(cell(kBirthDate));
        if (!p.birthDate.isValid())
            why << QStringLiteral("data urodzenia %1 nie jest datą (%2)")
                       .arg(quote(cell(kBirthDate)), QString::fromUtf8(exam::kDateForms));
        if (const auto girl = girlFrom(cell(kSex)))
            p.girl = *girl;
        else
            why << QStringLiteral("płeć %1 — wpisz K albo M").arg(quote(cell(kSex)));
        if (const auto seen = rowOf.constFind(pupilKey(p)); why.isEmpty() && seen != rowOf.cend())
            why << QStringLiteral("ten sam uczeń co w wierszu %1 (%2)").arg(*seen).arg(p.listName());
        if (why.isEmpty()) {
            list.pupils.push_back(p);
            rowOf.insert(pupilKey(p), row.number);
        } else {
            list.problems << where + why.join(QStringLiteral("; "));
        }
    }
    return list;
}

ClassListFile readClassListFile(const QString& path)
{
    const db::SmallFile file = db::readSmallFile(path, kClassListCap);
    switch (file.outcome) {
        case db::SmallFile::Outcome::Read:
            return {readClassList(file.bytes), {}};
        case db::SmallFile::Outcome::Missing:
            return {{}, QStringLiteral("Nie ma pliku %1.").arg(path)};
        case db::SmallFile::Outcome::NotRegular:
            return {{}, QStringLiteral("%1 nie jest zwykłym plikiem, więc go nie wczytano.").arg(path)};
        case db::SmallFile::Outcome::TooBig:
            return {{},
                    QStringLiteral("Plik %1 jest za duży na listę klasy (%2 KB, a może mieć najwyżej %3 KB), "
                                   "więc go nie wczytano.")
                        .arg(path)
                        .arg((file.size + 1023) / 1024)
                        .arg(kClassListCap / 1024)};
        case db::SmallFile::Outcome::Failed:
            break;
    }
    return {{}, QStringLiteral("Nie można odczytać pliku %1: %2.").arg(path, qt_error_string(file.error))};
}

QString problemLines(const QStringList& problems, int named)
{
    QStringList lines = problems.mid(0, named);
    if (problems.size() > named)
        lines << QStringLiteral("… i jeszcze %1 (razem %2).")
                     .arg(rowsText(int(problems.size() - named)))
                     .arg(problems.size());
    return lines.join(u'\n');
}

}  // namespace school
