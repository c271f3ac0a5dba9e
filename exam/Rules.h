// The exam rules in one place, with no widgets and no database: which letters are correct,
// how a click marks an answer, when an answer is right, how an exam is scored and judged, and
// how the clock reads. The exam, review, learning and results screens and the certificate call
// these; nothing else decides them.
#pragma once

#include "exam/Exam.h"

#include <QString>

#include <vector>

namespace rules {

using exam::Card;

// The letter "A", "B" or "C" of answer 0, 1 or 2.
QString letter(int answer);

// Correct letters from the three answer flags; a flag counts only when it is 1. Moped card:
// every flagged letter in A, B, C order; bicycle card: the last flagged one; "" when none. The
// class results database scores by the same rule in its own procedure (school/ResultsDb.cpp).
QString correctLetters(Card card, int okA, int okB, int okC);

// The marks after a click on answer 0-2, given the marks shown before it. Bicycle card: a
// marked letter is unmarked, any other replaces the mark; moped card: the letter toggles.
QString toggleMark(Card card, const QString& marked, int answer);

// Whether answer 0-2 is marked in a set of marks.
bool isMarked(const QString& marked, int answer);

// An answer is right when its letters equal the correct letters exactly.
bool answeredRight(const QString& given, const QString& correct);

// What the learning screen's check says of the marks.
QString checkMessage(const QString& marked, const QString& correct);

// The drawn questions scored answer by answer and judged by the one pass rule: at most
// `allowedErrors` wrong answers.
exam::Verdict judge(const std::vector<exam::DrawnQuestion>& questions, int allowedErrors);

// The instruction an exam of the card gives, on the screen and on paper: one answer on the
// bicycle card, every correct one on the moped card.
QString instruction(Card card);

// The time left as mm:ss, minutes zero-padded to two digits (and more when there are more).
QString clockText(int seconds);

// Which navigation buttons a screen shows at 1-based position `pos` of `count` questions:
// first/previous after the first, next/last before the last.
struct Navigation {
    bool back = false;
    bool forward = false;
};
Navigation navigation(int pos, int count);

// Where a navigation button leads from position `pos` of `count`, never past either end.
enum class Step { First, Previous, Next, Last };
int stepTo(Step step, int pos, int count);

}  // namespace rules
