#include "screens/ProgressLog.h"

#include "ui/Platform.h"

#include <exception>

namespace screens {

const char* const ProgressLog::kNotSavedMessage =
    "Postępy nie są zapisywane: nie można otworzyć ani zapisać pliku\n%1\n"
    "Egzamin, wyniki i nauka działają normalnie, ale historia egzaminów i lista błędów z tego "
    "uruchomienia nie zostaną zapamiętane.\n\nPowód: %2";

namespace {

const char* const kReadOnlyMessage =
    "Postępy nie są zapisywane: plik\n%1\njest tylko do odczytu. Dotychczasowa historia jest "
    "widoczna, ale egzaminy i sprawdzenia z tego uruchomienia nie zostaną zapamiętane.";

}  // namespace

ProgressLog::ProgressLog(progress::Store& store) : store_(store)
{
    store_.setNoticeHandler([](const QString& text) { ui::platform().message(text); });
}

void ProgressLog::reportNotSaved(const QString& reason)
{
    if (std::exchange(reported_, true))
        return;
    ui::platform().message(QString::fromUtf8(kNotSavedMessage).arg(store_.path(), reason));
}

void ProgressLog::reportReadOnly()
{
    if (std::exchange(reported_, true))
        return;
    ui::platform().message(QString::fromUtf8(kReadOnlyMessage).arg(store_.path()));
}

template <class T, class F>
T ProgressLog::guarded(F&& f, T fallback)
{
    try {
        return f();
    } catch (const std::exception& e) {
        reportNotSaved(QString::fromStdString(e.what()));
        return fallback;
    }
}

// A read that succeeds on a read-only store says once that nothing new is kept.
template <class T, class F>
T ProgressLog::guardedRead(F&& f, T fallback)
{
    return guarded(
        [&] {
            T result = f();
            if (store_.readOnly())
                reportReadOnly();
            return result;
        },
        std::move(fallback));
}

bool ProgressLog::saveExam(const exam::Exam& finished, const std::optional<school::ExamTaker>& taker)
{
    if (finished.count() == 0 || finished.at(1).pytId == 0)
        return true;  // nothing was drawn, so there is no exam to keep
    return guarded(
        [&] {
            progress::ExamRecord record = progress::recordOf(finished);
            if (taker) {
                record.className = taker->className;
                record.pupilName = taker->name;
                record.pupilId = taker->pupilId;
            }
            store_.recordExam(record);
            return true;
        },
        false);
}

bool ProgressLog::saveCheck(const progress::CheckRecord& check)
{
    return guarded(
        [&] {
            store_.recordCheck(check);
            return true;
        },
        false);
}

std::vector<progress::ExamRecord> ProgressLog::loadExams(int limit)
{
    return guardedRead([&] { return store_.exams(limit); }, std::vector<progress::ExamRecord>{});
}

std::vector<progress::AnswerEvent> ProgressLog::loadAnswers()
{
    return guardedRead([&] { return store_.answers(); }, std::vector<progress::AnswerEvent>{});
}

std::vector<int> ProgressLog::loadMistakes(exam::Card card)
{
    return guardedRead([&] { return store_.mistakes(card); }, std::vector<int>{});
}

}  // namespace screens
