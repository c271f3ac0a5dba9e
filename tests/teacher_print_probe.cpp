// Drives the teacher's screen as a teacher would on an exam day, for scripts/cups_teacher.sh: a
// class results database of its own, the class list imported from CSV, three pupils' exams
// sent as their computers send them, then Drukuj protokół (also kept as PDF at PROBE_PDF) and
// Drukuj zaświadczenia for two pupils, on the default printer. Prints every message, one
// "message=" a line.
#include "app/AppInit.h"
#include "app/Run.h"
#include "data/FbEngine.h"
#include "data/Settings.h"
#include "school/ResultsDb.h"
#include "screens/TeacherScreen.h"
#include "ui/Platform.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {

class ProbePlatform : public ui::QtPlatform {
public:
    QString csv;
    void message(const QString& text) override
    {
        std::printf("message=%s\n", qPrintable(QString(text).replace(u'\n', u' ')));
    }
    bool confirm(const QString&) override { return true; }
    QString saveFileName(const QString&, const QString&, const QString&) override
    {
        return qEnvironmentVariable("PROBE_PDF");
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return csv; }
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    db::prepareEngine();
    int status = 0;
    {
        QApplication app(argc, argv);
        trasolin::initApplication();
        ProbePlatform platform;
        ui::setPlatform(&platform);
        QTemporaryDir dir;
        trasolin::Settings s = trasolin::Settings::load();
        s.resultsLocation = dir.filePath(QStringLiteral("WYNIKI.FDB"));
        s.schoolFile = dir.filePath(QStringLiteral("szkola.txt"));
        s.archiveFolder.clear();
        QFile school(s.schoolFile);
        QFile csv(platform.csv = dir.filePath(QStringLiteral("4a.csv")));
        if (!school.open(QIODevice::WriteOnly) || !csv.open(QIODevice::WriteOnly))
            return 1;
        school.write("Szkoła Podstawowa nr 3\nul. Leśna 1, Kraków\n");
        csv.write(QStringLiteral("Imię;Nazwisko;Data urodzenia;Adres;Płeć\n"
                                 "Zuzanna;Wróbel;09.03.2014;Kraków, ul. Długa 5;K\n"
                                 "Jan;Kowalski;12.11.2013;Kraków, ul. Polna 2;M\n"
                                 "Ewa;Nowak;01.02.2014;Kraków, ul. Krótka 7;K\n")
                      .toUtf8());
        school.close();
        csv.close();
        const db::ConnectionSettings owner{s.resultsLocation, QStringLiteral("SYSDBA"), {}, {}};
        school::createResultsDatabase(owner, QStringLiteral("UCZEN"), QStringLiteral("NAUCZYCIEL"));
        std::vector<school::AnswerKey> keys;  // questions 1-15, each with A right
        for (int id = 1; id <= 15; ++id)
            keys.push_back({id, 'R', 1, 0, 0});
        school::loadAnswerKeys(owner, keys);
        QTemporaryDir progressDir;  // the probe never touches a pupil's own progress
        trasolin::Run run(s, progressDir.filePath(QStringLiteral("postepy.fdb")));

        TfrmNauczyciel frm(run.context(), school::TeacherLink(school::teacherLogin(s, {})));
        frm.show();
        frm.cboKlasa->setCurrentText(QStringLiteral("4a"));
        emit frm.btnImport->clicked();
        school::TeacherLink(school::teacherLogin(s, {})).openExam(QStringLiteral("4a"), std::nullopt, 45);
        const QDateTime now = QDateTime::currentDateTime().addSecs(60);
        const struct {
            const char* name;
            int errors;
        } sat[] = {{"Wróbel Zuzanna", 1}, {"Kowalski Jan", 4}, {"Nowak Ewa", 0}};
        for (const auto& p : sat) {
            school::ClassResult r;
            r.id = school::newResultId();
            r.className = QStringLiteral("4a");
            r.pupilName = QString::fromUtf8(p.name);
            r.when = now;
            r.started = now.addSecs(-30);
            r.questions = 15;
            r.errors = p.errors;
            r.passed = p.errors <= r.allowedErrors;
            QStringList answers;
            for (int i = 1; i <= 15; ++i)
                answers << QStringLiteral("%1:%2:A").arg(i).arg(i <= p.errors ? QStringLiteral("B")
                                                                              : QStringLiteral("A"));
            r.answers = answers.join(u';');
            school::PupilLink(school::pupilLogin(s)).record(r);
        }
        frm.cboKlasaChange();
        emit frm.btnProtokol->clicked();
        for (int row = 0; row < frm.tabUczniowie->rowCount(); ++row)
            if (frm.pupils()[size_t(row)].name != QStringLiteral("Nowak Ewa"))
                frm.tabUczniowie->item(row, TfrmNauczyciel::Wybor)->setCheckState(Qt::Checked);
        emit frm.btnZaswiadczenia->clicked();
        std::fflush(stdout);
    }
    db::shutdownEngine();
    return status;
}
