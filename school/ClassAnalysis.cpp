#include "school/ClassAnalysis.h"

#include "exam/Rules.h"
#include "school/ClassSummary.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <map>

namespace school {
namespace {

const QString kUnknown = QStringLiteral("Inne");

// The order equal counts of wrong answers are told apart by: letters alphabetically, and
// "unanswered" after every letter.
bool wrongAnswerBefore(const QString& a, const QString& b)
{
    if (a.isEmpty() != b.isEmpty())
        return b.isEmpty();
    return a < b;
}

struct Tally {
    QuestionStat stat;
    QStringList correct;
    std::map<QString, int> wrongAnswers;
};

// True when a is the worse question of the two (see ClassAnalysis::questions).
bool worse(const QuestionStat& a, const QuestionStat& b)
{
    if (a.wrong != b.wrong)
        return a.wrong > b.wrong;
    const qint64 l = qint64(a.wrong) * b.asked, r = qint64(b.wrong) * a.asked;
    if (l != r)
        return l > r;
    if (a.asked != b.asked)
        return a.asked > b.asked;
    return a.pytId < b.pytId;
}

}  // namespace

ClassAnalysis analyse(const std::vector<AnalysedExam>& exams, const QHash<int, QString>& categoryOf, const QDate& from,
                      const QDate& to)
{
    ClassAnalysis out;
    out.from = from;
    out.to = to;
    QSet<QString> pupils;
    std::map<int, Tally> byQuestion;
    std::vector<progress::AnswerEvent> answers;
    for (const AnalysedExam& e : exams) {
        const QDate day = e.when.date();
        if (e.voided || day < from || day > to)
            continue;
        ++out.exams;
        pupils.insert(e.pupil);
        for (const AnsweredQuestion& a : e.answers) {
            Tally& t = byQuestion[a.pytId];
            t.stat.pytId = a.pytId;
            ++t.stat.asked;
            if (!t.correct.contains(a.correct))
                t.correct << a.correct;
            const bool right = rules::answeredRight(a.given, a.correct);
            if (!right) {
                ++t.stat.wrong;
                ++t.wrongAnswers[a.given];
            }
            answers.push_back({0, e.card, a.pytId, right});
        }
    }
    out.pupils = int(pupils.size());

    for (auto& [pytId, t] : byQuestion) {
        QuestionStat s = t.stat;
        s.category = categoryOf.value(pytId, kUnknown);
        s.correct = t.correct.join(QStringLiteral(" / "));
        for (const auto& [given, count] : t.wrongAnswers)
            if (!s.commonestWrong || count > s.commonestWrongCount
                || (count == s.commonestWrongCount && wrongAnswerBefore(given, *s.commonestWrong))) {
                s.commonestWrong = given;
                s.commonestWrongCount = count;
            }
        out.questions.push_back(s);
    }
    std::sort(out.questions.begin(), out.questions.end(), worse);
    out.categories = progress::categoryStats(answers, categoryOf, INT_MAX, kUnknown);
    return out;
}

std::vector<AnalysedExam> analysedExams(const std::vector<ClassResult>& results)
{
    std::vector<AnalysedExam> out;
    out.reserve(results.size());
    for (const ClassResult& r : results) {
        AnalysedExam e;
        e.pupil = r.pupilName.simplified().toCaseFolded();
        e.card = r.card;
        e.when = r.when;
        e.voided = r.voided();
        for (const exam::DrawnQuestion& q : answersOf(r))
            e.answers.push_back({q.pytId, q.given, q.correct});
        out.push_back(std::move(e));
    }
    return out;
}

int percent(int part, int whole)
{
    return whole > 0 ? int((200LL * part + whole) / (2LL * whole)) : 0;
}

}  // namespace school
