// Every test executable: the offscreen platform, the program's own set-up and recorded messages
// (speech is recorded by each TestRun's speaker).
#include "app/AppInit.h"
#include "data/FbEngine.h"
#include "support/RecordingPlatform.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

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

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Exams scored by screen tests are recorded; never into the user's own progress.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    db::prepareEngine();
    QApplication app(argc, argv);
    trasolin::initApplication();
    ui::setPlatform(&testPlatform());
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // As the program's main() does: the engine's shutdown takes seconds on a busy machine, and
    // at exit it would have only the exit handler's two (which end the process with status 1).
    db::shutdownEngine();
    endPoolThreads();
    return status;
}
