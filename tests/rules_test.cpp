// The exam rules, case by case: the letters, the marking, the check, scoring, the pass rule,
// the clock and the navigation limits.
#include "exam/Rules.h"
#include "exam/UProc.h"

#include <gtest/gtest.h>

using rules::Card;

namespace {

constexpr int kNull = 0;  // a NULL flag reads as 0

TEST(Rules, CorrectLettersFromFlagsByCard)
{
    struct Case {
        Card card;
        int a, b, c;
        const char* expected;
    };
    const Case cases[] = {
        {Card::Moped, 1, 0, 1, "AC"},      {Card::Bicycle, 1, 0, 1, "C"},
        {Card::Moped, 1, 1, 1, "ABC"},     {Card::Bicycle, 1, 1, 0, "B"},
        {Card::Bicycle, 0, 1, 0, "B"},     {Card::Moped, 0, 0, 1, "C"},
        {Card::Moped, kNull, kNull, kNull, ""}, {Card::Bicycle, 0, 0, 0, ""},
        // Only 1 counts: other numbers are not a flag.
        {Card::Moped, 2, -1, 1, "C"},      {Card::Bicycle, 1, 2, 7, "A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules::correctLetters(c.card, c.a, c.b, c.c), QString::fromLatin1(c.expected))
            << c.a << c.b << c.c << " card " << int(c.card);
    EXPECT_EQ(rules::cardOf(0), Card::Bicycle);
    EXPECT_EQ(rules::cardOf(1), Card::Moped);
    EXPECT_EQ(rules::cardOf(7), Card::Moped);
}

TEST(Rules, ClickMarksByTheRuleOfTheCard)
{
    struct Case {
        Card card;
        const char* before;
        int clicked;
        const char* after;
    };
    const Case cases[] = {
        {Card::Bicycle, "", 0, "A"},  {Card::Bicycle, "A", 1, "B"},  {Card::Bicycle, "B", 1, ""},
        {Card::Bicycle, "C", 2, ""},  {Card::Moped, "", 2, "C"},     {Card::Moped, "A", 2, "AC"},
        {Card::Moped, "C", 0, "AC"},  {Card::Moped, "ABC", 2, "AB"}, {Card::Moped, "AC", 1, "ABC"},
        {Card::Moped, "B", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules::toggleMark(c.card, QString::fromLatin1(c.before), c.clicked), QString::fromLatin1(c.after))
            << c.before << " + " << c.clicked;
    EXPECT_TRUE(rules::isMarked(QStringLiteral("AC"), 2));
    EXPECT_FALSE(rules::isMarked(QStringLiteral("AC"), 1));
}

TEST(Rules, AnswerIsRightOnlyWhenTheLettersAreEqual)
{
    struct Case {
        const char* given;
        const char* correct;
        bool right;
        const char* message;
    };
    const Case cases[] = {
        {"AC", "AC", true, "BRAWO!!! To jest prawidłowa odpowiedź"},
        {"A", "AC", false, "NIESTETY!!! Prawidłowa odpowiedź to AC"},
        {"ABC", "AC", false, "NIESTETY!!! Prawidłowa odpowiedź to AC"},
        {"", "B", false, "NIESTETY!!! Prawidłowa odpowiedź to B"},
        {"a", "A", false, "NIESTETY!!! Prawidłowa odpowiedź to A"},
        // A question with no correct answer can never be answered right by a mark.
        {"A", "", false, "NIESTETY!!! Prawidłowa odpowiedź to "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules::answeredRight(QString::fromLatin1(c.given), QString::fromLatin1(c.correct)), c.right) << c.given;
        EXPECT_EQ(rules::checkMessage(QString::fromLatin1(c.given), QString::fromLatin1(c.correct)),
                  QString::fromUtf8(c.message));
    }
}

TEST(Rules, ScoreCountsOnlyTheExamsPositionsAndThePassRuleJudgesIt)
{
    TLosowanieTable t;
    const char* answers[][2] = {{"A", "A"}, {"B", "C"}, {"", "B"}, {"AC", "AC"}, {"C", "C"}};
    for (int n = 1; n <= 5; ++n) {
        t[n].Udzielona = QString::fromLatin1(answers[n - 1][0]);
        t[n].Prawidlowa = QString::fromLatin1(answers[n - 1][1]);
    }
    t[6].Prawidlowa = QStringLiteral("A");  // beyond the count: not scored
    const rules::Score s = rules::score(t, 5);
    EXPECT_EQ(s.right, 3);
    EXPECT_EQ(s.wrong, 2);

    struct Case {
        int errors, allowed;
        bool passed;
    };
    for (const Case& c : {Case{0, 2, true}, Case{2, 2, true}, Case{3, 2, false}, Case{3, 3, true},
                          Case{4, 3, false}, Case{0, 0, true}, Case{1, 0, false}})
        EXPECT_EQ(rules::passed(c.errors, c.allowed), c.passed) << c.errors << " of " << c.allowed;
}

TEST(Rules, ClockTextIsMinutesAndSecondsZeroPadded)
{
    const std::pair<int, const char*> cases[] = {
        {1500, "25:00"}, {1499, "24:59"}, {600, "10:00"}, {599, "09:59"},
        {61, "01:01"},   {9, "00:09"},    {0, "00:00"},   {6000, "100:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(rules::clockText(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(Rules, NavigationStopsAtBothEnds)
{
    using rules::Step;
    struct Case {
        int pos, count;
        bool back, forward;
        int first, previous, next, last;
    };
    const Case cases[] = {
        {1, 15, false, true, 1, 1, 2, 15},
        {2, 15, true, true, 1, 1, 3, 15},
        {15, 15, true, false, 1, 14, 15, 15},
        {1, 1, false, false, 1, 1, 1, 1},  // a selection of one: no button at all
        {20, 20, true, false, 1, 19, 20, 20},
    };
    for (const Case& c : cases) {
        const rules::Navigation nav = rules::navigation(c.pos, c.count);
        EXPECT_EQ(nav.back, c.back) << c.pos << "/" << c.count;
        EXPECT_EQ(nav.forward, c.forward) << c.pos << "/" << c.count;
        EXPECT_EQ(rules::stepTo(Step::First, c.pos, c.count), c.first);
        EXPECT_EQ(rules::stepTo(Step::Previous, c.pos, c.count), c.previous);
        EXPECT_EQ(rules::stepTo(Step::Next, c.pos, c.count), c.next);
        EXPECT_EQ(rules::stepTo(Step::Last, c.pos, c.count), c.last);
    }
}

}  // namespace
