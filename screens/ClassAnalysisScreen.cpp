#include "screens/ClassAnalysisScreen.h"

#include "data/QuestionSource.h"
#include "printout/PaperTest.h"
#include "printout/Printing.h"
#include "progress/History.h"
#include "school/ClassCsv.h"
#include "school/ClassSummary.h"
#include "screens/AnalysisPrint.h"
#include "ui/Drawing.h"
#include "ui/ErrorReport.h"
#include "ui/Platform.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>

namespace screens {
namespace {

const QColor kMostlyWrong(0xc0, 0x00, 0x00);

// A button whose screen-reader name is its text without the mnemonic and the dots of a dialog.
QPushButton* button(QWidget* parent, const QString& text, QRect r)
{
    auto* b = new QPushButton(text, parent);
    b->setGeometry(r);
    b->setAccessibleName(QString(text).remove(u'&').remove(u'…').trimmed());
    b->setAutoDefault(true);  // Enter presses the focused button, as Space does
    return b;
}

QLabel* label(QWidget* parent, const QString& text, QRect r, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setBuddy(buddy);
    return l;
}

QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignLeft)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QString timesText(int n)
{
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? QStringLiteral("raz") : QStringLiteral("razy"));
}

// The same words as the printed page.
QString wrongText(const school::QuestionStat& q)
{
    return QStringLiteral("%1 (%2%)").arg(q.wrong).arg(school::percent(q.wrong, q.asked));
}

QString commonestText(const school::QuestionStat& q)
{
    return q.commonestWrong
               ? QStringLiteral("%1 (%2)").arg(school::answerText(*q.commonestWrong)).arg(q.commonestWrongCount)
               : QString();
}

// The correct letters when every exam that asked the question had the same ones; a question
// asked on both cards may have had "C" on one and "AC" on the other.
std::optional<QString> oneCorrect(const school::QuestionStat& q)
{
    if (q.correct.contains(u'/'))
        return std::nullopt;
    return q.correct;
}

}  // namespace

ClassAnalysisScreen::ClassAnalysisScreen(Context& context, school::TeacherLink& link, QString className,
                                         const QDate& day)
    : ui::Form(QSize(1016, 693)), context_(context), link_(link), className_(std::move(className))
{
    setAutoFillBackground(true);
    auto* title = label(this, QStringLiteral("Analiza odpowiedzi: klasa %1").arg(className_), QRect(16, 10, 620, 34));
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    lblStan = label(this, QString(), QRect(640, 6, 360, 42));
    lblStan->setWordWrap(true);
    lblStan->setStyleSheet(QStringLiteral("color: #c00000;"));

    auto date = [this](QRect r, const QString& name) {
        auto* d = new QDateEdit(this);
        d->setGeometry(r);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
        d->setAccessibleName(name);
        return d;
    };
    datOd = date(QRect(126, 54, 130, 30), QStringLiteral("Pierwszy dzień egzaminów"));
    datDo = date(QRect(336, 54, 130, 30), QStringLiteral("Ostatni dzień egzaminów"));
    datOd->setDate(day);
    datDo->setDate(day);
    label(this, QStringLiteral("&Egzaminy od:"), QRect(16, 54, 110, 30), datOd);
    label(this, QStringLiteral("do &dnia:"), QRect(270, 54, 66, 30), datDo);
    lblLiczby = label(this, QString(), QRect(486, 54, 514, 30));

    tabPytania = new QTableWidget(0, Columns, this);
    tabPytania->setGeometry(16, 116, 984, 280);
    tabPytania->setHorizontalHeaderLabels({QStringLiteral("Nr"), QStringLiteral("Pytanie"), QStringLiteral("Kategoria"),
                                           QStringLiteral("Zadane"), QStringLiteral("Błędnie"),
                                           QStringLiteral("Prawidłowa"), QStringLiteral("Najczęstszy błąd")});
    tabPytania->verticalHeader()->hide();
    tabPytania->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabPytania->setSelectionMode(QAbstractItemView::SingleSelection);
    tabPytania->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabPytania->setTabKeyNavigation(false);  // Tab leaves the table for the chart and the buttons
    tabPytania->setWordWrap(false);
    tabPytania->verticalHeader()->setDefaultSectionSize(tabPytania->fontMetrics().height() + 10);
    tabPytania->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabPytania->setAccessibleName(QStringLiteral("Pytania, od najczęściej źle rozwiązanych"));
    const int widths[Columns] = {56, 0, 190, 70, 96, 90, 150};
    for (int c = 0; c < Columns; ++c)
        if (widths[c] > 0)
            tabPytania->setColumnWidth(c, widths[c]);
    tabPytania->horizontalHeader()->setSectionResizeMode(Pytanie, QHeaderView::Stretch);
    tabPytania->horizontalHeader()->setHighlightSections(false);
    tabPytania->installEventFilter(this);
    label(this, QStringLiteral("Pytania, od &najczęściej źle rozwiązanych (Enter pokazuje pytanie)"),
          QRect(16, 92, 600, 22), tabPytania);

    scrKategorie = new QScrollArea(this);
    scrKategorie->setGeometry(16, 428, 984, 152);
    scrKategorie->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrKategorie->setAccessibleName(QStringLiteral("Odpowiedzi prawidłowe w kategoriach"));
    wykKategorie = new ui::CategoryChart(nullptr);
    wykKategorie->setInk(ui::paperInk(), QStringLiteral("W tych dniach klasa nie pisała żadnego egzaminu."));
    wykKategorie->setAttribute(Qt::WA_TranslucentBackground, false);  // on the field's white, as on paper
    wykKategorie->setAttribute(Qt::WA_NoSystemBackground, false);
    wykKategorie->setBackgroundRole(QPalette::Base);
    wykKategorie->setAutoFillBackground(true);
    wykKategorie->resize(960, ui::CategoryChart::kRowHeight);
    scrKategorie->setWidget(wykKategorie);
    label(this, QStringLiteral("Odpowiedzi prawidłowe w &kategoriach"), QRect(16, 404, 600, 22), scrKategorie);

    label(this, QStringLiteral("Test na papierze:"), QRect(16, 590, 130, 36));
    cboKarta = new QComboBox(this);
    cboKarta->setGeometry(200, 593, 190, 30);
    cboKarta->addItems({progress::cardName(exam::Card::Bicycle), progress::cardName(exam::Card::Moped)});
    cboKarta->setAccessibleName(QStringLiteral("Karta testu na papierze"));
    label(this, QStringLiteral("Ka&rta:"), QRect(146, 593, 54, 30), cboKarta);
    spnWarianty = new QSpinBox(this);
    spnWarianty->setGeometry(546, 593, 70, 30);
    spnWarianty->setRange(1, printout::kMaxPaperVariants);
    spnWarianty->setValue(2);
    spnWarianty->setAccessibleName(QStringLiteral("Liczba wariantów testu na papierze"));
    label(this, QStringLiteral("&Liczba wariantów:"), QRect(406, 593, 140, 30), spnWarianty);
    btnTest = button(this, QStringLiteral("Drukuj &test i klucz odpowiedzi"), QRect(632, 590, 260, 36));

    btnPytanie = button(this, QStringLiteral("Pokaż &pytanie"), QRect(16, 636, 180, 44));
    btnDrukuj = button(this, QStringLiteral("Drukuj &analizę"), QRect(206, 636, 180, 44));
    btnEksportAnalizy = button(this, QStringLiteral("Eksport analizy (&CSV)…"), QRect(396, 636, 200, 44));
    btnEksportWynikow = button(this, QStringLiteral("Eksport &wyników klasy (CSV)…"), QRect(606, 636, 230, 44));
    btnZakoncz = button(this, QStringLiteral("Zak&ończ"), QRect(846, 636, 154, 44));

    const QList<QWidget*> order = {datOd,   datDo,      tabPytania, scrKategorie,      cboKarta,          spnWarianty,
                                   btnTest, btnPytanie, btnDrukuj,  btnEksportAnalizy, btnEksportWynikow, btnZakoncz};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(datOd, &QDateEdit::dateChanged, this, [this] { ui::guard([this] { datChange(datOd); }); });
    connect(datDo, &QDateEdit::dateChanged, this, [this] { ui::guard([this] { datChange(datDo); }); });
    connect(tabPytania, &QTableWidget::cellDoubleClicked, this, [this] { ui::guard([this] { btnPytanieClick(); }); });
    const std::pair<QPushButton*, void (ClassAnalysisScreen::*)()> handlers[] = {
        {btnPytanie, &ClassAnalysisScreen::btnPytanieClick},
        {btnDrukuj, &ClassAnalysisScreen::btnDrukujClick},
        {btnEksportAnalizy, &ClassAnalysisScreen::btnEksportAnalizyClick},
        {btnEksportWynikow, &ClassAnalysisScreen::btnEksportWynikowClick},
        {btnTest, &ClassAnalysisScreen::btnTestClick},
        {btnZakoncz, &ClassAnalysisScreen::btnZakonczClick}};
    for (const auto& [b, handler] : handlers)
        connect(b, &QPushButton::clicked, this,
                [this, handler] { ui::guard([this, handler] { (this->*handler)(); }); });
    onEscape([this] { btnZakoncz->click(); });
}

void ClassAnalysisScreen::FormShow()
{
    tabPytania->setFocus();
    Wczytaj();
}

// The bank's categories and texts, once: a bank that cannot be read leaves every question
// under one heading and without its text, and the screen says so.
void ClassAnalysisScreen::WczytajBaze()
{
    if (bankRead_)
        return;
    bankRead_ = true;
    try {
        categories_ = context_.questions.categoryNames();
        for (const db::Question& q : context_.questions.everyQuestion())
            texts_.insert(q.id, q.text);
    } catch (const std::exception& e) {
        categories_.clear();
        texts_.clear();
        lblStan->setText(QStringLiteral("Nie można odczytać bazy pytań: bez treści i kategorii pytań."));
        lblStan->setToolTip(ui::errorText(e));
    }
}

// Read first: a database that fails leaves the analysis shown as it was.
void ClassAnalysisScreen::Wczytaj()
{
    std::vector<school::ClassResult> results = link_.results(className_);
    std::vector<school::ListedPupil> pupils = link_.pupils(className_);
    WczytajBaze();
    results_ = std::move(results);
    pupils_ = std::move(pupils);
    exams_ = school::analysedExams(results_);
    Pokaz();
}

void ClassAnalysisScreen::datChange(QDateEdit* changed)
{
    if (datOd->date() > datDo->date()) {
        QDateEdit* other = changed == datOd ? datDo : datOd;
        const QSignalBlocker quiet(other);
        other->setDate(changed->date());
    }
    Pokaz();
}

// The analysis of the span; the question in hand stays in hand when the span still has it.
void ClassAnalysisScreen::Pokaz()
{
    const int row = tabPytania->currentRow();
    const int current = row >= 0 && row < int(analysis_.questions.size()) ? analysis_.questions[size_t(row)].pytId : 0;
    analysis_ = school::analyse(exams_, categories_, datOd->date(), datDo->date());
    const school::ClassAnalysis& a = analysis_;
    lblLiczby->setText(a.exams == 0 ? QStringLiteral("W tych dniach klasa nie pisała żadnego egzaminu.")
                                    : QStringLiteral("Egzaminy: %1, uczniowie: %2 (każdy egzamin liczy się osobno).")
                                          .arg(a.exams)
                                          .arg(a.pupils));

    tabPytania->setRowCount(int(a.questions.size()));
    int keep = -1;
    for (int r = 0; r < int(a.questions.size()); ++r) {
        const school::QuestionStat& q = a.questions[size_t(r)];
        const QString text = texts_.value(q.pytId).simplified();
        tabPytania->setItem(r, Numer, cell(QString::number(q.pytId), Qt::AlignRight));
        QTableWidgetItem* question = cell(text);
        question->setToolTip(text);
        tabPytania->setItem(r, Pytanie, question);
        tabPytania->setItem(r, Kategoria, cell(q.category));
        tabPytania->setItem(r, Zadane, cell(QString::number(q.asked), Qt::AlignRight));
        QTableWidgetItem* wrong = cell(wrongText(q), Qt::AlignRight);
        if (2 * q.wrong > q.asked)
            wrong->setForeground(kMostlyWrong);
        tabPytania->setItem(r, Bledne, wrong);
        tabPytania->setItem(r, Prawidlowa, cell(q.correct));
        tabPytania->setItem(r, NajczestszyBlad, cell(commonestText(q)));
        if (q.pytId == current)
            keep = r;
    }
    if (!a.questions.empty())
        tabPytania->setCurrentCell(std::max(keep, 0), Numer);

    wykKategorie->setStats(a.categories);
    wykKategorie->resize(scrKategorie->viewport()->width(), wykKategorie->minimumHeight());
    QStringList shares;
    for (const progress::CategoryStat& c : a.categories)
        shares << QStringLiteral("%1: %2% (%3 z %4)")
                      .arg(c.category)
                      .arg(school::percent(c.right, c.attempts))
                      .arg(c.right)
                      .arg(c.attempts);
    wykKategorie->setAccessibleName(shares.isEmpty() ? lblLiczby->text() : shares.join(QStringLiteral("; ")));
}

void ClassAnalysisScreen::btnPytanieClick()
{
    const int row = tabPytania->currentRow();
    if (row < 0 || row >= int(analysis_.questions.size())) {
        ui::platform().message(QStringLiteral("Wybierz w tabeli pytanie, które chcesz zobaczyć."));
        return;
    }
    AnalysisQuestionScreen frm(context_, analysis_.questions, row + 1);
    ui::platform().showModal(frm);
    // The table follows the question the teacher went to.
    if (frm.NrPyt >= 1 && frm.NrPyt <= tabPytania->rowCount())
        tabPytania->setCurrentCell(frm.NrPyt - 1, tabPytania->currentColumn() >= 0 ? tabPytania->currentColumn() : 0);
}

// "analiza-4a-2026-06-01.csv", or with the span "analiza-4a-2026-06-01-2026-06-05.csv", in the
// home folder; the class name reduced to letters, digits, '-' and '_'.
QString ClassAnalysisScreen::Plik(const QString& what, const QString& extension) const
{
    QString span = datOd->date().toString(Qt::ISODate);
    if (datDo->date() != datOd->date())
        span += u'-' + datDo->date().toString(Qt::ISODate);
    const QString part =
        QString(className_).replace(QRegularExpression(QStringLiteral("[^\\w-]")), QStringLiteral("_"));
    return QDir::home().filePath(QStringLiteral("%1-%2-%3.%4").arg(what, part, span, extension));
}

// Whole or not at all; the message says which.
void ClassAnalysisScreen::Zapisz(const QString& path, const QByteArray& bytes, const QString& what)
{
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
        ui::platform().message(QStringLiteral("Zapisano %1 w pliku %2.").arg(what, path));
    else
        ui::platform().message(QStringLiteral("Nie można zapisać pliku %1: %2.").arg(path, out.errorString()));
}

void ClassAnalysisScreen::btnDrukujClick()
{
    if (analysis_.exams == 0) {
        ui::platform().message(
            QStringLiteral("W tych dniach klasa nie pisała żadnego egzaminu: nie ma czego drukować."));
        return;
    }
    const QString path = ui::platform().saveFileName(QStringLiteral("Analiza odpowiedzi jako PDF"),
                                                     Plik(QStringLiteral("analiza"), QStringLiteral("pdf")),
                                                     QStringLiteral("Pliki PDF (*.pdf)"));
    const QStringList done = printout::printAndKeep(analysisPrintout({{className_, analysis_}}, texts_), path);
    ui::platform().message(done.join(u'\n'));
}

void ClassAnalysisScreen::btnEksportAnalizyClick()
{
    if (analysis_.exams == 0) {
        ui::platform().message(
            QStringLiteral("W tych dniach klasa nie pisała żadnego egzaminu: nie ma czego zapisać."));
        return;
    }
    const QString path = ui::platform().saveFileName(QStringLiteral("Eksport analizy odpowiedzi"),
                                                     Plik(QStringLiteral("analiza"), QStringLiteral("csv")),
                                                     QStringLiteral("Pliki CSV (*.csv)"));
    if (!path.isEmpty())
        Zapisz(path, school::analysisCsv(className_, analysis_, texts_), QStringLiteral("analizę odpowiedzi"));
}

// Every exam of the span, pupil by pupil in the class list's order; a listed pupil without one
// says so.
void ClassAnalysisScreen::btnEksportWynikowClick()
{
    const QString path = ui::platform().saveFileName(QStringLiteral("Eksport wyników klasy"),
                                                     Plik(QStringLiteral("wyniki"), QStringLiteral("csv")),
                                                     QStringLiteral("Pliki CSV (*.csv)"));
    if (path.isEmpty())
        return;
    const QByteArray csv =
        school::classRecordCsv(className_, school::pupilExams(pupils_, results_), datOd->date(), datDo->date());
    Zapisz(path, csv, QStringLiteral("wyniki klasy"));
}

// Drawn first: a bank that cannot give a whole exam says why before any dialog.
void ClassAnalysisScreen::btnTestClick()
{
    const exam::Card card = cboKarta->currentIndex() == 1 ? exam::Card::Moped : exam::Card::Bicycle;
    printout::PaperTest test = printout::drawPaperTest(context_.draw, context_.questions, card, spnWarianty->value());
    const QString path = ui::platform().saveFileName(
        QStringLiteral("Test na papierze jako PDF"),
        QDir::home().filePath(QStringLiteral("test-na-papierze-%1-%2.pdf")
                                  .arg(exam::cardWord(card), QDate::currentDate().toString(Qt::ISODate))),
        QStringLiteral("Pliki PDF (*.pdf)"));
    const QStringList done = printout::printAndKeep(printout::paperTestPrintout(std::move(test)), path);
    ui::platform().message(done.join(u'\n'));
}

void ClassAnalysisScreen::btnZakonczClick()
{
    closeForm();
}

void ClassAnalysisScreen::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier)
        ui::guard([this] { Wczytaj(); });
    else
        ui::Form::keyPressEvent(e);
}

bool ClassAnalysisScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tabPytania && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ui::guard([this] { btnPytanieClick(); });
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// --- One question of the analysis

// The analysis's words where the review has its tiles; the correct answer where the review puts
// it, and "Dlaczego?" beside Zakończ.
AnalysisQuestionScreen::AnalysisQuestionScreen(Context& context, std::vector<school::QuestionStat> questions,
                                               int position)
    : QuestionScreen(context),
      Dlaczego(this, QRect(576, 318, 207, 47)),
      questions_(std::move(questions)),
      first_(position)
{
    for (int i = 0; i < 3; ++i)
        panel->answerBox(i)->setMouseEnabled(false);  // read-only: the boxes show the correct answer
    auto line = [this](int top, bool bold, const QString& description) {
        auto* l = new ui::FixedLabel(this, QRect(576, top, 433, 34), ui::designFont(QStringLiteral("Arial"), 20, bold));
        l->setColor(Qt::white);
        l->setFitsText(true);
        l->setAccessibleDescription(description);
        return l;
    };
    lblPozycja = line(14, true, QStringLiteral("Pytanie analizy"));
    lblKategoria = line(52, false, QStringLiteral("Kategoria"));
    lblZadane = line(90, false, QStringLiteral("Ile razy zadane i ile razy źle"));
    lblBlad = line(128, false, QStringLiteral("Najczęstsza błędna odpowiedź"));
    lblKomunikat =
        new ui::FixedLabel(this, QRect(576, 237, 433, 68), ui::designFont(QStringLiteral("Times New Roman"), 24));
    lblKomunikat->setColor(QColor(255, 255, 0));
    lblKomunikat->setFitsText(true);
    lblKomunikat->setAccessibleDescription(QStringLiteral("Prawidłowa odpowiedź"));
    on(Dlaczego.imgDlaczego, &ui::PictureButton::clicked, [this] { Dlaczego.press(); });
}

void AnalysisQuestionScreen::FormShow()
{
    moveTo(first_);
}

// Read before anything changes, as in the review: a read that fails leaves the question shown.
void AnalysisQuestionScreen::moveTo(int pos)
{
    const school::QuestionStat& q = questions_.at(size_t(pos - 1));
    const db::Question pytanie = context_.questions.question(q.pytId);
    const db::Explanation wyjasnienie = context_.questions.explanation(q.pytId);
    NrPyt = pos;
    panel->show(pytanie);
    questionShown();
    showNavigation();
    Dlaczego.offer(wyjasnienie);
    lblPozycja->setText(QStringLiteral("Pytanie %1 z %2 (nr %3 w bazie)").arg(pos).arg(count()).arg(q.pytId));
    lblKategoria->setText(q.category);
    lblZadane->setText(QStringLiteral("Zadane %1, błędnie %2").arg(timesText(q.asked), wrongText(q)));
    lblBlad->setText(q.commonestWrong
                         ? QStringLiteral("Najczęstszy błąd: %1 (%2)")
                               .arg(school::answerText(*q.commonestWrong), timesText(q.commonestWrongCount))
                         : QStringLiteral("Nikt nie odpowiedział źle."));
    lblKomunikat->setText(QStringLiteral("Odpowiedź prawidłowa to ") + q.correct);
    panel->showMarks(oneCorrect(q).value_or(QString()));
    panel->reportPictureError();
}

std::optional<QString> AnalysisQuestionScreen::correctLetters() const
{
    if (NrPyt < 1)
        return std::nullopt;
    return oneCorrect(questions_[size_t(NrPyt - 1)]);
}

bool AnalysisQuestionScreen::screenKey(int key)
{
    switch (key) {
        case Qt::Key_D:
            return pressIfShown(Dlaczego.imgDlaczego);
        case Qt::Key_Escape:
            return Dlaczego.close() || pressIfShown(panel->imgZakoncz);
        default:
            return false;
    }
}

}  // namespace screens
