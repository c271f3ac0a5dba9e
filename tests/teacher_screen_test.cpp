// The teacher's screen on a real embedded class results database: who gets in (an older database
// upgraded on the way), a class list imported with its problems named, each pupil's exams summed
// up (also across a new import of the list) with what looks wrong marked, the class's exam opened
// and closed, the pass rule set, a result voided and a class deleted, the exam record printed to
// a PDF printer and kept as PDF, the certificates of the pupils ticked, and the progress screen's
// way in.
#include "app/StartScreen.h"
#include "data/Win1250.h"
#include "printout/Printing.h"
#include "school/ClassList.h"
#include "school/ResultsDb.h"
#include "screens/ProgressScreen.h"
#include "screens/TeacherScreen.h"
#include "support/ClassDb.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"
#include "ui/Platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QMap>
#include <QTimer>
#include <QComboBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <gmock/gmock.h>

#include <csignal>

#include <sys/stat.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const QDate kDay(2026, 12, 16);

class TeacherScreenTest : public TrasolinTest {
protected:
    void SetUp() override
    {
        TrasolinTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        school::createResultsDatabase(owner(), QStringLiteral("UCZEN"), QStringLiteral("NAUCZYCIEL"));
        school::loadAnswerKeys(owner(), classdb::keys());
        // The day's three sittings, each an exam the teacher opened.
        for (const auto& [from, until] : {std::pair{QTime(8, 30), QTime(9, 20)}, std::pair{QTime(9, 25), QTime(10, 20)},
                                          std::pair{QTime(10, 25), QTime(11, 20)}})
            classdb::openExamAt(owner(), QStringLiteral("4a"), QDateTime(kDay, from), QDateTime(kDay, until));
        settings.resultsLocation = location();
        settings.schoolFile = dir.filePath("szkola.txt");
        QFile school(settings.schoolFile);
        ASSERT_TRUE(school.open(QIODevice::WriteOnly));
        school.write("Szkoła Podstawowa nr 5\nŁódź, ul. Długa 1\n");
    }
    QString location() const { return dir.filePath("WYNIKI.FDB"); }
    db::ConnectionSettings owner() const { return {location(), QStringLiteral("SYSDBA"), {}, {}}; }

    // A class list file as a spreadsheet saves it; the last row has no surname.
    QString classListFile()
    {
        const QString path = dir.filePath("4a.csv");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("Imię;Nazwisko;Data urodzenia;Adres;Płeć\r\n"
                               "Anna;Kowalska;03.05.2015;Łódź, ul. Długa 2;K\r\n"
                               "Bartek;Nowak;2015-01-20;Łódź, ul. Krótka 3;M\r\n"
                               "Celina;Zając;7.7.2015;Łódź, ul. Polna 4;K\r\n"
                               "Ktoś;;1.1.2015;Łódź;M\r\n")
                    .toUtf8());
        return path;
    }

    // One finished exam of the class, five minutes long, sent as a pupil's computer sends it;
    // `errors` of its questions wrong.
    school::ClassResult sit(const QString& name, int errors, const QTime& at, int pupilId = 0,
                            exam::Card card = exam::Card::Bicycle,
                            const QString& computer = QStringLiteral("pracownia-07"), int seconds = 300)
    {
        school::ClassResult r = classdb::result(QStringLiteral("4a"), name, errors, QDateTime(kDay, at), card);
        r.pupilId = pupilId;
        r.started = r.when.addSecs(-seconds);
        r.computer = computer;
        school::PupilLink({location(), QStringLiteral("UCZEN"), {}, {}}).record(r);
        return r;
    }

    school::TeacherLink teacher() { return school::TeacherLink(school::teacherLogin(settings, {})); }

    int listedId(const QString& name)
    {
        for (const school::ListedPupil& p : teacher().pupils(QStringLiteral("4a")))
            if (p.pupil.listName() == name)
                return p.id;
        ADD_FAILURE() << "no " << name.toStdString();
        return 0;
    }

    // The table as text, one row a line, the columns after the tick box joined by '|'.
    static QString table(const TfrmNauczyciel& frm)
    {
        QStringList rows;
        for (int r = 0; r < frm.tabUczniowie->rowCount(); ++r) {
            QStringList cells;
            for (int c = TfrmNauczyciel::Uczen; c < TfrmNauczyciel::Columns; ++c)
                cells << frm.tabUczniowie->item(r, c)->text();
            rows << cells.join(u'|');
        }
        return rows.join(u'\n');
    }

    // The class imported from classListFile(), or from the file at `path`, on an open teacher's
    // screen.
    void import(TfrmNauczyciel& frm, QString path = {})
    {
        testPlatform().openPath = path.isEmpty() ? classListFile() : path;
        frm.cboKlasa->setCurrentText(QStringLiteral("4a"));
        QTest::mouseClick(frm.btnImport, Qt::LeftButton);
    }

    QString file(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    trasolin::Settings settings = trasolin::Settings::defaults();
};

// The user name comes from teacher_name; on an embedded file no password is checked, so what a
// wrong login looks like here is a user without the teacher's role, or no database at all: one
// message, the dialog again, and the password never in a message.
TEST_F(TeacherScreenTest, TheLoginLetsOnlyTheTeacherIn)
{
    struct Case {
        const char* what;
        const char* user;
        bool missingFile;
        bool in;
    } const cases[] = {
        {"the teacher", "NAUCZYCIEL", false, true},
        {"the pupils' login", "UCZEN", false, false},
        {"a user with no role", "INNY", false, false},
        {"no database there", "NAUCZYCIEL", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testPlatform() = RecordingPlatform{};
        trasolin::Settings s = settings;
        s.teacherName = QLatin1String(c.user);
        if (c.missingFile)
            s.resultsLocation = dir.filePath("BRAK.FDB");
        TestRun run(dir.filePath("BRAK-PYTAN.FDB"), s);
        bool refusedAndAskedAgain = false;
        testPlatform().onNextModal([&](ui::Form& form) {
            auto& login = static_cast<TfrmLogowanie&>(form);
            EXPECT_THAT(login.lblUzytkownik->text().toStdString(), HasSubstr(c.user));
            EXPECT_EQ(login.txtHaslo->echoMode(), QLineEdit::Password);
            QTest::keyClicks(login.txtHaslo, QStringLiteral("tajne-haslo-7"));
            QTest::keyClick(login.txtHaslo, Qt::Key_Return);
            EXPECT_TRUE(login.txtHaslo->text().isEmpty());
            refusedAndAskedAgain = !login.isClosed();
            if (refusedAndAskedAgain)
                QTest::keyClick(&login, Qt::Key_Escape);
        });
        screens::openTeacherScreen(run.context());
        if (c.in) {
            EXPECT_THAT(testPlatform().modalClasses, ElementsAre("TfrmLogowanie", "TfrmNauczyciel"));
            EXPECT_TRUE(testPlatform().messages.isEmpty());
        } else {
            EXPECT_TRUE(refusedAndAskedAgain);
            EXPECT_THAT(testPlatform().modalClasses, ElementsAre("TfrmLogowanie"));
            ASSERT_EQ(testPlatform().messages.size(), 1);
            EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("Nie udało się zalogować"));
        }
        for (const QString& m : testPlatform().messages)
            EXPECT_THAT(m.toStdString(), Not(HasSubstr("tajne")));
    }
}

// Import shows the pupils and names the row left out; exams sent before the list was imported
// again (other pupil ids) and a name typed at the exam still land with their pupils.
TEST_F(TeacherScreenTest, ImportShowsThePupilsWithTheirExams)
{
    TestRun run(dir.filePath("BRAK-PYTAN.FDB"), settings);
    TfrmNauczyciel frm(run.context(), teacher());
    frm.show();
    import(frm);
    ASSERT_EQ(testPlatform().messages.size(), 1);
    EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("Wczytano listę klasy 4a: uczniów 3."));
    EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("Pominięte wiersze:\nWiersz 5"));
    EXPECT_EQ(table(frm).toStdString(),
              "Kowalska Anna|03.05.2015|—|—|brak egzaminu|0\n"
              "Nowak Bartek|20.01.2015|—|—|brak egzaminu|0\n"
              "Zając Celina|07.07.2015|—|—|brak egzaminu|0");

    sit(QStringLiteral("Kowalska Anna"), 3, QTime(9, 0), listedId(QStringLiteral("Kowalska Anna")));
    testPlatform().confirmAnswer = true;
    import(frm);  // the same list again: the pupils get new ids
    EXPECT_THAT(testPlatform().questions.join(u'\n').toStdString(), HasSubstr("Klasa 4a ma już listę (uczniów: 3)"));
    sit(QStringLiteral("Kowalska Anna"), 1, QTime(10, 0), listedId(QStringLiteral("Kowalska Anna")));
    sit(QStringLiteral("Kowalska Anna"), 2, QTime(11, 0), listedId(QStringLiteral("Kowalska Anna")));
    sit(QStringLiteral("nowak  bartek"), 5, QTime(9, 30));  // typed at the exam
    sit(QStringLiteral("Dudek Damian"), 0, QTime(9, 45));   // not on the list
    frm.cboKlasaChange();
    EXPECT_EQ(table(frm).toStdString(),
              "Kowalska Anna|03.05.2015|16.12.2026 11:00, rowerowa, 2 błędy|1 błąd (16.12.2026)|zaliczony|3\n"
              "Nowak Bartek|20.01.2015|16.12.2026 09:30, rowerowa, 5 błędów|5 błędów (16.12.2026)|niezaliczony|1\n"
              "Zając Celina|07.07.2015|—|—|brak egzaminu|0\n"
              "Dudek Damian (spoza listy)||16.12.2026 09:45, rowerowa, 0 błędów|0 błędów (16.12.2026)|zaliczony|1");
    EXPECT_EQ(frm.datDzien->date(), kDay);
}

// Every title and every cell reads whole, with a row chosen: a moped exam's line, a best result
// of two-digit errors with its date, and a long typed name, which wraps.
TEST_F(TeacherScreenTest, EveryTitleAndCellReadsWhole)
{
    TestRun run(dir.filePath("BRAK-PYTAN.FDB"), settings);
    TfrmNauczyciel frm(run.context(), teacher());
    frm.show();
    import(frm);
    sit(QStringLiteral("Nowak Bartek"), 15, QTime(9, 0), listedId(QStringLiteral("Nowak Bartek")), exam::Card::Moped);
    sit(QStringLiteral("Wróblewska-Konieczna Zuzanna Maria Katarzyna"), 12, QTime(9, 5));
    frm.cboKlasaChange();
    frm.tabUczniowie->selectRow(1);
    QApplication::processEvents();

    QTableWidget* t = frm.tabUczniowie;
    QHeaderView* header = t->horizontalHeader();
    const int margin = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
    for (int c = 0; c < TfrmNauczyciel::Columns; ++c) {
        const QString title = t->horizontalHeaderItem(c)->text();
        QFont shown = header->font();
        shown.setBold(header->highlightSections());  // a chosen row's titles are bold when highlighted
        EXPECT_LE(QFontMetrics(shown).horizontalAdvance(title) + margin, header->sectionSize(c)) << title.toStdString();
    }
    ASSERT_EQ(t->rowCount(), 4);
    const QFontMetrics fm(t->font());
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = TfrmNauczyciel::Uczen; c < TfrmNauczyciel::Columns; ++c) {
            const QString text = t->item(r, c)->text();
            const QRect cell = t->visualItemRect(t->item(r, c));
            const QRect need = fm.boundingRect(QRect(0, 0, cell.width() - margin, 10'000), Qt::TextWordWrap, text);
            EXPECT_LE(need.width(), cell.width() - margin) << text.toStdString();
            EXPECT_LE(need.height(), cell.height()) << text.toStdString();
        }
    EXPECT_THAT(table(frm).toStdString(), HasSubstr("16.12.2026 09:00, motorowerowa, 15 błędów"));
}

// The register's order, not the database's bytes: the table and the record list the pupils
// alphabetically in Polish, and a cell the class record cannot hold, a row in another encoding
// or a pupil copied twice costs only that row, named, while a cell of exactly what the record
// holds goes in whole.
TEST_F(TeacherScreenTest, ImportKeepsWhatItCanInPolishOrder)
{
    const QString longest = QString(50, u'Ź');  // 100 bytes
    QByteArray csv = QStringLiteral(
                         "Nazwisko;Imię;Płeć;Data urodzenia;Adres\n"
                         "Żądło;Ola;K;1.1.15;Łódź\n"
                         "Zielińska;Ala;K;1.1.15;Łódź\n"
                         "Żak;Ewa;K;1.1.15;Łódź\n"
                         "Dziędziel;Jan;M;1.1.15;Łódź\n"
                         "Żółkiewska;Zośka;K;1.1.15;Łódź\n"
                         "Dąbrowska;Anna;K;1.1.15;Łódź\n"
                         "Łoś;%1Ź;M;1.1.15;Łódź\n"
                         "Łoś;%1;M;1.1.15;Łódź\n"
                         "Żak;Ewa;K;1.1.15;Łódź\n")
                         .arg(longest)
                         .toUtf8();
    csv += db::toWin1250(QStringLiteral("Ćwik;Łucja;K;1.1.15;Łódź\n"));
    TestRun run(dir.filePath("BRAK-PYTAN.FDB"), settings);
    TfrmNauczyciel frm(run.context(), teacher());
    frm.show();
    import(frm, file("4a.csv", csv));
    ASSERT_EQ(testPlatform().messages.size(), 1);
    const std::string message = testPlatform().messages[0].toStdString();
    EXPECT_THAT(message, HasSubstr("Wczytano listę klasy 4a: uczniów 7."));
    EXPECT_THAT(message, HasSubstr("Wiersz 8: imię „ŹŹŹ"));
    EXPECT_THAT(message, HasSubstr("Wiersz 10: ten sam uczeń co w wierszu 4 (Żak Ewa)"));
    EXPECT_THAT(message, HasSubstr("Wiersz 11: nie jest zapisany w UTF-8"));
    QStringList order;
    for (const school::PupilExams& p : frm.pupils())
        order << p.name;
    const QStringList expected = {"Dąbrowska Anna", "Dziędziel Jan", "Łoś " + longest,  "Zielińska Ala",
                                  "Żak Ewa",        "Żądło Ola",     "Żółkiewska Zośka"};
    EXPECT_EQ(order, expected);
    for (int r = 0; r < frm.tabUczniowie->rowCount(); ++r)
        EXPECT_EQ(frm.tabUczniowie->item(r, TfrmNauczyciel::Uczen)->text(), expected.value(r));

    // The record lists them so too.
    QString record;
    frm.print = [&](QTextDocument& doc, const QString&) { record = doc.toPlainText(); };
    QTest::mouseClick(frm.btnProtokol, Qt::LeftButton);
    qsizetype at = 0;
    for (const QString& name : expected) {
        const qsizetype next = record.indexOf(name, at);
        EXPECT_GT(next, at) << name.toStdString();
        at = std::max(at, next);
    }
}

// A list of 2,000 rows that cannot be read names a screenful of them and counts the rest; a
// path that is no regular file (a FIFO: below, in a process of its own), a file over the cap or
// a class name the record cannot hold is refused with one message, and the class keeps its list.
TEST_F(TeacherScreenTest, ImportRefusesWhatIsNoClassListInOneShortMessage)
{
    TestRun run(dir.filePath("BRAK-PYTAN.FDB"), settings);
    TfrmNauczyciel frm(run.context(), teacher());
    frm.show();
    QByteArray bad = "Ala;Nowak;01.02.2015;Gdańsk;K\n";
    for (int i = 0; i < 2000; ++i)
        bad += "Jan;Nowak;01.02.2015;Gdańsk;?\n";
    import(frm, file("zle.csv", bad));
    ASSERT_EQ(testPlatform().messages.size(), 1);
    const QStringList lines = testPlatform().messages[0].split(u'\n');
    EXPECT_EQ(lines.value(0), QStringLiteral("Wczytano listę klasy 4a: uczniów 1."));
    EXPECT_EQ(lines.value(2), QStringLiteral("Wiersz 2: płeć „?” — wpisz K albo M"));
    EXPECT_EQ(lines.size(), 15);
    EXPECT_EQ(lines.value(14), QStringLiteral("… i jeszcze 1988 wierszy (razem 2000)."));

    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.csv"));
    const struct {
        const char* what;
        QString path;
        QString className;
        const char* message;
    } cases[] = {
        {"a folder", dir.filePath("folder.csv"), "4a", "folder.csv nie jest zwykłym plikiem, więc go nie wczytano."},
        {"over the cap", file("duza.csv", QByteArray(school::kClassListCap + 1, 'x')), "4a",
         "jest za duży na listę klasy (1025 KB, a może mieć najwyżej 1024 KB)"},
        {"no such file", dir.filePath("brak.csv"), "4a", "Nie ma pliku"},
        {"a class name too long", classListFile(), QString(21, u'Ż'), "jest za długa: mieści się najwyżej 40 znaków"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testPlatform().messages.clear();
        testPlatform().openPath = c.path;
        frm.cboKlasa->setCurrentText(c.className);
        QTest::mouseClick(frm.btnImport, Qt::LeftButton);
        ASSERT_EQ(testPlatform().messages.size(), 1);
        EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr(c.message));
    }
    EXPECT_EQ(teacher().pupils(QStringLiteral("4a")).size(), 1u);
}

// Whatever the chosen file is, the import ends in a message, and SIGTERM then ends the program
// by its own quit: a FIFO (whose open() would wait for a writer for ever) and 52 MB of rows that
// cannot be read (every one of them in one message box, laid out for many minutes).
TEST_F(TeacherScreenTest, SigtermEndsTheProgramAfterImportingAFifoOrAHugeList)
{
    const QString fifo = dir.filePath("lista.csv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray rows;
    for (int i = 0; i < 1000; ++i)
        rows += "Jan;Nowak;nie data;Gdańsk, ul. Długa 1;?\n";
    const QString huge = dir.filePath("duza.csv");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        while (f.size() < 52 * 1024 * 1024)
            f.write(rows);
    }
    const struct {
        const char* what;
        QString path;
        const char* message;
    } cases[] = {{"a FIFO", fifo, "nie jest zwykłym plikiem"}, {"52 MB", huge, "jest za duży na listę klasy"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess probe;
        probe.start(QStringLiteral(TRASOLIN_IMPORT_PROBE), {c.path});
        ASSERT_TRUE(probe.waitForStarted(10000));
        QByteArray out;
        const QDeadlineTimer patience(30000);
        while (!out.contains("message=") && probe.waitForReadyRead(int(std::max<qint64>(1, patience.remainingTime()))))
            out += probe.readAllStandardOutput();
        // The message box is up, or about to be: the quit must get through it.
        ::kill(pid_t(probe.processId()), SIGTERM);
        QElapsedTimer ending;
        ending.start();
        const bool ended = probe.waitForFinished(10000);
        if (!ended) {
            probe.kill();
            probe.waitForFinished(10000);
        }
        out += probe.readAllStandardOutput();
        EXPECT_THAT(out.toStdString(), HasSubstr(c.message));
        ASSERT_TRUE(ended) << "still running 10 s after SIGTERM";
        std::printf("%s: ended %lld ms after SIGTERM\n", c.what, static_cast<long long>(ending.elapsed()));
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    }
}

// Every message box and question of the program fits the screen, however long its text: lines
// past what fits are counted instead, a line longer than a screen is cut, a short text is whole.
TEST_F(TeacherScreenTest, EveryMessageBoxFitsTheScreen)
{
    QStringList many;
    for (int i = 1; i <= 2000; ++i)
        many << QStringLiteral("Wiersz %1: data urodzenia „x” nie jest datą").arg(i);
    const struct {
        const char* what;
        QString text;
        const char* shown;  // a piece of what the box shows
    } cases[] = {
        {"2,000 lines", many.join(u'\n'), "… (dalszych wierszy: "},
        {"a line of 100,000 letters", QString(100'000, u'ł'), "łłł…"},
        {"a short text", QStringLiteral("Wczytano listę klasy 4a: uczniów 3."), "Wczytano listę klasy 4a: uczniów 3."},
        {"markup typed as a name", QStringLiteral("<b>Nowak</b> Jan"), "<b>Nowak</b> Jan"},
    };
    ui::QtPlatform real;
    for (const auto& c : cases)
        for (const bool question : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (question ? ", a question" : ""));
            QSize size;
            QRect screen;
            QString shown;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_TRUE(box);
                size = box->frameGeometry().size();
                screen = box->screen()->availableGeometry();
                shown = box->text();
                EXPECT_EQ(box->textFormat(), Qt::PlainText);
                box->done(0);
            });
            if (question)
                real.confirm(c.text);
            else
                real.message(c.text);
            EXPECT_LE(size.height(), screen.height());
            EXPECT_LE(size.width(), screen.width());
            EXPECT_THAT(shown.toStdString(), HasSubstr(c.shown));
        }
}

// The screen reads the class anew by itself while open, and on F5, keeping what the teacher has
// ticked, chosen and scrolled to and the day; a database that goes away stops the timer with a
// word in the status line (no box), F5 then says why, and once it is back all goes on.
TEST_F(TeacherScreenTest, RefreshesByItselfAndOnF5KeepingTheView)
{
    QString csv = QStringLiteral("Imię;Nazwisko;Data urodzenia;Adres;Płeć\n");
    for (int i = 1; i <= 30; ++i)
        csv += QStringLiteral("Uczeń%1;Nowak;1.1.2015;Łódź;M\n").arg(i, 2, 10, QLatin1Char('0'));
    QFile list(dir.filePath("4a.csv"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(csv.toUtf8());
    list.close();
    TestRun run(dir.filePath("BRAK-PYTAN.FDB"), settings);
    TfrmNauczyciel frm(run.context(), teacher());
    frm.show();
    testPlatform().openPath = list.fileName();
    frm.cboKlasa->setCurrentText(QStringLiteral("4a"));
    QTest::mouseClick(frm.btnImport, Qt::LeftButton);
    ASSERT_EQ(frm.tabUczniowie->rowCount(), 30);
    EXPECT_TRUE(frm.timOdswiez->isActive());
    EXPECT_LE(frm.timOdswiez->interval(), 10000);

    QTableWidget* t = frm.tabUczniowie;
    t->item(3, TfrmNauczyciel::Wybor)->setCheckState(Qt::Checked);
    t->item(27, TfrmNauczyciel::Wybor)->setCheckState(Qt::Checked);
    t->setCurrentCell(25, TfrmNauczyciel::Uczen);
    t->verticalScrollBar()->setValue(t->verticalScrollBar()->maximum());
    const int scrolled = t->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    frm.datDzien->setDate(kDay);
    auto view = [&] {
        QStringList v;
        for (int row = 0; row < t->rowCount(); ++row)
            if (t->item(row, TfrmNauczyciel::Wybor)->checkState() == Qt::Checked)
                v << frm.pupils()[size_t(row)].name;
        v << QStringLiteral("wiersz %1").arg(t->currentRow())
          << QStringLiteral("przewinięte %1").arg(t->verticalScrollBar()->value())
          << frm.datDzien->date().toString(Qt::ISODate);
        return v.join(u'|').toStdString();
    };
    const std::string before = view();

    testPlatform().messages.clear();
    sit(QStringLiteral("Nowak Uczeń30"), 1, QTime(9, 0), listedId(QStringLiteral("Nowak Uczeń30")));
    QMetaObject::invokeMethod(frm.timOdswiez, "timeout");  // as the timer fires
    EXPECT_EQ(t->item(29, TfrmNauczyciel::Egzaminy)->text(), QStringLiteral("1"));
    EXPECT_EQ(view(), before);
    sit(QStringLiteral("Nowak Uczeń30"), 0, QTime(9, 30), listedId(QStringLiteral("Nowak Uczeń30")));
    QTest::keyClick(t, Qt::Key_F5);
    EXPECT_EQ(t->item(29, TfrmNauczyciel::Egzaminy)->text(), QStringLiteral("2"));
    EXPECT_EQ(view(), before);
    EXPECT_TRUE(testPlatform().messages.isEmpty());

    ASSERT_TRUE(QFile::rename(location(), location() + QStringLiteral(".gdzie-indziej")));
    QMetaObject::invokeMethod(frm.timOdswiez, "timeout");  // as the timer fires
    EXPECT_TRUE(testPlatform().messages.isEmpty());
    EXPECT_FALSE(frm.timOdswiez->isActive());
    EXPECT_THAT(frm.lblStan->text().toStdString(), HasSubstr("Wyniki się nie odświeżają: Nie ma pliku bazy danych"));
    EXPECT_EQ(t->rowCount(), 30);
    QTest::keyClick(t, Qt::Key_F5);
    ASSERT_EQ(testPlatform().messages.size(), 1);
    EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("Nie ma pliku bazy danych"));
    ASSERT_TRUE(QFile::rename(location() + QStringLiteral(".gdzie-indziej"), location()));
    QTest::keyClick(t, Qt::Key_F5);
    EXPECT_TRUE(frm.timOdswiez->isActive());
    EXPECT_THAT(frm.lblStan->text().toStdString(), HasSubstr("Klasa 4a: uczniów 30, z egzaminem 1"));
    EXPECT_EQ(view(), before);
}

// Keys: every Alt+letter of the screen is its own; Escape asks first (the password would have to
// be typed again); after a login, what is typed into Klasa replaces the class shown, also when
// the field is reached again with Shift+Tab.
TEST_F(TeacherScreenTest, KeysOfTheScreen)
{
    teacher().replaceClassList(QStringLiteral("4a"), {{QStringLiteral("Anna"), QStringLiteral("Kowalska"),
                                                       QDate(2015, 5, 3), QStringLiteral("Łódź"), true}});
    TestRun run(dir.filePath("BRAK-PYTAN.FDB"), settings);
    for (int login = 1; login <= 2; ++login) {
        SCOPED_TRACE(login);
        testPlatform() = RecordingPlatform{};
        testPlatform().onNextModal([](ui::Form& form) {
            QTest::keyClick(static_cast<TfrmLogowanie&>(form).txtHaslo, Qt::Key_Return);
        });
        testPlatform().onNextModal([](ui::Form& form) {
            auto& frm = static_cast<TfrmNauczyciel&>(form);
            ASSERT_EQ(frm.cboKlasa->currentText(), QStringLiteral("4a"));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4c"));
            EXPECT_EQ(frm.cboKlasa->currentText(), QStringLiteral("4c"));
            frm.cboKlasa->setCurrentText(QStringLiteral("4a"));
            frm.btnImport->setFocus();
            QTest::keyClick(frm.btnImport, Qt::Key_Backtab);
            QApplication::processEvents();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5b"));
            EXPECT_EQ(frm.cboKlasa->currentText(), QStringLiteral("5b"));

            QMap<QChar, QString> letters;
            for (QWidget* w : frm.findChildren<QWidget*>()) {
                const auto* b = qobject_cast<QAbstractButton*>(w);
                const auto* l = qobject_cast<QLabel*>(w);
                const QString text = b ? b->text() : l && l->buddy() ? l->text() : QString();
                const QKeySequence key = QKeySequence::mnemonic(text);
                if (key.isEmpty())
                    continue;
                const QChar letter = key.toString().back().toLower();
                EXPECT_FALSE(letters.contains(letter))
                    << "Alt+" << QString(letter).toStdString() << ": " << letters.value(letter).toStdString() << " and "
                    << text.toStdString();
                letters.insert(letter, text);
            }
            EXPECT_GE(letters.size(), 7);

            testPlatform().confirmAnswer = false;
            QTest::keyClick(frm.tabUczniowie, Qt::Key_Escape);
            EXPECT_FALSE(frm.isClosed());
            ASSERT_EQ(testPlatform().questions.size(), 1);
            EXPECT_THAT(testPlatform().questions[0].toStdString(), HasSubstr("trzeba będzie znowu wpisać hasło"));
            testPlatform().confirmAnswer = true;
            QTest::keyClick(frm.tabUczniowie, Qt::Key_Escape);
            EXPECT_TRUE(frm.isClosed());
        });
        screens::openTeacherScreen(run.context());
        EXPECT_THAT(testPlatform().modalClasses, ElementsAre("TfrmLogowanie", "TfrmNauczyciel"));
    }
}

class TeacherPrintTest : public TeacherScreenTest {
protected:
    void SetUp() override
    {
        TeacherScreenTest::SetUp();
        run.emplace(dir.filePath("BRAK-PYTAN.FDB"), settings);
        frm.emplace(run->context(), teacher());
        frm->show();
        import(*frm);
        sit(QStringLiteral("Kowalska Anna"), 1, QTime(9, 0));
        sit(QStringLiteral("Kowalska Anna"), 3, QTime(10, 0));  // a later try, worse
        sit(QStringLiteral("Nowak Bartek"), 5, QTime(9, 30));
        frm->cboKlasaChange();
        testPlatform().messages.clear();
    }
    static QString pdfText(const QString& path)
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        EXPECT_FALSE(pdftotext.isEmpty()) << "pdftotext is missing (scripts/deps.sh installs poppler-utils)";
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    std::optional<TestRun> run;
    std::optional<TfrmNauczyciel> frm;
};

// The record goes through the printing path of the certificate (here a PDF printer) and is
// kept as the PDF file chosen: the school, the class, each pupil with errors and verdict.
TEST_F(TeacherPrintTest, TheProtocolIsPrintedAndKeptAsPdf)
{
    const QString printed = dir.filePath("drukarka.pdf");
    QStringList what;
    frm->print = [&](QTextDocument& doc, const QString& w) {
        what << w;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        printout::printOn(doc, printer, w);
    };
    testPlatform().saveAs = dir.filePath("protokol.pdf");
    QTest::mouseClick(frm->btnProtokol, Qt::LeftButton);
    EXPECT_THAT(what, ElementsAre("protokołu"));
    EXPECT_THAT(testPlatform().suggestedFiles.join(u' ').toStdString(), HasSubstr("protokol-4a-2026-12-16.pdf"));
    ASSERT_EQ(testPlatform().messages.size(), 1);
    EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("Protokół wysłano do drukarki."));
    for (const QString& pdf : {printed, testPlatform().saveAs}) {
        SCOPED_TRACE(pdf.toStdString());
        const std::string text = pdfText(pdf).simplified().toStdString();
        EXPECT_THAT(text, HasSubstr("PROTOKÓŁ EGZAMINU TEORETYCZNEGO"));
        EXPECT_THAT(text, HasSubstr("Szkoła Podstawowa nr 5"));
        EXPECT_THAT(text, HasSubstr("Klasa: 4a Data egzaminu: 16.12.2026"));
        for (const char* pupil : {"Kowalska Anna", "Nowak Bartek", "Zając Celina"})
            EXPECT_THAT(text, HasSubstr(pupil));
        EXPECT_THAT(text, HasSubstr(" zaliczony"));
        EXPECT_THAT(text, HasSubstr("niezaliczony"));
        // Anna's best exam of the day counts, not her last.
        EXPECT_THAT(text, HasSubstr("Zdało: 1, nie zdało: 1, nie przystąpiło: 1."));
    }
}

// Ticked with Space: one certificate each, built from the class list and the day's best exam,
// archived; a pupil without an exam that day is named, not printed.
TEST_F(TeacherPrintTest, CertificatesForTheTickedPupils)
{
    settings.archiveFolder = dir.filePath("archiwum");
    ASSERT_TRUE(QDir().mkpath(settings.archiveFolder));
    frm.reset();
    run.emplace(dir.filePath("BRAK-PYTAN.FDB"), settings);
    frm.emplace(run->context(), teacher());
    frm->show();
    frm->cboKlasaChange();
    QStringList documents;
    frm->print = [&](QTextDocument& doc, const QString&) { documents << doc.toPlainText(); };
    frm->tabUczniowie->setFocus();
    for (int row : {0, 1, 2}) {
        frm->tabUczniowie->setCurrentCell(row, TfrmNauczyciel::Uczen);
        QTest::keyClick(frm->tabUczniowie, Qt::Key_Space);
    }
    testPlatform().confirmAnswer = true;  // Bartek failed: his too, the teacher answers
    QTest::mouseClick(frm->btnZaswiadczenia, Qt::LeftButton);
    ASSERT_EQ(testPlatform().questions.size(), 1);
    EXPECT_THAT(testPlatform().questions[0].toStdString(),
                HasSubstr("Egzaminu w dniu 16.12.2026 nie zaliczył(a): Nowak Bartek."));
    ASSERT_EQ(documents.size(), 2);
    EXPECT_THAT(documents[0].toStdString(), HasSubstr("Anna Kowalska"));
    EXPECT_THAT(documents[0].toStdString(), HasSubstr("przystąpiła"));
    EXPECT_THAT(documents[0].toStdString(), HasSubstr("POZYTYWNYM"));
    EXPECT_THAT(documents[0].toStdString(), HasSubstr("Liczba popełnionych błędów: 1"));
    EXPECT_THAT(documents[0].toStdString(), HasSubstr("Szkoła Podstawowa nr 5"));
    EXPECT_THAT(documents[1].toStdString(), HasSubstr("Bartek Nowak"));
    EXPECT_THAT(documents[1].toStdString(), HasSubstr("NEGATYWNYM"));
    EXPECT_THAT(documents[1].toStdString(), HasSubstr("Łódź, ul. Krótka 3"));
    ASSERT_EQ(testPlatform().messages.size(), 1);
    EXPECT_THAT(testPlatform().messages[0].toStdString(),
                HasSubstr("Wydrukowano zaświadczenia: Kowalska Anna, Nowak Bartek."));
    EXPECT_THAT(testPlatform().messages[0].toStdString(), HasSubstr("Zając Celina: brak egzaminu w dniu 16.12.2026"));
    EXPECT_EQ(QDir(settings.archiveFolder).entryList(QDir::Files).join(u'|').toStdString(),
              "2026-12-16 Kowalska Anna.pdf|2026-12-16 Kowalska Anna.rtf|2026-12-16 Nowak Bartek.pdf|"
              "2026-12-16 Nowak Bartek.rtf");
}

// A void, made with a reason in the pupil's exams, strikes the exam through and leaves it out of
// the record and the certificates: the pupil's other exam of the day counts, or none.
TEST_F(TeacherPrintTest, AVoidedExamLeavesTheRecordAndTheCertificates)
{
    auto voidFirst = [&](int row, const QString& reason) {
        frm->tabUczniowie->setCurrentCell(row, TfrmNauczyciel::Uczen);
        testPlatform().confirmAnswer = true;
        testPlatform().onNextModal([&](ui::Form& form) {
            auto& exams = static_cast<screens::TfrmEgzaminyUcznia&>(form);
            exams.tabEgzaminy->setCurrentCell(0, 0);
            exams.btnUniewaznijClick();  // no reason yet: asked for one
            exams.txtPowod->setText(reason);
            QTest::mouseClick(exams.btnUniewaznij, Qt::LeftButton);
            EXPECT_TRUE(exams.tabEgzaminy->item(0, 0)->font().strikeOut());
            EXPECT_THAT(exams.tabEgzaminy->item(0, screens::TfrmEgzaminyUcznia::Uwagi)->text().toStdString(),
                        HasSubstr(("unieważniony: " + reason + " (NAUCZYCIEL").toStdString()));
        });
        QTest::mouseClick(frm->btnEgzaminyUcznia, Qt::LeftButton);
    };
    voidFirst(0, QStringLiteral("ściągał"));
    voidFirst(1, QStringLiteral("pisał za kogoś"));
    EXPECT_THAT(testPlatform().messages.join(u'\n').toStdString(), HasSubstr("Wpisz powód unieważnienia"));
    EXPECT_EQ(table(*frm).toStdString(),
              "Kowalska Anna|03.05.2015|16.12.2026 10:00, rowerowa, 3 błędy|3 błędy (16.12.2026)|niezaliczony|1\n"
              "Nowak Bartek|20.01.2015|—|—|brak egzaminu|0\n"
              "Zając Celina|07.07.2015|—|—|brak egzaminu|0");

    const QString printed = dir.filePath("protokol.pdf");
    frm->print = [&](QTextDocument& doc, const QString& w) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        printout::printOn(doc, printer, w);
    };
    QTest::mouseClick(frm->btnProtokol, Qt::LeftButton);
    EXPECT_THAT(pdfText(printed).simplified().toStdString(), HasSubstr("Zdało: 0, nie zdało: 1, nie przystąpiło: 2."));

    QStringList documents;
    frm->print = [&](QTextDocument& doc, const QString&) { documents << doc.toPlainText(); };
    for (int row : {0, 1}) {
        frm->tabUczniowie->setCurrentCell(row, TfrmNauczyciel::Uczen);
        frm->tabUczniowie->item(row, TfrmNauczyciel::Wybor)->setCheckState(Qt::Checked);
    }
    testPlatform().messages.clear();
    QTest::mouseClick(frm->btnZaswiadczenia, Qt::LeftButton);
    ASSERT_EQ(documents.size(), 1);
    EXPECT_THAT(documents[0].toStdString(), HasSubstr("Liczba popełnionych błędów: 3"));
    EXPECT_THAT(testPlatform().messages.join(u'\n').toStdString(), HasSubstr("Nowak Bartek: brak egzaminu"));
}

// A pupil who failed is printed only after a yes, which names them; "Zaznacz wszystkich
// zaliczonych" ticks exactly those who passed that day; printing shows "N z M" and Przerwij stops
// it between two certificates.
TEST_F(TeacherPrintTest, FailedPupilsAskFirstAndPrintingShowsItsProgressAndStops)
{
    sit(QStringLiteral("Zając Celina"), 0, QTime(9, 40));
    frm->cboKlasaChange();
    QStringList printed;
    QStringList shown;  // the progress as each certificate goes
    int stopAfter = 0;  // Przerwij pressed while this one prints (0: never)
    frm->print = [&](QTextDocument& doc, const QString&) {
        printed << doc.toPlainText().section(u'\n', 0, 0);
        auto* progress = frm->findChild<QProgressDialog*>();
        ASSERT_TRUE(progress && progress->isVisible());
        shown << progress->labelText().section(u'\n', 0, 0);
        if (int(printed.size()) == stopAfter)
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    };
    auto ticked = [&] {
        QStringList names;
        for (int row = 0; row < frm->tabUczniowie->rowCount(); ++row)
            if (frm->tabUczniowie->item(row, TfrmNauczyciel::Wybor)->checkState() == Qt::Checked)
                names << frm->pupils()[size_t(row)].name;
        return names;
    };

    frm->tabUczniowie->setFocus();
    frm->tabUczniowie->setCurrentCell(1, TfrmNauczyciel::Uczen);
    QTest::keyClick(frm->tabUczniowie, Qt::Key_Space);  // Nowak Bartek, who failed
    QTest::mouseClick(frm->btnZaliczeni, Qt::LeftButton);
    EXPECT_THAT(ticked(), ElementsAre("Kowalska Anna", "Zając Celina"));

    // No to the question: the pupil who failed is named as left out, the others print.
    frm->tabUczniowie->setCurrentCell(1, TfrmNauczyciel::Uczen);
    QTest::keyClick(frm->tabUczniowie, Qt::Key_Space);
    QTest::mouseClick(frm->btnZaswiadczenia, Qt::LeftButton);
    EXPECT_THAT(testPlatform().questions.join(u'\n').toStdString(), HasSubstr("nie zaliczył(a): Nowak Bartek."));
    EXPECT_EQ(printed.size(), 2);
    EXPECT_THAT(testPlatform().messages.join(u'\n').toStdString(),
                HasSubstr("Nowak Bartek: egzamin niezaliczony, zaświadczenia nie drukowano"));

    // Yes, and Przerwij during the second of three: two printed, the third not.
    printed.clear();
    shown.clear();
    testPlatform().messages.clear();
    testPlatform().confirmAnswer = true;
    stopAfter = 2;
    QTest::mouseClick(frm->btnZaswiadczenia, Qt::LeftButton);
    EXPECT_THAT(shown, ElementsAre("Drukowanie zaświadczeń: 1 z 3", "Drukowanie zaświadczeń: 2 z 3"));
    EXPECT_EQ(printed.size(), 2);
    ASSERT_EQ(testPlatform().messages.size(), 1);
    EXPECT_THAT(testPlatform().messages[0].toStdString(),
                HasSubstr("Wydrukowano zaświadczenia: Kowalska Anna, Nowak Bartek.\nPrzerwano drukowanie po 2 z 3 "
                          "zaświadczeń."));
    EXPECT_FALSE(frm->findChild<QProgressDialog*>());
}

// The progress screen offers the teacher's screen only with a class results database, in the
// free stretch of its bottom row; the button asks for the login.
TEST_F(TeacherScreenTest, TheProgressScreenButtonComesWithTheClassDatabase)
{
    for (const bool withDatabase : {false, true}) {
        SCOPED_TRACE(withDatabase);
        testPlatform() = RecordingPlatform{};
        trasolin::Settings s = settings;
        if (!withDatabase)
            s.resultsLocation.clear();
        TestRun run(dir.filePath("BRAK-PYTAN.FDB"), s);
        TfrmPostepy frm(run.context());
        frm.show();
        EXPECT_EQ(frm.imgNauczyciel->isVisible(), withDatabase);
        for (QWidget* w : {static_cast<QWidget*>(frm.imgEksport), static_cast<QWidget*>(frm.imgWyczysc),
                           static_cast<QWidget*>(frm.imgZakoncz), static_cast<QWidget*>(frm.scrKategorie),
                           static_cast<QWidget*>(frm.tabEgzaminy)})
            EXPECT_FALSE(w->geometry().intersects(frm.imgNauczyciel->geometry()));
        if (withDatabase) {
            QTest::mouseClick(frm.imgNauczyciel, Qt::LeftButton, {}, QPoint(100, 20));
            EXPECT_THAT(testPlatform().modalClasses, ElementsAre("TfrmLogowanie"));
        }
    }
}

// On a database of the first version, the teacher's first login upgrades it in place with the
// file's owner (an embedded file checks no password) and says nothing of it; the answer keys of
// this computer's bank are loaded as the login goes on.
TEST_F(TeacherScreenTest, TheFirstLoginUpgradesAnOlderFileAndLoadsTheKeys)
{
    QTemporaryDir old;
    trasolin::Settings s = settings;
    s.resultsLocation = old.filePath(QStringLiteral("WYNIKI.FDB"));
    s.allowedErrors = 3;
    school::createResultsDatabase({s.resultsLocation, QStringLiteral("SYSDBA"), {}, {}}, QStringLiteral("UCZEN"),
                                  QStringLiteral("NAUCZYCIEL"), {}, 1);
    TestRun run(shippedBank(), s);
    testPlatform().onNextModal([](ui::Form& form) {
        auto& login = static_cast<TfrmLogowanie&>(form);
        login.btnZaloguj->click();
        EXPECT_TRUE(login.isClosed());
        EXPECT_FALSE(login.txtHasloAdministratora->isVisible()) << "a file needs no administrator";
    });
    screens::openTeacherScreen(run.context());
    EXPECT_THAT(testPlatform().modalClasses, ElementsAre("TfrmLogowanie", "TfrmNauczyciel"));
    EXPECT_TRUE(testPlatform().messages.isEmpty()) << testPlatform().messages.join(u'\n').toStdString();
    school::TeacherLink link(school::teacherLogin(s, {}));
    EXPECT_EQ(link.schemaVersion(), school::kSchemaVersion);
    EXPECT_EQ(link.allowedErrors(), 3);
    EXPECT_FALSE(link.keysFingerprint().isEmpty());
}

// The class's exam is opened for a card and a time, then closed early with one click; the pass
// rule is saved as it is set.
TEST_F(TeacherScreenTest, TheTeacherOpensAndClosesTheClassExam)
{
    TestRun run(dir.filePath("BRAK-PYTAN.FDB"), settings);
    TfrmNauczyciel frm(run.context(), teacher());
    frm.show();
    frm.cboKlasa->setCurrentText(QStringLiteral("5c"));
    frm.cboKlasaChange();
    screens::ExamPanel& panel = *frm.panEgzamin;
    EXPECT_THAT(panel.lblEgzamin->text().toStdString(), HasSubstr("Klasa 5c nie ma otwartego egzaminu"));
    EXPECT_FALSE(panel.btnZamknij->isEnabled());
    EXPECT_EQ(panel.spnMinuty->value(), 45);

    panel.cboKarta->setCurrentIndex(2);
    panel.spnMinuty->setValue(30);
    QTest::mouseClick(panel.btnOtworz, Qt::LeftButton);
    ASSERT_TRUE(panel.current());
    EXPECT_EQ(panel.current()->card, exam::Card::Moped);
    EXPECT_NEAR(panel.current()->from.secsTo(panel.current()->until), 30 * 60, 1);
    EXPECT_THAT(panel.lblEgzamin->text().toStdString(),
                HasSubstr("Egzamin klasy 5c jest otwarty do "
                          + panel.current()->until.toString(QStringLiteral("HH:mm")).toStdString()
                          + " (karta motorowerowa; otworzył NAUCZYCIEL"));
    EXPECT_FALSE(panel.btnOtworz->isEnabled());
    school::PupilLink pupil({location(), QStringLiteral("UCZEN"), {}, {}});
    EXPECT_TRUE(pupil.openUntil(QStringLiteral("5c"), exam::Card::Moped));

    QTest::mouseClick(panel.btnZamknij, Qt::LeftButton);
    EXPECT_FALSE(panel.current());
    EXPECT_FALSE(pupil.openUntil(QStringLiteral("5c"), exam::Card::Moped));
    EXPECT_TRUE(panel.btnOtworz->isEnabled());

    panel.spnDopuszczalne->setValue(4);
    EXPECT_EQ(teacher().allowedErrors(), 4);
    EXPECT_TRUE(testPlatform().messages.isEmpty()) << testPlatform().messages.join(u'\n').toStdString();
}

// What looks wrong is marked on the pupil's row, with the reasons in its tooltip and accessible
// text: an exam finished within a minute, two computers at once, a computer unlike the others of
// the exam. Plausible exams carry no mark.
TEST_F(TeacherScreenTest, ResultsThatLookWrongAreMarked)
{
    TestRun run(dir.filePath("BRAK-PYTAN.FDB"), settings);
    TfrmNauczyciel frm(run.context(), teacher());
    frm.show();
    import(frm);
    sit(QStringLiteral("Kowalska Anna"), 0, QTime(9, 0), 0, exam::Card::Bicycle, QStringLiteral("pracownia-01"), 40);
    sit(QStringLiteral("Nowak Bartek"), 1, QTime(9, 0), 0, exam::Card::Bicycle, QStringLiteral("pracownia-02"));
    sit(QStringLiteral("Nowak Bartek"), 1, QTime(9, 2), 0, exam::Card::Bicycle, QStringLiteral("pracownia-03"));
    sit(QStringLiteral("Zając Celina"), 1, QTime(9, 10), 0, exam::Card::Bicycle, QStringLiteral("laptop-celiny"));
    sit(QStringLiteral("Dudek Damian"), 2, QTime(9, 10), 0, exam::Card::Bicycle, QStringLiteral("pracownia-04"));
    frm.cboKlasaChange();
    struct Row {
        int row;
        const char* shown;
        const char* reason;
    } const rows[] = {
        {0, "1 !", "ukończony w mniej niż minutę"},
        {1, "2 !", "w tym samym czasie inny egzamin tego ucznia na komputerze pracownia-03"},
        {2, "1 !", "komputer laptop-celiny inny niż pozostałe tego egzaminu"},
        {3, "1", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        const QTableWidgetItem* cell = frm.tabUczniowie->item(r.row, TfrmNauczyciel::Egzaminy);
        EXPECT_EQ(cell->text().toStdString(), r.shown);
        if (r.reason) {
            EXPECT_THAT(cell->toolTip().toStdString(), HasSubstr(r.reason));
            EXPECT_THAT(cell->data(Qt::AccessibleTextRole).toString().toStdString(), HasSubstr(r.reason));
        } else {
            EXPECT_TRUE(cell->toolTip().isEmpty()) << cell->toolTip().toStdString();
        }
    }
    // Bartek's second exam is a later attempt in the same open exam: his first one counts.
    EXPECT_THAT(
        table(frm).toStdString(),
        HasSubstr(
            "Nowak Bartek|20.01.2015|16.12.2026 09:02, rowerowa, 1 błąd (kolejne podejście)|1 błąd (16.12.2026)"));
    ASSERT_EQ(frm.pupils()[1].exams.size(), 2u);
    EXPECT_EQ(frm.pupils()[1].best()->when.time(), QTime(9, 0));
    EXPECT_EQ(frm.pupils()[1].exams[1].attempt, 2);
}

// A class without results goes after one question; a test class with results only after a
// question naming how many, and a no keeps it.
TEST_F(TeacherScreenTest, ClassesAreDeletedAfterAQuestionThatNamesTheirResults)
{
    TestRun run(dir.filePath("BRAK-PYTAN.FDB"), settings);
    TfrmNauczyciel frm(run.context(), teacher());
    frm.show();
    import(frm);
    sit(QStringLiteral("Kowalska Anna"), 0, QTime(9, 0));
    sit(QStringLiteral("Nowak Bartek"), 1, QTime(9, 30));
    teacher().replaceClassList(QStringLiteral("pusta"),
                               {{QStringLiteral("Jan"), QStringLiteral("Test"), {}, {}, false}});

    struct Case {
        const char* className;
        bool yes;
        const char* asked;
        bool gone;
    } const cases[] = {
        {"pusta", true, "Usunąć klasę pusta (lista uczniów: 1)? Klasa nie ma wyników egzaminów.", true},
        {"4a", false, "Klasa 4a ma wyniki egzaminów: 2 (lista uczniów: 3). Usunąć klasę RAZEM Z TYMI 2 WYNIKAMI?",
         false},
        {"4a", true, "RAZEM Z TYMI 2 WYNIKAMI", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        testPlatform().questions.clear();
        testPlatform().confirmAnswer = c.yes;
        frm.cboKlasa->setCurrentText(QLatin1String(c.className));
        frm.cboKlasaChange();
        QTest::mouseClick(frm.btnUsunKlase, Qt::LeftButton);
        ASSERT_EQ(testPlatform().questions.size(), 1);
        EXPECT_THAT(testPlatform().questions[0].toStdString(), HasSubstr(c.asked));
        EXPECT_EQ(!teacher().classes().contains(QLatin1String(c.className)), c.gone);
    }
    const auto log = teacher().changes();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].className, QStringLiteral("4a"));
    EXPECT_EQ(log[1].results, 2);
    EXPECT_EQ(log[1].who, QStringLiteral("NAUCZYCIEL"));
}
}  // namespace
