// Start-up: the settings and the command line, the toolkit, the application title; then what the
// screens work with (the question bank, configured but not yet connected, the draw on it, the
// pupil's progress store and the speaker, which looks for a speech engine in the background),
// the start screen and the event loop until the start screen closes or a signal ends the
// program (with --nauczyciel the teacher's screen instead, until it closes); class results left
// waiting are sent meanwhile, and a school server's bank is checked against its copy on this
// computer; then the connection and the engine are released.
#include "app/AppInit.h"
#include "app/CommandLine.h"
#include "app/QuitSignals.h"
#include "app/Run.h"
#include "app/StartScreen.h"
#include "data/FbEngine.h"
#include "screens/TeacherScreen.h"
#include "speech/Speaker.h"
#include "ui/ErrorReport.h"

#include <QApplication>
#include <QTimer>

#include <memory>

int main(int argc, char** argv)
{
    trasolin::Settings settings = trasolin::Settings::load();
    bool teacherScreen = false;
    if (const auto exitCode = trasolin::handleCommandLine(argc, argv, settings, &teacherScreen))
        return *exitCode;
    trasolin::ownQuitSignals();  // before the engine can load
    db::prepareEngine();         // before anything can load the database engine
    const double scale = trasolin::applyDisplayScale(settings);
    const std::unique_ptr<QApplication> app = trasolin::createApplication(argc, argv, scale);
    trasolin::initApplication();
    trasolin::listenForQuitSignals();

    int status = 0;
    {
        trasolin::Run run(settings, progress::defaultPath(), speech::startSpeaker());
        if (teacherScreen) {
            // --nauczyciel: the teacher's screen alone; the program ends when it closes.
            trasolin::reportRefusedSettings(settings);
            ui::guard([&run] { screens::openTeacherScreen(run.context()); });
        } else {
            TfrmStart frmStart(run.context());
            frmStart.show();
            // Once the event loop runs, so the start screen is up first.
            QTimer::singleShot(0, &frmStart, [&run] {
                run.sendWaitingResults();
                run.checkBankCopy();
            });
            trasolin::reportRefusedSettings(settings);
            status = app->exec();
        }
    }
    db::shutdownEngine();  // after every connection of the run has gone
    return status;
}
