// Everything one run of the screens works with, owned in one place and made from the settings:
// the question bank (connected on first use; a school server's with its local copy), the draw
// on it, the pupil's progress store and the screens' way to it, the speaker, the class results
// database when one is set, and the context handed to every screen. The program makes one;
// tools and tests make their own.
#pragma once

#include "data/BankCopy.h"
#include "data/QuestionSource.h"
#include "data/Settings.h"
#include "exam/Draw.h"
#include "progress/ProgressStore.h"
#include "school/ResultsDb.h"
#include "screens/Context.h"
#include "screens/ProgressLog.h"
#include "speech/Speaker.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace trasolin {

class Run {
public:
    // `progressFile` is the pupil's store (progress::defaultPath() for the program). `speaker`
    // reads aloud (speech::startSpeaker() for the program); none: a silent one.
    Run(const Settings& settings, const QString& progressFile, std::unique_ptr<speech::Speaker> speaker = {});
    ~Run();  // waits for the results being sent (see sendWaitingResults)
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    screens::Context& context() { return context_; }
    const Settings& settings() const { return settings_; }
    db::QuestionSource& questions() { return questions_; }
    exam::Draw& draw() { return draw_; }
    progress::Store& store() { return store_; }
    screens::ProgressLog& progress() { return progress_; }
    speech::Speaker& speaker() { return *speaker_; }

    // With a class results database set: sends the class results left waiting by earlier runs,
    // quietly, from a thread of its own, so a server that does not answer holds up no screen.
    // What cannot be sent waits for the next chance. Without one it does nothing.
    void sendWaitingResults();
    // Waits until that sending is over (tests; the end of the run).
    void waitForSending();

    // With the bank on a server: checks the local copy of it against the server's bank from a
    // thread of its own, and writes it anew when the server's bank has changed (or there is
    // none yet). A server that cannot be reached makes the copy the bank, when there is one.
    // Without a server it does nothing.
    void checkBankCopy();
    // Waits until the check is over and its outcome is applied (tests).
    void waitForBankCheck();
    // What the last check found; nullopt before one has ended.
    std::optional<db::CopyCheck> bankCheck() const { return bankCheck_; }

private:
    const Settings settings_;
    progress::Store store_;
    db::QuestionSource questions_;
    exam::Draw draw_;
    screens::ProgressLog progress_;
    std::unique_ptr<speech::Speaker> speaker_;
    std::optional<school::PupilLink> classResults_;
    screens::Context context_;
    std::thread sender_;
    std::thread checker_;
    std::atomic<bool> stopChecking_{false};
    std::optional<db::CopyCheck> bankCheck_;
    std::unique_ptr<QObject> receiver_;  // of the check's outcome, on the screens' thread
};

}  // namespace trasolin
