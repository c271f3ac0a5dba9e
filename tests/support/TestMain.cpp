// Every test executable: the offscreen platform, the program's own set-up and recorded messages
// (speech is recorded by each TestRun's speaker), the user's data and cache folders temporary.
#include "app/AppInit.h"
#include "data/FbEngine.h"
#include "support/PoolThreads.h"
#include "support/RecordingPlatform.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>


int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Exams scored by screen tests are recorded; never into the user's own progress.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    // Copies of the banks of the tests' servers, never in the user's own cache.
    QTemporaryDir cacheHome;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));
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
