// Every test executable: the offscreen platform, the program's own set-up, recorded messages.
#include "app/AppInit.h"
#include "data/FbEngine.h"
#include "support/RecordingPlatform.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    db::prepareEngine();
    QApplication app(argc, argv);
    trasolin::initApplication();
    ui::setPlatform(&testPlatform());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
