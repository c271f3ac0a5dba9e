// The shipped question bank, read back through the program's own access layer, and the bank
// builder's checks.
#include "data/Jpeg.h"
#include "data/Win1250.h"
#include "exam/Draw.h"
#include "support/Fixture.h"
#include "tools/bankbuild/BankText.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <gmock/gmock.h>

#include <sys/stat.h>

using ::testing::HasSubstr;

namespace {

struct Row {
    int id, nr, grId, status, zdjecie;
    QString kat, tresc, a, b, c, zrodlo;
    int okA, okB, okC;
};

class ShippedBank : public TrasolinTest {
protected:
    static void SetUpTestSuite()
    {
        run = new TestRun(shippedBank());
        db::Query q(run->database());
        q.setSql({"select pyt_id, pyt_nr, gr_id, status, zdjecie_id, kat, pyt_tresc, odpa_tresc, odpb_tresc,",
                  " odpc_tresc, zrodlo, odpa_ok, odpb_ok, odpc_ok from pytania"});
        q.open();
        for (int r = 1; r <= q.rowCount(); ++r, q.next())
            rows.push_back({q.asInteger("pyt_id"), q.asInteger("pyt_nr"), q.asInteger("gr_id"), q.asInteger("status"),
                            q.asInteger("zdjecie_id"), q.asString("kat").trimmed(), q.asString("pyt_tresc"),
                            q.asString("odpa_tresc"), q.asString("odpb_tresc"), q.asString("odpc_tresc"),
                            q.asString("zrodlo"), q.asInteger("odpa_ok"), q.asInteger("odpb_ok"),
                            q.asInteger("odpc_ok")});
        q.setSql({"select gr_id, lpyt, kat, nazwa from grupy"});
        q.open();
        for (int r = 1; r <= q.rowCount(); ++r, q.next())
            groups.insert(q.asInteger("gr_id"), {q.asInteger("lpyt"), q.asInteger("kat"), q.asString("nazwa")});
    }
    static void TearDownTestSuite()
    {
        delete run;
        run = nullptr;
        rows.clear();
        groups.clear();
    }
    struct Group {
        int lpyt, kat;
        QString nazwa;
    };
    static inline TestRun* run = nullptr;
    static inline std::vector<Row> rows;
    static inline QHash<int, Group> groups;
};

TEST_F(ShippedBank, SizesQuotasAndAnswers)
{
    int retired = 0;
    QHash<QString, int> active, withoutPicture;
    QHash<int, int> activeRByGroup;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_TRUE(r.kat == "R" || r.kat == "M");
        EXPECT_TRUE(groups.contains(r.grId));
        EXPECT_EQ(bank::sourceProblem(r.zrodlo), QString()) << "every record names its exact source";
        if (r.status != 1) {
            ++retired;
            continue;
        }
        ++active[r.kat];
        if (r.zdjecie == 0)
            ++withoutPicture[r.kat];
        const int flags = (r.okA == 1) + (r.okB == 1) + (r.okC == 1);
        if (r.kat == "R") {
            ++activeRByGroup[r.grId];
            EXPECT_EQ(flags, 1) << "a bicycle-card question has exactly one correct answer";
        } else {
            EXPECT_GE(flags, 1);
        }
    }
    EXPECT_GE(active.value("R"), 320);
    EXPECT_GE(active.value("M"), 120);
    EXPECT_GE(retired, 1);
    // An exam page without a picture reads as a picture that failed to load: at most a quarter
    // of each card's questions go without one.
    for (const char* card : {"R", "M"})
        EXPECT_LE(4 * withoutPicture.value(card), active.value(card)) << card;

    int quotas = 0;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (it->kat != 0)
            continue;
        quotas += it->lpyt;
        EXPECT_GE(activeRByGroup.value(it.key()), 5 * it->lpyt) << qPrintable(it->nazwa);
    }
    EXPECT_EQ(quotas, 15);
}

// Every active question explains its answer to the pupil, in the table older databases lack.
TEST_F(ShippedBank, EveryActiveQuestionHasAnExplanation)
{
    db::Query q(run->database());
    q.setSql({"select pyt_id, wyjasnienie from wyjasnienia"});
    q.open();
    QHash<int, QString> explanations;
    for (int r = 1; r <= q.rowCount(); ++r, q.next())
        explanations.insert(q.asInteger("pyt_id"), q.asString("wyjasnienie"));
    for (const Row& r : rows) {
        if (r.status == 1) {
            EXPECT_GE(explanations.value(r.id).size(), 20) << r.id;
        }
    }
}

// The pupil never reads the bank's doubts: not in a question, an answer, an explanation or the
// legal basis "Dlaczego?" shows, read as the program reads it. A source with no doubt is shown
// as written.
TEST_F(ShippedBank, NoPupilTextSpeaksOfADoubt)
{
    db::QuestionSource& source = (*run)->questions();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        const db::Explanation e = source.explanation(r.id);
        for (const QString& text : {r.tresc, r.a, r.b, r.c, e.text, e.source})
            EXPECT_FALSE(text.contains(QStringLiteral("niepotwierdz"), Qt::CaseInsensitive)) << qPrintable(text);
        if (r.status == 1) {
            EXPECT_FALSE(e.source.isEmpty());
        }
        if (!e.empty() && !r.zrodlo.contains(QStringLiteral("(niepotwierdzone)"))) {
            EXPECT_EQ(e.source, r.zrodlo);
        }
    }
}

TEST_F(ShippedBank, IdsAndNumbersAreUniqueAndPicturesDecode)
{
    QSet<int> ids, nrs, referenced;
    for (const Row& r : rows) {
        EXPECT_FALSE(ids.contains(r.id)) << r.id;
        EXPECT_FALSE(nrs.contains(r.nr)) << r.nr;
        ids.insert(r.id);
        nrs.insert(r.nr);
        if (r.zdjecie)
            referenced.insert(r.zdjecie);
    }
    db::Query q(run->database());
    q.setSql({"select zdjecie_id, dane from zdjecia"});
    q.open();
    EXPECT_GE(q.rowCount(), 230);
    QSet<int> stored;
    for (int r = 1; r <= q.rowCount(); ++r, q.next()) {
        stored.insert(q.asInteger("zdjecie_id"));
        const QImage img = db::decodeJpeg(q.asBytes("DANE"));
        EXPECT_EQ(img.size(), QSize(539, 400)) << q.asInteger("zdjecie_id");
    }
    for (int id : referenced)
        EXPECT_TRUE(stored.contains(id)) << "picture " << id << " is referenced but missing";
}

// What the teacher wrote is what the program shows: every text, read back from the database,
// is the bank's text with only line breaks added, and holds no character lost on the way.
TEST_F(ShippedBank, TextsRoundTripThroughWindows1250)
{
    const bank::Bank source = bank::readBank(QDir(sourceDir()).filePath("bank"));
    QHash<int, const bank::Question*> byId;
    for (const bank::Question& q : source.questions)
        byId.insert(q.id, &q);
    ASSERT_EQ(byId.size(), qsizetype(rows.size()));
    auto unwrapped = [](QString s) { return s.replace(u'\n', u' '); };
    for (const Row& r : rows) {
        const bank::Question* q = byId.value(r.id);
        ASSERT_NE(q, nullptr) << r.id;
        EXPECT_EQ(unwrapped(r.tresc), q->pytanie) << r.id;
        EXPECT_EQ(unwrapped(r.a), q->a) << r.id;
        EXPECT_EQ(unwrapped(r.b), q->b) << r.id;
        EXPECT_EQ(unwrapped(r.c), q->c) << r.id;
        EXPECT_EQ(r.zrodlo, q->zrodlo) << r.id;
        EXPECT_LE(r.tresc.count(u'\n'), 2) << r.id;
    }
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        EXPECT_TRUE(db::fitsWin1250(it->nazwa));
}

// The shipped bank serves every exam: a thousand seeded draws of each card succeed, each
// without a repeated question and with the moped-card questions at the end.
TEST_F(ShippedBank, ThousandDrawsOfEachCardSucceed)
{
    QHash<int, QString> kat;
    for (const Row& r : rows)
        kat.insert(r.id, r.kat);
    std::mt19937 generator(20261215);
    exam::Draw draw(run->database());
    draw.setGenerator(&generator);
    for (exam::Card card : {exam::Card::Bicycle, exam::Card::Moped}) {
        for (int i = 0; i < 1000; ++i) {
            const exam::DrawResult drawn = draw(card);
            ASSERT_TRUE(drawn.complete) << qPrintable(drawn.problems);
            ASSERT_EQ(int(drawn.questions.size()), exam::questionCount(card));
            QSet<int> seen;
            for (size_t n = 1; n <= drawn.questions.size(); ++n) {
                const exam::DrawnQuestion& l = drawn.questions[n - 1];
                ASSERT_FALSE(seen.contains(l.pytId)) << "draw " << i << " repeats " << l.pytId;
                seen.insert(l.pytId);
                ASSERT_FALSE(l.correct.isEmpty());
                if (card == exam::Card::Moped && n > 15) {
                    ASSERT_EQ(kat.value(l.pytId), QStringLiteral("M"));
                }
                if (card == exam::Card::Bicycle) {
                    ASSERT_EQ(l.correct.size(), 1);
                }
            }
        }
    }
}

// A scratch bank folder for the builder's checks.
class BankFolder {
public:
    BankFolder()
    {
        QDir(dir.path()).mkpath("pytania");
        QDir(dir.path()).mkpath("obrazki");
        write("grupy.txt", "1 | 0 | 1 | Znaki\n");
        write("obrazki/0007-znak.svg",
              "<svg xmlns='http://www.w3.org/2000/svg' width='539' height='400'><rect width='539' height='400' "
              "fill='#dfe7ee'/></svg>");
    }
    void write(const QString& name, const QByteArray& text)
    {
        QFile f(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString path() const { return dir.path(); }
    QTemporaryDir dir;
};

const QByteArray kGoodRecord =
    "id: 5\nkarta: R\ngrupa: 1\npytanie: Co oznacza znak?\na: Jedno.\nb: Drugie.\n"
    "c: Trzecie.\npoprawne: B\nobrazek: 7\nzrodlo: PoRD art. 4\nwyjasnienie: Bo tak.\n";

// Also the doubts: the ledger's list of provisions in doubt (niepotwierdzone.txt) and the marks
// in the records agree both ways, and no text the pupil reads speaks of a doubt.
TEST(BankBuilder, RefusesBrokenRecordsNamingThem)
{
    const QByteArray head = "id: 9\nkarta: R\ngrupa: 1\npytanie: P?\na: A.\nb: B.\nc: C.\npoprawne: A\n";
    struct Case {
        const char* name;
        QByteArray record;
        const char* expected;
        QByteArray list = {};  // niepotwierdzone.txt, when there is one
    } const cases[] = {
        {"outside Windows-1250",
         "id: 9\nkarta: R\ngrupa: 1\npytanie: Что?\na: A.\nb: B.\nc: C.\npoprawne: A\nzrodlo: x\n",
         "(id 9): 'pytanie' holds characters Windows-1250 cannot hold"},
        {"two answers on card R",
         "id: 9\nkarta: R\ngrupa: 1\npytanie: P?\na: A.\nb: B.\nc: C.\npoprawne: AC\nzrodlo: x\n",
         "(id 9): a bicycle-card question has exactly one correct answer"},
        {"missing picture",
         "id: 9\nkarta: M\ngrupa: 1\npytanie: P?\na: A.\nb: B.\nc: C.\npoprawne: AC\nobrazek: 8\nzrodlo: x\n",
         "(id 9): picture 8 does not exist"},
        {"repeated id", "id: 5\nnr: 6\nkarta: M\ngrupa: 1\npytanie: P?\na: A.\nb: B.\nc: C.\npoprawne: A\nzrodlo: x\n",
         "id 5 is used twice"},
        {"no source", "id: 9\nkarta: M\ngrupa: 1\npytanie: P?\na: A.\nb: B.\nc: C.\npoprawne: A\n",
         "'zrodlo' is missing"},
        {"active without an explanation",
         "id: 9\nkarta: M\ngrupa: 1\npytanie: P?\na: A.\nb: B.\nc: C.\npoprawne: A\nzrodlo: x\n",
         "(id 9): 'wyjasnienie' is missing"},
        {"unknown category", "id: 9\nkarta: M\ngrupa: 4\npytanie: P?\na: A.\nb: B.\nc: C.\npoprawne: A\nzrodlo: x\n",
         "category 4 is not in grupy.txt"},
        {"inexact source",
         "id: 9\nkarta: M\ngrupa: 1\npytanie: P?\na: A.\nb: B.\nc: C.\npoprawne: A\nzrodlo: PoRD art. 40\n",
         "(id 9): the source 'PoRD art. 40' cites 'PoRD art. 40' without its paragraph or point"},
        {"explanation outside Windows-1250",
         "id: 9\nkarta: R\ngrupa: 1\npytanie: P?\na: A.\nb: B.\nc: C.\npoprawne: A\nzrodlo: x\nwyjasnienie: Bo → "
         "tak.\n",
         "(id 9): 'wyjasnienie' holds characters Windows-1250 cannot hold"},
        {"explanation too long to read",
         "id: 9\nkarta: M\ngrupa: 1\npytanie: P?\na: A.\nb: B.\nc: C.\npoprawne: A\nzrodlo: x\n"
         "wyjasnienie: "
             + QByteArray(900, 'x').replace("xxxxx", "xxxx ") + "\n",
         "the explanation does not fit on 9 lines"},
        {"too long to show",
         "id: 9\nkarta: M\ngrupa: 1\npytanie: " + QByteArray(600, 'x').replace("xxxxx", "xxxx ")
             + "?\na: A.\nb: B.\nc: C.\npoprawne: A\nzrodlo: x\n",
         "the question does not fit on 3 lines"},
        {"listed, cited without the mark", head + "zrodlo: Rozp. znaki § 10 ust. 6 (znak A-24)\nwyjasnienie: Bo tak.\n",
         "(id 9): 'Rozp. znaki § 10 ust. 6' is cited without (niepotwierdzone), but niepotwierdzone.txt lists it",
         "# w wątpliwości\nRozp. znaki § 10 ust. 6\n"},
        {"listed, one unmarked citation among others",
         head + "zrodlo: Rozp. znaki § 10 ust. 6 (znak A-24) (niepotwierdzone); PoRD art. 4; Rozp. znaki § 10 ust. 6\n"
                "wyjasnienie: Bo tak.\n",
         "(id 9): 'Rozp. znaki § 10 ust. 6' is cited without (niepotwierdzone)", "Rozp. znaki § 10 ust. 6\n"},
        {"marked, not listed", head + "zrodlo: PoRD art. 4; Rozp. znaki § 10 ust. 6 (niepotwierdzone)\nwyjasnienie: Bo tak.\n",
         "(id 9): 'Rozp. znaki § 10 ust. 6' is marked (niepotwierdzone) but niepotwierdzone.txt does not list it"},
        {"listed, cited by no record in doubt", head + "zrodlo: Rozp. znaki § 10 ust. 6 (niepotwierdzone)\nwyjasnienie: Bo tak.\n",
         "niepotwierdzone.txt:3: no record cites 'Rozp. znaki § 5 ust. 1'",
         "\nRozp. znaki § 10 ust. 6\nRozp. znaki § 5 ust. 1\n"},
        {"a list line that is not one citation", head + "zrodlo: PoRD art. 4\nwyjasnienie: Bo tak.\n",
         "niepotwierdzone.txt:1: 'Rozp. znaki § 10 ust. 6 (znak A-24)' is not one citation",
         "Rozp. znaki § 10 ust. 6 (znak A-24)\n"},
        {"the doubt in the explanation", head + "zrodlo: PoRD art. 4\nwyjasnienie: Numer przepisu jest Niepotwierdzony.\n",
         "(id 9): a text the pupil reads speaks of a doubt"},
        {"the doubt in a note", head + "zrodlo: PoRD art. 4 (numer niepotwierdzony)\nwyjasnienie: Bo tak.\n",
         "(id 9): a text the pupil reads speaks of a doubt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BankFolder folder;
        folder.write("pytania/01.txt", kGoodRecord + "\n" + c.record);
        if (!c.list.isEmpty())
            folder.write("niepotwierdzone.txt", c.list);
        try {
            bank::readBank(folder.path());
            ADD_FAILURE() << "accepted";
        } catch (const bank::BankError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.expected));
        }
    }
}

// Every source names an act and the article or paragraph that makes the answer right, so a
// teacher can look it up; first aid may cite the named resuscitation guidelines.
TEST(BankBuilder, AcceptsOnlyExactSources)
{
    const char* const exact[] = {
        "PoRD art. 33 ust. 1 pkt 2",
        "PoRD art. 2 pkt 46",
        "PoRD art. 4",
        "PoRD art. 20 ust. 6 pkt 3",
        "PoRD art. 45 ust. 2 pkt 3 lit. a",
        "Rozp. znaki § 12 ust. 3",
        "Rozp. warunki techniczne § 54 ust. 1 pkt 2",
        "PoRD art. 40 ust. 1; PoRD art. 45 ust. 2 pkt 3",
        "PoRD art. 33a ust. 3 pkt 2 (hulajnoga elektryczna)",
        "PoRD art. 51 ust. 1 (światła mijania (albo do jazdy dziennej) przez całą dobę); UKP art. 6 ust. 1 pkt 1",
        "KK art. 162 § 1",
        "UPRM art. 4",
        "Ustawa o numerze alarmowym art. 3 ust. 1",
        "Rozp. kierujący § 5 ust. 1",
        "Ustawa z 17.10.2025 o zmianie PoRD art. 1 pkt 4",
        "Wytyczne ERC 2025",
        "Wytyczne ERC 2025 – pierwsza pomoc, pozycja bezpieczna",
        "UPRM art. 4; Wytyczne ERC 2025",
        "PoRD art. 43 (niepotwierdzone)",
        "Rozp. znaki § 10 ust. 6 (znak A-24) (niepotwierdzone)",
        "PoRD art. 11 ust. 4a; Rozp. znaki § 27 (niepotwierdzone)",
        "PoRD art. 43 (niepotwierdzone); PoRD art. 20 ust. 1",
        "Rozp. znaki § 35 ust. 1 pkt 5 (znak C-5) (niepotwierdzone); Rozp. znaki § 35 ust. 2 (niepotwierdzone)",
    };
    for (const char* s : exact)
        EXPECT_EQ(bank::sourceProblem(QString::fromUtf8(s)), QString()) << s;

    struct Refused {
        const char* source;
        const char* why;
    } const refused[] = {
        {"PoRD art. 40", "without its paragraph or point"},
        {"PoRD art. 71 (rejestracja)", "without its paragraph or point"},
        {"PoRD art. 40 ust. 1; PoRD art. 20", "'PoRD art. 20' without"},
        {"Rozp. znaki, znak B-33", "cite the paragraph of the sign regulation"},
        {"PoRD art. 20 ust. 2; znak D-40", "cite the paragraph of the sign regulation"},
        {"PoRD art. 51 ust. 1 i 2", "not exact: cite"},
        {"PoRD art. 40 ust. 1; PoRD art. 51 ust. 1 i 2", "not exact at 'PoRD art. 51 ust. 1 i 2'"},
        {"PoRD art. 40 ust. 1, art. 45 ust. 2 pkt 3", "not exact"},
        {"PoRD art. 2 pkt 3 i 4", "not exact"},
        {"PoRD art. 40 § 1", "only KK does"},
        {"PoRD art. 33 ust. 1;PoRD art. 33 ust. 2", "not exact"},
        {"PoRD w brzmieniu ustawy z 17 października 2025 r.", "not exact"},
        {"Kodeks drogowy art. 5", "names no known act"},
        {"Wytyczne ERC 2021", "names no known act"},
        {"PoRD art. 40 ust. 1 (obowiązkowy jest kask", "not exact"},
        {"PoRD (niepotwierdzone)", "not exact"},
        {"PoRD art. 43; PoRD art. 20 ust. 1 (niepotwierdzone)", "'PoRD art. 43' without"},
        {"Rozp. znaki § 10 ust. 6 (niepotwierdzone) (znak A-24)", "not exact"},
        {"Wytyczne ERC 2025 (niepotwierdzone)", "names no known act"},
        {"PoRD art. 43 ust. 1 niepotwierdzone", "not exact"},
    };
    for (const Refused& r : refused)
        EXPECT_THAT(bank::sourceProblem(QString::fromUtf8(r.source)).toStdString(), HasSubstr(r.why)) << r.source;
}

// A rebuild of the same bank gives the same ids and numbers, wraps long texts into the screen's
// lines, and leaves a read-only database that the program, and every other account, reads.
TEST(BankBuilder, BuildsAReadOnlyDatabaseWithStableIds)
{
    BankFolder folder;
    folder.write("pytania/01.txt",
                 kGoodRecord + "\nid: 12\nnr: 3\nkarta: M\ngrupa: 1\npytanie: "
                     + QByteArray("Dlaczego rowerzysta jadący nocą drogą bez oświetlenia powinien mieć włączone "
                                  "światło przednie i tylne oraz odblaski, nawet gdy jedzie po ścieżce rowerowej")
                           .append("?\na: A.\nb: B.\n  ciąg dalszy.\nc: C.\npoprawne: BC\nzrodlo: PoRD art. 2 pkt 46\n"
                                   "wyjasnienie: Światła i odblaski\n  pozwalają cię zobaczyć.\n")
                     +
                     // A retired question needs no explanation.
                     "\nid: 13\nkarta: R\ngrupa: 1\npytanie: P?\na: A.\nb: B.\nc: C.\npoprawne: A\nstatus: 0\n"
                     "zrodlo: PoRD art. 4\n");
    const bank::Bank b = bank::readBank(folder.path());
    QTemporaryDir out;
    for (int build = 0; build < 2; ++build) {
        bank::writeBank(b, out.filePath("WERTOLA.FDB"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(out.filePath("WERTOLA.FDB")).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0644u);
        TestRun run(out.filePath("WERTOLA.FDB"));
        db::Query q(run.database());
        q.setSql({"select pyt_id, pyt_nr, pyt_tresc, odpb_tresc, odpb_ok, odpc_ok from pytania order by pyt_nr"});
        q.open();
        ASSERT_EQ(q.rowCount(), 3);
        EXPECT_EQ(q.asInteger("pyt_id"), 12);
        EXPECT_EQ(q.asInteger("pyt_nr"), 3);
        EXPECT_EQ(q.asString("pyt_tresc").count(u'\n'), 1) << "a long question is broken into two lines";
        EXPECT_EQ(q.asString("odpb_tresc"), QStringLiteral("B. ciąg dalszy."));
        EXPECT_EQ(q.asInteger("odpb_ok") + q.asInteger("odpc_ok"), 2);
        q.next();
        EXPECT_EQ(q.asInteger("pyt_id"), 5);
        EXPECT_EQ(q.asInteger("pyt_nr"), 5);
        // The explanation lies in its own table, one line as written, only where there is one.
        q.setSql({"select pyt_id, wyjasnienie from wyjasnienia order by pyt_id"});
        q.open();
        ASSERT_EQ(q.rowCount(), 2);
        EXPECT_EQ(q.asInteger("pyt_id"), 5);
        q.next();
        EXPECT_EQ(q.asInteger("pyt_id"), 12);
        EXPECT_EQ(q.asString("wyjasnienie"), QStringLiteral("Światła i odblaski pozwalają cię zobaczyć."));
        run.database().close();
    }
}

// The pupil reads what is certain of a source: citations without doubt as written, one in doubt
// as its act's name and the sign it is about, an act already named once only once.
TEST(BankBuilder, ShowsThePupilWhatIsCertainOfASource)
{
    const QString znaki = QStringLiteral("rozporządzenie w sprawie znaków i sygnałów drogowych");
    struct Case {
        const char* zrodlo;
        QString shown;
    } const cases[] = {
        {"Rozp. znaki § 5 ust. 5; PoRD art. 2 pkt 5 (droga dla rowerów)",
         QStringLiteral("Rozp. znaki § 5 ust. 5; PoRD art. 2 pkt 5 (droga dla rowerów)")},
        {"Rozp. znaki § 10 ust. 6 (znak A-24) (niepotwierdzone)", znaki + QStringLiteral(", znak A-24")},
        {"Rozp. znaki § 98 ust. 3 pkt 1 (sygnalizator S-6) (niepotwierdzone)",
         znaki + QStringLiteral(", sygnalizator S-6")},
        // Only the citation in doubt is reduced.
        {"PoRD art. 25 ust. 1; Rozp. znaki § 5 ust. 1 (niepotwierdzone)",
         QStringLiteral("PoRD art. 25 ust. 1; ") + znaki},
        {"Rozp. znaki § 28 ust. 2 (znak B-36) (niepotwierdzone); Rozp. znaki § 28 ust. 3 pkt 3; PoRD art. 2 pkt 29 "
         "(niepotwierdzone)",
         znaki + QStringLiteral(", znak B-36; Rozp. znaki § 28 ust. 3 pkt 3; ustawa – Prawo o ruchu drogowym")},
        {"Rozp. znaki § 35 ust. 1 pkt 5 (znak C-5) (niepotwierdzone); Rozp. znaki § 35 ust. 2 (niepotwierdzone)",
         znaki + QStringLiteral(", znak C-5")},
        {"Rozp. znaki § 98 ust. 6 (niepotwierdzone); Rozp. znaki § 98 ust. 5 (niepotwierdzone)", znaki},
        {"UKP art. 11 ust. 1 pkt 4; UKP art. 11 (zgoda rodzica lub opiekuna) (niepotwierdzone)",
         QStringLiteral("UKP art. 11 ust. 1 pkt 4")},
        // A note that is not a sign's name may hold the doubt's details: the pupil does not read it.
        {"PoRD art. 33 ust. 1b (kask do 16 lat od 3.06.2026) (niepotwierdzone)",
         QStringLiteral("ustawa – Prawo o ruchu drogowym")},
        {"Ustawa o numerze alarmowym art. 3 (niepotwierdzone)", QStringLiteral("ustawa o systemie powiadamiania ratunkowego")},
        {"UPRM art. 4; Wytyczne ERC 2025 – pozycja bezpieczna",
         QStringLiteral("UPRM art. 4; Wytyczne ERC 2025 – pozycja bezpieczna")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bank::pupilSource(QString::fromUtf8(c.zrodlo)), c.shown) << c.zrodlo;
}

// A doubt the ledger lists and the record marks builds: the question keeps the exact claim for
// teachers, and "Dlaczego?" shows the pupil what is certain of it.
TEST(BankBuilder, KeepsTheDoubtForTeachersAndShowsThePupilWhatIsCertain)
{
    BankFolder folder;
    folder.write("niepotwierdzone.txt", "# Przepisy w wątpliwości\n\nRozp. znaki § 10 ust. 6\n");
    folder.write("pytania/01.txt",
                 kGoodRecord
                     + "\nid: 9\nkarta: R\ngrupa: 1\npytanie: P?\na: A.\nb: B.\nc: C.\npoprawne: A\n"
                       "zrodlo: PoRD art. 26 ust. 1; Rozp. znaki § 10 ust. 6 (znak A-24) (niepotwierdzone)\n"
                       "wyjasnienie: Rowerzyści mogą wjechać na jezdnię.\n");
    QTemporaryDir out;
    bank::writeBank(bank::readBank(folder.path()), out.filePath("WERTOLA.FDB"));
    TestRun run(out.filePath("WERTOLA.FDB"));
    db::Query q(run.database());
    q.setSql({"select zrodlo from pytania where pyt_id = 9"});
    q.open();
    EXPECT_EQ(q.asString("zrodlo"),
              QStringLiteral("PoRD art. 26 ust. 1; Rozp. znaki § 10 ust. 6 (znak A-24) (niepotwierdzone)"));
    q.close();
    EXPECT_EQ(run->questions().explanation(9).source,
              QStringLiteral("PoRD art. 26 ust. 1; rozporządzenie w sprawie znaków i sygnałów drogowych, znak A-24"));
    EXPECT_EQ(run->questions().explanation(5).source, QStringLiteral("PoRD art. 4"));
    run.database().close();
}

}  // namespace
