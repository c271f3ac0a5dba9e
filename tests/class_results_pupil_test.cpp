// The pupil's side of the class results, on real embedded files: who sits the exam (the chooser
// before a Test, namesakes told apart, a practice exam foretold), the result sent from the
// results screen with its one line (the database's own count, or a practice exam) and its retry,
// and the results left waiting sent at the next start. Without a class results database none of
// it is there.
#include "app/StartScreen.h"
#include "school/Outbox.h"
#include "school/ResultsDb.h"
#include "screens/CertificateForm.h"
#include "screens/ExamScreen.h"
#include "screens/PupilChooser.h"
#include "screens/ResultsScreen.h"
#include "support/ClassDb.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// An exam finished at once: every one of its 15 questions unanswered.
const QString kRecorded = QStringLiteral("Wynik jest zapisany w wynikach klasy: 15 błędów, niezaliczony.");
const QString kPractice =
    QStringLiteral("Egzamin próbny: klasa nie ma otwartego egzaminu, więc nie trafia do wyników klasy.");
const QString kWaiting =
    QStringLiteral("Wynik czeka na komputerze i zostanie wysłany do wyników klasy przy następnej okazji.");

QStringList items(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Keys pressed on the form's focused widget, as a keyboard sends them, Polish letters
// included (QTest::keyClicks takes Latin-1 only); Tab and Enter as keys.
void keys(QWidget& form, const QString& text)
{
    for (const QChar c : text) {
        QWidget* to = form.focusWidget() ? form.focusWidget() : &form;
        if (c == u'\t' || c == u'\n') {
            QTest::keyClick(to, c == u'\t' ? Qt::Key_Tab : Qt::Key_Return);
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(to, &release);
    }
}

class PupilSideTest : public TrasolinTest {
protected:
    void SetUp() override
    {
        TrasolinTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QString classDb() const { return dir.filePath("WYNIKI.FDB"); }
    // The class results database with the keys of the shipped bank, the lists of 4a and 5b, and
    // an exam of 4a and one of 5b open now.
    void createClassDb(bool examsOpen = true)
    {
        const db::ConnectionSettings owner{classDb(), QStringLiteral("SYSDBA"), {}};
        school::createResultsDatabase(owner, QStringLiteral("UCZEN"), QStringLiteral("NAUCZYCIEL"));
        {
            db::Database bank({shippedBank(), QStringLiteral("sysdba"), {}});
            school::loadAnswerKeys(owner, school::readAnswerKeys(bank));
        }
        const QDateTime now = QDateTime::currentDateTime();
        for (const char* c : {"4a", "5b"})
            if (examsOpen)
                classdb::openExamAt(owner, QLatin1String(c), now.addSecs(-3600), now.addSecs(3600));
        school::TeacherLink teacher = teacherLink();
        teacher.replaceClassList(QStringLiteral("4a"),
                                 {{QStringLiteral("Zośka"), QStringLiteral("Żółkiewska"), QDate(2015, 5, 3), {}, true},
                                  {QStringLiteral("Jan"), QStringLiteral("Nowak"), QDate(2015, 2, 1), {}, false}});
        teacher.replaceClassList(QStringLiteral("5b"),
                                 {{QStringLiteral("Adam"), QStringLiteral("Kowalski"), QDate(2014, 1, 9), {}, false}});
    }
    school::TeacherLink teacherLink() const
    {
        return school::TeacherLink({classDb(), QStringLiteral("NAUCZYCIEL"), {}});
    }
    trasolin::Settings withClassDb() const
    {
        trasolin::Settings s = trasolin::Settings::defaults();
        s.resultsLocation = classDb();
        s.resultsUserName = QStringLiteral("UCZEN");
        return s;
    }
    int pupilId(const QString& className, const QString& listName) const
    {
        for (const school::ListedPupil& p : teacherLink().pupils(className))
            if (p.pupil.listName() == listName)
                return p.id;
        return 0;
    }

    QTemporaryDir dir;
    ScopedRunFolder folder;
};

// Classes from the lists, names from the chosen class's list; a class without a list, or no
// database reached, is typed. Dalej is there only once both are given.
TEST_F(PupilSideTest, TheChooserListsWhatTheTeacherImportedAndTakesTypingForTheRest)
{
    createClassDb();
    school::PupilLink link({classDb(), QStringLiteral("UCZEN"), {}});
    school::PupilLink nowhere({dir.filePath("brak/WYNIKI.FDB"), QStringLiteral("UCZEN"), {}});
    struct Case {
        const char* what;
        school::PupilLink* link;
        QStringList classes;
        int classPicked;  // index among the classes, or -1 to type `className`
        QString className;
        QStringList names;  // the class's list; empty: the name is typed
        int namePicked;
        QString typedName;
        school::ExamTaker expected;
        bool hint;
    };
    const Case cases[] = {
        {"a listed class and pupil",
         &link,
         {"4a", "5b"},
         0,
         {},
         {"Nowak Jan", "Żółkiewska Zośka"},
         1,
         {},
         {"4a", "Żółkiewska Zośka", pupilId("4a", "Żółkiewska Zośka")},
         false},
        {"a listed class typed",
         &link,
         {"4a", "5b"},
         -1,
         "5B",
         {"Kowalski Adam"},
         0,
         {},
         {"5b", "Kowalski Adam", pupilId("5b", "Kowalski Adam")},
         false},
        {"a class without a list",
         &link,
         {"4a", "5b"},
         -1,
         " 6c ",
         {},
         -1,
         "  Wiśniewska   Ola ",
         {"6c", "Wiśniewska Ola", 0},
         true},
        {"no database", &nowhere, {}, -1, "4a", {}, -1, "Nowak Jan", {"4a", "Nowak Jan", 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmUczen frm(*c.link);
        frm.show();
        EXPECT_EQ(items(frm.comKlasa), c.classes);
        EXPECT_FALSE(frm.imgDalej->isVisible());
        QTest::keyClick(&frm, Qt::Key_Return);  // nothing chosen yet: nothing happens
        EXPECT_FALSE(frm.isClosed());

        if (c.classPicked >= 0)
            frm.comKlasa->setCurrentIndex(c.classPicked);
        else
            QTest::keyClicks(frm.comKlasa->lineEdit(), c.className);
        EXPECT_EQ(items(frm.comUczen), c.names);
        EXPECT_TRUE(frm.comUczen->isEditable());  // a name may be typed beside a list too
        EXPECT_EQ(!frm.lblUwaga->text().isEmpty(), c.hint) << frm.lblUwaga->text().toStdString();
        EXPECT_FALSE(frm.imgDalej->isVisible());
        if (c.names.isEmpty())
            frm.comUczen->lineEdit()->insert(c.typedName);  // typed; keyClicks takes no Polish letters
        else
            frm.comUczen->setCurrentIndex(c.namePicked);
        EXPECT_TRUE(frm.imgDalej->isVisible());

        QTest::keyClick(&frm, Qt::Key_Return);
        EXPECT_TRUE(frm.isClosed());
        ASSERT_TRUE(frm.taker());
        EXPECT_EQ(frm.taker()->className, c.expected.className);
        EXPECT_EQ(frm.taker()->name, c.expected.name);
        EXPECT_EQ(frm.taker()->pupilId, c.expected.pupilId);
    }
}

// Typed by keys beside a class's list: a name the list does not hold stays as typed, is said to
// be off the list, and the results screen shows it; the list's name typed in other letter case
// or with other blanks is the list's pupil. Names are listed in Polish alphabetical order.
// The certificate form then starts with the pupil's names, and the pupil's history names them.
TEST_F(PupilSideTest, ATypedNameStaysAsTypedAndTheResultsScreenShowsWhoSatTheExam)
{
    createClassDb();
    teacherLink().replaceClassList(
        QStringLiteral("4c"), {{QStringLiteral("Zośka"), QStringLiteral("Żółkiewska"), QDate(2015, 5, 3), {}, true},
                               {QStringLiteral("Oliwia"), QStringLiteral("Kaczmarek"), QDate(2015, 2, 1), {}, true},
                               {QStringLiteral("Jan"), QStringLiteral("Nowak"), QDate(2015, 2, 1), {}, false},
                               {QStringLiteral("Ewa"), QStringLiteral("Zielińska"), QDate(2015, 2, 1), {}, true}});
    const QDateTime now = QDateTime::currentDateTime();
    classdb::openExamAt({classDb(), QStringLiteral("SYSDBA"), {}}, QStringLiteral("4c"), now.addSecs(-3600),
                        now.addSecs(3600));
    struct Case {
        const char* typed;
        const char* name;
        bool listed;
        const char* hint;  // a piece of the chooser's note before Enter; "" for none
        const char* line;  // the results screen's
        const char* surname;
        const char* firstName;
    };
    const Case cases[] = {
        {"Kłębek Zenon", "Kłębek Zenon", false, "Nie ma „Kłębek Zenon” na liście klasy 4c",
         "Kłębek Zenon, klasa 4c (spoza listy)", "Kłębek", "Zenon"},
        {"nowak jan", "Nowak Jan", true, "", "Nowak Jan, klasa 4c", "Nowak", "Jan"},
        {"żółkiewska  zośka ", "Żółkiewska Zośka", true, "", "Żółkiewska Zośka, klasa 4c", "Żółkiewska", "Zośka"},
    };
    TestRun run(shippedBank(), withClassDb());
    TfrmStart start(run.context());
    auto& p = testPlatform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        p.modalClasses.clear();
        QStringList names;
        QString hint;
        p.onNextModal([&](ui::Form& f) {
            auto& chooser = static_cast<TfrmUczen&>(f);
            keys(chooser, QStringLiteral("4c\t") + QString::fromUtf8(c.typed));
            names = items(chooser.comUczen);
            hint = chooser.lblUwaga->text();
            keys(chooser, QStringLiteral("\n"));
        });
        p.onNextModal([](ui::Form& f) { static_cast<TfrmTest&>(f).imgZakonczClick(); });
        QString line, surname, firstName;
        p.onNextModal([&](ui::Form& f) {
            auto& results = static_cast<TfrmWyniki&>(f);
            ASSERT_TRUE(results.lblUczen);
            line = results.lblUczen->text();
            p.onNextModal([&](ui::Form& form) {
                auto& wydruk = static_cast<TfrmWydruk&>(form);
                surname = wydruk.txtNazwisko->text();
                firstName = wydruk.txtImie->text();
            });
            results.imgWydrukClick();
        });
        start.comRTestClick();

        EXPECT_THAT(p.modalClasses, ElementsAre("TfrmUczen", "TfrmTest", "TfrmWyniki", "TfrmWydruk"));
        EXPECT_THAT(names, ElementsAre("Kaczmarek Oliwia", "Nowak Jan", "Zielińska Ewa", "Żółkiewska Zośka"));
        if (*c.hint)
            EXPECT_THAT(hint.toStdString(), ::testing::HasSubstr(c.hint));
        else
            EXPECT_EQ(hint, QString());
        EXPECT_EQ(line, QString::fromUtf8(c.line));
        EXPECT_EQ(surname, QString::fromUtf8(c.surname));
        EXPECT_EQ(firstName, QString::fromUtf8(c.firstName));
        int recorded = -1;
        for (const school::ClassResult& r : teacherLink().results(QStringLiteral("4c")))
            if (r.pupilName == QString::fromUtf8(c.name))
                recorded = r.pupilId;
        EXPECT_EQ(recorded, c.listed ? pupilId(QStringLiteral("4c"), QString::fromUtf8(c.name)) : 0);
        const std::vector<progress::ExamRecord> history = run->store().exams(1);
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].pupilName, QString::fromUtf8(c.name));
        EXPECT_EQ(history[0].className, QStringLiteral("4c"));
    }
}

// A typed class or name longer than the class record keeps would be refused there for ever.
TEST_F(PupilSideTest, TypedTextIsNoLongerThanTheClassRecordKeeps)
{
    school::PupilLink nowhere({dir.filePath("brak/WYNIKI.FDB"), QStringLiteral("UCZEN"), {}});
    TfrmUczen frm(nowhere);
    frm.show();
    frm.comKlasa->lineEdit()->insert(QString(30, u'ż'));
    frm.comUczen->lineEdit()->insert(QString(150, u'ł'));
    QTest::keyClick(&frm, Qt::Key_Return);
    ASSERT_TRUE(frm.taker());
    EXPECT_LE(frm.taker()->className.toUtf8().size(), 40);
    EXPECT_LE(frm.taker()->name.toUtf8().size(), 200);
}

// The Test button asks first; the pupil chosen lands in the class record with the exam, and
// the results screen says so.
TEST_F(PupilSideTest, TheChosenPupilsExamLandsInTheClassRecord)
{
    createClassDb();
    TestRun run(shippedBank(), withClassDb());
    TfrmStart start(run.context());
    auto& p = testPlatform();
    p.onNextModal([](ui::Form& f) {
        auto& chooser = static_cast<TfrmUczen&>(f);
        chooser.comKlasa->setCurrentIndex(1);
        chooser.comUczen->setCurrentIndex(0);
        QTest::keyClick(&chooser, Qt::Key_Return);
    });
    p.onNextModal([](ui::Form& f) { static_cast<TfrmTest&>(f).imgZakonczClick(); });
    QString line;
    bool retryOffered = true;
    p.onNextModal([&](ui::Form& f) {
        auto& results = static_cast<TfrmWyniki&>(f);
        ASSERT_TRUE(results.lblWynikKlasy);
        line = results.lblWynikKlasy->text();
        retryOffered = results.imgWyslij->isVisible();
    });
    start.comRTestClick();

    EXPECT_THAT(p.modalClasses, ElementsAre("TfrmUczen", "TfrmTest", "TfrmWyniki"));
    EXPECT_EQ(line, kRecorded);
    EXPECT_FALSE(retryOffered);
    const std::vector<school::ClassResult> record = teacherLink().results(QStringLiteral("5b"));
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].pupilName, QStringLiteral("Kowalski Adam"));
    EXPECT_EQ(record[0].pupilId, pupilId(QStringLiteral("5b"), QStringLiteral("Kowalski Adam")));
    EXPECT_EQ(record[0].card, exam::Card::Bicycle);
    EXPECT_EQ(record[0].questions, 15);
    ASSERT_EQ(run->store().exams().size(), 1u);
    EXPECT_EQ(record[0].errors, run->store().exams()[0].errors);
    EXPECT_THAT(run->store().waitingResults(), IsEmpty());
}

// With no exam open for the class the pupil is told before the exam that it will be a practice
// one, and after it that it was: it stays in the pupil's own progress, is in no class record and
// does not wait to be sent.
TEST_F(PupilSideTest, AnExamWithNoExamOpenIsAPracticeExam)
{
    createClassDb(/*examsOpen*/ false);
    TestRun run(shippedBank(), withClassDb());
    TfrmStart start(run.context());
    auto& p = testPlatform();
    QString before;
    p.onNextModal([&](ui::Form& f) {
        auto& chooser = static_cast<TfrmUczen&>(f);
        chooser.comKlasa->setCurrentIndex(0);
        chooser.comUczen->setCurrentIndex(0);
        before = chooser.lblUwaga->text();
        QTest::keyClick(&chooser, Qt::Key_Return);
    });
    p.onNextModal([](ui::Form& f) { static_cast<TfrmTest&>(f).imgZakonczClick(); });
    QString after;
    bool retryOffered = true;
    p.onNextModal([&](ui::Form& f) {
        auto& results = static_cast<TfrmWyniki&>(f);
        ASSERT_TRUE(results.lblWynikKlasy);
        after = results.lblWynikKlasy->text();
        retryOffered = results.imgWyslij->isVisible();
    });
    start.comRTestClick();

    EXPECT_EQ(before.toStdString(),
              "Klasa 4a nie ma teraz otwartego egzaminu: to będzie egzamin próbny, bez zapisu w wynikach klasy.");
    EXPECT_EQ(after, kPractice);
    EXPECT_FALSE(retryOffered);
    EXPECT_EQ(run->store().exams().size(), 1u);
    EXPECT_THAT(run->store().waitingResults(), IsEmpty());
    EXPECT_THAT(teacherLink().results(QStringLiteral("4a")), IsEmpty());
}

// Two pupils of one name are told apart by their birth dates, and either is recorded under the
// list's name; with the class's exam open nothing is said of practice.
TEST_F(PupilSideTest, TheChooserTellsNamesakesApart)
{
    createClassDb();
    teacherLink().replaceClassList(QStringLiteral("4a"),
                                   {{QStringLiteral("Jan"), QStringLiteral("Nowak"), QDate(2015, 2, 1), {}, false},
                                    {QStringLiteral("Jan"), QStringLiteral("Nowak"), QDate(2014, 11, 30), {}, false},
                                    {QStringLiteral("Ewa"), QStringLiteral("Nowak"), QDate(2015, 3, 3), {}, true}});
    school::PupilLink link({classDb(), QStringLiteral("UCZEN"), {}});
    TfrmUczen frm(link, exam::Card::Bicycle);
    frm.show();
    frm.comKlasa->setCurrentIndex(0);
    EXPECT_THAT(items(frm.comUczen),
                ElementsAre("Nowak Ewa", "Nowak Jan (ur. 30.11.2014)", "Nowak Jan (ur. 01.02.2015)"));
    EXPECT_TRUE(frm.lblUwaga->text().isEmpty()) << frm.lblUwaga->text().toStdString();
    frm.comUczen->setCurrentIndex(1);
    QTest::keyClick(&frm, Qt::Key_Return);
    ASSERT_TRUE(frm.taker());
    EXPECT_EQ(frm.taker()->name, QStringLiteral("Nowak Jan"));
    int born2014 = 0;
    for (const school::ListedPupil& p : teacherLink().pupils(QStringLiteral("4a")))
        if (p.pupil.birthDate.year() == 2014)
            born2014 = p.id;
    EXPECT_EQ(frm.taker()->pupilId, born2014);
}

TEST_F(PupilSideTest, CancellingTheChooserStartsNoExam)
{
    createClassDb();
    TestRun run(shippedBank(), withClassDb());
    TfrmStart start(run.context());
    auto& p = testPlatform();
    const std::function<void(TfrmUczen&)> cancels[] = {
        [](TfrmUczen& f) { QTest::keyClick(&f, Qt::Key_Escape); },
        [](TfrmUczen& f) { f.imgAnuluj->click(); },
    };
    for (const auto& cancel : cancels) {
        p.modalClasses.clear();
        p.pointer = QPoint(40, 50);
        bool closed = false;
        p.onNextModal([&](ui::Form& f) {
            auto& chooser = static_cast<TfrmUczen&>(f);
            chooser.comKlasa->setCurrentIndex(0);
            chooser.comUczen->setCurrentIndex(0);
            p.pointer = QPoint(300, 300);
            cancel(chooser);
            closed = f.isClosed();
        });
        start.comMTestClick();
        EXPECT_TRUE(closed);
        EXPECT_THAT(p.modalClasses, ElementsAre("TfrmUczen"));
        EXPECT_EQ(p.pointer, QPoint(40, 50));
    }
    EXPECT_THAT(run->store().exams(), IsEmpty());
    EXPECT_THAT(teacherLink().results(QStringLiteral("4a")), IsEmpty());
}

// With the class results database out of reach the names are typed, the result waits and the
// line says so; once the database is there, the retry records it, once.
TEST_F(PupilSideTest, AResultThatCouldNotBeSentWaitsAndTheRetryRecordsItOnce)
{
    TestRun run(shippedBank(), withClassDb());
    TfrmStart start(run.context());
    auto& p = testPlatform();
    p.onNextModal([](ui::Form& f) {
        auto& chooser = static_cast<TfrmUczen&>(f);
        QTest::keyClicks(chooser.comKlasa->lineEdit(), QStringLiteral("4a"));
        QTest::keyClicks(chooser.comUczen->lineEdit(), QStringLiteral("Nowak Jan"));
        QTest::keyClick(&chooser, Qt::Key_Return);
    });
    p.onNextModal([](ui::Form& f) { static_cast<TfrmTest&>(f).imgZakonczClick(); });
    QStringList lines;
    QList<bool> retryOffered;
    p.onNextModal([&](ui::Form& f) {
        auto& results = static_cast<TfrmWyniki&>(f);
        ASSERT_TRUE(results.lblWynikKlasy);
        const auto look = [&] {
            lines << results.lblWynikKlasy->text();
            retryOffered << results.imgWyslij->isVisible();
        };
        look();
        results.imgWyslijClick();  // still nowhere
        look();
        createClassDb();
        results.imgWyslij->setFocus(Qt::TabFocusReason);
        QTest::keyClick(results.imgWyslij, Qt::Key_Return);
        look();
        results.imgWyslijClick();  // once more, after it got there
        look();
    });
    start.comRTestClick();

    EXPECT_THAT(lines, ElementsAre(kWaiting, kWaiting, kRecorded, kRecorded));
    EXPECT_THAT(retryOffered, ElementsAre(true, true, false, false));
    const std::vector<school::ClassResult> record = teacherLink().results(QStringLiteral("4a"));
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].pupilName, QStringLiteral("Nowak Jan"));
    EXPECT_EQ(record[0].pupilId, 0);
    EXPECT_THAT(run->store().waitingResults(), IsEmpty());
}

// Results left waiting by an earlier run go at the start of the next one that has a class
// results database; a run without one leaves them waiting.
TEST_F(PupilSideTest, ResultsLeftWaitingGoAtTheNextStart)
{
    createClassDb();
    // Sat while the class database was away, during the exam the teacher had opened.
    const QDateTime when(QDate(2026, 12, 15), QTime(9, 30));
    classdb::openExamAt({classDb(), QStringLiteral("SYSDBA"), {}}, QStringLiteral("4a"), when.addSecs(-1800),
                        when.addSecs(900));
    const school::ClassResult waiting = classdb::result(QStringLiteral("4a"), QStringLiteral("Nowak Jan"), 1, when);

    struct Case {
        const char* what;
        bool classDbSet;
        size_t recorded;
    };
    for (const Case& c : {Case{"without the setting", false, 0}, Case{"with it", true, 1}}) {
        SCOPED_TRACE(c.what);
        TestRun run(shippedBank(), c.classDbSet ? withClassDb() : trasolin::Settings::defaults());
        run->store().queueResult(waiting);
        run->sendWaitingResults();
        run->waitForSending();
        EXPECT_EQ(teacherLink().results(QStringLiteral("4a")).size(), c.recorded);
        EXPECT_EQ(run->store().waitingResults().size(), 1 - c.recorded);
    }
}

// Without the setting the Test starts as it always did, and the results screen has no line.
TEST_F(PupilSideTest, WithoutAClassResultsDatabaseNothingIsAskedOrShown)
{
    TestRun run(shippedBank());
    TfrmStart start(run.context());
    auto& p = testPlatform();
    p.onNextModal([](ui::Form& f) { static_cast<TfrmTest&>(f).imgZakonczClick(); });
    bool nothingShown = false;
    p.onNextModal([&](ui::Form& f) {
        auto& results = static_cast<TfrmWyniki&>(f);
        nothingShown = !results.lblWynikKlasy && !results.imgWyslij;
    });
    start.comMTestClick();
    EXPECT_THAT(p.modalClasses, ElementsAre("TfrmTest", "TfrmWyniki"));
    EXPECT_TRUE(nothingShown);
    EXPECT_THAT(run->store().waitingResults(), IsEmpty());
}

}  // namespace
