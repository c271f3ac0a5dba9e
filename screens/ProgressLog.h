// The screens' way to the pupil's progress store: what they record and read, with the one
// message of the run when progress cannot be kept. A failure never reaches the screen that
// asked: the exam and learning go on without their history.
#pragma once

#include "exam/Exam.h"
#include "progress/ProgressStore.h"
#include "school/ClassResult.h"

#include <optional>

#include <vector>

namespace screens {

class ProgressLog {
public:
    // The store's own notices (a broken file set aside) are shown as they come.
    explicit ProgressLog(progress::Store& store);

    progress::Store& store() { return store_; }

    // A finished exam, with who sat it when the class results database asked; an exam with no
    // question drawn is not kept. True when recorded.
    bool saveExam(const exam::Exam& finished, const std::optional<school::ExamTaker>& taker = {});
    bool saveCheck(const progress::CheckRecord& check);
    // Reads, empty on failure.
    std::vector<progress::ExamRecord> loadExams(int limit = 0);
    std::vector<progress::AnswerEvent> loadAnswers();
    std::vector<int> loadMistakes(exam::Card card);

    // The one message of the run; shown unless it has been shown already.
    void reportNotSaved(const QString& reason);
    static const char* const kNotSavedMessage;

private:
    void reportReadOnly();
    template <class T, class F>
    T guarded(F&& f, T fallback);
    template <class T, class F>
    T guardedRead(F&& f, T fallback);

    progress::Store& store_;
    bool reported_ = false;
};

}  // namespace screens
