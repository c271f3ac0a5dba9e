// Prints the class analysis and paper tests on the default printer from the class analysis
// screen, as the teacher does, for scripts/paper_print.sh: the example class of 24 (its exams
// drawn from the bank at BANK, tools/analysisshot/ExampleClass) in a class results database of
// its own, the screen opened on 1 June 2026, then Drukuj analizę, and Drukuj test i klucz
// odpowiedzi with two variants of the bicycle card and two of the moped card. Each printout is
// kept as a PDF in OUTDIR under the name the save dialog suggests. Prints every line of every
// message, one "message=" a line.
#include "app/AppInit.h"
#include "app/Run.h"
#include "data/FbEngine.h"
#include "school/ResultsDb.h"
#include "screens/ClassAnalysisScreen.h"
#include "tools/analysisshot/ExampleClass.h"
#include "ui/Platform.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

namespace {

class ProbePlatform : public ui::QtPlatform {
public:
    QDir out;
    void message(const QString& text) override
    {
        for (const QString& line : text.split(u'\n'))
            std::printf("message=%s\n", qPrintable(line));
    }
    bool confirm(const QString&) override { return true; }
    QString saveFileName(const QString&, const QString& suggested, const QString&) override
    {
        return out.filePath(QFileInfo(suggested).fileName());
    }
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    db::prepareEngine();
    {
        QApplication app(argc, argv);
        trasolin::initApplication();
        if (argc != 3) {
            std::fprintf(stderr, "usage: printouts_probe BANK OUTDIR\n");
            return 2;
        }
        ProbePlatform platform;
        platform.out = QDir(QString::fromLocal8Bit(argv[2]));
        ui::setPlatform(&platform);
        QTemporaryDir dir;
        trasolin::Settings s = trasolin::Settings::load();
        s.databaseLocation = QString::fromLocal8Bit(argv[1]);
        s.userName = QStringLiteral("sysdba");
        s.password = QStringLiteral("quillmoss");
        s.resultsLocation = dir.filePath(QStringLiteral("WYNIKI.FDB"));
        trasolin::Run run(s, dir.filePath(QStringLiteral("postepy.fdb")));
        tools::fillExampleClass(s, run);
        std::mt19937 random(38);
        run.draw().setGenerator(&random);

        school::TeacherLink link(school::teacherLogin(s, {}));
        screens::ClassAnalysisScreen frm(run.context(), link, QStringLiteral("4a"), QDate(2026, 6, 1));
        frm.show();
        emit frm.btnDrukuj->clicked();
        frm.spnWarianty->setValue(2);
        for (int card : {0, 1}) {
            frm.cboKarta->setCurrentIndex(card);
            emit frm.btnTest->clicked();
        }
        std::fflush(stdout);
        ui::setPlatform(nullptr);
    }
    db::shutdownEngine();
    return 0;
}
