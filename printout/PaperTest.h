// Tests on paper, for a room without computers: variants of a card's exam, each drawn by the
// exam's own draw (the same quotas and rules as on the screen) and printed with a variant
// number, every question with its picture and its three answers with boxes to mark, under the
// card's instruction; then one answer key sheet with every variant's correct letters.
#pragma once

#include "data/QuestionSource.h"
#include "exam/Draw.h"
#include "exam/Exam.h"
#include "printout/Printing.h"

#include <QString>

#include <vector>

namespace printout {

struct PaperQuestion {
    db::Question question;  // texts and picture as the bank holds them
    QString correct;        // the draw's correct letters, by the rule of the card
};

struct PaperVariant {
    int number = 0;  // 1, 2, …
    std::vector<PaperQuestion> questions;
};

struct PaperTest {
    exam::Card card = exam::Card::Bicycle;
    std::vector<PaperVariant> variants;
};

constexpr int kMaxPaperVariants = 99;

// `variants` whole exams of the card from the draw, each question read from the bank with its
// picture. Throws std::invalid_argument for a number of variants outside 1..kMaxPaperVariants
// and std::runtime_error with the draw's own problems when the bank cannot give a whole exam;
// database errors reach the caller.
PaperTest drawPaperTest(exam::Draw& draw, db::QuestionSource& bank, exam::Card card, int variants);

// The variants, each from a new page, then the key, for printAndKeep (or pdfOf); titled
// "Test na papierze karta rowerowa".
Drawing paperTestPrintout(PaperTest test);

}  // namespace printout
