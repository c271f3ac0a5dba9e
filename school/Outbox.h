// Nothing lost on the way to the class results database: a finished exam is first kept in the
// pupil's progress store, then sent; what could not be sent waits there and goes at the next
// chance (the next start, the next exam, a retry). Sending one twice is harmless: the database
// keeps a result once. No widgets.
#pragma once

#include "school/ClassResult.h"

#include <QString>
#include <QStringList>

namespace progress {
class Store;
}

namespace school {

class PupilLink;

struct SendReport {
    QStringList sent;     // ids of the results the class database took, in the order sent
    int waiting = 0;      // results still kept in the progress store
    int refused = 0;      // of those, the ones the class database refused (they are kept)
    bool reached = true;  // false when sending stopped because the database could not be reached
    QString problem;      // the engine's text of the last failure; empty when there was none
};

// Sends every waiting result, oldest first, and forgets each one the database took. Stops at
// the first failure to reach the database (the rest wait); a result the database refuses stays
// waiting and the next one is sent. Throws db::Error only when the progress store cannot be
// read.
SendReport sendWaiting(progress::Store& store, PupilLink& link);

enum class Delivery {
    Recorded,  // in the class record
    Waiting,   // kept in the progress store, to be sent later
    NotKept,   // neither: the progress store could not keep it and the database not take it
};

struct Submission {
    Delivery delivery = Delivery::NotKept;
    SendReport report;
};

// A just finished exam: kept in the store first, so a crash before it is sent cannot lose it;
// then every waiting result is sent, this one among them. Never throws.
Submission submit(progress::Store& store, PupilLink& link, const ClassResult& result);

// The one line for the results screen.
QString deliveryLine(Delivery delivery);

}  // namespace school
