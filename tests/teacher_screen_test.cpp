// The teacher's screen on a real embedded class results database: who gets in, a class list
// imported with its problems named, each pupil's exams summed up (also across a new import of
// the list), the exam record printed to a PDF printer and kept as PDF, the certificates of the
// pupils ticked, and the progress screen's way in.
#include "app/StartScreen.h"
#include "printout/Printing.h"
#include "school/ResultsDb.h"
#include "screens/ProgressScreen.h"
#include "screens/TeacherScreen.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <gmock/gmock.h>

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
        school::createResultsDatabase({location(), QStringLiteral("SYSDBA"), {}, {}}, QStringLiteral("UCZEN"),
                                      QStringLiteral("NAUCZYCIEL"));
        settings.resultsLocation = location();
        settings.schoolFile = dir.filePath("szkola.txt");
        QFile school(settings.schoolFile);
        ASSERT_TRUE(school.open(QIODevice::WriteOnly));
        school.write("Szkoła Podstawowa nr 5\nŁódź, ul. Długa 1\n");
    }
    QString location() const { return dir.filePath("WYNIKI.FDB"); }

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

    // One finished exam of the class sent as a pupil's computer sends it; `errors` of its 15
    // questions wrong.
    void sit(const QString& name, int errors, const QTime& at, int pupilId = 0, exam::Card card = exam::Card::Bicycle)
    {
        school::ClassResult r;
        r.id = school::newResultId();
        r.pupilId = pupilId;
        r.className = QStringLiteral("4a");
        r.pupilName = name;
        r.card = card;
        r.when = QDateTime(kDay, at);
        r.questions = 15;
        r.errors = errors;
        r.allowedErrors = 2;
        r.passed = errors <= 2;
        QStringList answers;
        for (int i = 1; i <= 15; ++i)
            answers << QStringLiteral("%1:%2:A").arg(100 + i).arg(i <= errors ? QStringLiteral("B")
                                                                              : QStringLiteral("A"));
        r.answers = answers.join(u';');
        school::PupilLink({location(), QStringLiteral("UCZEN"), {}, {}}).record(r);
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

    // The class imported from classListFile() on an open teacher's screen.
    void import(TfrmNauczyciel& frm)
    {
        testPlatform().openPath = classListFile();
        frm.cboKlasa->setCurrentText(QStringLiteral("4a"));
        QTest::mouseClick(frm.btnImport, Qt::LeftButton);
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
    QTest::mouseClick(frm->btnZaswiadczenia, Qt::LeftButton);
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

}  // namespace
