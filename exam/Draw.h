// The question draw of each card, by the bank's category quotas: the bicycle card's quota of
// every category, filled up to 15 from the bicycle-card pool; the moped card the same to 15,
// then five moped-card questions. A question without a correct answer is never drawn.
#pragma once

#include "data/Database.h"
#include "data/QuestionSource.h"
#include "exam/Exam.h"

#include <QString>

#include <random>
#include <vector>

namespace exam {

struct DrawResult {
    bool complete = false;                 // the card's exam could be drawn whole
    std::vector<DrawnQuestion> questions;  // in drawn order, answers empty
    // What went wrong, a line each ending in CR, a failed draw's with the questions it left
    // out for want of a correct answer; "" for a complete draw.
    QString problems;
};

// The draw on the bank's connection. Its two statements stay prepared from draw to draw.
// Database errors reach the caller.
class Draw {
public:
    explicit Draw(db::Database& bank);
    // On the source's bank; a draw that finds the server out of reach is drawn again on the
    // local copy, when there is one (QuestionSource::reading).
    explicit Draw(db::QuestionSource& source);

    // By default every pick takes a generator freshly seeded from the system's entropy source;
    // a test hands in one seeded generator (which must outlive the draws) to make draws
    // repeatable; nullptr restores the default.
    void setGenerator(std::mt19937* generator) { generator_ = generator; }

    DrawResult operator()(Card card);

private:
    DrawResult draw(Card card);

    db::QuestionSource* source_ = nullptr;
    db::Query groups_;
    db::Query pool_;
    std::mt19937* generator_ = nullptr;
};

}  // namespace exam
