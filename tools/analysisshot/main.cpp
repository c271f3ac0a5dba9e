// analysisshot RUN_DIR OUT_DIR: the class analysis screen over a class of 24 whose exams of two
// days were drawn from the bank in RUN_DIR and answered by a fixed rule (some categories worse
// than others), reached as a teacher reaches it: the teacher's screen, a click on "Analiza
// klasy…", the span widened to both days, a question opened with Enter and its "Dlaczego?". Each
// step is saved as a PNG file in OUT_DIR (nauczyciel-analiza, analiza-ekran, analiza-pytanie,
// analiza-pytanie-dlaczego). Clicks go to window positions, so a control that is not where it is
// drawn is missed. Run it under Xvfb (xvfb-run) or on the offscreen platform.
#include "app/AppInit.h"
#include "app/Run.h"
#include "data/FbEngine.h"
#include "school/ResultsDb.h"
#include "screens/ClassAnalysisScreen.h"
#include "screens/TeacherScreen.h"
#include "tools/analysisshot/ExampleClass.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace {

QString outDir;
int status = 0;

void save(QWidget& w, const char* name)
{
    QCoreApplication::processEvents();
    const QString path = QDir(outDir).filePath(QLatin1String(name) + QStringLiteral(".png"));
    if (!w.grab().save(path)) {
        std::fprintf(stderr, "analysisshot: cannot write %s\n", qPrintable(path));
        status = 1;
    } else {
        std::printf("%s\n", qPrintable(path));
    }
}

// A click at the centre of `target`, given to the window as a pointer gives it.
void clickOn(QWidget& form, QWidget* target)
{
    const QPoint pos = target->mapTo(&form, target->rect().center());
    QTest::mouseMove(form.windowHandle(), pos);
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, pos);
}

// Runs once the next modal screen is up (the platform's modal show waits in its own loop);
// `under` is the screen it opens over.
void whenModal(QWidget* under, std::function<void(QWidget&)> script, int tries = 500)
{
    QTimer::singleShot(10, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == under) {
            if (tries > 0)
                whenModal(under, script, tries - 1);
            else
                std::fprintf(stderr, "analysisshot: no screen opened\n"), status = 1;
            return;
        }
        modal->activateWindow();
        QCoreApplication::processEvents();
        script(*modal);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: analysisshot RUN_DIR OUT_DIR\n");
        return 2;
    }
    outDir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QDir().mkpath(outDir);
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    db::prepareEngine();
    {
        QApplication app(argc, argv);
        trasolin::initApplication();
        if (!QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
            std::fprintf(stderr, "analysisshot: no run folder %s\n", argv[1]);
            return 2;
        }
        trasolin::Settings settings = trasolin::Settings::load();
        settings.databaseLocation = QStringLiteral("baza/WERTOLA.FDB");
        settings.resultsLocation = home.filePath(QStringLiteral("WYNIKI.FDB"));
        trasolin::Run run(settings, home.filePath(QStringLiteral("data/Trasolin/postepy.fdb")));
        tools::fillExampleClass(settings, run);

        TfrmNauczyciel teacher(run.context(), school::TeacherLink(school::teacherLogin(settings, {})));
        teacher.show();
        QCoreApplication::processEvents();
        save(teacher, "nauczyciel-analiza");
        whenModal(nullptr, [](QWidget& w) {
            auto& analysis = static_cast<screens::ClassAnalysisScreen&>(w);
            analysis.datOd->setDate(QDate(2026, 6, 1));
            analysis.tabPytania->setCurrentCell(1, screens::ClassAnalysisScreen::Numer);
            save(analysis, "analiza-ekran");
            whenModal(&analysis, [](QWidget& question) {
                save(question, "analiza-pytanie");
                auto& screen = static_cast<screens::AnalysisQuestionScreen&>(question);
                if (screen.Dlaczego.offered()) {
                    clickOn(question, screen.Dlaczego.imgDlaczego);
                    save(question, "analiza-pytanie-dlaczego");
                }
                screen.closeForm();
            });
            QTest::keyClick(analysis.tabPytania, Qt::Key_Return);
            analysis.closeForm();
        });
        clickOn(teacher, teacher.btnAnaliza);
    }
    db::shutdownEngine();
    return status;
}
