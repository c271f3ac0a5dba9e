// The teacher's "Importuj listę klasy…" in a process of its own, for teacher_screen_test: the
// program's own quit on SIGTERM (signals owned before the engine loads, the quit pipe read by
// the event loop), a class results database of its own, the real message boxes (offscreen),
// and the file chosen being PATH. Usage: import_probe PATH. Prints "importing" before the
// import, "message=<first line>" as each message box is about to show, and "imported" after.
// Ends with the event loop's status, as trasolin does.
#include "app/AppInit.h"
#include "app/QuitSignals.h"
#include "app/Run.h"
#include "data/FbEngine.h"
#include "data/Settings.h"
#include "school/ResultsDb.h"
#include "screens/TeacherScreen.h"
#include "ui/Platform.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

class ProbePlatform : public ui::QtPlatform {
public:
    QString path;
    void message(const QString& text) override
    {
        std::printf("message=%s\n", qPrintable(text.section(u'\n', 0, 0)));
        std::fflush(stdout);
        ui::QtPlatform::message(text);
    }
    bool confirm(const QString&) override { return true; }
    QString openFileName(const QString&, const QString&, const QString&) override { return path; }
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    trasolin::ownQuitSignals();
    db::prepareEngine();
    int status = 0;
    {
        QApplication app(argc, argv);
        trasolin::initApplication();
        trasolin::listenForQuitSignals();
        if (argc != 2)
            return 2;
        ProbePlatform platform;
        platform.path = QString::fromLocal8Bit(argv[1]);
        ui::setPlatform(&platform);
        QTemporaryDir dir;
        trasolin::Settings s = trasolin::Settings::load();
        s.resultsLocation = dir.filePath(QStringLiteral("WYNIKI.FDB"));
        school::createResultsDatabase({s.resultsLocation, QStringLiteral("SYSDBA"), {}, {}}, QStringLiteral("UCZEN"),
                                      QStringLiteral("NAUCZYCIEL"));
        trasolin::Run run(s, dir.filePath(QStringLiteral("postepy.fdb")));
        TfrmNauczyciel frm(run.context(), school::TeacherLink(school::teacherLogin(s, {})));
        frm.show();
        frm.cboKlasa->setCurrentText(QStringLiteral("4a"));
        QTimer::singleShot(0, &frm, [&] {
            std::printf("importing\n");
            std::fflush(stdout);
            emit frm.btnImport->clicked();
            std::printf("imported\n");
            std::fflush(stdout);
        });
        status = app.exec();
    }
    db::shutdownEngine();
    return status;
}
