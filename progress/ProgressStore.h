// The pupil's progress: every finished exam (with each question's answer) and every check made
// while learning, kept in a small database of the user's own, apart from the read-only bank.
// Nothing here runs at start-up: the file is opened (and created) by the first record or read.
#pragma once

#include "progress/History.h"

#include <QString>

#include <memory>
#include <vector>

namespace db {
class Database;
class Transaction;
class DbWriter;
}  // namespace db

struct TExamState;

namespace progress {

// The store in one file. Every call throws db::Error when the file cannot be opened, created
// or written; a failed call leaves nothing half-written (one transaction per record).
class Store {
public:
    explicit Store(QString path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const QString& path() const { return path_; }

    void recordExam(const ExamRecord& exam);
    void recordCheck(const CheckRecord& check);

    // Exams newest first with their answers; `limit` 0 means all.
    std::vector<ExamRecord> exams(int limit = 0);
    // Every answer (exam questions and checks), oldest first.
    std::vector<AnswerEvent> answers();
    // The card's questions whose latest answer is wrong, by pyt_id.
    std::vector<int> mistakes(int card);
    // Forgets every exam and every check.
    void clear();

private:
    db::DbWriter& writer();
    db::Database& reader();
    void ensureFile();
    void dropConnections();
    template <class F>
    auto guardedWrite(F&& f) -> decltype(f());

    QString path_;
    std::unique_ptr<db::DbWriter> writer_;
    std::unique_ptr<db::Database> reader_;
    std::unique_ptr<db::Transaction> readTx_;
};

// $XDG_DATA_HOME/Trasolin/postepy.fdb, or ~/.local/share/Trasolin/postepy.fdb.
QString defaultPath();

// The program's store at defaultPath(), made on first use.
Store& store();
// Tests: forget the program's store and whether its message was shown.
void resetStore();

// The card a record is kept under: 0 bicycle card, 1 moped card (RodzajTestu other than 0).
int cardIndex(int rodzajTestu);

// The exam just scored, from the exam state: card, each position's question and letters, the
// error count and the verdict under the pass rule with `allowedErrors`.
ExamRecord examFromState(const TExamState& state, int allowedErrors);

// Record into the program's store. A failure never reaches the caller: the exam and learning
// go on, and the first failure of the run tells the user once that progress is not saved.
bool saveExam(const ExamRecord& exam);
bool saveCheck(const CheckRecord& check);
// Reads for the screens, with the same one message on failure (then empty).
std::vector<ExamRecord> loadExams(int limit = 0);
std::vector<AnswerEvent> loadAnswers();
std::vector<int> loadMistakes(int card);

// The one message of the run; shows it unless it has been shown already.
void reportNotSaved(const QString& reason);
extern const char* const kNotSavedMessage;

}  // namespace progress
