#include "exam/Exam.h"

#include "exam/Rules.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace exam {

int cardNumber(Card card)
{
    return card == Card::Bicycle ? 0 : 1;
}

QString cardWord(Card card)
{
    return card == Card::Bicycle ? QStringLiteral("rowerowa") : QStringLiteral("motorowerowa");
}

Card cardFromNumber(int number)
{
    return number == 0 ? Card::Bicycle : Card::Moped;
}

int questionCount(Card card)
{
    return card == Card::Bicycle ? 15 : 20;
}

Exam::Exam(Card card) : card_(card), questions_(size_t(questionCount(card))) {}

DrawnQuestion& Exam::at(int pos)
{
    return const_cast<DrawnQuestion&>(std::as_const(*this).at(pos));
}

const DrawnQuestion& Exam::at(int pos) const
{
    if (pos < 1 || pos > count())
        throw std::out_of_range("exam: position " + std::to_string(pos) + " is outside 1.." + std::to_string(count()));
    return questions_[size_t(pos - 1)];
}

// A complete draw may give more than the exam holds (bicycle quotas that add up to 17): the
// exam is the first count() of them.
void Exam::setQuestions(std::vector<DrawnQuestion> drawn)
{
    const size_t n = std::min(drawn.size(), questions_.size());
    for (size_t i = 0; i < n; ++i)
        questions_[i] = std::move(drawn[i]);
    startedAt_ = QDateTime::currentDateTime();
}

int Exam::countDown(int seconds)
{
    secondsLeft_ = std::max(0, secondsLeft_ - std::max(0, seconds));
    return secondsLeft_;
}

const Verdict& Exam::finish(int allowedErrors, const QDateTime& when)
{
    if (!verdict_) {
        verdict_ = rules::judge(questions_, allowedErrors);
        finishedAt_ = when;
    }
    return *verdict_;
}

const Verdict& Exam::verdict() const
{
    if (!verdict_)
        throw std::logic_error("exam: the verdict of an exam that is not finished");
    return *verdict_;
}

}  // namespace exam
