// The one spreadsheet writer: a text field quoted where it must be and never left to run as a
// formula, numbers as numbers, the byte-order mark and CRLF; and the progress screen's export
// written by it. How a spreadsheet reads the files back is checked by scripts/csv_calc.sh.
#include "data/Csv.h"
#include "progress/History.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

TEST(Csv, TextFields)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Żółkiewska Zośka", "Żółkiewska Zośka"},
        {"", ""},
        {"a;b", "\"a;b\""},
        {"powiedział \"stop\"", "\"powiedział \"\"stop\"\"\""},
        {"dwa\nwiersze", "\"dwa\nwiersze\""},
        {"=1+1", "'=1+1"},
        {"+48 600 100 200", "'+48 600 100 200"},
        {"-x", "'-x"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"\rx", "\"'\rx\""},
        {"=HYPERLINK(\"http://x\";\"y\")", "\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\""},
        {"a=b", "a=b"},
        {"'już", "'już"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csv::textField(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Csv, RowsNumbersAndTheFile)
{
    csv::Writer w;
    w.row({"Uczeń", "Błędy"});
    w.text("=Nowak").number(-3).endRow();
    w.endRow();
    w.number(0).endRow();
    EXPECT_EQ(w.bytes(),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("Uczeń;Błędy\r\n'=Nowak;-3\r\n\r\n0\r\n").toUtf8());
}

// The progress screen's file is the writer's: a pupil's name typed as a formula stays text.
TEST(Csv, HistoryThroughTheWriter)
{
    progress::ExamRecord e;
    e.when = QDateTime(QDate(2026, 12, 15), QTime(9, 5));
    e.questions = 15;
    e.errors = 1;
    e.passed = true;
    e.answers.push_back({1, 41, "A", "B", false});
    e.className = "4a";
    e.pupilName = "=2+3; Ala";
    const QByteArray bytes = progress::historyCsv({e});
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_THAT(
        QString::fromUtf8(bytes.mid(3)).split("\r\n"),
        ElementsAre(::testing::_, "2026-12-15;09:05;Karta rowerowa;15;14;1;zaliczony;2;41;4a;\"'=2+3; Ala\"", ""));
}

}  // namespace
