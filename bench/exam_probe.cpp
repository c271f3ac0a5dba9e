// The program as app/main.cpp starts it, with one click on the moped card's Test button: the
// start benchmark reads its peak memory once the exam is on screen (TRASOLIN_PROBE=TfrmTest).
#include "app/AppInit.h"
#include "app/UStart.h"
#include "data/FbEngine.h"
#include "data/UDataMod.h"
#include "ui/ErrorReport.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    db::prepareEngine();
    QApplication app(argc, argv);
    trasolin::initApplication();

    TfrmStart frmStart;
    TDataMod dataMod(connectionSettings());
    DataMod = &dataMod;
    frmStart.show();
    QTimer::singleShot(0, &frmStart, [&] { ui::guard([&] { frmStart.comMTestClick(); }); });
    const int status = app.exec();
    DataMod = nullptr;
    return status;
}
