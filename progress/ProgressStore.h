// The pupil's progress: every finished exam (with each question's answer) and every check made
// while learning, kept in a small database of the user's own, apart from the read-only bank.
// Nothing here runs at start-up: the file is opened (and created) by the first record or read.
#pragma once

#include "progress/History.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace db {
class Database;
class ReadWriteConnection;
}  // namespace db

namespace progress {

// A class result kept until the class results database has taken it.
struct QueuedResult {
    ClassResult result;
    QDateTime queued;
};

// The store in one file. Every call throws db::Error when the file cannot be opened, created
// or written; a failed call leaves nothing half-written (one transaction per record).
//
// Each call is a session of its own: it takes an OS lock on "<file>.lock" beside the store
// (waiting a few seconds at most), opens the file, does its work, and closes the file before
// the lock goes. So only one engine at a time ever has the file open, whatever lock folder
// each process's engine uses; two engines with separate lock tables on one file lose records
// and damage it. Within a session:
//  - the first one of a Store removes unfinished "<file>.<pid>.nowy" files of killed copies;
//  - a broken file is set aside as "postepy-uszkodzony-<date>-<time>.fdb" (never deleted), the
//    user is told once, and the call is done on a fresh store;
//  - a file that cannot be written is read from a private copy, and writing to it fails.
class Store {
public:
    explicit Store(QString path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const QString& path() const { return path_; }
    // True once a read has found the file read-only.
    bool readOnly() const { return readOnly_; }
    // Where the store says what it did on its own (a broken file set aside and a fresh one
    // started): the owner tells the user. Without a handler nothing is said.
    void setNoticeHandler(std::function<void(const QString&)> handler) { notice_ = std::move(handler); }

    void recordExam(const ExamRecord& exam);
    void recordCheck(const CheckRecord& check);

    // Exams newest first with their answers; `limit` 0 means all.
    std::vector<ExamRecord> exams(int limit = 0);
    // Every answer (exam questions and checks), oldest first.
    std::vector<AnswerEvent> answers();
    // The card's questions whose latest answer is wrong, by pyt_id.
    std::vector<int> mistakes(exam::Card card);
    // Forgets every exam and every check.
    void clear();

    // Class results waiting to be sent (school/Outbox.h sends them). Kept apart from the exams:
    // clear() leaves them. A store made before there was such a list gets it on first use.
    void queueResult(const ClassResult& result);
    std::vector<QueuedResult> waitingResults();  // oldest first
    void markSent(const QString& resultId);      // forgets it; an id not waiting is no error

private:
    template <class F>
    auto write(F&& work) -> decltype(work(std::declval<db::ReadWriteConnection&>()));
    template <class F>
    auto read(F&& work) -> decltype(work(std::declval<db::Database&>()));
    template <class F>
    auto onFreshStoreIfBroken(F&& work) -> decltype(work());
    void prepareFolder();
    void removeUnfinished();
    void ensureFile();
    void setAside(const QString& reason);

    QString path_;
    bool tidied_ = false;
    bool readOnly_ = false;
    std::function<void(const QString&)> notice_;
};

// $XDG_DATA_HOME/Trasolin/postepy.fdb, or ~/.local/share/Trasolin/postepy.fdb.
QString defaultPath();

}  // namespace progress
