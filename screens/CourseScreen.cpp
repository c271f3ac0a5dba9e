#include "screens/CourseScreen.h"

#include "ui/ErrorReport.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

using practical::Mark;
using practical::Verdict;

namespace screens {
namespace {

// Black on white with thick frames for a screen read in daylight; the marks and the verdict in a
// dark green and a dark red that white text stays readable on (contrast above 6:1); the key
// focus as a thick dark-orange frame.
const char* const kStyle = R"(
screens--CourseScreen, QWidget#page, QWidget#rows { background: #ffffff; color: #000000; }
QLabel { color: #000000; font-family: 'Liberation Sans'; font-size: 20px; }
QLabel#title { font-size: 30px; font-weight: bold; }
QLabel#name { font-size: 22px; }
QLabel#note { font-size: 20px; }
QPushButton { font-family: 'Liberation Sans'; font-size: 22px; font-weight: bold; color: #000000;
              background: #ffffff; border: 3px solid #000000; border-radius: 8px; padding: 4px 14px; }
QPushButton:focus { border: 6px solid #c04a00; }
QPushButton:disabled { color: #6a6a6a; border-color: #8a8a8a; }
QPushButton#right:checked { background: #006400; color: #ffffff; }
QPushButton#wrong:checked, QPushButton#danger:checked { background: #b00020; color: #ffffff; }
QFrame#row { background: #ffffff; border: 2px solid #b0b0b0; border-radius: 6px; }
QFrame#row[current="true"] { background: #fff1a0; border: 3px solid #000000; }
QFrame#row QLabel { background: transparent; }
QFrame#verdict { border: 3px solid #000000; border-radius: 8px; background: #e6e6e6; }
QFrame#verdict[state="passed"] { background: #006400; }
QFrame#verdict[state="failed"] { background: #b00020; }
QFrame#verdict QLabel { background: transparent; }
QFrame#verdict[state="passed"] QLabel, QFrame#verdict[state="failed"] QLabel { color: #ffffff; }
QLabel#verdictWord { font-size: 30px; font-weight: bold; }
QTableWidget { font-family: 'Liberation Sans'; font-size: 24px; color: #000000; background: #ffffff;
               gridline-color: #8a8a8a; border: 3px solid #000000;
               selection-background-color: #003c8f; selection-color: #ffffff; }
QTableWidget:focus { border: 6px solid #c04a00; }
QScrollBar:vertical { width: 30px; }
QHeaderView::section { font-family: 'Liberation Sans'; font-size: 20px; font-weight: bold; background: #e6e6e6;
                       color: #000000; border: 1px solid #8a8a8a; padding: 4px; }
)";

// Heights of the buttons and list rows, and of the buttons of a manoeuvre (seven fit the page
// without scrolling): easy targets for a finger.
constexpr int kTarget = 56;
constexpr int kRowTarget = 50;

QPushButton* button(const QString& text, const QString& accessible, QWidget* parent, int width)
{
    auto* b = new QPushButton(text, parent);
    b->setAccessibleName(accessible);
    b->setMinimumSize(width, kTarget);
    b->setMaximumHeight(kTarget + 20);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

QLabel* label(const QString& objectName, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(objectName);
    return l;
}

void setStyleState(QWidget* w, const char* name, const QVariant& value)
{
    if (w->property(name) == value)
        return;
    w->setProperty(name, value);
    w->style()->unpolish(w);
    w->style()->polish(w);
    for (QWidget* child : w->findChildren<QWidget*>()) {
        child->style()->unpolish(child);
        child->style()->polish(child);
    }
}

// A key as typed: Shift allowed (a '+' needs it on many keyboards), no Ctrl, Alt or Meta.
bool plain(const QKeyEvent* e)
{
    return (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == Qt::NoModifier;
}

}  // namespace

CourseScreen::CourseScreen(std::vector<CoursePupil> pupils, QStringList manoeuvres, QString examiner, Save save,
                           QWidget* parent)
    : ui::Form(QSize(1016, 693), parent),
      pupils_(std::move(pupils)),
      manoeuvres_(std::move(manoeuvres)),
      examiner_(std::move(examiner)),
      save_(std::move(save))
{
    setStyleSheet(QString::fromLatin1(kStyle));
    setAutoFillBackground(true);
    pages_ = new QStackedWidget(this);
    pages_->setGeometry(rect());
    buildPupilPage();
    buildSheetPage();
    pages_->addWidget(pupilPage);
    pages_->addWidget(sheetPage);

    // Keys reach the screen before the focused widget uses them.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus)
            w->installEventFilter(this);
}

void CourseScreen::buildPupilPage()
{
    pupilPage = new QWidget;
    pupilPage->setObjectName(QStringLiteral("page"));
    auto* v = new QVBoxLayout(pupilPage);
    v->setContentsMargins(20, 14, 20, 16);
    v->setSpacing(10);

    QLabel* title = label(QStringLiteral("title"), pupilPage);
    title->setText(QStringLiteral("Część praktyczna: wybierz ucznia"));
    v->addWidget(title);
    QLabel* hint = label(QStringLiteral("note"), pupilPage);
    hint->setText(QStringLiteral("Dotknij nazwiska albo wybierz je strzałkami (litera skacze do nazwiska) i naciśnij Enter."));
    hint->setWordWrap(true);
    v->addWidget(hint);

    tabUczniowie = new QTableWidget(int(pupils_.size()), 2, pupilPage);
    tabUczniowie->setHorizontalHeaderLabels({QStringLiteral("Uczeń"), QStringLiteral("Uwagi")});
    tabUczniowie->verticalHeader()->hide();
    tabUczniowie->verticalHeader()->setDefaultSectionSize(kTarget);
    tabUczniowie->verticalHeader()->setMinimumSectionSize(kTarget);
    tabUczniowie->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    tabUczniowie->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    tabUczniowie->horizontalHeader()->setHighlightSections(false);
    tabUczniowie->setColumnWidth(1, 380);
    tabUczniowie->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabUczniowie->setSelectionMode(QAbstractItemView::SingleSelection);
    tabUczniowie->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabUczniowie->setTabKeyNavigation(false);
    tabUczniowie->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabUczniowie->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tabUczniowie->setAccessibleName(QStringLiteral("Uczniowie klasy"));
    QScroller::grabGesture(tabUczniowie->viewport(), QScroller::TouchGesture);
    for (size_t i = 0; i < pupils_.size(); ++i) {
        tabUczniowie->setItem(int(i), 0, new QTableWidgetItem(pupils_[i].pupil.name));
        tabUczniowie->setItem(int(i), 1, new QTableWidgetItem(pupils_[i].note));
    }
    v->addWidget(tabUczniowie, 1);

    lblStan = label(QStringLiteral("note"), pupilPage);
    lblStan->setWordWrap(true);
    lblStan->setMinimumHeight(28);
    lblStan->setAccessibleName(QStringLiteral("Stan"));
    v->addWidget(lblStan);

    auto* buttons = new QHBoxLayout;
    btnOcen = button(QStringLiteral("Oceń ucznia (Enter)"), QStringLiteral("Oceń ucznia"), pupilPage, 300);
    btnZakoncz = button(QStringLiteral("Zakończ (Esc)"), QStringLiteral("Zakończ"), pupilPage, 240);
    buttons->addWidget(btnOcen);
    buttons->addStretch(1);
    buttons->addWidget(btnZakoncz);
    v->addLayout(buttons);

    connect(tabUczniowie, &QTableWidget::clicked, this,
            [this](const QModelIndex& index) { ui::guard([&] { openSheet(index.row()); }); });
    connect(btnOcen, &QPushButton::clicked, this, [this] { ui::guard([this] { openSheet(tabUczniowie->currentRow()); }); });
    connect(btnZakoncz, &QPushButton::clicked, this, [this] { closeForm(); });
}

void CourseScreen::buildSheetPage()
{
    sheetPage = new QWidget;
    sheetPage->setObjectName(QStringLiteral("page"));
    auto* v = new QVBoxLayout(sheetPage);
    v->setContentsMargins(20, 12, 20, 14);
    v->setSpacing(8);

    lblUczen = label(QStringLiteral("title"), sheetPage);
    lblUczen->setAccessibleName(QStringLiteral("Oceniany uczeń"));
    v->addWidget(lblUczen);

    scrManewry = new QScrollArea(sheetPage);
    scrManewry->setWidgetResizable(true);
    scrManewry->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrManewry->setFrameShape(QFrame::NoFrame);
    scrManewry->setFocusPolicy(Qt::NoFocus);
    QScroller::grabGesture(scrManewry->viewport(), QScroller::TouchGesture);
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("rows"));
    auto* list = new QVBoxLayout(inner);
    list->setContentsMargins(0, 0, 4, 0);
    list->setSpacing(3);
    for (int i = 0; i < manoeuvres_.size(); ++i) {
        auto* box = new QFrame(inner);
        box->setObjectName(QStringLiteral("row"));
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(10, 2, 4, 2);
        Row row{box, label(QStringLiteral("name"), box), nullptr, nullptr};
        const QString text = QStringLiteral("%1. %2").arg(i + 1).arg(manoeuvres_[i]);
        row.name->setText(text);
        row.name->setWordWrap(true);
        row.right = button(QStringLiteral("✓ Dobrze"), QStringLiteral("%1: dobrze").arg(text), box, 170);
        row.wrong = button(QStringLiteral("✗ Źle"), QStringLiteral("%1: źle").arg(text), box, 150);
        row.right->setObjectName(QStringLiteral("right"));
        row.wrong->setObjectName(QStringLiteral("wrong"));
        for (QPushButton* b : {row.right, row.wrong}) {
            b->setCheckable(true);
            b->setMinimumHeight(kRowTarget);
            b->setMaximumHeight(kRowTarget);
        }
        h->addWidget(row.name, 1);
        h->addWidget(row.right);
        h->addWidget(row.wrong);
        list->addWidget(box);
        // A touch on a marked button takes the mark back.
        connect(row.right, &QPushButton::clicked, this, [this, i] {
            ui::guard([&] {
                moveTo(i);
                mark(i, marks_[size_t(i)] == Mark::Right ? Mark::None : Mark::Right);
            });
        });
        connect(row.wrong, &QPushButton::clicked, this, [this, i] {
            ui::guard([&] {
                moveTo(i);
                mark(i, marks_[size_t(i)] == Mark::Wrong ? Mark::None : Mark::Wrong);
            });
        });
        rows.push_back(row);
    }
    list->addStretch(1);
    scrManewry->setWidget(inner);
    v->addWidget(scrManewry, 1);

    auto* middle = new QHBoxLayout;
    btnZagrozenie = button(QString(), QStringLiteral("Uczeń stworzył zagrożenie dla ruchu"), sheetPage, 400);
    btnZagrozenie->setObjectName(QStringLiteral("danger"));
    btnZagrozenie->setCheckable(true);
    btnZagrozenie->setMinimumHeight(72);
    middle->addWidget(btnZagrozenie);
    auto* verdict = new QFrame(sheetPage);
    verdict->setObjectName(QStringLiteral("verdict"));
    auto* vv = new QVBoxLayout(verdict);
    vv->setContentsMargins(14, 4, 10, 4);
    vv->setSpacing(0);
    lblWynik = label(QStringLiteral("verdictWord"), verdict);
    lblWynik->setAccessibleName(QStringLiteral("Wynik części praktycznej"));
    lblLiczba = label(QStringLiteral("note"), verdict);
    lblLiczba->setWordWrap(true);
    lblLiczba->setAccessibleName(QStringLiteral("Manewry wykonane dobrze"));
    vv->addWidget(lblWynik);
    vv->addWidget(lblLiczba);
    middle->addWidget(verdict, 1);
    v->addLayout(middle);

    auto* bottom = new QHBoxLayout;
    btnWroc = button(QStringLiteral("Wróć (Esc)"), QStringLiteral("Wróć do listy uczniów"), sheetPage, 200);
    lblUwaga = label(QStringLiteral("note"), sheetPage);
    lblUwaga->setWordWrap(true);
    lblUwaga->setAccessibleName(QStringLiteral("Uwaga"));
    btnZapisz = button(QStringLiteral("Zapisz (Ctrl+S)"), QStringLiteral("Zapisz ocenę"), sheetPage, 260);
    bottom->addWidget(btnWroc);
    bottom->addWidget(lblUwaga, 1);
    bottom->addWidget(btnZapisz);
    v->addLayout(bottom);

    connect(btnZagrozenie, &QPushButton::clicked, this, [this] { ui::guard([this] { toggleDanger(); }); });
    connect(btnWroc, &QPushButton::clicked, this, [this] { ui::guard([this] { btnWrocClick(); }); });
    connect(btnZapisz, &QPushButton::clicked, this, [this] { ui::guard([this] { btnZapiszClick(); }); });
}

void CourseScreen::FormShow()
{
    if (onSheet())
        return;
    if (tabUczniowie->currentRow() < 0 && tabUczniowie->rowCount() > 0)
        tabUczniowie->selectRow(0);
    tabUczniowie->setFocus();
}

bool CourseScreen::onSheet() const
{
    return pages_->currentWidget() == sheetPage;
}

void CourseScreen::openSheet(int pupilRow)
{
    if (pupilRow < 0 || pupilRow >= int(pupils_.size()))
        return;
    pupil_ = pupilRow;
    marks_.assign(size_t(manoeuvres_.size()), Mark::None);
    danger_ = false;
    leaveAsked_ = false;
    const practical::Pupil& p = pupils_[size_t(pupil_)].pupil;
    lblUczen->setText(p.className.isEmpty() ? p.name : QStringLiteral("%1 · klasa %2").arg(p.name, p.className));
    lblUwaga->clear();
    pages_->setCurrentWidget(sheetPage);
    current_ = 0;
    refresh();
    moveTo(0);
}

void CourseScreen::showList()
{
    pages_->setCurrentWidget(pupilPage);
    if (pupil_ >= 0)
        tabUczniowie->selectRow(pupil_);
    tabUczniowie->setFocus();
}

void CourseScreen::mark(int manoeuvre, Mark m)
{
    if (!onSheet() || manoeuvre < 0 || manoeuvre >= int(marks_.size()))
        return;
    marks_[size_t(manoeuvre)] = m;
    leaveAsked_ = false;
    refresh();
}

void CourseScreen::toggleDanger()
{
    if (!onSheet())
        return;
    danger_ = !danger_;
    leaveAsked_ = false;
    refresh();
}

void CourseScreen::moveTo(int manoeuvre)
{
    if (!onSheet() || rows.empty())
        return;
    setCurrent(std::clamp(manoeuvre, 0, int(rows.size()) - 1));
    const Row& row = rows[size_t(current_)];
    (marks_[size_t(current_)] == Mark::Wrong ? row.wrong : row.right)->setFocus();
    scrManewry->ensureWidgetVisible(row.box, 0, 8);
}

void CourseScreen::setCurrent(int manoeuvre)
{
    current_ = manoeuvre;
    for (size_t i = 0; i < rows.size(); ++i)
        setStyleState(rows[i].box, "current", int(i) == current_);
}

void CourseScreen::refresh()
{
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].right->setChecked(marks_.size() > i && marks_[i] == Mark::Right);
        rows[i].wrong->setChecked(marks_.size() > i && marks_[i] == Mark::Wrong);
    }
    btnZagrozenie->setChecked(danger_);
    btnZagrozenie->setText(danger_ ? QStringLiteral("ZAGROŻENIE DLA RUCHU (Z)") : QStringLiteral("Zagrożenie dla ruchu: nie (Z)"));

    const Verdict verdict = practical::verdict(marks_, danger_);
    const practical::Tally t = practical::tally(marks_);
    const int needed = practical::neededRight(t.total());
    QString counts = QStringLiteral("Dobrze %1 z %2 (%3)").arg(t.right).arg(t.total()).arg(practical::percentText(t.right, t.total()));
    if (t.wrong > 0)
        counts += QStringLiteral(", źle %1").arg(t.wrong);
    if (t.unmarked > 0)
        counts += QStringLiteral(", do oceny %1").arg(t.unmarked);
    counts += QStringLiteral(". Potrzeba co najmniej %1.").arg(needed);
    if (danger_)
        counts = QStringLiteral("Uczeń stworzył zagrożenie dla ruchu. ") + counts;
    lblWynik->setText(verdict == Verdict::Passed   ? QStringLiteral("ZALICZONA")
                      : verdict == Verdict::Failed ? QStringLiteral("NIEZALICZONA")
                                                   : QStringLiteral("W TOKU"));
    lblLiczba->setText(counts);
    setStyleState(lblWynik->parentWidget(), "state",
                  verdict == Verdict::Passed   ? QStringLiteral("passed")
                  : verdict == Verdict::Failed ? QStringLiteral("failed")
                                               : QStringLiteral("open"));
    btnZapisz->setEnabled(verdict != Verdict::Open);
}

void CourseScreen::btnZapiszClick()
{
    if (!onSheet() || practical::verdict(marks_, danger_) == Verdict::Open)
        return;
    practical::Sheet sheet;
    sheet.pupil = pupils_[size_t(pupil_)].pupil;
    sheet.when = clock();
    sheet.manoeuvres = manoeuvres_;
    sheet.marks = marks_;
    sheet.danger = danger_;
    sheet.verdict = practical::verdict(marks_, danger_);
    sheet.examiner = examiner_;
    try {
        save_(sheet);
    } catch (...) {
        lblUwaga->setText(QStringLiteral("Ocena NIE została zapisana. Zostaje na ekranie: spróbuj zapisać ją jeszcze raz."));
        throw;
    }
    const practical::Tally t = sheet.tally();
    const QString word = practical::verdictWord(sheet.verdict);
    pupils_[size_t(pupil_)].note = QStringLiteral("zapisano: %1 (%2 z %3%4)")
                                       .arg(word)
                                       .arg(t.right)
                                       .arg(t.total())
                                       .arg(sheet.danger ? QStringLiteral(", zagrożenie") : QString());
    tabUczniowie->item(pupil_, 1)->setText(pupils_[size_t(pupil_)].note);
    lblStan->setText(QStringLiteral("Zapisano ocenę: %1, część praktyczna %2.").arg(sheet.pupil.name, word));
    showList();
    if (pupil_ + 1 < tabUczniowie->rowCount())
        tabUczniowie->selectRow(pupil_ + 1);
}

void CourseScreen::btnWrocClick()
{
    if (!onSheet())
        return;
    const bool scored = danger_ || std::any_of(marks_.begin(), marks_.end(), [](Mark m) { return m != Mark::None; });
    if (scored && !leaveAsked_) {
        leaveAsked_ = true;
        lblUwaga->setText(QStringLiteral("Ocena nie jest zapisana. Naciśnij Wróć (Esc) jeszcze raz, aby ją porzucić."));
        return;
    }
    lblStan->setText(scored ? QStringLiteral("Ocenę ucznia %1 porzucono bez zapisu.").arg(pupils_[size_t(pupil_)].pupil.name)
                            : QString());
    showList();
}

bool CourseScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The manoeuvre in hand follows the focus (Tab, a click), so that keys mark the one framed.
    if (event->type() == QEvent::FocusIn && onSheet())
        for (size_t i = 0; i < rows.size(); ++i)
            if ((watched == rows[i].right || watched == rows[i].wrong) && int(i) != current_)
                setCurrent(int(i));
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isAncestorOf(static_cast<QWidget*>(watched))) {
        bool handled = false;
        ui::guard([&] { handled = key(static_cast<QKeyEvent*>(event), watched); });
        if (handled)
            return true;
    }
    return ui::Form::eventFilter(watched, event);
}

void CourseScreen::keyPressEvent(QKeyEvent* e)
{
    if (!key(e, this))
        ui::Form::keyPressEvent(e);
}

bool CourseScreen::key(QKeyEvent* e, QObject* receiver)
{
    return onSheet() ? sheetKey(e) : pupilKey(e, receiver);
}

bool CourseScreen::pupilKey(QKeyEvent* e, QObject* receiver)
{
    if (!plain(e))
        return false;
    auto* focusButton = qobject_cast<QPushButton*>(focusWidget());
    switch (e->key()) {
        case Qt::Key_Escape:
            btnZakoncz->click();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (focusButton)
                focusButton->click();
            else
                openSheet(tabUczniowie->currentRow());
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            if (receiver == tabUczniowie)
                return false;  // the list moves itself
            tabUczniowie->setFocus();
            QApplication::sendEvent(tabUczniowie, e);
            return true;
        default:
            break;
    }
    // A letter anywhere on the page jumps to the first name it starts.
    if (receiver != tabUczniowie && !e->text().isEmpty() && e->text().at(0).isLetter()) {
        tabUczniowie->setFocus();
        tabUczniowie->keyboardSearch(e->text());
        return true;
    }
    return false;
}

bool CourseScreen::sheetKey(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Save) || (e->key() == Qt::Key_S && e->modifiers() == Qt::ControlModifier)) {
        if (btnZapisz->isEnabled())
            btnZapisz->click();
        return true;
    }
    if (!plain(e))
        return false;
    const int k = e->key();
    if (k >= Qt::Key_1 && k <= Qt::Key_9) {
        if (k - Qt::Key_1 < int(rows.size()))
            moveTo(k - Qt::Key_1);
        return true;
    }
    switch (k) {
        case Qt::Key_Escape:
            btnWroc->click();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
                b->click();
            return true;
        case Qt::Key_Up:
            moveTo(current_ - 1);
            return true;
        case Qt::Key_Down:
            moveTo(current_ + 1);
            return true;
        case Qt::Key_Home:
            moveTo(0);
            return true;
        case Qt::Key_End:
            moveTo(int(rows.size()) - 1);
            return true;
        case Qt::Key_D:
        case Qt::Key_Plus:
            mark(current_, Mark::Right);
            moveTo(current_ + 1);
            return true;
        case Qt::Key_X:
        case Qt::Key_Minus:
            mark(current_, Mark::Wrong);
            moveTo(current_ + 1);
            return true;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            mark(current_, Mark::None);
            return true;
        case Qt::Key_Z:
            toggleDanger();
            return true;
        default:
            return false;
    }
}

}  // namespace screens
