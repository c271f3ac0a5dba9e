// The exam value: one exam from the draw to the certificate. The start screen's run owns it and
// hands it by reference to the exam, results, review, certificate and progress code; nothing
// else holds exam state. The score and the verdict are worked out once, by the rules, when the
// exam is finished, and kept with the pass rule they were judged by.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace exam {

// The card an exam or a learning session is for. Statements and stored files keep it as a
// number: 0 the bicycle card, 1 the moped card.
enum class Card { Bicycle, Moped };
int cardNumber(Card card);
Card cardFromNumber(int number);  // 0 the bicycle card, every other value the moped card
// The card in a table or a record: "rowerowa" or "motorowerowa".
QString cardWord(Card card);

// Questions of an exam of the card: 15 bicycle, 20 moped.
int questionCount(Card card);
constexpr int kMaxQuestions = 20;
// Exam time in seconds (25 minutes).
constexpr int kExamSeconds = 1500;

struct DrawnQuestion {
    int pytId = 0;
    QString correct;  // correct letters, in the order A, B, C
    QString given;    // letters the examinee marked, "" while unanswered
};

struct Verdict {
    int right = 0;
    int wrong = 0;
    int allowedErrors = 0;  // the pass rule it was judged by: at most this many wrong
    bool passed = false;
};

class Exam {
public:
    explicit Exam(Card card);

    Card card() const { return card_; }
    int count() const { return int(questions_.size()); }

    // Positions 1..count(); any other position is a fault of the caller and throws.
    DrawnQuestion& at(int pos);
    const DrawnQuestion& at(int pos) const;
    const std::vector<DrawnQuestion>& questions() const { return questions_; }
    // The draw's questions, in drawn order; the exam is the first count() of them (quotas that
    // add up to more than the card's exam draw more).
    void setQuestions(std::vector<DrawnQuestion> drawn);

    int secondsLeft() const { return secondsLeft_; }
    // Seconds of the countdown gone; the time left, never below 0.
    int countDown(int seconds = 1);

    // Scores and judges the answers by the pass rule, once: later calls keep the first verdict.
    const Verdict& finish(int allowedErrors, const QDateTime& when = QDateTime::currentDateTime());
    bool finished() const { return verdict_.has_value(); }
    // The verdict of a finished exam; throws when the exam is not finished.
    const Verdict& verdict() const;
    const QDateTime& finishedAt() const { return finishedAt_; }
    // When the questions were set: the exam's start on this computer's clock.
    const QDateTime& startedAt() const { return startedAt_; }

private:
    Card card_;
    std::vector<DrawnQuestion> questions_;
    int secondsLeft_ = kExamSeconds;
    std::optional<Verdict> verdict_;
    QDateTime finishedAt_;
    QDateTime startedAt_;
};

}  // namespace exam
