#include "support/PoolThreads.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QThreadPool>

// Qt's painting hands work to the global thread pool. Its threads are joined by waitForDone(),
// but each one's thread data is freed by the thread's own exit handlers a moment after the join
// returns; a leak check at exit in that moment finds the data held by thread-local storage only
// (which the sanitizer run does not scan) and reports it. So the pool's threads are let go and
// waited for until the system no longer lists them.
void endPoolThreads()
{
    QThreadPool::globalInstance()->waitForDone();
    const QDeadlineTimer deadline(5000);
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (;;) {
        bool pooled = false;
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("Thread (pooled)"))
                pooled = true;
        }
        if (!pooled || deadline.hasExpired())
            return;
        QThread::msleep(5);
    }
}
