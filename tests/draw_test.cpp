// The question draws of both cards, against real embedded databases.
#include "exam/Draw.h"
#include "data/Statements.h"
#include "support/Fixture.h"

#include <QSet>

#include <gmock/gmock.h>

#include <functional>
#include <optional>

using ::testing::AnyOfArray;
using ::testing::Each;
using ::testing::UnorderedElementsAreArray;

namespace {

using exam::Card;

QList<int> Range(int first, int count)
{
    QList<int> ids;
    for (int i = 0; i < count; ++i)
        ids << first + i;
    return ids;
}

// The ids drawn into positions from..to (1-based).
QList<int> Drawn(const exam::DrawResult& r, int from, int to)
{
    QList<int> ids;
    for (int k = from; k <= to; ++k)
        ids << r.questions.at(size_t(k - 1)).pytId;
    return ids;
}

// Active questions of a card in a group (std::nullopt: no group), flagged "A".
void Questions(TempBank& bank, const QList<int>& ids, const QString& kat, std::optional<int> grId)
{
    for (int id : ids)
        bank.question(id, kat, grId);
}

// A question with no correct answer: all three flags 0, or with `nulls` all NULL.
void Unanswerable(TempBank& bank, int id, const QString& kat, int grId, bool nulls = false)
{
    bank::QuestionRow q;
    q.pytId = id;
    q.kat = kat;
    q.grId = grId;
    if (nulls)
        q.okA = q.okB = q.okC = std::nullopt;
    bank.writer().addQuestion(q);
}

// The draw gave exactly `written` questions, all different, with empty answers.
void ExpectExam(const exam::DrawResult& r, int written)
{
    ASSERT_EQ(int(r.questions.size()), written);
    QSet<int> seen;
    for (int k = 1; k <= written; ++k) {
        const exam::DrawnQuestion& q = r.questions[size_t(k - 1)];
        EXPECT_GT(q.pytId, 0) << "position " << k;
        EXPECT_TRUE(!seen.contains(q.pytId)) << "question " << q.pytId << " drawn twice";
        seen.insert(q.pytId);
        EXPECT_EQ(q.given, QString()) << "position " << k;
    }
}

// The pool statement the draw last ran, as the engine holds it prepared on the bank's
// connection (the draw keeps its two statements prepared); empty when it ran none.
QStringList LastPoolStatement(db::Database& bank)
{
    db::Query q(bank);
    q.setSql({QStringLiteral("select mon$sql_text as sql_text from mon$statements"),
              QStringLiteral("where mon$attachment_id = current_connection")});
    q.open();
    QStringList pools;
    const QString groups = sql::SqlGrupyLosowania.join(QLatin1Char('\n'));
    for (int r = 1; r <= q.rowCount(); ++r) {
        q.moveTo(r);
        const QString text = q.asString(QStringLiteral("sql_text"));
        if (text != groups && !text.contains(QStringLiteral("mon$statements")))
            pools << text;
    }
    q.close();
    if (pools.size() > 1)
        ADD_FAILURE() << "more than one pool statement: " << pools.join(QStringLiteral(" | ")).toStdString();
    return pools.isEmpty() ? QStringList() : pools.first().split(QLatin1Char('\n'));
}

// Positions from..to hold questions of `pool`; all of it when `whole`.
struct Segment {
    int from, to;
    QList<int> pool;
    bool whole = false;
};

struct DrawCase {
    const char* name;
    Card card;
    std::function<void(TempBank&)> fill;
    bool result;
    QString messages;  // the draw's problems
    int written;
    std::vector<Segment> segments;
    // The pool statement the draw ran last; empty: none (not even a pool was asked for).
    std::optional<QStringList> lastPoolStatement;
};

const QString CR(QChar(13));

std::vector<DrawCase> DrawCaseTable()
{
    return {
        {"BicycleQuotasMakeFifteenWithoutFillUp",
         Card::Bicycle,
         [](TempBank& b) {
             b.group(1, "A", 5), b.group(2, "B", 6), b.group(3, "C", 4);
             Questions(b, Range(100, 8), "R", 1), Questions(b, Range(200, 8), "R", 2),
                 Questions(b, Range(300, 8), "R", 3);
         },
         true,
         "",
         15,
         {{1, 5, Range(100, 8)}, {6, 11, Range(200, 8)}, {12, 15, Range(300, 8)}},
         sql::SqlPytaniaGrupy(3)},
        {"BicycleQuotasBelowFifteenFillUpFromTheWholePool",
         Card::Bicycle,
         [](TempBank& b) {
             b.group(1, "A", 3), b.group(2, "B", 4), b.group(9, "Bez limitu", 0);
             Questions(b, Range(100, 5), "R", 1), Questions(b, Range(200, 5), "R", 2),
                 Questions(b, Range(900, 10), "R", 9);
         },
         true,
         "",
         15,
         {{1, 3, Range(100, 5)}, {4, 7, Range(200, 5)}, {8, 15, Range(100, 5) + Range(200, 5) + Range(900, 10)}},
         sql::SqlPytaniaR},
        {"BicycleQuotasOfSeventeenWriteSeventeen",
         Card::Bicycle,
         [](TempBank& b) {
             b.group(1, "A", 9), b.group(2, "B", 8);
             Questions(b, Range(100, 10), "R", 1), Questions(b, Range(200, 10), "R", 2);
         },
         true,
         "",
         17,
         {{1, 9, Range(100, 10)}, {10, 17, Range(200, 10)}},
         sql::SqlPytaniaGrupy(2)},
        {"BicycleQuotasOfTwentyFillTheTable",
         Card::Bicycle,
         [](TempBank& b) {
             b.group(1, "A", 12), b.group(2, "B", 8);
             Questions(b, Range(100, 12), "R", 1), Questions(b, Range(200, 8), "R", 2);
         },
         true,
         "",
         20,
         {{1, 12, Range(100, 12), true}, {13, 20, Range(200, 8), true}},
         std::nullopt},
        {"BicycleQuotasBeyondTwentyStopBeforeTheTableEnds",
         Card::Bicycle,
         [](TempBank& b) {
             b.group(1, "A", 12), b.group(2, "B", 9);
             Questions(b, Range(100, 12), "R", 1), Questions(b, Range(200, 9), "R", 2);
         },
         false,
         "Suma limitów kategorii przekracza 20 pytań (kategoria nr 2)" + CR,
         12,
         {{1, 12, Range(100, 12), true}},
         std::nullopt},
        // Ids 12 and 112 are different questions although one's digits hold the other's.
        {"BicycleGroupWhoseQuotaIsItsSizeGivesAllOfIt",
         Card::Bicycle,
         [](TempBank& b) {
             b.group(1, "A", 5), b.group(2, "B", 10);
             Questions(b, {112, 12, 1, 121, 2}, "R", 1), Questions(b, Range(200, 10), "R", 2);
         },
         true,
         "",
         15,
         {{1, 5, {1, 2, 12, 112, 121}, true}, {6, 15, Range(200, 10), true}},
         std::nullopt},
        // Group 2 is short; group 3 has quota 0, group 4 no grupy row, and some questions no group:
        // they give nothing and no message. The fill-up still runs and the result stays false.
        {"BicycleShortGroupFailsButTheRestIsDrawn",
         Card::Bicycle,
         [](TempBank& b) {
             b.group(1, "A", 2), b.group(2, "Za mała", 5), b.group(3, "Zero", 0), b.group(5, "E", 3);
             Questions(b, Range(100, 2), "R", 1), Questions(b, Range(200, 3), "R", 2),
                 Questions(b, Range(300, 4), "R", 3), Questions(b, Range(400, 3), "R", 4),
                 Questions(b, Range(500, 3), "R", 5), Questions(b, Range(600, 2), "R", std::nullopt);
         },
         false,
         "Zbyt mala ilosc pytan w kategorii nr 2" + CR,
         15,
         {{1, 2, Range(100, 2), true},
          {3, 5, Range(500, 3), true},
          {6, 15, Range(200, 3) + Range(300, 4) + Range(400, 3) + Range(600, 2)}},
         sql::SqlPytaniaR},
        {"BicycleFillUpPoolBelowFifteenFails",
         Card::Bicycle,
         [](TempBank& b) {
             b.group(1, "A", 5), b.group(9, "Bez limitu", 0);
             Questions(b, Range(100, 5), "R", 1), Questions(b, Range(900, 9), "R", 9);
             Questions(b, Range(950, 3), "M", 9);  // the bicycle pool holds card 'R' only
         },
         false,
         "Zbyt mala liczba pytań" + CR,
         5,
         {{1, 5, Range(100, 5), true}},
         sql::SqlPytaniaR},
        {"BicycleWithoutGroupsOfCardR",
         Card::Bicycle,
         [](TempBank& b) {
             b.group(1, "A", 5);
             Questions(b, Range(100, 10), "M", 1);
             b.question(200, "R", 1, "A", /*status*/ 0);
         },
         false,
         "Brak pytań w bazie" + CR,
         0,
         {},
         QStringList()},
        {"MopedWithoutGroupsOfCardR",
         Card::Moped,
         [](TempBank& b) {
             b.group(1, "A", 5);
             Questions(b, Range(100, 10), "M", 1);
         },
         false,
         "Brak pytań w bazie" + CR,
         0,
         {},
         QStringList()},
        // The group is listed for its one question of card 'R' and fills its quota with card 'M';
        // with no fill-up the tiny pool of card 'R' does not matter.
        {"MopedQuotasOfFifteenNeedNoFillUp",
         Card::Moped,
         [](TempBank& b) {
             b.group(1, "A", 15), b.group(3, "Motorower", 0, 1);
             Questions(b, {100}, "R", 1), Questions(b, Range(101, 14), "M", 1), Questions(b, Range(300, 5), "M", 3);
         },
         true,
         "",
         20,
         {{1, 15, Range(100, 15), true}, {16, 20, Range(300, 5), true}},
         sql::SqlPytaniaM},
        {"MopedQuotasBelowFifteenFillUpThenFiveOfCardM",
         Card::Moped,
         [](TempBank& b) {
             b.group(1, "A", 3), b.group(2, "B", 4), b.group(9, "Bez limitu", 0), b.group(3, "Motorower", 0, 1);
             Questions(b, Range(100, 5), "R", 1), Questions(b, Range(200, 5), "R", 2),
                 Questions(b, Range(900, 15), "R", 9), Questions(b, Range(300, 6), "M", 3);
         },
         true,
         "",
         20,
         {{1, 3, Range(100, 5)},
          {4, 7, Range(200, 5)},
          {8, 15, Range(100, 5) + Range(200, 5) + Range(900, 15)},
          {16, 20, Range(300, 6)}},
         sql::SqlPytaniaM},
        // The fill-up pool must hold 20 although it would give only five; the picks of card 'M'
        // still follow, right after the quotas.
        {"MopedFillUpPoolOfEighteenFailsButDrawsCardM",
         Card::Moped,
         [](TempBank& b) {
             b.group(1, "A", 10), b.group(3, "Motorower", 0, 1);
             Questions(b, Range(100, 18), "R", 1), Questions(b, Range(300, 5), "M", 3);
         },
         false,
         "Zbyt mala liczba pytań" + CR,
         15,
         {{1, 10, Range(100, 18)}, {11, 15, Range(300, 5), true}},
         sql::SqlPytaniaM},
        {"MopedWithTooFewQuestionsOfCardM",
         Card::Moped,
         [](TempBank& b) {
             b.group(1, "A", 15), b.group(3, "Motorower", 0, 1);
             Questions(b, Range(100, 15), "R", 1), Questions(b, Range(300, 3), "M", 3);
         },
         false,
         "Zbyt mało pytań na kartę motorowerową: wylosowano 3 z 5" + CR,
         18,
         {{1, 15, Range(100, 15), true}, {16, 18, Range(300, 3), true}},
         sql::SqlPytaniaM},
        {"MopedWithNoQuestionOfCardM",
         Card::Moped,
         [](TempBank& b) {
             b.group(1, "A", 15);
             Questions(b, Range(100, 15), "R", 1);
         },
         false,
         "Zbyt mało pytań na kartę motorowerową: wylosowano 0 z 5" + CR,
         15,
         {{1, 15, Range(100, 15), true}},
         sql::SqlPytaniaM},
        // Three of the five questions of card 'M' were already drawn by the quota of their group.
        {"MopedWhoseCardMQuestionsWereTakenByQuotas",
         Card::Moped,
         [](TempBank& b) {
             b.group(1, "A", 15), b.group(3, "Motorower", 0, 1);
             Questions(b, Range(100, 12), "R", 1), Questions(b, Range(112, 3), "M", 1),
                 Questions(b, Range(300, 2), "M", 3);
         },
         false,
         "Zbyt mało pytań na kartę motorowerową: wylosowano 2 z 5" + CR,
         17,
         {{1, 15, Range(100, 15), true}, {16, 17, Range(300, 2), true}},
         sql::SqlPytaniaM},
        {"MopedQuotasBeyondFifteenStopBeforeCardM",
         Card::Moped,
         [](TempBank& b) {
             b.group(1, "A", 10), b.group(2, "B", 6), b.group(3, "Motorower", 0, 1);
             Questions(b, Range(100, 10), "R", 1), Questions(b, Range(200, 6), "R", 2),
                 Questions(b, Range(300, 5), "M", 3);
         },
         false,
         "Suma limitów kategorii przekracza 15 pytań (kategoria nr 2)" + CR,
         10,
         {{1, 10, Range(100, 10), true}},
         std::nullopt},
        // Questions with no correct answer (flags 0 or NULL) are never drawn, and when the draw
        // succeeds without them nothing is said.
        {"BicycleLeavesOutQuestionsWithoutACorrectAnswer",
         Card::Bicycle,
         [](TempBank& b) {
             b.group(1, "A", 5), b.group(9, "Bez limitu", 0);
             Questions(b, Range(100, 5), "R", 1), Questions(b, Range(900, 10), "R", 9);
             Unanswerable(b, 105, "R", 1), Unanswerable(b, 106, "R", 1, true), Unanswerable(b, 910, "R", 9);
         },
         true,
         "",
         15,
         {{1, 5, Range(100, 5), true}, {6, 15, Range(900, 10), true}},
         sql::SqlPytaniaR},
        {"MopedLeavesOutQuestionsWithoutACorrectAnswer",
         Card::Moped,
         [](TempBank& b) {
             b.group(1, "A", 15), b.group(3, "Motorower", 0, 1);
             Questions(b, Range(100, 15), "R", 1), Questions(b, Range(300, 5), "M", 3);
             Unanswerable(b, 115, "R", 1, true), Unanswerable(b, 305, "M", 3), Unanswerable(b, 306, "M", 3, true);
         },
         true,
         "",
         20,
         {{1, 15, Range(100, 15), true}, {16, 20, Range(300, 5), true}},
         sql::SqlPytaniaM},
        // When the draw fails, its messages end with the questions it left out, each once.
        {"BicycleGroupShortOfAnsweredQuestionsSaysWhichWereLeftOut",
         Card::Bicycle,
         [](TempBank& b) {
             b.group(1, "A", 5), b.group(9, "Bez limitu", 0);
             Questions(b, Range(100, 4), "R", 1), Questions(b, Range(900, 15), "R", 9);
             Unanswerable(b, 104, "R", 1), Unanswerable(b, 105, "R", 1, true);
         },
         false,
         "Zbyt mala ilosc pytan w kategorii nr 1" + CR
             + "Pytania bez prawidłowej odpowiedzi pominięte w losowaniu: 2 (id 104, 105)" + CR,
         15,
         {{1, 15, Range(100, 4) + Range(900, 15)}},
         sql::SqlPytaniaR},
        {"MopedShortOfAnsweredCardMQuestionsSaysWhichWereLeftOut",
         Card::Moped,
         [](TempBank& b) {
             b.group(1, "A", 15), b.group(3, "Motorower", 0, 1);
             Questions(b, Range(100, 15), "R", 1), Questions(b, Range(300, 4), "M", 3);
             Unanswerable(b, 304, "M", 3), Unanswerable(b, 305, "M", 3, true);
         },
         false,
         "Zbyt mało pytań na kartę motorowerową: wylosowano 4 z 5" + CR
             + "Pytania bez prawidłowej odpowiedzi pominięte w losowaniu: 2 (id 304, 305)" + CR,
         19,
         {{1, 15, Range(100, 15), true}, {16, 19, Range(300, 4), true}},
         sql::SqlPytaniaM},
    };
}

class DrawCases : public TrasolinTest, public ::testing::WithParamInterface<DrawCase> {
protected:
    std::mt19937 generator{20250314};
};

TEST_P(DrawCases, WritesTheExamAndItsMessages)
{
    const DrawCase& c = GetParam();
    TempBank bank;
    c.fill(bank);
    bank.finish();
    TestRun run(bank.path());
    run->draw().setGenerator(&generator);

    const exam::DrawResult r = run->draw()(c.card);

    EXPECT_EQ(r.complete, c.result);
    EXPECT_EQ(r.problems, c.messages);
    ExpectExam(r, c.written);
    for (const Segment& s : c.segments) {
        const QList<int> ids = Drawn(r, s.from, s.to);
        if (s.whole) {
            EXPECT_THAT(ids, UnorderedElementsAreArray(s.pool)) << "positions " << s.from << ".." << s.to;
        } else {
            EXPECT_THAT(ids, Each(AnyOfArray(s.pool))) << "positions " << s.from << ".." << s.to;
        }
    }
    if (c.lastPoolStatement) {
        EXPECT_EQ(LastPoolStatement(run.database()), *c.lastPoolStatement);
    }
}

INSTANTIATE_TEST_SUITE_P(Draw, DrawCases, ::testing::ValuesIn(DrawCaseTable()),
                         [](const auto& info) { return std::string(info.param.name); });

class DrawTest : public TrasolinTest {
protected:
    std::mt19937 generator{7};
};

// The bicycle card keeps the last flagged letter, the moped card every one; only a flag of 1
// counts. Every question is drawn, so every row's letters can be looked up by id. (Rows with no
// correct letter are never drawn: see the cases that leave them out.)
TEST_F(DrawTest, CorrectLettersFollowTheCard)
{
    struct Flags {
        std::optional<int> a, b, c;
        QString bicycle, moped;
    } const cases[] = {
        {1, 0, 1, "C", "AC"},  {1, 1, 0, "B", "AB"},           {0, 1, 0, "B", "B"},
        {1, 1, 1, "C", "ABC"}, {2, std::nullopt, 1, "C", "C"}, {1, -1, std::nullopt, "A", "A"},
    };
    const int n = int(std::size(cases));
    TempBank bank;
    bank.group(1, "Litery", n);
    bank.group(2, "Reszta", 15 - n);
    bank.group(3, "Motorower", 0, 1);
    for (int i = 0; i < n; ++i) {
        bank::QuestionRow q;
        q.pytId = 100 + i;
        q.grId = 1;
        q.okA = cases[i].a, q.okB = cases[i].b, q.okC = cases[i].c;
        bank.writer().addQuestion(q);
    }
    Questions(bank, Range(200, 15 - n), "R", 2);
    Questions(bank, Range(300, 5), "M", 3);  // flagged "A"
    bank.finish();
    TestRun run(bank.path());
    run->draw().setGenerator(&generator);

    for (Card card : {Card::Bicycle, Card::Moped}) {
        const exam::DrawResult r = run->draw()(card);
        ASSERT_TRUE(r.complete);
        ASSERT_EQ(int(r.questions.size()), exam::questionCount(card));
        for (const exam::DrawnQuestion& l : r.questions) {
            const int i = l.pytId - 100;
            const QString expected =
                i >= 0 && i < n ? (card == Card::Bicycle ? cases[i].bicycle : cases[i].moped) : QStringLiteral("A");
            EXPECT_EQ(l.correct, expected) << "question " << l.pytId << (card == Card::Bicycle ? " bicycle" : " moped");
        }
    }
}

// A second draw starts afresh: it may draw the first exam's questions again, gives only its
// own card's count, and leaves the first exam (answers included) as it was.
TEST_F(DrawTest, SecondDrawStartsAfresh)
{
    TempBank bank;
    bank.group(1, "A", 15);
    bank.group(3, "Motorower", 0, 1);
    Questions(bank, Range(100, 40), "R", 1);
    Questions(bank, Range(300, 5), "M", 3);
    bank.finish();
    TestRun run(bank.path());
    run->draw().setGenerator(&generator);

    const exam::DrawResult first = run->draw()(Card::Moped);
    ASSERT_TRUE(first.complete);
    exam::Exam moped(Card::Moped);
    moped.setQuestions(first.questions);
    moped.at(3).given = QStringLiteral("AB");  // the examinee's answer
    const exam::DrawResult second = run->draw()(Card::Bicycle);
    ASSERT_TRUE(second.complete);
    ExpectExam(second, 15);
    EXPECT_EQ(second.problems, QString());
    for (int k = 1; k <= 20; ++k)
        EXPECT_EQ(moped.at(k).pytId, first.questions[size_t(k - 1)].pytId) << k;
    EXPECT_EQ(moped.at(3).given, QStringLiteral("AB"));
    const QList<int> mopedIds = Drawn(first, 1, 15);
    const QList<int> bicycleIds = Drawn(second, 1, 15);
    EXPECT_TRUE(
        QSet<int>(mopedIds.begin(), mopedIds.end()).intersects(QSet<int>(bicycleIds.begin(), bicycleIds.end())));
}

TEST_F(DrawTest, DatabaseErrorsReachTheCaller)
{
    QTemporaryDir dir;
    TestRun run(dir.filePath("NOPE.FDB"));
    for (Card card : {Card::Bicycle, Card::Moped})
        EXPECT_THROW(run->draw()(card), db::Error);
}

// Every pick is uniform over the pool's rows, the retries included: over many draws each of
// 20 questions lands equally often at the first position (the quota pick) and at the last
// (the fill-up's fourteenth pick, after many rejections).
TEST_F(DrawTest, PicksAreUniform)
{
    constexpr int kIds = 20, kDraws = 2000;
    TempBank bank;
    bank.group(1, "A", 1);
    Questions(bank, Range(1, kIds), "R", 1);
    bank.finish();
    TestRun run(bank.path());
    run->draw().setGenerator(&generator);

    std::vector<int> first(kIds + 1), last(kIds + 1);
    for (int i = 0; i < kDraws; ++i) {
        const exam::DrawResult r = run->draw()(Card::Bicycle);
        ASSERT_TRUE(r.complete);
        ASSERT_EQ(r.questions.size(), 15u);
        ++first[r.questions.front().pytId];
        ++last[r.questions.back().pytId];
    }
    auto chiSquare = [&](const std::vector<int>& counts) {
        const double expected = double(kDraws) / kIds;
        double x = 0;
        for (int id = 1; id <= kIds; ++id)
            x += (counts[id] - expected) * (counts[id] - expected) / expected;
        return x;
    };
    // 19 degrees of freedom: above 43.8 happens by chance once in a thousand.
    EXPECT_LT(chiSquare(first), 43.8);
    EXPECT_LT(chiSquare(last), 43.8);
}

// Without a generator from the test every pick is seeded afresh from the entropy source, so
// two draws in a row differ (identical orders of 15 out of 20 are astronomically unlikely).
TEST_F(DrawTest, DefaultGeneratorGivesDifferentDraws)
{
    TempBank bank;
    bank.group(1, "A", 1);
    Questions(bank, Range(1, 20), "R", 1);
    bank.finish();
    TestRun run(bank.path());
    const exam::DrawResult a = run->draw()(Card::Bicycle);
    ASSERT_TRUE(a.complete);
    const exam::DrawResult b = run->draw()(Card::Bicycle);
    ASSERT_TRUE(b.complete);
    EXPECT_NE(Drawn(b, 1, 15), Drawn(a, 1, 15));
}

}  // namespace
