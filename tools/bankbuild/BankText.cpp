#include "tools/bankbuild/BankText.h"

#include "data/Jpeg.h"
#include "data/Win1250.h"
#include "tools/bankbuild/BankWriter.h"
#include "ui/Drawing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QTextStream>

namespace bank {
namespace {

// The labels the texts are shown in (question: 977 px at 21 px, 3 lines; answers: 921 px at
// 16 px, 2 lines), with a little room for font differences.
constexpr int kQuestionHeight = 21, kQuestionWidth = 977 - 12, kQuestionLines = 3;
constexpr int kAnswerHeight = 16, kAnswerWidth = 921 - 12, kAnswerLines = 2;
// The explanation is read in a panel over the question picture (539 x 400) without scrolling.
constexpr int kExplanationHeight = 19, kExplanationWidth = 500, kExplanationLines = 9;
constexpr int kMaxBicycleQuotas = 20;

struct Problems {
    QStringList lines;
    void add(const QString& where, const QString& what) { lines << where + QStringLiteral(": ") + what; }
};

int toId(const QString& s, bool* ok)
{
    const int v = s.trimmed().toInt(ok);
    if (*ok && v < 0)
        *ok = false;
    return v;
}

bool openText(QFile& f, Problems& problems)
{
    if (f.open(QIODevice::ReadOnly | QIODevice::Text))
        return true;
    problems.add(f.fileName(), QStringLiteral("cannot be read"));
    return false;
}

void readGroups(const QString& path, Bank& bank, Problems& problems)
{
    QFile f(path);
    if (!openText(f, problems))
        return;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    int lineNo = 0;
    QSet<int> ids;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNo;
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u'#'))
            continue;
        const QString where = QStringLiteral("%1:%2").arg(QFileInfo(path).fileName()).arg(lineNo);
        const QStringList parts = t.split(u'|');
        if (parts.size() != 4) {
            problems.add(where, QStringLiteral("expected 'gr_id | karta | lpyt | nazwa'"));
            continue;
        }
        Group g;
        bool ok1, ok2, ok3;
        g.id = toId(parts[0], &ok1);
        g.karta = toId(parts[1], &ok2);
        g.lpyt = toId(parts[2], &ok3);
        g.nazwa = parts[3].trimmed();
        if (!ok1 || !ok2 || !ok3 || g.id == 0)
            problems.add(where, QStringLiteral("gr_id, karta and lpyt must be whole numbers (gr_id above 0)"));
        else if (g.nazwa.isEmpty())
            problems.add(where, QStringLiteral("the category has no name"));
        else if (!db::fitsWin1250(g.nazwa))
            problems.add(where, QStringLiteral("the name holds characters Windows-1250 cannot hold"));
        else if (ids.contains(g.id))
            problems.add(where, QStringLiteral("gr_id %1 is used twice").arg(g.id));
        else {
            ids.insert(g.id);
            bank.groups << g;
        }
    }
}

// The acts a source may cite, by the abbreviations bank/FORMAT.md explains, with the name the
// pupil reads where a citation of the act is in doubt.
struct Act {
    QString abbreviation;
    QString name;
};

const QList<Act>& knownActs()
{
    // Longer abbreviations first: "PoRD" begins one of them.
    static const QList<Act> acts = {
        {QStringLiteral("Ustawa z 17.10.2025 o zmianie PoRD"),
         QStringLiteral("ustawa z 17 października 2025 r. o zmianie ustawy – Prawo o ruchu drogowym")},
        {QStringLiteral("Ustawa o numerze alarmowym"), QStringLiteral("ustawa o systemie powiadamiania ratunkowego")},
        {QStringLiteral("Rozp. warunki techniczne"),
         QStringLiteral("rozporządzenie w sprawie warunków technicznych pojazdów")},
        {QStringLiteral("Rozp. kierujący"),
         QStringLiteral("rozporządzenie w sprawie dokumentów stwierdzających uprawnienia do kierowania pojazdami")},
        {QStringLiteral("Rozp. znaki"), QStringLiteral("rozporządzenie w sprawie znaków i sygnałów drogowych")},
        {QStringLiteral("PoRD"), QStringLiteral("ustawa – Prawo o ruchu drogowym")},
        {QStringLiteral("UKP"), QStringLiteral("ustawa o kierujących pojazdami")},
        {QStringLiteral("UPRM"), QStringLiteral("ustawa o Państwowym Ratownictwie Medycznym")},
        {QStringLiteral("KK"), QStringLiteral("Kodeks karny")},
    };
    return acts;
}

QStringList knownAbbreviations()
{
    QStringList out;
    for (const Act& act : knownActs())
        out << act.abbreviation;
    return out;
}

// Articles of PoRD that have no numbered paragraphs (ust.), so that "PoRD art. N" alone names
// the whole rule. Every other PoRD article is cited down to its paragraph or point. Add an
// article here only after reading it in the consolidated text.
const QSet<QString>& pordArticlesWithoutParagraphs()
{
    static const QSet<QString> articles = {
        QStringLiteral("4"),    // the rule of limited trust in other road users
        QStringLiteral("33c"),  // an e-scooter on a footway: walking pace, pedestrians first
    };
    return articles;
}

void finishRecord(const QHash<QString, QString>& r, const QString& where, Bank& bank, Problems& problems)
{
    static const QStringList known = {
        QStringLiteral("id"),         QStringLiteral("nr"),      QStringLiteral("karta"),  QStringLiteral("grupa"),
        QStringLiteral("pytanie"),    QStringLiteral("a"),       QStringLiteral("b"),      QStringLiteral("c"),
        QStringLiteral("poprawne"),   QStringLiteral("obrazek"), QStringLiteral("status"), QStringLiteral("zrodlo"),
        QStringLiteral("wyjasnienie")};
    const QString who =
        r.contains(QStringLiteral("id")) ? QStringLiteral("%1 (id %2)").arg(where, r.value("id")) : where;
    for (auto it = r.constBegin(); it != r.constEnd(); ++it)
        if (!known.contains(it.key()))
            problems.add(who, QStringLiteral("unknown key '%1'").arg(it.key()));
    Question q;
    q.where = who;
    bool ok = true;
    q.id = toId(r.value(QStringLiteral("id")), &ok);
    if (!ok || q.id == 0) {
        problems.add(who, QStringLiteral("'id' must be a whole number above 0"));
        return;
    }
    q.nr = r.contains(QStringLiteral("nr")) ? toId(r.value(QStringLiteral("nr")), &ok) : q.id;
    if (!ok)
        problems.add(who, QStringLiteral("'nr' must be a whole number"));
    q.karta = r.value(QStringLiteral("karta")).trimmed();
    if (q.karta != u"R" && q.karta != u"M")
        problems.add(who, QStringLiteral("'karta' must be R or M"));
    q.grupa = toId(r.value(QStringLiteral("grupa")), &ok);
    if (!ok || q.grupa == 0)
        problems.add(who, QStringLiteral("'grupa' must name a category"));
    q.pytanie = r.value(QStringLiteral("pytanie")).trimmed();
    q.a = r.value(QStringLiteral("a")).trimmed();
    q.b = r.value(QStringLiteral("b")).trimmed();
    q.c = r.value(QStringLiteral("c")).trimmed();
    q.zrodlo = r.value(QStringLiteral("zrodlo")).trimmed();
    q.wyjasnienie = r.value(QStringLiteral("wyjasnienie")).trimmed();
    if (!db::fitsWin1250(q.wyjasnienie))
        problems.add(who, QStringLiteral("'wyjasnienie' holds characters Windows-1250 cannot hold"));
    for (const auto& [key, text] :
         {std::pair{"pytanie", q.pytanie}, {"a", q.a}, {"b", q.b}, {"c", q.c}, {"zrodlo", q.zrodlo}}) {
        if (text.isEmpty())
            problems.add(who, QStringLiteral("'%1' is missing").arg(QLatin1String(key)));
        else if (!db::fitsWin1250(text))
            problems.add(who, QStringLiteral("'%1' holds characters Windows-1250 cannot hold").arg(QLatin1String(key)));
    }
    if (!q.zrodlo.isEmpty())
        if (const QString why = sourceProblem(q.zrodlo); !why.isEmpty())
            problems.add(who, why);
    q.poprawne = r.value(QStringLiteral("poprawne")).trimmed().toUpper();
    static const QRegularExpression letters(QStringLiteral("^A?B?C?$"));
    if (q.poprawne.isEmpty() || !letters.match(q.poprawne).hasMatch())
        problems.add(who, QStringLiteral("'poprawne' must be letters in the order A, B, C (e.g. B or AC)"));
    else if (q.karta == u"R" && q.poprawne.size() != 1)
        problems.add(who, QStringLiteral("a bicycle-card question has exactly one correct answer"));
    q.obrazek = r.contains(QStringLiteral("obrazek")) ? toId(r.value(QStringLiteral("obrazek")), &ok) : 0;
    if (!ok)
        problems.add(who, QStringLiteral("'obrazek' must be a picture id"));
    q.status = r.contains(QStringLiteral("status")) ? toId(r.value(QStringLiteral("status")), &ok) : 1;
    if (!ok || (q.status != 0 && q.status != 1))
        problems.add(who, QStringLiteral("'status' must be 1 or 0"));
    bank.questions << q;
}

void readQuestions(const QString& path, Bank& bank, Problems& problems)
{
    QFile f(path);
    if (!openText(f, problems))
        return;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    const QString name = QFileInfo(path).fileName();
    QHash<QString, QString> record;
    QString lastKey;
    int recordLine = 0, lineNo = 0;
    auto flush = [&] {
        if (!record.isEmpty())
            finishRecord(record, QStringLiteral("%1:%2").arg(name).arg(recordLine), bank, problems);
        record.clear();
        lastKey.clear();
    };
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNo;
        if (line.trimmed().isEmpty()) {
            flush();
            continue;
        }
        if (line.trimmed().startsWith(u'#'))
            continue;
        if (line.at(0).isSpace()) {
            if (lastKey.isEmpty())
                problems.add(QStringLiteral("%1:%2").arg(name).arg(lineNo),
                             QStringLiteral("a continuation line without a key above it"));
            else
                record[lastKey] += u' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0) {
            problems.add(QStringLiteral("%1:%2").arg(name).arg(lineNo), QStringLiteral("expected 'key: value'"));
            continue;
        }
        if (record.isEmpty())
            recordLine = lineNo;
        lastKey = line.left(colon).trimmed().toLower();
        if (record.contains(lastKey))
            problems.add(QStringLiteral("%1:%2").arg(name).arg(lineNo),
                         QStringLiteral("'%1' given twice").arg(lastKey));
        record[lastKey] = line.mid(colon + 1).trimmed();
    }
    flush();
}

QFont screenFont(int pixelHeight)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(pixelHeight);
    return f;
}

QImage renderPicture(const QString& svgPath)
{
    QSvgRenderer svg(svgPath);
    if (!svg.isValid())
        throw BankError(QStringLiteral("%1: not a valid SVG picture").arg(svgPath).toStdString());
    QImage img(539, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p);
    return img;
}

}  // namespace

QString wrapText(const QString& text, int pixelHeight, int width, int maxLines)
{
    const QFont font = screenFont(pixelHeight);
    const QFontMetrics fm(font);
    const QStringList lines = ui::wrapWords(text, font, width);
    for (const QString& l : lines)
        if (fm.horizontalAdvance(l) > width)
            return {};
    return lines.size() <= maxLines ? lines.join(u'\n') : QString();
}

namespace {

// The mark a reader puts right after a citation they could not confirm in the consolidated text.
const QString kUnconfirmedMark = QStringLiteral("niepotwierdzone");

struct ParsedSource {
    QList<Citation> citations;
    QString problem;  // empty when the source is exact
};

ParsedSource parseSource(const QString& zrodlo)
{
    const QString s = zrodlo.trimmed();
    static const QRegularExpression guideline(QStringLiteral("^Wytyczne ERC 2025( – .+)?$"));
    if (guideline.match(s).hasMatch())
        return {{Citation{s, {}, {}, false}}, {}};

    // One citation: act, locator, optional note in brackets (which may itself hold one level of
    // brackets), optional mark of doubt. A code (KK) divides its articles into § where other acts
    // use ust. Groups: 1 act, 2 locator, 3 article number, 4 ust., 5 § of an article, 6 pkt,
    // 7 note, 8 mark.
    static const QRegularExpression citation = [] {
        const QString n = QStringLiteral("\\d+[a-z]?");
        QStringList acts;
        for (const Act& act : knownActs())
            acts << QRegularExpression::escape(act.abbreviation);
        const QString article =
            QStringLiteral("art\\. (%1)( ust\\. %1)?( § %1)?( pkt %1)?(?: lit\\. [a-z])?").arg(n);
        const QString paragraph = QStringLiteral("§ %1(?: ust\\. %1)?(?: pkt %1)?(?: lit\\. [a-z])?").arg(n);
        const QString mark = QRegularExpression::escape(kUnconfirmedMark);
        return QRegularExpression(
            QStringLiteral("(%1) (%2|%3)(?: \\((?!%4\\))((?:[^()]|\\([^()]*\\))+)\\))?( \\(%4\\))?(?=; |$)")
                .arg(acts.join(u'|'), article, paragraph, mark));
    }();
    static const QRegularExpression sign(QStringLiteral("^(Rozp\\. znaki,? )?znak "));

    ParsedSource out;
    for (qsizetype at = 0;;) {
        const auto m =
            citation.match(s, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch()) {
            const QString rest = s.mid(at);
            if (at > 0 && guideline.match(rest).hasMatch()) {
                out.citations << Citation{rest, {}, {}, false};  // the law first, then the guidelines that say how
                return out;
            }
            out.citations.clear();
            if (sign.match(rest).hasMatch()) {
                out.problem = QStringLiteral(
                                  "the source '%1' cites a sign as 'znak X'; cite the paragraph of the sign "
                                  "regulation that describes it, e.g. 'Rozp. znaki § 12 ust. 3'")
                                  .arg(s);
                return out;
            }
            const QString where = at == 0 ? QString() : QStringLiteral(" at '%1'").arg(rest);
            for (const Act& act : knownActs())
                if (rest == act.abbreviation || rest.startsWith(act.abbreviation + u' ')) {
                    out.problem = QStringLiteral(
                                      "the source '%1' is not exact%2: cite 'art. N ust. N pkt N lit. x' "
                                      "or '§ N ust. N pkt N', citations separated by '; ', a note in brackets, "
                                      "'(%3)' after a citation in doubt")
                                      .arg(s, where, kUnconfirmedMark);
                    return out;
                }
            out.problem = QStringLiteral(
                              "the source '%1' names no known act%2 (known: %3; first aid also "
                              "'Wytyczne ERC 2025')")
                              .arg(s, where, knownAbbreviations().join(QStringLiteral(", ")));
            return out;
        }
        const Citation c{m.captured(1), m.captured(2), m.captured(7), m.capturedLength(8) > 0};
        const bool bareArticle =
            m.capturedLength(3) > 0 && m.capturedLength(4) == 0 && m.capturedLength(5) == 0 && m.capturedLength(6) == 0;
        if (m.capturedLength(5) > 0 && c.act != u"KK") {
            out.citations.clear();
            out.problem = QStringLiteral("the source '%1' divides an article into § (only KK does); use 'ust.'").arg(s);
            return out;
        }
        // Only a citation in doubt may stop at an article that has paragraphs.
        if (c.act == u"PoRD" && bareArticle && !c.unconfirmed
            && !pordArticlesWithoutParagraphs().contains(m.captured(3))) {
            out.citations.clear();
            out.problem = QStringLiteral("the source '%1' cites 'PoRD art. %2' without its paragraph or point")
                              .arg(s, m.captured(3));
            return out;
        }
        out.citations << c;
        at = m.capturedEnd(0);
        if (at == s.size())
            return out;
        at += 2;  // past "; "
    }
}

QString written(const Citation& c)
{
    return c.note.isEmpty() ? c.provision() : c.provision() + QStringLiteral(" (") + c.note + u')';
}

void readUnconfirmed(const QString& path, QStringList& list, QList<int>& lines, Problems& problems)
{
    QFile f(path);
    if (!f.exists())
        return;
    if (!openText(f, problems))
        return;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    const QString name = QFileInfo(path).fileName();
    for (int lineNo = 1; !in.atEnd(); ++lineNo) {
        const QString t = in.readLine().trimmed();
        if (t.isEmpty() || t.startsWith(u'#'))
            continue;
        const ParsedSource p = parseSource(t);
        if (p.citations.size() != 1 || !p.citations.front().note.isEmpty() || p.citations.front().unconfirmed
            || p.citations.front().locator.isEmpty())
            problems.add(QStringLiteral("%1:%2").arg(name).arg(lineNo),
                         QStringLiteral("'%1' is not one citation without a note, e.g. 'Rozp. znaki § 6 ust. 2'").arg(t));
        else if (list.contains(t))
            problems.add(QStringLiteral("%1:%2").arg(name).arg(lineNo), QStringLiteral("'%1' is listed twice").arg(t));
        else {
            list << t;
            lines << lineNo;
        }
    }
}

}  // namespace

QString sourceProblem(const QString& zrodlo)
{
    return parseSource(zrodlo).problem;
}

QList<Citation> citations(const QString& zrodlo)
{
    return parseSource(zrodlo).citations;
}

QString pupilSource(const QString& zrodlo)
{
    static const QRegularExpression namesASign(QStringLiteral("^(znaki?|sygnalizatory?) "));
    const QList<Citation> all = citations(zrodlo);
    auto bareAct = [&](const Citation& c) { return c.unconfirmed && !namesASign.match(c.note).hasMatch(); };
    // An act already named by another citation is not named again bare: it adds nothing certain.
    QSet<QString> named;
    for (const Citation& c : all)
        if (!bareAct(c))
            named.insert(c.act);
    QStringList parts;
    for (const Citation& c : all) {
        if (bareAct(c) && named.contains(c.act))
            continue;
        named.insert(c.act);
        QString part = written(c);
        if (c.unconfirmed) {
            for (const Act& act : knownActs())
                if (act.abbreviation == c.act)
                    part = act.name;
            if (!bareAct(c))
                part += QStringLiteral(", ") + c.note;
        }
        if (!parts.contains(part))
            parts << part;
    }
    return parts.join(QStringLiteral("; "));
}

Bank readBank(const QString& dirPath)
{
    Bank bank;
    Problems problems;
    const QDir dir(dirPath);
    readGroups(dir.filePath(QStringLiteral("grupy.txt")), bank, problems);

    const QDir qdir(dir.filePath(QStringLiteral("pytania")));
    for (const QString& f : qdir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        readQuestions(qdir.filePath(f), bank, problems);

    const QDir pdir(dir.filePath(QStringLiteral("obrazki")));
    QSet<int> pictureIds;
    static const QRegularExpression pictureName(QStringLiteral("^(\\d+)[-_.]"));
    for (const QString& f : pdir.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name)) {
        const auto m = pictureName.match(f);
        if (!m.hasMatch() || m.captured(1).toInt() == 0) {
            problems.add(f, QStringLiteral("a picture's file name starts with its id, e.g. 0101-znak.svg"));
            continue;
        }
        const int id = m.captured(1).toInt();
        if (pictureIds.contains(id)) {
            problems.add(f, QStringLiteral("picture id %1 is used twice").arg(id));
            continue;
        }
        pictureIds.insert(id);
        bank.pictures << Picture{id, pdir.filePath(f)};
    }

    QHash<int, const Group*> groups;
    int bicycleQuotas = 0;
    for (const Group& g : bank.groups) {
        groups.insert(g.id, &g);
        if (g.karta == 0)
            bicycleQuotas += g.lpyt;
    }
    if (bicycleQuotas > kMaxBicycleQuotas)
        problems.add(QStringLiteral("grupy.txt"),
                     QStringLiteral("the bicycle-card quotas add up to %1; an exam holds at most %2")
                         .arg(bicycleQuotas)
                         .arg(kMaxBicycleQuotas));
    // The ledger's list of provisions in doubt and the marks in the records agree both ways, so
    // neither a doubt goes unmarked nor a mark stays once the ledger has it confirmed.
    QStringList unconfirmed;
    QList<int> unconfirmedLines;
    readUnconfirmed(dir.filePath(QStringLiteral("niepotwierdzone.txt")), unconfirmed, unconfirmedLines, problems);
    QSet<QString> citedInDoubt;
    QSet<int> ids, nrs;
    for (Question& q : bank.questions) {
        for (const Citation& c : citations(q.zrodlo)) {
            if (c.locator.isEmpty())
                continue;  // the guidelines
            const bool listed = unconfirmed.contains(c.provision());
            if (c.unconfirmed) {
                citedInDoubt.insert(c.provision());
                if (!listed)
                    problems.add(q.where, QStringLiteral("'%1' is marked (%2) but niepotwierdzone.txt does not list it: "
                                                         "list it there, or drop the mark")
                                              .arg(c.provision(), kUnconfirmedMark));
            } else if (listed) {
                problems.add(q.where, QStringLiteral("'%1' is cited without (%2), but niepotwierdzone.txt lists it as "
                                                     "unconfirmed: mark it, or confirm it and take it off the list")
                                          .arg(c.provision(), kUnconfirmedMark));
            }
        }
        // The doubts are for teachers: nothing the pupil reads speaks of them.
        for (const QString& text : {q.pytanie, q.a, q.b, q.c, q.wyjasnienie, pupilSource(q.zrodlo)})
            if (text.contains(QStringLiteral("niepotwierdz"), Qt::CaseInsensitive)) {
                problems.add(q.where, QStringLiteral("a text the pupil reads speaks of a doubt ('niepotwierdz…'); "
                                                     "only the mark after a citation may"));
                break;
            }
        if (ids.contains(q.id))
            problems.add(q.where, QStringLiteral("id %1 is used twice").arg(q.id));
        ids.insert(q.id);
        if (nrs.contains(q.nr))
            problems.add(q.where, QStringLiteral("nr %1 is used twice").arg(q.nr));
        nrs.insert(q.nr);
        if (q.grupa && !groups.contains(q.grupa))
            problems.add(q.where, QStringLiteral("category %1 is not in grupy.txt").arg(q.grupa));
        if (q.obrazek && !pictureIds.contains(q.obrazek))
            problems.add(q.where, QStringLiteral("picture %1 does not exist in obrazki/").arg(q.obrazek));
        if (!q.pytanie.isEmpty() && wrapText(q.pytanie, kQuestionHeight, kQuestionWidth, kQuestionLines).isEmpty())
            problems.add(q.where,
                         QStringLiteral("the question does not fit on %1 lines of the screen").arg(kQuestionLines));
        if (q.status == 1 && q.wyjasnienie.isEmpty())
            problems.add(q.where,
                         QStringLiteral("'wyjasnienie' is missing: every active question explains its answer"));
        if (!q.wyjasnienie.isEmpty()
            && wrapText(q.wyjasnienie, kExplanationHeight, kExplanationWidth, kExplanationLines).isEmpty())
            problems.add(
                q.where,
                QStringLiteral("the explanation does not fit on %1 lines of its panel").arg(kExplanationLines));
        for (const auto& [letter, text] : {std::pair{"A", q.a}, {"B", q.b}, {"C", q.c}})
            if (!text.isEmpty() && wrapText(text, kAnswerHeight, kAnswerWidth, kAnswerLines).isEmpty())
                problems.add(q.where, QStringLiteral("answer %1 does not fit on %2 lines of the screen")
                                          .arg(QLatin1String(letter))
                                          .arg(kAnswerLines));
    }
    for (qsizetype i = 0; i < unconfirmed.size(); ++i)
        if (!citedInDoubt.contains(unconfirmed[i]))
            problems.add(QStringLiteral("niepotwierdzone.txt:%1").arg(unconfirmedLines[i]),
                         QStringLiteral("no record cites '%1' as (%2): take it off the list")
                             .arg(unconfirmed[i], kUnconfirmedMark));
    if (!problems.lines.isEmpty())
        throw BankError(problems.lines.join(u'\n').toStdString());
    return bank;
}

void writeBank(const Bank& bank, const QString& outPath)
{
    const QString tmpPath = outPath + QStringLiteral(".new");
    QFile::remove(tmpPath);
    {
        BankWriter w(tmpPath);
        w.createSchema();
        w.createExplanations();
        for (const Group& g : bank.groups)
            w.addGroup({g.id, g.nazwa, g.lpyt, g.karta});
        for (const Picture& p : bank.pictures)
            w.addPicture(p.id, db::encodeJpeg(renderPicture(p.file)));
        for (const Question& q : bank.questions) {
            QuestionRow row;
            row.pytId = q.id;
            row.pytNr = q.nr;
            row.kat = q.karta;
            row.grId = q.grupa;
            row.tresc = wrapText(q.pytanie, kQuestionHeight, kQuestionWidth, kQuestionLines);
            row.odpA = wrapText(q.a, kAnswerHeight, kAnswerWidth, kAnswerLines);
            row.odpB = wrapText(q.b, kAnswerHeight, kAnswerWidth, kAnswerLines);
            row.odpC = wrapText(q.c, kAnswerHeight, kAnswerWidth, kAnswerLines);
            row.okA = q.poprawne.contains(u'A') ? 1 : 0;
            row.okB = q.poprawne.contains(u'B') ? 1 : 0;
            row.okC = q.poprawne.contains(u'C') ? 1 : 0;
            row.zdjecieId = q.obrazek;
            row.status = q.status;
            row.zrodlo = q.zrodlo;
            w.addQuestion(row);
            if (!q.wyjasnienie.isEmpty())
                w.addExplanation(q.id, q.wyjasnienie, pupilSource(q.zrodlo));
        }
        w.finish(/*markReadOnly*/ true);
    }
    // The engine creates the file for its owner only; pupils' accounts read the shipped bank too.
    QFile::setPermissions(
        tmpPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile::remove(outPath);
    if (!QFile::rename(tmpPath, outPath))
        throw BankError(QStringLiteral("cannot move %1 to %2").arg(tmpPath, outPath).toStdString());
}

}  // namespace bank
