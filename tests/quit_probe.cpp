// The program's quit against a database server, for server_test and results_server_test:
// main()'s own order (signals owned before the engine loads, the quit pipe read by the event
// loop, the run of the screens (the question bank and the progress store) released, the engine
// shut down) around what waits on the server.
//   quit_probe LOCATION              a statement on the question bank run over and over from the
//                                    event loop (TRASOLIN_USER and TRASOLIN_PASSWORD in the
//                                    environment); "ready" once the first has run.
//   quit_probe --uczen LOCATION      the pupil chooser, which reads the classes of the class
//                                    results database at LOCATION as it opens;
//   quit_probe --nauczyciel LOCATION the teacher's login, Zaloguj pressed with the password of
//                                    PROBE_TEACHER_PASSWORD: each prints "ready" once the
//                                    database has answered, waits for a line on its input, then
//                                    prints "opening" and opens the screen.
// Ends with the event loop's status, as trasolin does.
#include "app/QuitSignals.h"
#include "app/Run.h"
#include "data/FbEngine.h"
#include "school/ResultsDb.h"
#include "screens/PupilChooser.h"
#include "screens/TeacherScreen.h"
#include "ui/Platform.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace {

// Waits for the test's word to go on: by then it has made the server silent.
void awaitGo()
{
    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        std::exit(3);
    std::printf("opening\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    trasolin::Settings settings = trasolin::Settings::load();
    trasolin::ownQuitSignals();
    db::prepareEngine();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    trasolin::listenForQuitSignals();
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() > 2)
        return 2;
    const QString mode = args.size() == 2 ? args[0] : QString();
    const QString location = args.back();
    if (mode.isEmpty())
        settings.databaseLocation = location;
    else
        settings.resultsLocation = location;
    QTemporaryDir progressDir;  // the probe never touches a pupil's own progress
    int status = 0;
    {
        trasolin::Run run(settings, progressDir.filePath(QStringLiteral("postepy.fdb")));
        if (mode == QStringLiteral("--uczen")) {
            run.context().classResults->classes();  // throws when the database cannot be reached
            awaitGo();
            TfrmUczen chooser(*run.context().classResults);
            ui::platform().showModal(chooser);
        } else if (mode == QStringLiteral("--nauczyciel")) {
            const QString password = qEnvironmentVariable("PROBE_TEACHER_PASSWORD");
            school::TeacherLink(school::teacherLogin(settings, password)).schemaVersion();
            awaitGo();
            TfrmLogowanie login(settings);
            login.txtHaslo->setText(password);
            QTimer::singleShot(0, login.btnZaloguj, &QPushButton::click);
            ui::platform().showModal(login);
        } else if (mode.isEmpty()) {
            auto statement = [&run] {
                try {
                    run.questions().countAll();  // SqlWszystkiePytania
                    return true;
                } catch (const std::exception& e) {
                    std::printf("error: %s\n", e.what());
                    std::fflush(stdout);
                    return false;
                }
            };
            if (!statement())
                return 1;
            std::printf("ready\n");
            std::fflush(stdout);
            QTimer timer;
            QObject::connect(&timer, &QTimer::timeout, statement);
            timer.start(100);
            status = app.exec();
        } else {
            return 2;
        }
    }
    db::shutdownEngine();  // after every connection of the run has gone
    return status;
}
