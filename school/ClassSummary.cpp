#include "school/ClassSummary.h"

#include "school/PolishOrder.h"

#include <QHash>
#include <QRegularExpression>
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

QDateTime startOf(const ClassResult& r)
{
    return r.started.isValid() ? r.started : r.when;
}

// A computer's name with its numbers left out: "pracownia-07" and "pracownia-12" are alike.
QString computerKind(const QString& name)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    return name.trimmed().toLower().replace(digits, QStringLiteral("#"));
}

// Attempts and marks of one pupil's exams.
void judgeOwnExams(std::vector<ClassResult>& exams)
{
    QHash<int, int> attempts;  // open exam -> attempts so far
    std::vector<ClassResult*> byStart;
    for (ClassResult& r : exams)
        byStart.push_back(&r);
    std::stable_sort(byStart.begin(), byStart.end(),
                     [](const ClassResult* a, const ClassResult* b) { return startOf(*a) < startOf(*b); });
    for (ClassResult* r : byStart)
        if (r->examId > 0 && !r->voided())
            r->attempt = ++attempts[r->examId];
    for (ClassResult& r : exams) {
        if (r.voided())
            continue;
        if (r.started.isValid() && r.started.secsTo(r.when) < kShortestExamSeconds)
            r.marks << QStringLiteral("ukończony w mniej niż minutę");
        for (const ClassResult& other : exams)
            if (&other != &r && !other.voided() && other.computer != r.computer && startOf(other) <= r.when
                && startOf(r) <= other.when) {
                r.marks << QStringLiteral("w tym samym czasie inny egzamin tego ucznia na komputerze %1")
                               .arg(other.computer);
                break;
            }
    }
}

// A computer unlike most of the others of its open exam: a pupil's own laptop, a name typed in.
void markOddComputers(std::vector<PupilExams>& pupils)
{
    QHash<int, QHash<QString, int>> kinds;  // open exam -> computer kind -> results
    for (const PupilExams& p : pupils)
        for (const ClassResult& r : p.exams)
            if (r.examId > 0 && !r.voided())
                ++kinds[r.examId][computerKind(r.computer)];
    for (PupilExams& p : pupils)
        for (ClassResult& r : p.exams) {
            if (r.examId <= 0 || r.voided())
                continue;
            const QHash<QString, int>& counts = kinds[r.examId];
            const int mine = counts.value(computerKind(r.computer));
            int most = 0;
            for (int n : counts)
                most = std::max(most, n);
            if (most >= 2 && mine < most)
                r.marks << QStringLiteral("komputer %1 inny niż pozostałe tego egzaminu").arg(r.computer);
        }
}

}  // namespace

const ClassResult* PupilExams::latest() const
{
    for (auto r = exams.rbegin(); r != exams.rend(); ++r)
        if (!r->voided())
            return &*r;
    return nullptr;
}

const ClassResult* PupilExams::best() const
{
    const ClassResult* out = nullptr;
    for (const ClassResult& r : exams)
        if (r.counts() && (!out || better(r, *out)))
            out = &r;
    return out;
}

const ClassResult* PupilExams::bestOn(const QDate& day) const
{
    const ClassResult* out = nullptr;
    for (const ClassResult& r : exams)
        if (r.counts() && r.when.date() == day && (!out || better(r, *out)))
            out = &r;
    return out;
}

QStringList PupilExams::marks() const
{
    QStringList out;
    for (const ClassResult& r : exams)
        for (const QString& m : r.marks)
            out << QStringLiteral("%1: %2").arg(r.when.toString(QStringLiteral("dd.MM.yyyy HH:mm")), m);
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
    for (PupilExams& p : out)
        judgeOwnExams(p.exams);
    markOddComputers(out);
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
