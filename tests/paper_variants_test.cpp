// Tests on paper: variants drawn by the exam's own draw from a real bank, printed to PDF and read
// back with pdftotext and pdfimages: every variant's questions and answers where its pages are,
// its pictures, and a key that matches what the draw chose; also as the class analysis screen
// prints them. Printing through a real queue is checked by scripts/paper_print.sh.
#include "exam/Rules.h"
#include "printout/PaperTest.h"
#include "school/ResultsDb.h"
#include "screens/ClassAnalysisScreen.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"

#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <gmock/gmock.h>

#include <map>
#include <random>
#include <set>

using ::testing::HasSubstr;

namespace {

using exam::Card;

// Card 'R': quotas of 3 (ids 1-6, with pictures, one of them unreadable) and 2 (ids 7-12),
// 8 more to fill up; card 'M': ids 21-27. Ids divisible by 3 have A and C correct.
class PaperTestTest : public TrasolinTest {
protected:
    void SetUp() override
    {
        TrasolinTest::SetUp();
        bank.group(1, QStringLiteral("Znaki"), 3);
        bank.group(2, QStringLiteral("Skrzyżowania"), 2);
        bank.group(11, QStringLiteral("Kask"), 0, 1);
        auto ok = [](int id) { return QString::fromLatin1(id % 3 == 0 ? "AC" : id % 3 == 1 ? "B" : "C"); };
        for (int id = 1; id <= 20; ++id)
            bank.question(id, QStringLiteral("R"),
                          id <= 6    ? 1
                          : id <= 12 ? 2
                                     : 3,
                          ok(id), 1,
                          id <= 3   ? 1
                          : id <= 5 ? 2
                          : id == 6 ? 3
                                    : 0);
        for (int id = 21; id <= 27; ++id)
            bank.question(id, QStringLiteral("M"), 11, ok(id));
        bank.picture(1, makeJpeg(540, 400, Qt::darkGreen));
        bank.picture(2, makeJpeg(300, 400, Qt::darkRed));
        bank.picture(3, QByteArray("to nie jest zdjęcie"));
        bank.finish();
        run.emplace(bank.path());
        (*run)->draw().setGenerator(&generator);
    }

    printout::PaperTest draw(Card card, int variants)
    {
        return printout::drawPaperTest((*run)->draw(), (*run)->questions(), card, variants);
    }

    TempBank bank;
    std::mt19937 generator{38};
    std::optional<TestRun> run;
};

// What a poppler tool prints for the PDF, given in place of "PDF" among its arguments.
QString tool(const char* name, QStringList args, const QByteArray& pdf)
{
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    file.write(pdf);
    file.flush();
    args.replaceInStrings(QStringLiteral("PDF"), file.fileName());
    QProcess p;
    p.start(QStandardPaths::findExecutable(QString::fromLatin1(name)), args);
    EXPECT_TRUE(p.waitForFinished(30000)) << name << " is missing (scripts/deps.sh installs poppler-utils)";
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What the PDF's pages say, by the footer each page carries: the question ids of every variant
// in the order printed (checking each one's three answers and the instruction on its pages),
// and the key's rows.
struct ReadBack {
    std::map<int, std::vector<int>> questions;
    std::map<int, QStringList> key;
    int pages = 0;
};

ReadBack readBack(const QString& text, Card card)
{
    ReadBack out;
    const QRegularExpression footer(QStringLiteral("wariant (\\d+) · strona \\d+"));
    const QRegularExpression question(QStringLiteral("^\\s*(\\d+)\\.\\s+Pytanie (\\d+)\\?"));
    const QRegularExpression keyRow(QStringLiteral("^\\s*Wariant (\\d+)\\s+(\\S.*)$"));
    std::map<int, QString> variantText;
    for (const QString& page : text.split(u'\f', Qt::SkipEmptyParts)) {
        if (page.trimmed().isEmpty())
            continue;
        ++out.pages;
        if (page.contains(QStringLiteral("Klucz odpowiedzi · strona"))) {
            for (const QString& line : page.split(u'\n'))
                if (const auto m = keyRow.match(line); m.hasMatch())
                    out.key[m.captured(1).toInt()] = m.captured(2).split(u' ', Qt::SkipEmptyParts);
            continue;
        }
        const auto f = footer.match(page);
        EXPECT_TRUE(f.hasMatch()) << page.toStdString();
        const int variant = f.captured(1).toInt();
        variantText[variant] += page;
        for (const QString& line : page.split(u'\n'))
            if (const auto m = question.match(line); m.hasMatch()) {
                std::vector<int>& ids = out.questions[variant];
                EXPECT_EQ(m.captured(1).toInt(), int(ids.size()) + 1) << "printed out of order";
                ids.push_back(m.captured(2).toInt());
            }
    }
    for (const auto& [variant, ids] : out.questions) {
        const std::string pages = variantText[variant].toStdString();
        EXPECT_THAT(pages, HasSubstr(rules::instruction(card).toStdString()));
        EXPECT_THAT(pages, HasSubstr(QStringLiteral("Wariant %1").arg(variant).toStdString()));
        for (int id : ids)
            for (const char* letter : {"A", "B", "C"})
                EXPECT_THAT(pages, HasSubstr(QStringLiteral("Odpowiedź %1%2.").arg(letter).arg(id).toStdString()));
    }
    return out;
}

// Both cards: each variant is a whole exam by the draw's quotas and the card's rule of correct
// letters, and the PDF holds every variant's questions where its pages are, each readable
// picture once however often it is drawn, and the key of exactly what was drawn.
TEST_F(PaperTestTest, VariantsAsDrawnAndTheirKey)
{
    for (const auto& [card, count] : {std::pair{Card::Bicycle, 3}, std::pair{Card::Moped, 2}}) {
        SCOPED_TRACE(exam::cardWord(card).toStdString());
        const printout::PaperTest test = draw(card, count);
        ASSERT_EQ(int(test.variants.size()), count);
        std::map<int, std::vector<int>> drawn;
        std::map<int, QStringList> letters;
        int pictureDraws = 0;
        std::set<int> pictures;
        for (const printout::PaperVariant& v : test.variants) {
            ASSERT_EQ(int(v.questions.size()), exam::questionCount(card));
            QSet<int> ids;
            for (size_t i = 0; i < v.questions.size(); ++i) {
                const db::Question& q = v.questions[i].question;
                ids.insert(q.id);
                const int group = i < 3 ? 1 : i < 5 ? 2 : 0;  // the quotas' positions
                if (group) {
                    EXPECT_EQ(q.groupId, group) << "position " << i + 1;
                }
                EXPECT_EQ(q.id > 20, card == Card::Moped && i >= 15) << "position " << i + 1;
                EXPECT_EQ(v.questions[i].correct, rules::correctLetters(card, q.flags[0], q.flags[1], q.flags[2]));
                drawn[v.number].push_back(q.id);
                letters[v.number] << v.questions[i].correct;
                if (q.hasPicture && q.pictureId != 3) {
                    ++pictureDraws;
                    pictures.insert(q.pictureId);
                }
            }
            EXPECT_EQ(ids.size(), v.questions.size()) << "a question drawn twice";
        }
        EXPECT_THAT(letters[1], ::testing::Contains(card == Card::Bicycle ? "C" : "AC"));

        const QByteArray pdf = printout::pdfOf(printout::paperTestPrintout(test));
        const QString text = tool("pdftotext", {"-layout", "PDF", "-"}, pdf);
        const ReadBack back = readBack(text, card);
        EXPECT_EQ(back.questions, drawn);
        EXPECT_EQ(back.key, letters);
        EXPECT_GE(back.pages, count + 1);

        // Every picture drawn where its question is, each stored in the file once.
        QSet<QString> objects;
        int images = 0;
        for (const QString& line : tool("pdfimages", {"-list", "PDF"}, pdf).split(u'\n').mid(2)) {
            const QStringList cols = line.split(u' ', Qt::SkipEmptyParts);
            if (cols.size() > 12 && cols[2] == QStringLiteral("image")) {
                ++images;
                objects.insert(cols[10] + u' ' + cols[11]);
            }
        }
        EXPECT_EQ(images, pictureDraws);
        EXPECT_EQ(objects.size(), qsizetype(pictures.size()));
        if (card == Card::Bicycle) {
            EXPECT_FALSE(pictures.empty());
            EXPECT_EQ(text.contains(QStringLiteral("Nie można odczytać zdjęcia.")),
                      std::any_of(drawn.begin(), drawn.end(), [](const auto& v) {
                          return std::find(v.second.begin(), v.second.end(), 6) != v.second.end();
                      }));
        }
    }
}

// As many variants as may be asked for: the key runs over several pages, its header on each,
// and still reads back as drawn.
TEST_F(PaperTestTest, TheMostVariantsAndTheirKeyOverSeveralPages)
{
    const printout::PaperTest test = draw(Card::Moped, printout::kMaxPaperVariants);
    ASSERT_EQ(test.variants.size(), size_t(printout::kMaxPaperVariants));
    const QString text = tool("pdftotext", {"-layout", "PDF", "-"}, printout::pdfOf(printout::paperTestPrintout(test)));
    const ReadBack back = readBack(text, Card::Moped);
    ASSERT_EQ(back.key.size(), test.variants.size());
    for (const printout::PaperVariant& v : test.variants) {
        QStringList letters;
        for (const printout::PaperQuestion& q : v.questions)
            letters << q.correct;
        EXPECT_EQ(back.key.at(v.number), letters) << "variant " << v.number;
        EXPECT_EQ(back.questions.at(v.number).size(), v.questions.size());
    }
    const int keyPages = int(text.count(QStringLiteral("Klucz odpowiedzi · strona")));
    EXPECT_GE(keyPages, 2);
    EXPECT_EQ(text.split(u'\n').filter(QRegularExpression(QStringLiteral("^\\f?Pytanie\\s+1\\s+2\\s+3 "))).size(),
              keyPages);
}

// The teacher's way: the card and the number chosen on the class analysis screen, the variants
// and their key printed on the default printer (none here: said so) and kept as the PDF chosen,
// which holds exactly what the draw chose; a bank that cannot give an exam says so, and nothing
// is asked or printed.
TEST_F(PaperTestTest, PrintedFromTheClassAnalysisScreen)
{
    qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
    QTemporaryDir dir;
    const db::ConnectionSettings owner{dir.filePath(QStringLiteral("WYNIKI.FDB")), QStringLiteral("SYSDBA"), {}, {}};
    school::createResultsDatabase(owner, QStringLiteral("UCZEN"), QStringLiteral("NAUCZYCIEL"));
    school::TeacherLink link({owner.location, QStringLiteral("NAUCZYCIEL"), {}, {}});
    screens::ClassAnalysisScreen frm((*run).context(), link, QStringLiteral("4a"), QDate::currentDate());
    frm.show();
    frm.cboKarta->setCurrentIndex(1);
    frm.spnWarianty->setValue(3);
    testPlatform().saveAs = dir.filePath(QStringLiteral("test.pdf"));
    generator.seed(7);
    QTest::mouseClick(frm.btnTest, Qt::LeftButton);
    ASSERT_EQ(testPlatform().messages.size(), 1);
    EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("Nie można wydrukować testu na papierze"));
    EXPECT_THAT(testPlatform().messages[0].toStdString(),
                HasSubstr(("Zapisano plik PDF " + testPlatform().saveAs + ".").toStdString()));
    EXPECT_THAT(testPlatform().suggestedFiles.join(u' ').toStdString(), HasSubstr("test-na-papierze-motorowerowa-"));

    generator.seed(7);
    const printout::PaperTest drawn = draw(Card::Moped, 3);
    std::map<int, std::vector<int>> questions;
    std::map<int, QStringList> key;
    for (const printout::PaperVariant& v : drawn.variants)
        for (const printout::PaperQuestion& q : v.questions) {
            questions[v.number].push_back(q.question.id);
            key[v.number] << q.correct;
        }
    QFile kept(testPlatform().saveAs);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const ReadBack back = readBack(tool("pdftotext", {"-layout", "PDF", "-"}, kept.readAll()), Card::Moped);
    EXPECT_EQ(back.questions, questions);
    EXPECT_EQ(back.key, key);

    TempBank small;
    small.group(1, QStringLiteral("Znaki"), 3);
    small.question(1, QStringLiteral("R"), 1);
    small.finish();
    TestRun smallRun(small.path());
    screens::ClassAnalysisScreen none(smallRun.context(), link, QStringLiteral("4a"), QDate::currentDate());
    none.show();
    testPlatform() = RecordingPlatform{};
    QTest::mouseClick(none.btnTest, Qt::LeftButton);
    EXPECT_TRUE(testPlatform().suggestedFiles.isEmpty());
    ASSERT_EQ(testPlatform().messages.size(), 1);
    EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("Nie można wylosować testu"));
}

// A bank that cannot give a whole exam says why, as the draw does; the number of variants is
// bounded.
TEST_F(PaperTestTest, WhatCannotBePrinted)
{
    EXPECT_THROW(draw(Card::Bicycle, 0), std::invalid_argument);
    EXPECT_THROW(draw(Card::Bicycle, printout::kMaxPaperVariants + 1), std::invalid_argument);

    TempBank small;
    small.group(1, QStringLiteral("Znaki"), 3);
    for (int id = 1; id <= 10; ++id)
        small.question(id, QStringLiteral("R"), 1);
    small.finish();
    TestRun smallRun(small.path());
    try {
        printout::drawPaperTest(smallRun->draw(), smallRun->questions(), Card::Bicycle, 2);
        ADD_FAILURE() << "a bank of 10 questions gave a paper test";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Nie można wylosować testu: Zbyt mala liczba pytań");
    }
}

}  // namespace
