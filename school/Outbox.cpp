#include "school/Outbox.h"

#include "progress/ProgressStore.h"
#include "school/ResultsDb.h"

namespace school {

SendReport sendWaiting(progress::Store& store, PupilLink& link)
{
    const std::vector<progress::QueuedResult> waiting = store.waitingResults();
    SendReport report;
    report.waiting = int(waiting.size());
    for (const progress::QueuedResult& q : waiting) {
        try {
            link.record(q.result);
        } catch (const NotReached& e) {
            report.reached = false;
            report.problem = e.text();
            break;
        } catch (const db::Error& e) {
            ++report.refused;
            report.problem = e.text();
            continue;
        }
        report.sent << q.result.id;
        try {
            store.markSent(q.result.id);
        } catch (const db::Error& e) {
            // Still waiting, so it goes again next time and is kept once; a store that cannot
            // be written now will not take the next one either.
            report.problem = e.text();
            break;
        }
        --report.waiting;
    }
    return report;
}

Submission submit(progress::Store& store, PupilLink& link, const ClassResult& result)
{
    Submission s;
    try {
        store.queueResult(result);
    } catch (const db::Error& e) {
        // Not kept here: the database is its only place now.
        try {
            link.record(result);
            s.delivery = Delivery::Recorded;
            s.report.sent << result.id;
        } catch (const db::Error& sendError) {
            s.report.reached = !dynamic_cast<const NotReached*>(&sendError);
            s.report.problem = sendError.text();
            return s;
        }
        s.report.problem = e.text();
        return s;
    }
    try {
        s.report = sendWaiting(store, link);
    } catch (const db::Error& e) {
        // Kept a moment ago, but the store could not be read back: nothing was sent.
        s.report.problem = e.text();
        s.report.waiting = 1;
    }
    s.delivery = s.report.sent.contains(result.id) ? Delivery::Recorded : Delivery::Waiting;
    return s;
}

QString deliveryLine(Delivery delivery)
{
    switch (delivery) {
        case Delivery::Recorded:
            return QStringLiteral("Wynik jest zapisany w wynikach klasy.");
        case Delivery::Waiting:
            return QStringLiteral(
                "Wynik czeka na komputerze i zostanie wysłany do wyników klasy przy następnej okazji.");
        case Delivery::NotKept:
            break;
    }
    return QStringLiteral("Wyniku nie udało się zapisać w wynikach klasy – powiadom nauczyciela.");
}

}  // namespace school
