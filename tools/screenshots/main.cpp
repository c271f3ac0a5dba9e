// screenshots RUN_DIR OUT_DIR: every screen of the program, driven from the start screen by
// clicks at window positions on the offscreen platform, saved as PNG files in OUT_DIR. The draw
// is seeded and the pupil's history lives in a temporary folder, so two runs of the same build
// give the same pixels (the certificate form shows today's date, the results' exam today's time
// only in the history). Used to keep docs/ true and to compare a change's screens pixel by pixel.
#include "app/AppInit.h"
#include "app/Run.h"
#include "app/StartScreen.h"
#include "data/ReadWriteConnection.h"
#include "data/FbEngine.h"
#include "printout/Printing.h"
#include "printout/RtfReader.h"
#include "school/ResultsDb.h"
#include "screens/CertificateForm.h"
#include "screens/TeacherScreen.h"
#include "ui/Form.h"
#include "ui/Platform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QWindow>

#include <cstdio>
#include <deque>
#include <functional>
#include <random>

namespace {

QString outDir;

void save(QWidget& w, const char* name)
{
    QCoreApplication::processEvents();
    const QString path = QDir(outDir).filePath(QLatin1String(name) + QStringLiteral(".png"));
    if (!w.grab().save(path))
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

// The certificate the form's Drukuj would print, on an A4 page as the printing path lays it out
// (through PDF, turned into a picture by pdftoppm at 80 dpi).
void saveCertificate(TfrmWydruk& form, const char* name)
{
    QTextDocument doc;
    rtf::read(form.certificate(), doc);
    QTemporaryDir dir;
    QFile pdf(dir.filePath(QStringLiteral("certificate.pdf")));
    if (!pdf.open(QIODevice::WriteOnly) || pdf.write(printout::pdfOf(doc)) < 0) {
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(pdf.fileName()));
        return;
    }
    pdf.close();
    const QString base = QDir(outDir).filePath(QLatin1String(name));
    if (QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("80"),
                                                       QStringLiteral("-singlefile"), QStringLiteral("-png"),
                                                       pdf.fileName(), base})
        != 0)
        std::fprintf(stderr, "screenshots: pdftoppm (poppler-utils) could not draw %s.png\n", qPrintable(base));
    else
        std::printf("%s.png\n", qPrintable(base));
}

void click(QWidget& form, QPoint pos)
{
    QWindow* window = form.windowHandle();
    QTest::mouseMove(window, pos);
    QTest::mouseClick(window, Qt::LeftButton, {}, pos);
    QCoreApplication::processEvents();
}

// Modal screens are shown and handed to the next script; message boxes are printed.
class ScriptedPlatform : public ui::QtPlatform {
public:
    std::deque<std::function<void(ui::Form&)>> scripts;

    void message(const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    bool confirm(const QString&) override { return false; }
    void showModal(ui::Form& form) override
    {
        form.show();
        QCoreApplication::processEvents();
        if (!form.isClosed() && !scripts.empty()) {
            auto script = std::move(scripts.front());
            scripts.pop_front();
            script(form);
        }
        if (!form.isClosed())
            form.closeForm();
        form.hide();
    }
    QPoint cursorPos() override { return {}; }
    void setCursorPos(const QPoint&) override {}
    void openUrl(const QString&) override {}
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
};

// A class of the teacher's screen: its list and a morning of exams in the exam its teacher
// opened, as pupils' computers send them (the answer keys: questions 1-15, each with A right).
void fillClass(const QString& location)
{
    const QString className = QStringLiteral("4a");
    const db::ConnectionSettings owner{location, QStringLiteral("SYSDBA"), {}, {}};
    std::vector<school::AnswerKey> keys;
    for (int id = 1; id <= 15; ++id)
        keys.push_back({id, 'R', 1, 0, 0});
    school::loadAnswerKeys(owner, keys);
    {
        db::ReadWriteConnection w(owner, db::ReadWriteConnection::Mode::Open);  // opened back then: only the owner may
        w.execute(
            QStringLiteral("INSERT INTO OTWARTE_EGZAMINY (KLASA, OTWARTY_OD, OTWARTY_DO, OTWORZYL)"
                           " VALUES ('4a', '2026-12-16 09:00:00', '2026-12-16 09:45:00', 'NAUCZYCIEL')"));
        w.finish(false);
    }
    school::TeacherLink({location, QStringLiteral("NAUCZYCIEL"), {}, {}})
        .replaceClassList(
            className,
            {{QStringLiteral("Anna"), QStringLiteral("Kowalska"), QDate(2015, 5, 3), QStringLiteral("Łódź"), true},
             {QStringLiteral("Bartosz"), QStringLiteral("Nowak"), QDate(2015, 1, 20), QStringLiteral("Łódź"), false},
             {QStringLiteral("Celina"), QStringLiteral("Wiśniewska"), QDate(2015, 7, 7), QStringLiteral("Łódź"), true},
             {QStringLiteral("Dawid"), QStringLiteral("Zieliński"), QDate(2014, 11, 30), QStringLiteral("Łódź"),
              false}});
    const struct {
        const char* name;
        int errors;
        int minute;
    } exams[] = {
        {"Kowalska Anna", 3, 5}, {"Kowalska Anna", 1, 40}, {"Nowak Bartosz", 0, 10}, {"Zieliński Dawid", 4, 12}};
    school::PupilLink pupils({location, QStringLiteral("UCZEN"), {}, {}});
    for (const auto& e : exams) {
        school::ClassResult r;
        r.id = school::newResultId();
        r.className = className;
        r.pupilName = QString::fromUtf8(e.name);
        r.when = QDateTime(QDate(2026, 12, 16), QTime(9, e.minute));
        r.started = r.when.addSecs(-240);
        r.questions = 15;
        r.errors = e.errors;
        r.passed = e.errors <= 2;
        QStringList answers;
        for (int i = 1; i <= 15; ++i)
            answers << QStringLiteral("%1:%2:A").arg(i).arg(i <= e.errors ? QStringLiteral("B") : QStringLiteral("A"));
        r.answers = answers.join(u';');
        pupils.record(r);
    }
}

// Centres of the controls, in window positions.
const QPoint kStartBicycleTest(73, 111), kStartBicycleLearning(73, 151), kStartMopedTest(297, 111),
    kStartProgress(73, 200);
const QPoint kAnswer[3] = {{31, 554}, {31, 609}, {31, 664}};
const QPoint kNext(847, 397), kFinish(903, 341), kCheck(679, 341);
const QPoint kWhyLearning(679, 153), kWhyReview(679, 341);
const QPoint kResultsPrint(537, 461);
const QPoint kProgressTeacher(628, 659);
QPoint resultsQuestion(int n)
{
    return {n <= 10 ? 489 : 761, 26 + 32 * ((n - 1) % 10)};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: screenshots RUN_DIR OUT_DIR\n");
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
    QApplication app(argc, argv);
    trasolin::initApplication();
    if (!QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "screenshots: no run folder %s\n", argv[1]);
        return 2;
    }
    ScriptedPlatform platform;
    ui::setPlatform(&platform);
    std::mt19937 generator(20261216);

    int status = 0;
    {
        trasolin::Settings settings = trasolin::Settings::load();
        settings.databaseLocation = QStringLiteral("baza/WERTOLA.FDB");
        trasolin::Run run(settings, home.filePath(QStringLiteral("data/Trasolin/postepy.fdb")));
        run.draw().setGenerator(&generator);
        TfrmStart start(run.context());
        start.show();
        QCoreApplication::processEvents();
        save(start, "start");

        // A moped-card exam: some answers right, some wrong, one left out.
        platform.scripts.push_back([&](ui::Form& exam) {
            for (int n = 1; n <= 20; ++n) {
                if (n % 7 != 0)
                    click(exam, kAnswer[n % 3]);
                if (n % 5 == 0)
                    click(exam, kAnswer[(n + 1) % 3]);
                if (n == 6)
                    save(exam, "exam");
                if (n < 20)
                    click(exam, kNext);
            }
            click(exam, kFinish);
        });
        platform.scripts.push_back([&](ui::Form& results) {
            save(results, "results");
            for (int n = 1; n <= 20; ++n) {
                platform.scripts.push_front(
                    [&, n](ui::Form& review) { save(review, qPrintable(QStringLiteral("review-%1").arg(n))); });
                click(results, resultsQuestion(n));
            }
            // The explanation panel open, over the picture.
            platform.scripts.push_front([&](ui::Form& review) {
                click(review, kWhyReview);
                save(review, "review-why");
            });
            click(results, resultsQuestion(1));
            platform.scripts.push_front([&](ui::Form& form) {
                auto& wydruk = static_cast<TfrmWydruk&>(form);
                wydruk.txtSzkola->setPlainText(
                    QStringLiteral("Szkoła Podstawowa nr 3 im. Janusza Korczaka\nul. Leśna 1\n31-000 Kraków"));
                wydruk.radDziewczynka->setChecked(true);
                wydruk.txtImie->setText(QStringLiteral("Zofia"));
                wydruk.txtNazwisko->setText(QStringLiteral("Nowak"));
                wydruk.datUrodzony->setText(QStringLiteral("09.03.2014"));
                wydruk.txtAdres->setText(QStringLiteral("Polna 1"));
                save(form, "wydruk");
                saveCertificate(wydruk, "certificate");
            });
            click(results, kResultsPrint);
        });
        click(start, kStartMopedTest);

        platform.scripts.push_back([&](ui::Form& learning) {
            save(learning, "learning");
            click(learning, kAnswer[1]);
            click(learning, kCheck);
            save(learning, "learning-checked");
            click(learning, kNext);
            click(learning, kAnswer[0]);
            click(learning, kCheck);
            save(learning, "learning-checked-2");
            click(learning, kWhyLearning);
            save(learning, "learning-why");
        });
        click(start, kStartBicycleLearning);

        platform.scripts.push_back([&](ui::Form& progress) { save(progress, "progress"); });
        click(start, kStartProgress);
    }
    {
        // The teacher's screen over a class results database of its own, with its login.
        trasolin::Settings settings = trasolin::Settings::load();
        settings.databaseLocation = QStringLiteral("baza/WERTOLA.FDB");
        settings.resultsLocation = home.filePath(QStringLiteral("WYNIKI.FDB"));
        school::createResultsDatabase({settings.resultsLocation, QStringLiteral("SYSDBA"), {}, {}},
                                      QStringLiteral("UCZEN"), QStringLiteral("NAUCZYCIEL"));
        fillClass(settings.resultsLocation);
        trasolin::Run run(settings, home.filePath(QStringLiteral("data/Trasolin/postepy.fdb")));
        TfrmStart start(run.context());
        start.show();
        QCoreApplication::processEvents();
        platform.scripts.push_back([&](ui::Form& progress) {
            save(progress, "progress-nauczyciel");
            click(progress, kProgressTeacher);
        });
        platform.scripts.push_back([&](ui::Form& form) {
            auto& login = static_cast<TfrmLogowanie&>(form);
            login.txtHaslo->setText(QStringLiteral("hasło"));
            save(login, "nauczyciel-logowanie");
            login.btnZalogujClick();
        });
        platform.scripts.push_back([&](ui::Form& form) {
            auto& teacher = static_cast<TfrmNauczyciel&>(form);
            for (int row : {0, 1})
                teacher.tabUczniowie->item(row, TfrmNauczyciel::Wybor)->setCheckState(Qt::Checked);
            teacher.tabUczniowie->setFocus();
            teacher.tabUczniowie->setCurrentCell(1, TfrmNauczyciel::Uczen);
            save(teacher, "nauczyciel");
        });
        click(start, kStartProgress);
    }
    ui::setPlatform(nullptr);
    db::shutdownEngine();
    return status;
}
