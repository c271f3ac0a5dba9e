#include "school/ClassSummary.h"

#include "school/PolishOrder.h"

#include <QStringList>

#include <algorithm>

namespace school {
namespace {

// True when a is the better exam of the two.
bool better(const ClassResult& a, const ClassResult& b)
{
    if (a.passed != b.passed)
        return a.passed;
    if (a.errors != b.errors)
        return a.errors < b.errors;
    return a.when > b.when;
}

// Names compared as a register lists them: blanks at the ends and letter case do not matter.
bool sameName(const QString& a, const QString& b)
{
    return a.simplified().compare(b.simplified(), Qt::CaseInsensitive) == 0;
}

}  // namespace

const ClassResult* PupilExams::latest() const
{
    return exams.empty() ? nullptr : &exams.back();
}

const ClassResult* PupilExams::best() const
{
    const ClassResult* out = nullptr;
    for (const ClassResult& r : exams)
        if (!out || better(r, *out))
            out = &r;
    return out;
}

const ClassResult* PupilExams::bestOn(const QDate& day) const
{
    const ClassResult* out = nullptr;
    for (const ClassResult& r : exams)
        if (r.when.date() == day && (!out || better(r, *out)))
            out = &r;
    return out;
}

std::vector<PupilExams> pupilExams(const std::vector<ListedPupil>& classList, const std::vector<ClassResult>& results)
{
    std::vector<PupilExams> out;
    for (const ListedPupil& p : classList)
        out.push_back({p, p.pupil.listName(), {}});
    const size_t listed = out.size();
    for (const ClassResult& r : results) {
        PupilExams* owner = nullptr;
        for (size_t i = 0; i < listed && !owner && r.pupilId > 0; ++i)
            if (out[i].listed.id == r.pupilId)
                owner = &out[i];
        for (size_t i = 0; i < out.size() && !owner; ++i)
            if (sameName(out[i].name, r.pupilName))
                owner = &out[i];
        if (!owner) {
            out.push_back({{}, r.pupilName.simplified(), {}});
            owner = &out.back();
        }
        owner->exams.push_back(r);
    }
    const auto byName = [](const PupilExams& a, const PupilExams& b) { return polishBefore(a.name, b.name); };
    std::stable_sort(out.begin(), out.begin() + qsizetype(listed), byName);
    std::stable_sort(out.begin() + qsizetype(listed), out.end(), byName);
    return out;
}

std::vector<exam::DrawnQuestion> answersOf(const ClassResult& result)
{
    std::vector<exam::DrawnQuestion> drawn;
    for (const QString& answer : result.answers.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = answer.split(u':');
        exam::DrawnQuestion q;
        q.pytId = parts.value(0).toInt();
        q.given = parts.value(1);
        q.correct = parts.value(2);
        drawn.push_back(q);
    }
    return drawn;
}

exam::Exam examOf(const ClassResult& result)
{
    exam::Exam e(result.card);
    e.setQuestions(answersOf(result));
    e.finish(result.allowedErrors, result.when);
    return e;
}

}  // namespace school
