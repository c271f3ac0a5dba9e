// The answer keys of a question bank, as the class results database keeps them to score the
// exams it records: each question's id, its card and its three correct-answer flags, and one
// fingerprint of them all, so the teacher's program loads them only when the bank changed.
#pragma once

#include <QString>

#include <vector>

namespace db {
class Database;
}

namespace school {

struct AnswerKey {
    int pytId = 0;
    char card = 'R';  // 'R' the bicycle card's question, 'M' the moped card's
    int okA = 0, okB = 0, okC = 0;
};

// Every question of the bank that an exam can hold: of card R or M with at least one flag 1
// (retired ones too, so a result that waited while a question was retired is still scored), by
// id. Read on the bank's own connection and transaction.
std::vector<AnswerKey> readAnswerKeys(db::Database& bank);

// SHA-256 (hex) of the keys in id order: equal for banks that score every exam alike.
QString fingerprint(const std::vector<AnswerKey>& keys);

}  // namespace school
