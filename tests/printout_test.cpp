// The certificate: the document piece by piece, our RTF reader on it (and on broken input),
// an independent reader (unrtf) on it, the printout form, and the archive of printed
// certificates. Printing through a real CUPS queue is checked by scripts/cups_print.sh.
#include "data/Settings.h"
#include "data/Win1250.h"
#include "exam/Exam.h"
#include "exam/Dates.h"
#include "printout/Archive.h"
#include "printout/Certificate.h"
#include "printout/RtfReader.h"
#include "screens/CertificateForm.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

QByteArray cp(const char* utf8)
{
    return db::toWin1250(QString::fromUtf8(utf8));
}

// A finished exam of `count` questions, wrong at the given positions (one unanswered among
// them), judged by the pass rule `allowed`.
exam::Exam finishedExam(exam::Card card, int count, std::initializer_list<int> wrong, int allowed = 2)
{
    std::vector<exam::DrawnQuestion> drawn;
    for (int n = 1; n <= count; ++n) {
        const QString correct = n % 2 ? QStringLiteral("A") : QStringLiteral("BC");
        drawn.push_back({n, correct, correct});
    }
    bool first = true;
    for (int n : wrong) {
        drawn[size_t(n - 1)].given = first ? QString() : QStringLiteral("C");
        first = false;
    }
    exam::Exam e(card);
    e.setQuestions(std::move(drawn));
    e.finish(allowed);
    return e;
}

cert::FormValues pupil()
{
    cert::FormValues v;
    v.schoolLines = {QStringLiteral("Szkoła Podstawowa nr 3"), QStringLiteral("ul. Leśna 1")};
    v.firstName = QStringLiteral("  Łukasz ");
    v.surname = QStringLiteral("Żółć");
    v.address = QStringLiteral("Kraków, ul. Długa 5");
    v.birthDate = QDate(2014, 3, 9);
    v.examDate = QDate(2026, 6, 1);
    return v;
}

// The school file's size cap (64 KiB): six lines of a school's data fit it many times over.
constexpr int kSchoolCap = 64 * 1024;

const cert::Texts kTexts{QStringLiteral("Kredyt pierwszy"), QStringLiteral("Kredyt drugi")};

// The whole document for a bicycle exam of 15 with no errors, a boy, pass rule 2.
TEST(Certificate, WholeDocumentPieceByPiece)
{
    const exam::Exam finished = finishedExam(exam::Card::Bicycle, 15, {});
    QByteArray expected =
        "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238{\\*\\fname Arial;}Arial CE;}"
        "{\\f1\\froman\\fprq2\\fcharset238{\\*\\fname Times New Roman;}Times New Roman CE;}{\\f2\\fnil\\fcharset0 ;}}"
        "{\\colortbl ;\\red0\\green0\\blue128;\\red0\\green128\\blue0;\\red255\\green0\\blue0;}"
        "{\\*\\generator Msftedit 5.41.15.1515;}\\viewkind4\\uc1\\pard\\lang1045\\b\\i\\f0\\fs20";
    expected += cp("\\tab Szkoła Podstawowa nr 3\\par\\tab ul. Leśna 1\\par");
    expected +=
        "\\par\\par\\par"
        "\\pard\\qc\\par"
        "\\cf1\\ul\\b\\f1\\fs44 E G Z A M I N\\cf0\\ulnone\\fs40\\par"
        "\\f0\\par";
    expected += cp("\\pard\\fs24\\tab\\b0 Imię i nazwisko egzaminowanego: \\b Łukasz Żółć\\b0  \\par");
    expected += "\\tab data urodzenia: \\b 09.03.2014 \\b0\\par";
    expected += cp("\\tab adres zamieszkania: \\b Kraków, ul. Długa 5 \\b0\\par");
    expected += "\\tab\\par";
    expected += cp("\\tab W dniu \\b 01.06.2026 \\b0 przystąpił do egzaminu na kartę rowerową.\\par");
    expected += cp("\\tab Egzamin ten zaliczył z wynikiem \\cf2\\b POZYTYWNYM\\cf0\\b0\\par");
    expected += "\\par";
    expected += cp("\\b0\\fs24\\tab Liczba popełnionych błędów: 0\\tab\\tab Liczba dopuszczalnych błędów: 2\\par");
    expected +=
        "\\par"
        "\\tab ODPOWIEDZI:\\par";
    for (int i = 1; i <= 15; ++i)
        expected += "\\tab\\tab PYTANIE " + QByteArray::number(i) + "\\tab\\tab\\cf2 POPRAWNA\\cf0\\par";
    expected +=
        "\\b\\par"
        "\\fs20\\par"
        "\\par";
    expected += "\\tab\\tab\\tab\\tab\\tab\\tab\\tab\\tab ......................................................\\par";
    expected += cp("\\tab\\tab\\tab\\tab\\tab\\tab\\tab\\tab pieczęć i podpis egzaminatora\\par");
    expected +=
        "\\par"
        "\\fs40\\par";
    expected += "\\pard\\fs14\\tab Kredyt pierwszy\\par";
    expected += "\\pard\\tab Kredyt drugi\\fs40\\par";
    expected += "\\tab\\lang1033\\b0\\f2\\fs20\\par}";
    EXPECT_EQ(cert::document(finished, pupil(), kTexts), expected);
}

// Card, sex, errors and the pass rule: pieces 13, 14, 16 and 19.
TEST(Certificate, VerdictCardSexAndAnswersTable)
{
    struct Case {
        exam::Card card;
        int count;
        bool girl;
        std::initializer_list<int> wrong;
        int allowed;
        const char* verdict;
    };
    const Case cases[] = {
        {exam::Card::Bicycle, 15, false, {}, 2, "\\cf2\\b POZYTYWNYM"},
        {exam::Card::Bicycle, 15, true, {4, 15}, 2, "\\cf2\\b POZYTYWNYM"},
        {exam::Card::Moped, 20, false, {1, 2, 20}, 2, "\\cf3\\b NEGATYWNYM"},  // the results screen fails 3 too
        {exam::Card::Moped, 20, true, {1, 2, 20}, 3, "\\cf2\\b POZYTYWNYM"},
        {exam::Card::Bicycle, 15, false, {3, 5, 7, 9}, 3, "\\cf3\\b NEGATYWNYM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " questions, " << c.wrong.size() << " wrong, allowed "
                                        << c.allowed);
        const exam::Exam finished = finishedExam(c.card, c.count, c.wrong, c.allowed);
        cert::FormValues v = pupil();
        v.girl = c.girl;
        const QByteArray d = cert::document(finished, v, {QString(), QString()});
        const QByteArray suffix = c.girl ? cp("ła") : cp("ł");
        EXPECT_THAT(d.toStdString(),
                    HasSubstr((cp(" \\b0 przystąpi") + suffix + cp(" do egzaminu na kartę ")
                               + cp(c.card == exam::Card::Bicycle ? "rowerową" : "motorowerową") + ".\\par")
                                  .toStdString()));
        EXPECT_THAT(d.toStdString(),
                    HasSubstr((cp("\\tab Egzamin ten zaliczy") + suffix + " z wynikiem " + c.verdict + "\\cf0\\b0\\par")
                                  .toStdString()));
        EXPECT_THAT(
            d.toStdString(),
            HasSubstr((cp("Liczba popełnionych błędów: ") + QByteArray::number(int(c.wrong.size()))
                       + cp("\\tab\\tab Liczba dopuszczalnych błędów: ") + QByteArray::number(c.allowed) + "\\par")
                          .toStdString()));
        for (int i = 1; i <= 20; ++i) {
            const QByteArray line = "\\tab\\tab PYTANIE " + QByteArray::number(i) + "\\tab\\tab";
            const bool wrong = std::find(c.wrong.begin(), c.wrong.end(), i) != c.wrong.end();
            const QByteArray mark = wrong ? "\\cf3 NIEPOPRAWNA\\cf0\\par" : "\\cf2 POPRAWNA\\cf0\\par";
            if (i <= c.count)
                EXPECT_THAT(d.toStdString(), HasSubstr((line + mark).toStdString())) << i;
            else
                EXPECT_THAT(d.toStdString(), Not(HasSubstr(line.toStdString()))) << i;
        }
    }
}

// Entered texts: trimming, RTF escapes, code-page bytes and Unicode escapes.
TEST(Certificate, EnteredTextsTable)
{
    struct Case {
        QString in;
        QByteArray out;
    };
    const Case cases[] = {
        {QStringLiteral(" \t Kowalski\r\n"), "Kowalski"},
        {QStringLiteral("{Ko}wal\\ski"), "\\{Ko\\}wal\\\\ski"},
        {QStringLiteral("Łódź €"), cp("Łódź €")},
        {QStringLiteral("Jørgen 日"), "J\\u248?rgen \\u26085?"},
        {QString::fromUtf8("😀"), "\\u-10179?\\u-8704?"},
        // Every Unicode blank and format character counts as blank, outside the BMP too.
        {QString::fromUtf8("\u00A0\u200BKowalski\u3000\uFEFF\u2060\u00AD") + QString::fromUcs4(U"\U000E0001"),
         "Kowalski"},
        {QString::fromUtf8("\u200B\u00A0\u2007\u202F\u180E\u0085"), ""},
        {QString::fromUtf8("Anna\u00A0Maria"), "Anna\xa0Maria"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cert::literal(cert::trimmed(c.in)), c.out) << c.in.toStdString();

    // In the document: school lines (a line of blanks gives an empty indented paragraph, an
    // empty line nothing), names and address.
    const exam::Exam finished = finishedExam(exam::Card::Bicycle, 15, {});
    cert::FormValues v = pupil();
    v.schoolLines = {QStringLiteral("{A}"),
                     QString(),
                     QStringLiteral("   "),
                     QStringLiteral("B\\"),
                     QStringLiteral("5"),
                     QStringLiteral("6"),
                     QStringLiteral("7th is never printed")};
    v.surname = QStringLiteral("O'Neil {jr}");
    const QByteArray d = cert::document(finished, v, kTexts);
    EXPECT_THAT(d.toStdString(),
                HasSubstr("\\fs20\\tab \\{A\\}\\par\\tab \\par\\tab B\\\\\\par\\tab 5\\par\\tab 6\\par\\par"));
    EXPECT_THAT(d.toStdString(), Not(HasSubstr("7th")));
    EXPECT_THAT(d.toStdString(), HasSubstr((cp("\\b Łukasz O'Neil \\{jr\\}\\b0  \\par")).toStdString()));
}

// Dates as typed into the form or written in a class list (one rule for both): only a two-digit
// year is moved into 1950..2049; dots, dashes or slashes, or the ISO form.
TEST(Certificate, DatesAsTyped)
{
    struct Case {
        const char* in;
        QDate date;  // invalid: no date
    };
    const Case cases[] = {
        {"7.5.15", {2015, 5, 7}},
        {"07.05.2015", {2015, 5, 7}},
        {" 7.5.2015 ", {2015, 5, 7}},
        {"1.1.49", {2049, 1, 1}},
        {"1.1.50", {1950, 1, 1}},
        {"31.12.99", {1999, 12, 31}},
        {"01.01.1939", {1939, 1, 1}},
        {"01.01.1940", {1940, 1, 1}},
        {"31.12.1949", {1949, 12, 31}},
        {"01.01.2049", {2049, 1, 1}},
        {"01.01.2050", {2050, 1, 1}},
        {"29.02.2024", {2024, 2, 29}},
        {"29.02.00", {2000, 2, 29}},
        {"29.02.2023", {}},
        {"29.2.1900", {}},
        {"", {}},
        {"31.02.2010", {}},
        {"1.13.2015", {}},
        {"abc", {}},
        {"1.1.194", {}},
        {"1-1-2015", {2015, 1, 1}},
        {"14/03/16", {2016, 3, 14}},
        {"2015-05-07", {2015, 5, 7}},
        {"2015-02-29", {}},
        {"1.1-2015", {}},
        {"15-05-07", {2007, 5, 15}},
        {"2015.05.07", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exam::parseDate(QString::fromLatin1(c.in)).toString(Qt::ISODate), c.date.toString(Qt::ISODate))
            << '"' << c.in << '"';
}

// ---- the reader

struct Fragment {
    QString text;
    QTextCharFormat format;
    Qt::Alignment align;
};

// The fragment that holds `text`, with its format and its paragraph's alignment.
Fragment fragmentWith(const QTextDocument& doc, const QString& text)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return {it.fragment().text(), it.fragment().charFormat(), b.blockFormat().alignment()};
    ADD_FAILURE() << "no fragment holds " << text.toStdString();
    return {};
}

TEST(RtfReader, RendersTheCertificate)
{
    const exam::Exam finished = finishedExam(exam::Card::Moped, 20, {2, 7, 9});
    cert::FormValues v = pupil();
    v.girl = true;
    v.surname = QStringLiteral("Nowak-Jørgensen {2}");
    QTextDocument doc;
    rtf::read(cert::document(finished, v, kTexts), doc);
    const QString text = doc.toPlainText();
    EXPECT_THAT(text.toStdString(), HasSubstr("\tSzkoła Podstawowa nr 3\n\tul. Leśna 1\n\n\n\n\nE G Z A M I N\n\n"));
    EXPECT_THAT(text.toStdString(), HasSubstr("\tImię i nazwisko egzaminowanego: Łukasz Nowak-Jørgensen {2} \n"));
    EXPECT_THAT(text.toStdString(), HasSubstr("\tW dniu 01.06.2026 przystąpiła do egzaminu na kartę motorowerową.\n"));
    EXPECT_THAT(text.toStdString(), HasSubstr("\tEgzamin ten zaliczyła z wynikiem NEGATYWNYM\n"));
    EXPECT_THAT(text.toStdString(), HasSubstr("\t\tPYTANIE 20\t\tPOPRAWNA\n"));
    EXPECT_THAT(text.toStdString(), HasSubstr("\t\tPYTANIE 9\t\tNIEPOPRAWNA\n"));
    EXPECT_THAT(text.toStdString(), HasSubstr("\tpieczęć i podpis egzaminatora\n"));
    EXPECT_THAT(text.toStdString(), HasSubstr("\tKredyt pierwszy\n\tKredyt drugi\n"));
    EXPECT_DOUBLE_EQ(doc.defaultTextOption().tabStopDistance(), 48.0);  // RTF's half-inch default at 96 dpi
    EXPECT_THAT(text.toStdString(), Not(HasSubstr("Arial")));
    EXPECT_THAT(text.toStdString(), Not(HasSubstr("Msftedit")));

    struct Look {
        const char* text;
        bool bold, italic, underline;
        double points;
        QColor colour;  // invalid: the default
        Qt::Alignment align;
        const char* family;
    };
    const QColor navy(0, 0, 128), green(0, 128, 0), red(255, 0, 0);
    const Look looks[] = {
        {"Szkoła Podstawowa", true, true, false, 10, {}, Qt::AlignLeft, "Arial"},
        {"E G Z A M I N", true, true, true, 22, navy, Qt::AlignHCenter, "Times New Roman"},
        {"Imię i nazwisko", false, true, false, 12, {}, Qt::AlignLeft, "Arial"},
        {"Łukasz Nowak", true, true, false, 12, {}, Qt::AlignLeft, "Arial"},
        {"NEGATYWNYM", true, true, false, 12, red, Qt::AlignLeft, "Arial"},
        {"Liczba popełnionych", false, true, false, 12, {}, Qt::AlignLeft, "Arial"},
        {"POPRAWNA", false, true, false, 12, green, Qt::AlignLeft, "Arial"},
        {"NIEPOPRAWNA", false, true, false, 12, red, Qt::AlignLeft, "Arial"},
        {"pieczęć", true, true, false, 10, {}, Qt::AlignLeft, "Arial"},
        {"Kredyt pierwszy", true, true, false, 7, {}, Qt::AlignLeft, "Arial"},
    };
    for (const Look& l : looks) {
        SCOPED_TRACE(l.text);
        const Fragment r = fragmentWith(doc, QString::fromUtf8(l.text));
        EXPECT_EQ(r.format.fontWeight() == QFont::Bold, l.bold);
        EXPECT_EQ(r.format.fontItalic(), l.italic);
        EXPECT_EQ(r.format.fontUnderline(), l.underline);
        EXPECT_DOUBLE_EQ(r.format.fontPointSize(), l.points);
        if (l.colour.isValid())
            EXPECT_EQ(r.format.foreground().color(), l.colour);
        else
            EXPECT_FALSE(r.format.hasProperty(QTextFormat::ForegroundBrush));
        EXPECT_EQ(r.align & Qt::AlignHorizontal_Mask, l.align);
        EXPECT_EQ(r.format.fontFamilies().toStringList().value(0), QString::fromLatin1(l.family));
    }
}

// Broken and hostile input: read without crashing or hanging, and with sense where there is some.
TEST(RtfReader, BrokenInputTable)
{
    struct Case {
        QByteArray in;
        QString text;
    };
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"{\\rtf1 a}}}}b{{{c", "abc"},
        {QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + "x", "deepx"},
        {"{\\rtf1 x\\'", "x"},
        {"{\\rtf1 x\\'4", "x"},
        {"{\\rtf1 \\'e6\\'zz y}", "ć y"},
        {"{\\rtf1 \\u-", "-"},
        {"{\\rtf1 \\u99999999999999999999? \\fs-2147483648 big\\cf999999 c}", "\uFFFF bigc"},
        {"{\\rtf1 \\uc3\\u26085\\'41\\'42\\'43D}", "日D"},
        {"{\\rtf1 \\u-10179?}", "\uFFFD"},
        {"{\\rtf1 a\\bin5 {}}}b}c", "ac"},
        {"{\\rtf1 {\\*\\unknown {nested} text}shown}", "shown"},
        {"{\\rtf1 {\\info {\\title T}}{\\pict 0123abcd}ok}", "ok"},
        {"{\\rtf1 \\" + QByteArray(5000, 'a') + "5 z}", "z"},
        {"{\\rtf1 {\\colortbl;\\red1;;;\\red999\\green-5;}{\\fonttbl{\\f;}{\\f-1 X;}}\\cf4\\f-1 q}", "q"},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        rtf::read(c.in, doc);
        EXPECT_EQ(doc.toPlainText(), c.text) << c.in.left(60).toStdString();
    }
}

// Inputs the fuzzer found or was seeded with are replayed: read, and never more characters
// than bytes.
TEST(RtfReader, FuzzInputsReplay)
{
    int files = 0;
    for (const char* folder : {"fuzz/regressions/rtf", "fuzz/corpus/rtf"}) {
        const QDir dir(sourceDir() + u'/' + QLatin1String(folder));
        for (const QFileInfo& info : dir.entryInfoList(QDir::Files)) {
            QFile f(info.filePath());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << info.filePath().toStdString();
            const QByteArray bytes = f.readAll();
            QTextDocument doc;
            rtf::read(bytes, doc);
            EXPECT_LE(doc.toPlainText().size(), bytes.size()) << info.fileName().toStdString();
            ++files;
        }
    }
    EXPECT_GE(files, 2);
}

// An RTF reader nobody here wrote reads our document to the same words. unrtf drops the
// code page's non-ASCII letters, so both sides are compared without them.
TEST(RtfReader, UnrtfReadsTheSameWords)
{
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    ASSERT_FALSE(unrtf.isEmpty()) << "unrtf is missing (scripts/deps.sh installs it)";
    const exam::Exam finished = finishedExam(exam::Card::Bicycle, 15, {1, 2, 3});
    cert::FormValues v = pupil();
    v.firstName = QStringLiteral("Jan");
    v.surname = QStringLiteral("Kowalski {x}\\y");
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("c.rtf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray d = cert::document(finished, v, kTexts);
    f.write(d);
    f.close();
    QProcess p;
    p.start(unrtf, {QStringLiteral("--text"), f.fileName()});
    ASSERT_TRUE(p.waitForFinished(30000));
    QStringList theirs;
    for (const QString& line : QString::fromLatin1(p.readAllStandardOutput()).split(u'\n'))
        if (!line.startsWith(QLatin1String("###")) && !line.startsWith(QLatin1String("-----")))
            theirs << line;
    QTextDocument doc;
    rtf::read(d, doc);
    const auto words = [](QString s) {
        s.remove(QRegularExpression(QStringLiteral("[^\\x00-\\x7f]")));
        return s.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    };
    const QStringList ours = words(doc.toPlainText());
    EXPECT_EQ(words(theirs.join(u'\n')), ours);
    EXPECT_TRUE(ours.contains(QStringLiteral("{x}\\y")));
    EXPECT_TRUE(ours.contains(QStringLiteral("NIEPOPRAWNA")));
}

// ---- the form

class PrintoutFormTest : public TrasolinTest {
protected:
    void SetUp() override
    {
        TrasolinTest::SetUp();
        settings.schoolFile = dir.filePath(QStringLiteral("szkola.txt"));
        // No print server: the no-printer path, whatever this machine has set up.
        qputenv("CUPS_SERVER", dir.filePath(QStringLiteral("no-cups.sock")).toLocal8Bit());
    }
    void writeSchool(const QByteArray& bytes)
    {
        QFile f(settings.schoolFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
    // The settings the form reads, which a test may change before it makes a form.
    trasolin::Settings settings = trasolin::Settings::defaults();
    // The form never reads the bank: a run on a file that is never opened.
    TestRun run{dir.filePath(QStringLiteral("brak.fdb"))};
    screens::Context context{settings, run->questions(), run->draw(), run->progress(), run->speaker()};
    const exam::Exam finished = finishedExam(exam::Card::Bicycle, 15, {2, 3, 4});
};

TEST_F(PrintoutFormTest, LayoutAndStart)
{
    TfrmWydruk frm(context, finished);
    frm.show();
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Wydruk testu"));
    EXPECT_EQ(frm.size(), QSize(721, 417));
    EXPECT_EQ(frm.txtSzkola->geometry(), QRect(8, 40, 465, 105));
    EXPECT_EQ(frm.datData->geometry(), QRect(608, 11, 104, 22));
    EXPECT_EQ(frm.txtImie->geometry(), QRect(168, 224, 305, 22));
    EXPECT_EQ(frm.txtAdres->geometry(), QRect(168, 312, 545, 22));
    EXPECT_EQ(frm.imgWydruk->geometry(), QRect(17, 358, 207, 47));
    EXPECT_EQ(frm.imgZakoncz->geometry(), QRect(504, 358, 207, 47));
    EXPECT_EQ(frm.txtImie->maxLength(), 50);
    EXPECT_EQ(frm.txtNazwisko->maxLength(), 50);
    EXPECT_EQ(frm.txtAdres->maxLength(), 100);
    EXPECT_TRUE(frm.radChlopiec->isChecked());
    EXPECT_FALSE(frm.Edytor->isVisible());
    EXPECT_EQ(frm.txtSzkola->toPlainText(), QString());  // no school file
    EXPECT_EQ(frm.datData->date(), QDate::currentDate());
    EXPECT_FALSE(frm.imgWydruk->isVisible());
    // Tab order: memo, boy, girl, first name, surname, birth date, address, exam date.
    QList<QWidget*> order;
    for (QWidget* w = frm.txtSzkola; order.size() < 8; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            order << w;
    EXPECT_EQ(order, (QList<QWidget*>{frm.txtSzkola, frm.radChlopiec, frm.radDziewczynka, frm.txtImie, frm.txtNazwisko,
                                      frm.datUrodzony, frm.txtAdres, frm.datData}));
}

// The print button follows the data the certificate needs: first name, surname and address
// not blank (Unicode blanks and format characters are blank too), both dates valid, and the
// birth before the exam. The birth date starts at today, so it holds the button back.
// The form starts with everything known of the pupil chosen before the exam; what is not known
// stays as the form starts it.
TEST_F(PrintoutFormTest, StartsWithWhatIsKnownOfThePupil)
{
    struct Case {
        const char* what;
        TfrmWydruk::KnownPupil known;
        QString birth;
        bool girl;
        QString address;
    };
    const Case cases[] = {
        {"all of it",
         {QStringLiteral("Zośka"), QStringLiteral("Żółkiewska"), QDate(2015, 5, 3), QStringLiteral("Łódź, ul. Długa 2"),
          true},
         QStringLiteral("03.05.2015"),
         true,
         QStringLiteral("Łódź, ul. Długa 2")},
        {"the names only",
         {QStringLiteral("Jan"), QStringLiteral("Nowak"), {}, {}, std::nullopt},
         QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")),
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmWydruk frm(context, finished);
        frm.known = c.known;
        frm.show();
        EXPECT_EQ(frm.txtImie->text(), c.known.firstName);
        EXPECT_EQ(frm.txtNazwisko->text(), c.known.surname);
        EXPECT_EQ(frm.datUrodzony->text(), c.birth);
        EXPECT_EQ(frm.radDziewczynka->isChecked(), c.girl);
        EXPECT_EQ(frm.txtAdres->text(), c.address);
    }
}

TEST_F(PrintoutFormTest, PrintButtonOnlyWithCompleteData)
{
    TfrmWydruk frm(context, finished);
    frm.show();
    struct Step {
        QLineEdit* field;
        const char* text;
        bool shown;
    };
    const Step steps[] = {
        {frm.txtImie, "Ala", false},
        {frm.txtNazwisko, "Nowak", false},
        {frm.txtAdres, "Polna 1", false},
        {frm.datUrodzony, "7.5.2015", true},
        {frm.txtImie, " \t ", false},
        {frm.txtImie, " Ola ", true},
        {frm.txtNazwisko, "", false},
        {frm.txtNazwisko, "Kos", true},
        {frm.txtAdres, "  ", false},
        {frm.txtAdres, "Lipowa", true},
        {frm.txtImie, "\u00A0", false},
        {frm.txtImie, "Ola", true},
        {frm.txtNazwisko, "\u200B", false},
        {frm.txtNazwisko, "Kos", true},
        {frm.txtAdres, "\u3000\uFEFF", false},
        {frm.txtAdres, "Lipowa", true},
        {frm.datUrodzony, "31.02.2010", false},
        {frm.datUrodzony, "", false},
        {frm.datUrodzony, "1.1.1940", true},
        {frm.datData, "1.1.1940", false},
        {frm.datData, "31.12.1939", false},
        {frm.datData, "", false},
        {frm.datData, "30.02.2026", false},
        {frm.datData, "2.1.1940", true},
    };
    for (const Step& s : steps) {
        s.field->setText(QString::fromUtf8(s.text));
        EXPECT_EQ(frm.imgWydruk->isVisible(), s.shown) << "step " << (&s - steps) << ": " << s.text;
    }
    EXPECT_EQ(frm.values().birthDate, QDate(1940, 1, 1));
    EXPECT_EQ(frm.values().examDate, QDate(1940, 1, 2));
}

// The school file: UTF-8 or Windows-1250, first six lines, empty ones skipped, into the document.
TEST_F(PrintoutFormTest, SchoolFileIntoTheDocument)
{
    struct Case {
        QByteArray file;
        QString memo;
    };
    const Case cases[] = {
        {"Szko\xc5\x82"
         "a nr 1\r\n\r\nul. Le\xc5\x9bna 2\r\n",
         QStringLiteral("Szkoła nr 1\nul. Leśna 2")},
        {"Szko\xb3"
         "a nr 1\n\nul. Le\x9cna 2\n3\n4\n5\n6\n7",
         QStringLiteral("Szkoła nr 1\nul. Leśna 2\n3\n4\n5")},
        {"\xef\xbb\xbf"
         "A\n  \nB",
         QStringLiteral("A\n  \nB")},
        // A long line is one line of the six, however long.
        {QByteArray(5000, 'x') + "\n2\n3\n4\n5\n6\n7", QString(5000, u'x') + QStringLiteral("\n2\n3\n4\n5\n6")},
        // The whole of a file at the size cap is read.
        {"A\rB\r" + QByteArray(kSchoolCap - 4, 'c'), QStringLiteral("A\nB\n") + QString(kSchoolCap - 4, u'c')},
    };
    for (const Case& c : cases) {
        writeSchool(c.file);
        TfrmWydruk frm(context, finished);
        frm.show();
        EXPECT_EQ(frm.txtSzkola->toPlainText(), c.memo);
    }
    writeSchool(
        "Szko\xc5\x82"
        "a nr 1\n\nul. Le\xc5\x9bna 2\n");
    TfrmWydruk frm(context, finished);
    frm.show();
    frm.txtImie->setText(QStringLiteral("Ala"));
    frm.txtNazwisko->setText(QStringLiteral("Nowak"));
    frm.datUrodzony->setText(QString());
    const QByteArray d = cert::document(finished, frm.values(), kTexts);
    EXPECT_THAT(d.toStdString(),
                HasSubstr((cp("\\fs20\\tab Szkoła nr 1\\par\\tab ul. Leśna 2\\par\\par")).toStdString()));
    EXPECT_THAT(d.toStdString(),
                HasSubstr(("urodzenia: \\b " + cert::dateText(QDate::currentDate()) + " \\b0").toStdString()));
    // A line the memo wraps counts as several.
    frm.txtSzkola->setPlainText(QString(120, u'x').replace(60, 1, u' '));
    EXPECT_EQ(frm.schoolLines().size(), 2);
}

// Whatever is at the school file's path, the form opens at once with the rest of its start
// done: a FIFO (whose open() would wait for a writer for ever), a folder, a file over the size
// cap and an unreadable file each give one message naming the file; the memo stays empty and
// Drukuj waits for complete data.
TEST_F(PrintoutFormTest, SchoolFileProblemsLeaveTheFormUsable)
{
    const QString school = settings.schoolFile;
    const QByteArray name = QFile::encodeName(school);
    struct Case {
        const char* what;
        std::function<QString()> make;  // the school file's path; empty: not possible here
        const char* message;
    };
    const Case cases[] = {
        {"FIFO", [&] { return ::mkfifo(name.constData(), 0600) == 0 ? school : QString(); },
         "nie jest zwykłym plikiem"},
        {"folder", [&] { return QDir().mkdir(school) ? school : QString(); }, "nie jest zwykłym plikiem"},
        {"over the cap",
         [&] {
             writeSchool("Szkoła\n" + QByteArray(kSchoolCap, 'x'));
             return school;
         },
         "jest za duży"},
        {"unreadable",
         [&] {
             writeSchool("Szkoła\n");
             return ::geteuid() != 0 && ::chmod(name.constData(), 0) == 0 ? school : QString();  // root reads it
         },
         "Nie można odczytać"},
        {"a path through a file",
         [&] {
             writeSchool("Szkoła\n");
             return school + QStringLiteral("/szkola.txt");
         },
         "Nie można odczytać"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(school);
        QDir().rmdir(school);
        const QString path = c.make();
        if (path.isEmpty()) {
            std::cout << "not tried here: " << c.what << "\n";
            continue;
        }
        settings.schoolFile = path;
        testPlatform().messages.clear();
        // Should a reader block in open() on the FIFO, a writer that comes and goes lets it go,
        // so the test fails instead of hanging.
        std::atomic<bool> done{false};
        std::thread writer([&] {
            while (!done) {
                if (const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK); fd >= 0)
                    ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
        TfrmWydruk frm(context, finished);
        frm.show();
        done = true;
        writer.join();
        const std::string said = testPlatform().messages.join("\n").toStdString();
        EXPECT_EQ(testPlatform().messages.size(), 1) << said;
        EXPECT_THAT(said, HasSubstr(c.message));
        EXPECT_THAT(said, HasSubstr(path.toStdString()));
        EXPECT_EQ(frm.txtSzkola->toPlainText(), QString());
        EXPECT_EQ(frm.datData->date(), QDate::currentDate());
        EXPECT_FALSE(frm.imgWydruk->isVisible());
        frm.txtImie->setText(QStringLiteral("Ala"));
        frm.txtNazwisko->setText(QStringLiteral("Nowak"));
        frm.datUrodzony->setText(QStringLiteral("7.5.2015"));
        EXPECT_FALSE(frm.imgWydruk->isVisible());
        frm.txtAdres->setText(QStringLiteral("Polna 1"));
        EXPECT_TRUE(frm.imgWydruk->isVisible());
    }
}

// No printer: the message comes through the general report and the form keeps what was entered.
TEST_F(PrintoutFormTest, NoPrinterKeepsTheFormOpen)
{
    TfrmWydruk frm(context, finished);
    frm.show();
    frm.radDziewczynka->setChecked(true);
    frm.txtSzkola->setPlainText(QStringLiteral("Szkoła"));
    frm.txtImie->setText(QStringLiteral("Ala"));
    frm.txtNazwisko->setText(QStringLiteral("Nowak"));
    frm.txtAdres->setText(QStringLiteral("Polna 1"));
    emit frm.imgWydruk->clicked();
    ASSERT_EQ(testPlatform().messages.size(), 1);
    EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("nie ma drukarki domyślnej"));
    EXPECT_FALSE(frm.isClosed());
    EXPECT_TRUE(frm.radDziewczynka->isChecked());
    EXPECT_EQ(frm.txtImie->text(), QStringLiteral("Ala"));
    EXPECT_EQ(frm.txtNazwisko->text(), QStringLiteral("Nowak"));
    EXPECT_EQ(frm.txtAdres->text(), QStringLiteral("Polna 1"));
    EXPECT_EQ(frm.txtSzkola->toPlainText(), QStringLiteral("Szkoła"));
}

// The archive: exact RTF and a PDF, safe names, never over an earlier file.
TEST_F(PrintoutFormTest, ArchiveKeepsEveryCertificate)
{
    EXPECT_EQ(printout::archiveBaseName(QDate(2026, 6, 1), QStringLiteral("../../etc/Żak"), QStringLiteral(".Ola/x")),
              QStringLiteral("2026-06-01 etc Żak Ola x"));
    EXPECT_EQ(printout::archiveBaseName(QDate(2026, 6, 1), QStringLiteral("  "), QStringLiteral("\\..")),
              QStringLiteral("2026-06-01"));

    const QByteArray d = cert::document(finished, pupil(), kTexts);
    QTextDocument doc;
    rtf::read(d, doc);
    const QString base = printout::archiveBaseName(QDate(2026, 6, 1), QStringLiteral("Żółć"), QStringLiteral("Łukasz"));
    const auto first = printout::archiveCertificate(dir.path(), base, d, doc);
    const auto second = printout::archiveCertificate(dir.path(), base, d, doc);
    EXPECT_EQ(QFileInfo(first.rtf).fileName(), QStringLiteral("2026-06-01 Żółć Łukasz.rtf"));
    EXPECT_EQ(QFileInfo(second.pdf).fileName(), QStringLiteral("2026-06-01 Żółć Łukasz (2).pdf"));
    for (const QString& rtfPath : {first.rtf, second.rtf}) {
        QFile f(rtfPath);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), d);
    }
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext is missing (scripts/deps.sh installs poppler-utils)";
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), first.pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_THAT(QString(text).remove(u' ').toStdString(), HasSubstr("EGZAMIN"));
    EXPECT_THAT(text.toStdString(), HasSubstr("Łukasz Żółć"));
    EXPECT_THAT(text.toStdString(), HasSubstr("pieczęć i podpis egzaminatora"));
    EXPECT_EQ(text.count(u'\f'), 1);  // a 15-question certificate fills one page

    // A name taken by anything, even a folder, moves on to the next name.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("2026-06-01 Żółć Łukasz (3).pdf")));
    const auto fourth = printout::archiveCertificate(dir.path(), base, d, doc);
    EXPECT_EQ(QFileInfo(fourth.rtf).fileName(), QStringLiteral("2026-06-01 Żółć Łukasz (4).rtf"));
    // Nothing else is left in the folder: no temporary file, no empty one.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_EQ(files, QStringList({"2026-06-01 Żółć Łukasz (2).pdf", "2026-06-01 Żółć Łukasz (2).rtf",
                                  "2026-06-01 Żółć Łukasz (4).pdf", "2026-06-01 Żółć Łukasz (4).rtf",
                                  "2026-06-01 Żółć Łukasz.pdf", "2026-06-01 Żółć Łukasz.rtf"}));

    // Missing folder: a clear error, nothing written anywhere else.
    EXPECT_THROW(printout::archiveCertificate(dir.filePath(QStringLiteral("nope")), base, d, doc), std::runtime_error);
}

// Run only as a child of ArchiveReportsWhyItFailed: archives a certificate into
// $TRASOLIN_ARCHIVE and prints what happened and what the folder holds afterwards.
TEST(ArchiveChild, DISABLED_ArchiveOne)
{
    const QString folder = qEnvironmentVariable("TRASOLIN_ARCHIVE");
    ASSERT_FALSE(folder.isEmpty());
    const QByteArray d = cert::document(finishedExam(exam::Card::Bicycle, 15, {}), pupil(), kTexts);
    QTextDocument doc;
    rtf::read(d, doc);
    try {
        printout::archiveCertificate(folder, QStringLiteral("2026-06-01 Nowak Ala"), d, doc);
        std::cout << "archived" << std::endl;
    } catch (const std::exception& e) {
        std::cout << "error=" << e.what() << std::endl;
    }
    QStringList left;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        left << QStringLiteral("%1 (%2 B)").arg(f.fileName()).arg(f.size());
    std::cout << "files=" << left.join(QStringLiteral(", ")).toStdString() << std::endl;
}

// When the folder cannot take the certificate, the archive stops at the first error that is not
// a taken name, says the folder and the system's reason, and leaves nothing behind: no file cut
// short, no empty one. Each case archives in a child process: as another user for a folder the
// user may not write (root writes anywhere), and in a mount namespace of its own on a small
// tmpfs, filled up or with room for the RTF but not the PDF.
TEST_F(PrintoutFormTest, ArchiveReportsWhyItFailed)
{
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* what;
        int error;
        int roomKiB;  // -1: no tmpfs; else the room left on it
    };
    const Case cases[] = {
        {"read-only folder", EACCES, -1},
        {"full folder", ENOSPC, 0},
        {"nearly full folder", ENOSPC, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir top;
        const QString folder = top.filePath(QStringLiteral("archiwum"));
        ASSERT_TRUE(QDir().mkdir(folder));
        ::chmod(QFile::encodeName(top.path()).constData(), 0755);
        QStringList command;
        if (c.roomKiB < 0) {
            if (root)
                command << "setpriv"
                        << "--reuid=65534"
                        << "--regid=65534"
                        << "--clear-groups"
                        << "--";
            else
                ::chmod(QFile::encodeName(folder).constData(), 0555);
        } else {
            // Fill the tmpfs, then free the room asked for; "ready" shows the set-up worked.
            QString script = QStringLiteral(
                "mount -t tmpfs -o size=512k tmpfs \"$0\" || exit 1; "
                "dd if=/dev/zero of=\"$0/fill\" bs=4k 2>/dev/null; ");
            if (c.roomKiB > 0)
                script += QStringLiteral("truncate -s -%1k \"$0/fill\" || exit 1; ").arg(c.roomKiB);
            script += QStringLiteral("echo ready; exec \"$@\"");
            command << "unshare" << (root ? "-m" : "-rm") << "sh"
                    << "-c" << script << folder;
        }
        command << QCoreApplication::applicationFilePath() << "--gtest_also_run_disabled_tests"
                << "--gtest_filter=ArchiveChild.DISABLED_ArchiveOne";
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TRASOLIN_ARCHIVE", folder);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(command.takeFirst(), command);
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(p.readAll());
        if ((c.roomKiB >= 0 && !out.contains(QStringLiteral("ready"))) || !out.contains(QStringLiteral("files="))) {
            std::cout << "not tried here: " << c.what << ":\n" << out.toStdString() << "\n";
            continue;
        }
        static const QRegularExpression line(QStringLiteral("^(archived|error=.*|files=.*)$"),
                                             QRegularExpression::MultilineOption);
        QStringList said;
        for (auto it = line.globalMatch(out); it.hasNext();)
            said << it.next().captured(1);
        const std::string text = said.join(u'\n').toStdString();
        EXPECT_THAT(text, HasSubstr("error=Nie można zapisać pliku w folderze archiwum „" + folder.toStdString()
                                    + "”: " + qt_error_string(c.error).toStdString()));
        const QString files = said.filter(QRegularExpression(QStringLiteral("^files="))).value(0);
        EXPECT_THAT(files.toStdString(), Not(HasSubstr("Nowak")));
        EXPECT_THAT(files.toStdString(), Not(HasSubstr(".pdf")));
        EXPECT_THAT(files.toStdString(), Not(HasSubstr(".rtf")));
    }
}

}  // namespace
