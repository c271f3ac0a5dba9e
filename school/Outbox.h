// Nothing lost on the way to the class results database: a finished exam is first kept in the
// pupil's progress store, then sent; what could not be sent waits there and goes at the next
// chance (the next start, the next exam, a retry). Sending one twice is harmless: the database
// keeps a result once. No widgets.
#pragma once

#include "school/ClassResult.h"
#include "school/ResultsDb.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace progress {
class Store;
}

namespace school {

struct SendReport {
    QStringList sent;                        // ids of the results the class database took, in the order sent
    QHash<QString, ServerVerdict> verdicts;  // the database's count and verdict of each sent
    QStringList practice;                    // ids of practice exams: outside an open exam, forgotten here
    int waiting = 0;                         // results still kept in the progress store
    int refused = 0;                         // of those, the ones the class database refused (they are kept)
    bool reached = true;                     // false when sending stopped because the database could not be reached
    QString problem;                         // the engine's text of the last failure; empty when there was none
};

// Sends every waiting result, oldest first, and forgets each one the database took, and each
// practice exam (one the class had no open exam for: it stays in the pupil's own progress only,
// and sending it again would get the same answer). Stops at the first failure to reach the
// database (the rest wait); a result the database refuses stays waiting and the next one is
// sent. Throws db::Error only when the progress store cannot be read.
SendReport sendWaiting(progress::Store& store, PupilLink& link);

enum class Delivery {
    Recorded,  // in the class record
    Waiting,   // kept in the progress store, to be sent later
    NotKept,   // neither: the progress store could not keep it and the database not take it
    Practice,  // outside an open exam: the pupil's own progress only
};

struct Submission {
    Delivery delivery = Delivery::NotKept;
    std::optional<ServerVerdict> verdict;  // the database's, when it recorded it
    SendReport report;
};

// A just finished exam: kept in the store first, so a crash before it is sent cannot lose it;
// then every waiting result is sent, this one among them. Never throws.
Submission submit(progress::Store& store, PupilLink& link, const ClassResult& result);

// The one line for the results screen; a recorded result's with the database's own count and
// verdict when there is one.
QString deliveryLine(Delivery delivery, const std::optional<ServerVerdict>& verdict = std::nullopt);

}  // namespace school
