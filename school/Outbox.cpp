#include "school/Outbox.h"

#include "progress/History.h"
#include "progress/ProgressStore.h"

namespace school {

SendReport sendWaiting(progress::Store& store, PupilLink& link)
{
    const std::vector<progress::QueuedResult> waiting = store.waitingResults();
    SendReport report;
    report.waiting = int(waiting.size());
    for (const progress::QueuedResult& q : waiting) {
        try {
            report.verdicts.insert(q.result.id, link.record(q.result));
            report.sent << q.result.id;
        } catch (const NotReached& e) {
            report.reached = false;
            report.problem = e.text();
            break;
        } catch (const OutsideOpenExam&) {
            report.practice << q.result.id;
        } catch (const db::Error& e) {
            ++report.refused;
            report.problem = e.text();
            continue;
        }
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
            s.verdict = link.record(result);
            s.delivery = Delivery::Recorded;
            s.report.sent << result.id;
        } catch (const OutsideOpenExam&) {
            s.delivery = Delivery::Practice;
            s.report.practice << result.id;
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
    s.delivery = s.report.sent.contains(result.id)       ? Delivery::Recorded
                 : s.report.practice.contains(result.id) ? Delivery::Practice
                                                         : Delivery::Waiting;
    if (s.report.verdicts.contains(result.id))
        s.verdict = s.report.verdicts.value(result.id);
    return s;
}

QString deliveryLine(Delivery delivery, const std::optional<ServerVerdict>& verdict)
{
    switch (delivery) {
        case Delivery::Recorded:
            if (!verdict)
                return QStringLiteral("Wynik jest zapisany w wynikach klasy.");
            return QStringLiteral("%1 w wynikach klasy: %2, %3.")
                .arg(verdict->attempt > 1 ? QStringLiteral("Zapisany jako kolejne podejście (nie liczy się)")
                                          : QStringLiteral("Wynik jest zapisany"),
                     progress::errorsText(verdict->errors),
                     verdict->passed ? QStringLiteral("zaliczony") : QStringLiteral("niezaliczony"));
        case Delivery::Practice:
            return QStringLiteral("Egzamin próbny: klasa nie ma otwartego egzaminu, więc nie trafia do wyników klasy.");
        case Delivery::Waiting:
            return QStringLiteral(
                "Wynik czeka na komputerze i zostanie wysłany do wyników klasy przy następnej okazji.");
        case Delivery::NotKept:
            break;
    }
    return QStringLiteral("Wyniku nie udało się zapisać w wynikach klasy – powiadom nauczyciela.");
}

}  // namespace school
