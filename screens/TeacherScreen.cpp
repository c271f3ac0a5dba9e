#include "screens/TeacherScreen.h"

#include "data/QuestionSource.h"
#include "data/Settings.h"
#include "printout/Archive.h"
#include "printout/Certificate.h"
#include "printout/Printing.h"
#include "printout/Protocol.h"
#include "printout/RtfReader.h"
#include "progress/History.h"
#include "school/AnswerKeys.h"
#include "school/ClassList.h"
#include "screens/CertificateForm.h"
#include "screens/ClassAnalysisScreen.h"
#include "ui/ErrorReport.h"
#include "ui/Platform.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollBar>
#include <QSet>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>

#include <iterator>
#include <utility>

namespace {

const QColor kPassed(0x00, 0x80, 0x00);
const QColor kFailed(0xc0, 0x00, 0x00);

QLabel* label(QWidget* parent, const QString& text, QRect r, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

QPushButton* pushButton(QWidget* parent, const QString& text, QRect r, const QString& accessibleName)
{
    auto* b = new QPushButton(text, parent);
    b->setGeometry(r);
    b->setAccessibleName(accessibleName);
    b->setAutoDefault(true);  // Enter presses the focused button, as Space does
    return b;
}

QTableWidgetItem* cell(const QString& text, const QColor& colour = {})
{
    auto* item = new QTableWidgetItem(text);
    if (colour.isValid())
        item->setForeground(colour);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QString dateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// A class name as part of a suggested file name: letters, digits, '-' and '_' only.
QString fileNamePart(const QString& text)
{
    QString out = text;
    out.replace(QRegularExpression(QStringLiteral("[^\\w-]")), QStringLiteral("_"));
    return out;
}

bool blank(const QString& text)
{
    return cert::trimmed(text).isEmpty();
}

// The class database scores with the answer keys of this computer's bank, loaded when they
// differ from its own. A bank that cannot be read leaves the database's keys as they are; with
// none there at all the teacher is told, since every result is refused until some are loaded.
void OdswiezKlucze(school::TeacherLink& link, db::Database& bank, const QString& bankLocation)
{
    std::vector<school::AnswerKey> keys;
    QString problem;
    try {
        keys = school::readAnswerKeys(bank);
    } catch (const db::Error& e) {
        problem = e.text();
    }
    const QString loaded = link.keysFingerprint();
    if (!keys.empty()) {
        if (school::fingerprint(keys) != loaded)
            link.loadKeys(keys);
        return;
    }
    if (loaded.isEmpty())
        ui::platform().message(
            QStringLiteral("Baza wyników klasy nie ma jeszcze kluczy odpowiedzi, a bazy pytań %1 nie można odczytać, "
                           "więc nie można ich wczytać. Dopóki nauczyciel nie zaloguje się na komputerze z bazą pytań, "
                           "wyniki uczniów są odrzucane (czekają na ich komputerach).\n%2")
                .arg(bankLocation, problem.isEmpty() ? QStringLiteral("Baza pytań nie ma pytań.") : problem));
}

// --- Refreshing and printing one after another
// While a handler holds the pupils (or waits in one of its dialogs), no refresh replaces them.
class BusyScope {
public:
    explicit BusyScope(bool& busy) : busy_(busy), was_(std::exchange(busy, true)) {}
    ~BusyScope() { busy_ = was_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& busy_;
    bool was_;
};

// A pupil across two readings of the class: the list's id, or the name typed at the exam.
QString pupilKey(const school::PupilExams& p)
{
    return p.listed.id ? QString::number(p.listed.id) : QStringLiteral("~") + p.name;
}
// ---

}  // namespace

void screens::openTeacherScreen(screens::Context& context)
{
    if (context.settings.resultsLocation.isEmpty()) {
        ui::platform().message(QStringLiteral(
            "Nie ustawiono bazy wyników klasy. Ustaw results/location albo uruchom program z --wyniki."));
        return;
    }
    TfrmLogowanie login(context.settings);
    ui::platform().showModal(login);
    if (!login.link())
        return;
    ui::guard([&] { OdswiezKlucze(*login.link(), context.questions.database(), context.settings.databaseLocation); });
    TfrmNauczyciel frm(context, *login.link());
    ui::platform().showModal(frm);
}

TfrmLogowanie::TfrmLogowanie(const trasolin::Settings& settings) : ui::Form(QSize(440, 196)), settings_(settings)
{
    setAutoFillBackground(true);
    auto* title = label(this, QStringLiteral("Logowanie nauczyciela"), QRect(20, 14, 400, 30));
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    title->setFont(big);
    lblUzytkownik = label(this, QStringLiteral("Użytkownik: %1").arg(settings.teacherName), QRect(20, 52, 400, 24));
    txtHaslo = new QLineEdit(this);
    txtHaslo->setGeometry(100, 88, 320, 30);
    txtHaslo->setEchoMode(QLineEdit::Password);
    txtHaslo->setAccessibleName(QStringLiteral("Hasło nauczyciela"));
    label(this, QStringLiteral("&Hasło:"), QRect(20, 88, 80, 30), txtHaslo);
    btnZaloguj = pushButton(this, QStringLiteral("&Zaloguj"), QRect(194, 142, 110, 36), QStringLiteral("Zaloguj"));
    btnAnuluj = pushButton(this, QStringLiteral("&Anuluj"), QRect(314, 142, 106, 36), QStringLiteral("Anuluj"));
    setTabOrder(txtHaslo, btnZaloguj);
    setTabOrder(btnZaloguj, btnAnuluj);

    // The administrator's fields, below the buttons once the form grows for them.
    administrator_ = new QWidget(this);
    administrator_->setGeometry(0, 190, 440, 136);
    administrator_->hide();
    lblAdministrator = label(administrator_, QString(), QRect(20, 0, 400, 44));
    lblAdministrator->setWordWrap(true);
    txtAdministrator = new QLineEdit(QStringLiteral("SYSDBA"), administrator_);
    txtAdministrator->setGeometry(200, 50, 220, 30);
    txtAdministrator->setAccessibleName(QStringLiteral("Administrator serwera"));
    label(administrator_, QStringLiteral("Ad&ministrator:"), QRect(20, 50, 180, 30), txtAdministrator);
    txtHasloAdministratora = new QLineEdit(administrator_);
    txtHasloAdministratora->setGeometry(200, 88, 220, 30);
    txtHasloAdministratora->setEchoMode(QLineEdit::Password);
    txtHasloAdministratora->setAccessibleName(QStringLiteral("Hasło administratora serwera"));
    label(administrator_, QStringLiteral("Hasło adm&inistratora:"), QRect(20, 88, 180, 30), txtHasloAdministratora);
    setTabOrder(btnAnuluj, txtAdministrator);
    setTabOrder(txtAdministrator, txtHasloAdministratora);
    connect(txtHasloAdministratora, &QLineEdit::returnPressed, this,
            [this] { ui::guard([this] { btnZalogujClick(); }); });
    connect(txtHaslo, &QLineEdit::returnPressed, this, [this] { ui::guard([this] { btnZalogujClick(); }); });
    connect(btnZaloguj, &QPushButton::clicked, this, [this] { ui::guard([this] { btnZalogujClick(); }); });
    connect(btnAnuluj, &QPushButton::clicked, this, [this] { ui::guard([this] { btnAnulujClick(); }); });
    onEscape([this] { btnAnuluj->click(); });
    txtHaslo->setFocus();
}

// The password goes into the login of this screen only: it is never written anywhere, and the
// field is emptied whatever the outcome.
void TfrmLogowanie::btnZalogujClick()
{
    if (waiting_) {
        UaktualnijJakoAdministrator();
        return;
    }
    school::TeacherLink link(school::teacherLogin(settings_, txtHaslo->text()));
    txtHaslo->clear();
    int version = 0;
    try {
        version = link.schemaVersion();  // the teacher role reads it; any other login is refused here
    } catch (const db::Error& e) {
        ui::platform().message(
            QStringLiteral("Nie udało się zalogować do bazy wyników klasy jako %1: hasło jest złe, ten użytkownik "
                           "nie jest nauczycielem albo bazy nie można osiągnąć. Spróbuj jeszcze raz.\n%2")
                .arg(settings_.teacherName, e.text()));
        txtHaslo->setFocus();
        return;
    }
    if (version < school::kSchemaVersion && !Uaktualnij(link))
        return;
    link_.emplace(std::move(link));
    closeForm();
}

// An embedded file checks no password: upgraded with its owner's name. A server first with the
// teacher's own login; a refusal for want of rights asks for the administrator, once.
bool TfrmLogowanie::Uaktualnij(school::TeacherLink& link)
{
    const bool server = db::isServerLocation(settings_.resultsLocation);
    try {
        if (server)
            school::upgradeResultsDatabase(link.login(), {settings_.allowedErrors});
        else
            school::upgradeResultsDatabase({settings_.resultsLocation, link.ownerName(), {}},
                                           {settings_.allowedErrors});
        return true;
    } catch (const db::Error& e) {
        if (!server || !school::refusedForRights(e)) {
            ui::platform().message(QStringLiteral("Nie udało się uaktualnić bazy wyników klasy do wersji %1.\n%2")
                                       .arg(school::kSchemaVersion)
                                       .arg(e.text()));
            return false;
        }
    }
    waiting_.emplace(link);
    setFixedSize(440, 326);
    administrator_->show();
    lblAdministrator->setText(
        QStringLiteral("Baza wyników klasy ma starszą wersję i trzeba ją raz uaktualnić. Podaj login administratora "
                       "serwera Firebird (hasła nie zapisuję), potem kliknij Zaloguj."));
    txtHasloAdministratora->setFocus();
    return false;
}

void TfrmLogowanie::UaktualnijJakoAdministrator()
{
    const db::ConnectionSettings admin{settings_.resultsLocation, txtAdministrator->text().trimmed(),
                                       txtHasloAdministratora->text()};
    txtHasloAdministratora->clear();
    try {
        school::upgradeResultsDatabase(admin, {settings_.allowedErrors});
    } catch (const db::Error& e) {
        ui::platform().message(QStringLiteral("Nie udało się uaktualnić bazy wyników klasy jako %1: hasło jest złe "
                                              "albo ten użytkownik nie jest administratorem serwera.\n%2")
                                   .arg(admin.userName, e.text()));
        txtHasloAdministratora->setFocus();
        return;
    }
    link_ = std::move(waiting_);
    waiting_.reset();
    closeForm();
}

void TfrmLogowanie::btnAnulujClick()
{
    closeForm();
}

TfrmNauczyciel::TfrmNauczyciel(screens::Context& context, school::TeacherLink link)
    : ui::Form(QSize(1016, 693)),
      print([](QTextDocument& doc, const QString& what) { printout::printOnDefaultPrinter(doc, what); }),
      context_(context),
      link_(std::move(link))
{
    setAutoFillBackground(true);
    auto* title = label(this, QStringLiteral("Wyniki klasy"), QRect(16, 10, 600, 34));
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);

    cboKlasa = new QComboBox(this);
    cboKlasa->setGeometry(80, 54, 220, 30);
    cboKlasa->setEditable(true);  // a new class is named here before its list is imported
    cboKlasa->setInsertPolicy(QComboBox::NoInsert);
    cboKlasa->setAccessibleName(QStringLiteral("Klasa"));
    label(this, QStringLiteral("&Klasa:"), QRect(16, 54, 64, 30), cboKlasa);
    btnImport = pushButton(this, QStringLiteral("&Importuj listę klasy…"), QRect(316, 54, 230, 30),
                           QStringLiteral("Importuj listę klasy"));
    datDzien = new QDateEdit(QDate::currentDate(), this);
    datDzien->setGeometry(716, 54, 140, 30);
    datDzien->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    datDzien->setCalendarPopup(true);
    datDzien->setAccessibleName(QStringLiteral("Dzień egzaminu"));
    label(this, QStringLiteral("&Dzień egzaminu:"), QRect(580, 54, 136, 30), datDzien);

    panEgzamin = new screens::ExamPanel(this, QRect(16, 94, 984, 62), link_);

    tabUczniowie = new QTableWidget(0, Columns, this);
    tabUczniowie->setGeometry(16, 164, 984, 432);
    tabUczniowie->setHorizontalHeaderLabels({QStringLiteral("Drukować"), QStringLiteral("Uczeń"),
                                             QStringLiteral("Data urodzenia"), QStringLiteral("Ostatni egzamin"),
                                             QStringLiteral("Najlepszy"), QStringLiteral("Wynik"),
                                             QStringLiteral("Egzaminy")});
    tabUczniowie->verticalHeader()->hide();
    // Rows fit their text (below), but never get lower than a comfortable target for a tick.
    tabUczniowie->verticalHeader()->setMinimumSectionSize(tabUczniowie->verticalHeader()->defaultSectionSize());
    tabUczniowie->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabUczniowie->setSelectionMode(QAbstractItemView::SingleSelection);
    tabUczniowie->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabUczniowie->setTabKeyNavigation(false);  // Tab leaves the table for the buttons
    tabUczniowie->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabUczniowie->setAccessibleName(QStringLiteral("Uczniowie klasy i ich egzaminy"));
    // Wide enough for a moped exam's line and a best result with its date; the number of exams
    // takes the rest.
    const int widths[] = {75, 180, 105, 275, 155, 100};
    for (int c = 0; c < int(std::size(widths)); ++c)
        tabUczniowie->setColumnWidth(c, widths[c]);
    tabUczniowie->horizontalHeader()->setStretchLastSection(true);
    tabUczniowie->horizontalHeader()->setHighlightSections(false);  // a bold title would not fit its column
    tabUczniowie->installEventFilter(this);

    lblStan = label(this, QString(), QRect(16, 602, 984, 26));
    btnProtokol = pushButton(this, QStringLiteral("Drukuj &protokół"), QRect(16, 636, 240, 44),
                             QStringLiteral("Drukuj protokół"));
    btnZaswiadczenia = pushButton(this, QStringLiteral("Drukuj &zaświadczenia"), QRect(272, 636, 240, 44),
                                  QStringLiteral("Drukuj zaświadczenia"));
    btnZaliczeni = pushButton(this, QStringLiteral("Zaznacz &wszystkich zaliczonych"), QRect(528, 636, 240, 44),
                              QStringLiteral("Zaznacz wszystkich zaliczonych"));
    btnZakoncz = pushButton(this, QStringLiteral("Zak&ończ"), QRect(784, 636, 216, 44), QStringLiteral("Zakończ"));

    btnEgzaminyUcznia = pushButton(this, QStringLiteral("Egzaminy &ucznia…"), QRect(760, 10, 240, 34),
                                   QStringLiteral("Egzaminy ucznia"));
    btnUsunKlase =
        pushButton(this, QStringLiteral("U&suń klasę…"), QRect(870, 54, 130, 30), QStringLiteral("Usuń klasę"));
    btnAnaliza =
        pushButton(this, QStringLiteral("&Analiza klasy…"), QRect(510, 10, 240, 34), QStringLiteral("Analiza klasy"));

    QList<QWidget*> order = {btnAnaliza, btnEgzaminyUcznia, cboKlasa, btnImport, datDzien, btnUsunKlase};
    order << panEgzamin->tabOrder();
    order << QList<QWidget*>{tabUczniowie, btnProtokol, btnZaswiadczenia, btnZaliczeni, btnZakoncz};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(cboKlasa, &QComboBox::activated, this, [this] { ui::guard([this] { cboKlasaChange(); }); });
    connect(cboKlasa->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        ui::guard([this] {
            if (pupils_.empty() || tabUczniowie->property("klasa").toString() != cboKlasa->currentText().trimmed())
                cboKlasaChange();
        });
    });
    connect(btnImport, &QPushButton::clicked, this, [this] { ui::guard([this] { btnImportClick(); }); });
    connect(btnProtokol, &QPushButton::clicked, this, [this] { ui::guard([this] { btnProtokolClick(); }); });
    connect(btnZaswiadczenia, &QPushButton::clicked, this, [this] { ui::guard([this] { btnZaswiadczeniaClick(); }); });
    connect(btnZakoncz, &QPushButton::clicked, this, [this] { ui::guard([this] { btnZakonczClick(); }); });
    connect(btnEgzaminyUcznia, &QPushButton::clicked, this,
            [this] { ui::guard([this] { btnEgzaminyUczniaClick(); }); });
    connect(btnUsunKlase, &QPushButton::clicked, this, [this] { ui::guard([this] { btnUsunKlaseClick(); }); });
    connect(btnAnaliza, &QPushButton::clicked, this, [this] { ui::guard([this] { btnAnalizaClick(); }); });
    connect(btnZaliczeni, &QPushButton::clicked, this, [this] { ui::guard([this] { btnZaliczeniClick(); }); });
    // Closing drops the login: the password would have to be typed again.
    onEscape([this] {
        ui::guard([this] {
            if (ui::platform().confirm(QStringLiteral("Zamknąć ekran nauczyciela? Aby do niego wrócić, trzeba będzie "
                                                      "znowu wpisać hasło.")))
                btnZakoncz->click();
        });
    });
    // A class typed over the one shown replaces it: its name is selected whenever the field
    // gets the focus from the keyboard.
    cboKlasa->lineEdit()->installEventFilter(this);

    timOdswiez = new QTimer(this);
    timOdswiez->setInterval(kRefreshMs);
    connect(timOdswiez, &QTimer::timeout, this, [this] { ui::guard([this] { Odswiez(true); }); });
}

void TfrmNauczyciel::FormShow()
{
    cboKlasa->setFocus();
    WczytajKlasy({});
    cboKlasa->lineEdit()->selectAll();
    timOdswiez->start();
}

// The classes that have a list or results; the wanted one chosen (the first when it is not
// there), and its pupils shown.
void TfrmNauczyciel::WczytajKlasy(const QString& wanted)
{
    const QStringList classes = link_.classes();
    cboKlasa->clear();
    cboKlasa->addItems(classes);
    const int at = classes.indexOf(wanted);
    if (at >= 0)
        cboKlasa->setCurrentIndex(at);
    else if (!wanted.isEmpty())
        cboKlasa->setCurrentText(wanted);
    cboKlasaChange();
}

void TfrmNauczyciel::cboKlasaChange()
{
    WczytajUczniow();
}

void TfrmNauczyciel::WczytajUczniow(bool keepView)
{
    const QString className = cboKlasa->currentText().trimmed();
    // Read first: a database that fails leaves the table and its pupils as they were.
    std::vector<school::PupilExams> read;
    if (!className.isEmpty())
        read = school::pupilExams(link_.pupils(className), link_.results(className));
    panEgzamin->setClass(className);
    QSet<QString> ticked;
    QString current;
    const int currentColumn = tabUczniowie->currentColumn();
    const int scrolled = tabUczniowie->verticalScrollBar()->value();
    if (keepView)
        for (int row = 0; row < tabUczniowie->rowCount() && row < int(pupils_.size()); ++row) {
            if (tabUczniowie->item(row, Wybor)->checkState() == Qt::Checked)
                ticked.insert(pupilKey(pupils_[size_t(row)]));
            if (row == tabUczniowie->currentRow())
                current = pupilKey(pupils_[size_t(row)]);
        }
    tabUczniowie->setProperty("klasa", className);
    pupils_ = std::move(read);

    // The day of the record: the class's latest exam, today when it has none.
    QDate day;
    for (const school::PupilExams& p : pupils_)
        if (const school::ClassResult* r = p.latest(); r && (!day.isValid() || r->when.date() > day))
            day = r->when.date();
    if (!keepView)
        datDzien->setDate(day.isValid() ? day : QDate::currentDate());

    tabUczniowie->setRowCount(int(pupils_.size()));
    int sat = 0;
    int passed = 0;
    for (int row = 0; row < int(pupils_.size()); ++row) {
        const school::PupilExams& p = pupils_[size_t(row)];
        auto* tick = cell(QString());
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(Qt::Unchecked);
        tick->setData(Qt::AccessibleTextRole, QStringLiteral("Zaświadczenie: %1").arg(p.name));
        tabUczniowie->setItem(row, Wybor, tick);
        tabUczniowie->setItem(row, Uczen, cell(p.listed.id ? p.name : QStringLiteral("%1 (spoza listy)").arg(p.name)));
        tabUczniowie->setItem(row, Urodzony, cell(dateText(p.listed.pupil.birthDate)));
        const school::ClassResult* latest = p.latest();
        const school::ClassResult* best = p.best();
        tabUczniowie->setItem(
            row, Ostatni,
            cell(latest ? QStringLiteral("%1, %2, %3%4")
                              .arg(latest->when.toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                                   exam::cardWord(latest->card), progress::errorsText(latest->errors),
                                   latest->attempt > 1 ? QStringLiteral(" (kolejne podejście)") : QString())
                        : QStringLiteral("—")));
        tabUczniowie->setItem(
            row, Najlepszy,
            cell(best ? QStringLiteral("%1 (%2)").arg(progress::errorsText(best->errors), dateText(best->when.date()))
                      : QStringLiteral("—")));
        tabUczniowie->setItem(row, Wynik,
                              best ? cell(best->passed ? QStringLiteral("zaliczony") : QStringLiteral("niezaliczony"),
                                          best->passed ? kPassed : kFailed)
                                   : cell(QStringLiteral("brak egzaminu")));
        // The exams that are not voided; "!" when one of them looks wrong, said in the tooltip.
        int kept = 0;
        for (const school::ClassResult& r : p.exams)
            kept += r.voided() ? 0 : 1;
        const QStringList marks = p.marks();
        QTableWidgetItem* exams = cell(marks.isEmpty() ? QString::number(kept) : QStringLiteral("%1 !").arg(kept),
                                       marks.isEmpty() ? QColor() : kFailed);
        QStringList about = marks;
        if (int(p.exams.size()) > kept)
            about << QStringLiteral("unieważnione: %1").arg(int(p.exams.size()) - kept);
        if (!about.isEmpty()) {
            exams->setToolTip(QStringLiteral("Do sprawdzenia (Egzaminy ucznia…):\n%1").arg(about.join(u'\n')));
            exams->setData(
                Qt::AccessibleTextRole,
                QStringLiteral("%1 egzaminów; do sprawdzenia: %2").arg(kept).arg(about.join(QStringLiteral("; "))));
        }
        tabUczniowie->setItem(row, Egzaminy, exams);
        sat += best ? 1 : 0;
        passed += best && best->passed ? 1 : 0;
        if (keepView) {
            if (ticked.contains(pupilKey(p)))
                tick->setCheckState(Qt::Checked);
            if (pupilKey(p) == current)
                tabUczniowie->setCurrentCell(row, std::max(currentColumn, 0));
        }
    }
    tabUczniowie->resizeRowsToContents();  // a long name wraps onto a line of its own, never cut
    if (keepView)
        tabUczniowie->verticalScrollBar()->setValue(scrolled);
    lblStan->setText(className.isEmpty()
                         ? QStringLiteral("Wpisz nazwę klasy albo wybierz ją z listy, potem zaimportuj listę uczniów.")
                         : QStringLiteral("Klasa %1: uczniów %2, z egzaminem %3, zaliczonych %4. Zaznacz uczniów "
                                          "Spacją w pierwszej kolumnie, aby wydrukować ich zaświadczenia.")
                               .arg(className)
                               .arg(pupils_.size())
                               .arg(sat)
                               .arg(passed));
}

// The CSV read into the class named in the box, replacing its list after a yes when it has one;
// rows that could not be read are named in the message.
void TfrmNauczyciel::btnImportClick()
{
    const BusyScope busy(busy_);
    const QString className = cboKlasa->currentText().trimmed();
    if (className.isEmpty()) {
        ui::platform().message(QStringLiteral("Najpierw wpisz nazwę klasy w polu Klasa, potem zaimportuj jej listę."));
        return;
    }
    if (className.toUtf8().size() > school::kClassNameBytes) {
        ui::platform().message(QStringLiteral("Nazwa klasy „%1” jest za długa: mieści się najwyżej %2 znaków, a polska "
                                              "litera liczy się za dwa.")
                                   .arg(className)
                                   .arg(school::kClassNameBytes));
        return;
    }
    const QString path = ui::platform().openFileName(QStringLiteral("Lista klasy %1").arg(className), QDir::homePath(),
                                                     QStringLiteral("Pliki CSV (*.csv *.txt);;Wszystkie pliki (*)"));
    if (path.isEmpty())
        return;
    const school::ClassListFile file = school::readClassListFile(path);
    if (!file.refused.isEmpty()) {
        ui::platform().message(file.refused + QStringLiteral(" Lista klasy %1 zostaje bez zmian.").arg(className));
        return;
    }
    const school::ClassList& list = file.list;
    // A screenful of them named, the rest counted.
    const QString problems =
        list.problems.isEmpty()
            ? QString()
            : QStringLiteral("\nPominięte wiersze:\n%1").arg(school::problemLines(list.problems, 12));
    if (list.pupils.empty()) {
        ui::platform().message(QStringLiteral("W pliku %1 nie ma żadnego ucznia, którego można wczytać; lista klasy %2 "
                                              "zostaje bez zmian.%3")
                                   .arg(path, className, problems));
        return;
    }
    const std::vector<school::ListedPupil> before = link_.pupils(className);
    if (!before.empty()
        && !ui::platform().confirm(QStringLiteral("Klasa %1 ma już listę (uczniów: %2). Zastąpić ją listą z pliku "
                                                  "(uczniów: %3)? Wyniki egzaminów zostają.")
                                       .arg(className)
                                       .arg(before.size())
                                       .arg(list.pupils.size())))
        return;
    link_.replaceClassList(className, list.pupils);
    WczytajKlasy(className);
    ui::platform().message(
        QStringLiteral("Wczytano listę klasy %1: uczniów %2.%3").arg(className).arg(list.pupils.size()).arg(problems));
}

QStringList TfrmNauczyciel::DaneSzkoly()
{
    QString problem;
    const QStringList lines = screens::schoolLines(context_.settings.schoolFile, &problem);
    if (!problem.isEmpty())
        ui::platform().message(problem + QStringLiteral(" Wydruk będzie bez danych szkoły."));
    return lines;
}

// The record of the class for the chosen day: every pupil of the list with the best exam of
// that day (none when they sat none), printed, then kept as PDF where the teacher chooses.
void TfrmNauczyciel::btnProtokolClick()
{
    const BusyScope busy(busy_);
    const QString className = cboKlasa->currentText().trimmed();
    if (pupils_.empty()) {
        ui::platform().message(QStringLiteral("Wybierz klasę, która ma listę uczniów albo wyniki."));
        return;
    }
    const QDate day = datDzien->date();
    printout::Protocol protocol;
    protocol.schoolLines = DaneSzkoly();
    protocol.className = className;
    protocol.date = day;
    for (const school::PupilExams& p : pupils_) {
        const school::ClassResult* r = p.bestOn(day);
        if (!p.listed.id && !r)
            continue;  // a typed name that sat nothing that day is no pupil of the record
        printout::ProtocolRow row;
        row.name = p.name;
        row.birthDate = p.listed.pupil.birthDate;
        if (r)
            row.result =
                printout::ProtocolRow::Result{exam::cardNumber(r->card), r->errors, r->allowedErrors, r->passed};
        protocol.rows.push_back(row);
    }
    QTextDocument doc;
    doc.setHtml(printout::protocolHtml(protocol));
    const QString what = QStringLiteral("protokołu");

    QStringList done;
    try {
        print(doc, what);
        done << QStringLiteral("Protokół wysłano do drukarki.");
    } catch (const std::exception& e) {
        done << ui::errorText(e);
    }
    const QString path = ui::platform().saveFileName(
        QStringLiteral("Protokół jako PDF"),
        QDir::home().filePath(
            QStringLiteral("protokol-%1-%2.pdf").arg(fileNamePart(className), day.toString(Qt::ISODate))),
        QStringLiteral("Pliki PDF (*.pdf)"));
    if (!path.isEmpty()) {
        const QByteArray pdf = printout::pdfOf(doc, what);
        QSaveFile out(path);
        if (out.open(QIODevice::WriteOnly) && out.write(pdf) == pdf.size() && out.commit())
            done << QStringLiteral("Zapisano go w pliku %1.").arg(path);
        else
            done << QStringLiteral("Nie można zapisać pliku %1: %2.").arg(path, out.errorString());
    }
    ui::platform().message(done.join(u'\n'));
}

// One certificate per pupil ticked, printed one after another, for the best exam of the chosen
// day, with the pupil's data from the class list; pupils without such an exam or data are
// named, not printed, and a pupil who failed only after a yes. Each printed one goes into the
// archive when the school keeps one. The progress is shown ("3 z 28") and Przerwij stops it
// between two certificates.
void TfrmNauczyciel::btnZaswiadczeniaClick()
{
    const BusyScope busy(busy_);
    std::vector<const school::PupilExams*> chosen;
    for (int row = 0; row < tabUczniowie->rowCount() && row < int(pupils_.size()); ++row)
        if (tabUczniowie->item(row, Wybor)->checkState() == Qt::Checked)
            chosen.push_back(&pupils_[size_t(row)]);
    if (chosen.empty()) {
        ui::platform().message(
            QStringLiteral("Zaznacz uczniów, dla których wydrukować zaświadczenia (pierwsza "
                           "kolumna; Spacja zaznacza ucznia w wybranym wierszu)."));
        return;
    }
    const trasolin::Settings& s = context_.settings;
    const QDate day = datDzien->date();
    QStringList left;
    struct Printable {
        const school::PupilExams* pupil;
        const school::ClassResult* result;
    };
    std::vector<Printable> printable;
    QStringList failed;
    for (const school::PupilExams* p : chosen) {
        const school::ClassResult* r = p->bestOn(day);
        const school::Pupil& pupil = p->listed.pupil;
        if (!r) {
            left << QStringLiteral("%1: brak egzaminu w dniu %2").arg(p->name, dateText(day));
            continue;
        }
        if (!p->listed.id || blank(pupil.firstName) || blank(pupil.surname) || blank(pupil.address)
            || !pupil.birthDate.isValid() || pupil.birthDate >= day) {
            left << QStringLiteral("%1: lista klasy nie ma imienia, nazwiska, adresu albo daty urodzenia").arg(p->name);
            continue;
        }
        printable.push_back({p, r});
        if (!r->passed)
            failed << p->name;
    }
    if (!failed.isEmpty()
        && !ui::platform().confirm(
            QStringLiteral("Egzaminu w dniu %1 nie zaliczył(a): %2. Ich zaświadczenia będą z wynikiem NEGATYWNYM. "
                           "Wydrukować je także? (Nie: drukowane są tylko zaświadczenia pozostałych.)")
                .arg(dateText(day), failed.join(QStringLiteral(", "))))) {
        std::erase_if(printable, [](const Printable& x) { return !x.result->passed; });
        for (const QString& name : failed)
            left << QStringLiteral("%1: egzamin niezaliczony, zaświadczenia nie drukowano").arg(name);
    }

    const QStringList school = printable.empty() ? QStringList() : DaneSzkoly();
    QStringList printed;
    QStringList archive;
    QString stopped;
    QProgressDialog progress(QString(), QStringLiteral("Przerwij"), 0, int(printable.size()), this);
    progress.setWindowTitle(QStringLiteral("Drukowanie zaświadczeń"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    if (!printable.empty())
        progress.show();  // at once: every certificate is a print job of its own
    for (size_t i = 0; i < printable.size(); ++i) {
        if (progress.wasCanceled()) {
            stopped = QStringLiteral("Przerwano drukowanie po %1 z %2 zaświadczeń.").arg(i).arg(printable.size());
            break;
        }
        const school::PupilExams* p = printable[i].pupil;
        const school::ClassResult* r = printable[i].result;
        const school::Pupil& pupil = p->listed.pupil;
        progress.setLabelText(
            QStringLiteral("Drukowanie zaświadczeń: %1 z %2\n%3").arg(i + 1).arg(printable.size()).arg(p->name));
        progress.setValue(int(i));  // shows the dialog and lets Przerwij be pressed
        const cert::FormValues v{school,        pupil.girl,      pupil.firstName, pupil.surname,
                                 pupil.address, pupil.birthDate, r->when.date()};
        const exam::Exam finished = school::examOf(*r);
        const QByteArray document = cert::document(finished, v, {s.certificateCredit1, s.certificateCredit2});
        QTextDocument doc;
        rtf::read(document, doc);
        try {
            print(doc, QStringLiteral("zaświadczenia"));
        } catch (const std::exception& e) {
            stopped = ui::errorText(e);  // the printer that refused this one would refuse the rest
            break;
        }
        printed << p->name;
        if (!s.archiveFolder.isEmpty()) {
            try {
                printout::archiveCertificate(
                    s.archiveFolder, printout::archiveBaseName(v.examDate, v.surname, v.firstName), document, doc);
            } catch (const std::exception& e) {
                archive << ui::errorText(e);
            }
        }
        progress.setValue(int(i + 1));
    }
    progress.close();
    QStringList text;
    text << (printed.isEmpty()
                 ? QStringLiteral("Nie wydrukowano żadnego zaświadczenia.")
                 : QStringLiteral("Wydrukowano zaświadczenia: %1.").arg(printed.join(QStringLiteral(", "))));
    if (!stopped.isEmpty())
        text << stopped;
    if (!left.isEmpty())
        text << QStringLiteral("Pominięto:\n%1").arg(left.join(u'\n'));
    if (!archive.isEmpty())
        text << QStringLiteral("Nie zapisano w archiwum:\n%1").arg(archive.join(u'\n'));
    ui::platform().message(text.join(u'\n'));
}

// Ticks every pupil whose best exam of the chosen day is passed, and only them.
void TfrmNauczyciel::btnZaliczeniClick()
{
    const QDate day = datDzien->date();
    for (int row = 0; row < tabUczniowie->rowCount() && row < int(pupils_.size()); ++row) {
        const school::ClassResult* r = pupils_[size_t(row)].bestOn(day);
        tabUczniowie->item(row, Wybor)->setCheckState(r && r->passed ? Qt::Checked : Qt::Unchecked);
    }
}

// --- Refreshing
// Only the class shown, and only while nothing else is under way: not while a handler holds
// the pupils, a dialog of the screen is open, or a new class name is being typed over it.
void TfrmNauczyciel::Odswiez(bool byTimer)
{
    const QString shown = tabUczniowie->property("klasa").toString();
    if (busy_ || shown.isEmpty() || cboKlasa->currentText().trimmed() != shown)
        return;
    if (byTimer && ((QApplication::activeModalWidget() && QApplication::activeModalWidget() != this)
                    || QApplication::activePopupWidget()))
        return;
    const BusyScope busy(busy_);
    QStringList classes;
    try {
        classes = link_.classes();
        WczytajUczniow(true);
    } catch (const db::Error& e) {
        if (!byTimer)
            throw;
        timOdswiez->stop();
        lblStan->setText(QStringLiteral("Wyniki się nie odświeżają: %1 F5 – spróbuj jeszcze raz.")
                             .arg(e.explanation().isEmpty() ? e.text() : e.explanation()));
        return;
    }
    timOdswiez->start();
    // Classes that came meanwhile (a pupil's result for a class with no list) join the list.
    QStringList listed;
    for (int i = 0; i < cboKlasa->count(); ++i)
        listed << cboKlasa->itemText(i);
    if (listed != classes) {
        const QSignalBlocker quiet(cboKlasa);
        const QString text = cboKlasa->currentText();
        cboKlasa->clear();
        cboKlasa->addItems(classes);
        if (const int at = classes.indexOf(text); at >= 0)
            cboKlasa->setCurrentIndex(at);
        else
            cboKlasa->setCurrentText(text);
    }
}

void TfrmNauczyciel::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier)
        ui::guard([this] { Odswiez(false); });
    else
        ui::Form::keyPressEvent(e);
}
// ---

void TfrmNauczyciel::btnZakonczClick()
{
    closeForm();
}

void TfrmNauczyciel::btnEgzaminyUczniaClick()
{
    const int row = tabUczniowie->currentRow();
    if (row < 0 || row >= int(pupils_.size())) {
        ui::platform().message(QStringLiteral("Wybierz w tabeli ucznia, którego egzaminy chcesz zobaczyć."));
        return;
    }
    screens::TfrmEgzaminyUcznia frm(link_, pupils_[size_t(row)]);
    ui::platform().showModal(frm);
    if (frm.changed()) {
        WczytajUczniow();
        tabUczniowie->setCurrentCell(row, Uczen);
    }
}

// The class typed or chosen, from the day chosen; no refresh replaces the pupils meanwhile.
void TfrmNauczyciel::btnAnalizaClick()
{
    const BusyScope busy(busy_);
    const QString className = cboKlasa->currentText().trimmed();
    if (className.isEmpty()) {
        ui::platform().message(QStringLiteral("Najpierw wybierz klasę, której odpowiedzi chcesz zobaczyć."));
        return;
    }
    screens::ClassAnalysisScreen frm(context_, link_, className, datDzien->date());
    ui::platform().showModal(frm);
}

// A class without results goes after a yes; one with results only after a yes to a question
// naming how many, and the database deletes it only if that is still how many it has.
void TfrmNauczyciel::btnUsunKlaseClick()
{
    const QString className = cboKlasa->currentText().trimmed();
    if (className.isEmpty()) {
        ui::platform().message(QStringLiteral("Najpierw wybierz klasę, którą chcesz usunąć."));
        return;
    }
    const int results = int(link_.results(className).size());
    const int pupils = int(link_.pupils(className).size());
    if (results == 0 && pupils == 0) {
        ui::platform().message(QStringLiteral("Klasa %1 nie ma ani listy uczniów, ani wyników.").arg(className));
        return;
    }
    const QString question =
        results == 0 ? QStringLiteral("Usunąć klasę %1 (lista uczniów: %2)? Klasa nie ma wyników egzaminów.")
                           .arg(className)
                           .arg(pupils)
                     : QStringLiteral(
                           "Klasa %1 ma wyniki egzaminów: %2 (lista uczniów: %3). Usunąć klasę RAZEM Z TYMI %2 "
                           "WYNIKAMI? Tak usuwa się tylko klasę testową; tego nie można cofnąć, a dziennik zmian "
                           "zapisze, kto i kiedy to zrobił.")
                           .arg(className)
                           .arg(results)
                           .arg(pupils);
    if (!ui::platform().confirm(question))
        return;
    link_.deleteClass(className, results);
    WczytajKlasy({});
    ui::platform().message(
        QStringLiteral("Usunięto klasę %1: uczniów %2, wyników %3.").arg(className).arg(pupils).arg(results));
}

// Space ticks or unticks the pupil of the current row, whichever cell of it has the focus.
bool TfrmNauczyciel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cboKlasa->lineEdit() && event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
        QTimer::singleShot(0, cboKlasa->lineEdit(), &QLineEdit::selectAll);  // after the focus has settled
    if (watched == tabUczniowie && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int row = tabUczniowie->currentRow();
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && row >= 0) {
            QTableWidgetItem* tick = tabUczniowie->item(row, Wybor);
            tick->setCheckState(tick->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}
