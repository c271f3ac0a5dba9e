// The teacher's screen on a real embedded class results database: who gets in (an older database
// upgraded on the way), a class list imported with its problems named, each pupil's exams summed
// up (also across a new import of the list) with what looks wrong marked, the class's exam opened
// and closed, the pass rule set, a result voided and a class deleted, the exam record printed to
// a PDF printer and kept as PDF, the certificates of the pupils ticked, and the progress screen's
// way in.
#include "app/StartScreen.h"
#include "printout/Printing.h"
#include "school/ResultsDb.h"
#include "screens/ProgressScreen.h"
#include "screens/TeacherScreen.h"
#include "support/ClassDb.h"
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
#include <QSpinBox>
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
