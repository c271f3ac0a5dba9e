#include "screens/ClassExam.h"

#include "progress/History.h"
#include "ui/ErrorReport.h"
#include "ui/Platform.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace screens {
namespace {

constexpr int kDefaultMinutes = 45;

QPushButton* button(QWidget* parent, const QString& text, QRect r, const QString& accessibleName)
{
    auto* b = new QPushButton(text, parent);
    b->setGeometry(r);
    b->setAccessibleName(accessibleName);
    b->setAutoDefault(true);
    return b;
}

QLabel* caption(QWidget* parent, const QString& text, QRect r, QWidget* buddy)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setBuddy(buddy);
    return l;
}

QString hhmm(const QDateTime& t)
{
    return t.toString(QStringLiteral("HH:mm"));
}

QString cardsText(const std::optional<exam::Card>& card)
{
    return card ? QStringLiteral("karta %1").arg(exam::cardWord(*card)) : QStringLiteral("obie karty");
}

}  // namespace

QString notesOf(const school::ClassResult& r)
{
    QStringList notes;
    if (r.voided())
        notes << QStringLiteral("unieważniony: %1 (%2, %3)")
                     .arg(r.voidReason, r.voidedBy, r.voidedAt.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    else if (r.attempt > 1)
        notes << QStringLiteral("%1. podejście w tym egzaminie (nie liczy się)").arg(r.attempt);
    notes << r.marks;
    return notes.join(QStringLiteral("; "));
}

ExamPanel::ExamPanel(QWidget* parent, QRect geometry, school::TeacherLink& link) : QWidget(parent), link_(link)
{
    setGeometry(geometry);
    lblEgzamin = new QLabel(this);
    lblEgzamin->setGeometry(0, 0, geometry.width(), 24);
    cboKarta = new QComboBox(this);
    cboKarta->setGeometry(54, 30, 180, 30);
    cboKarta->addItems({QStringLiteral("obie karty"), QStringLiteral("rowerowa"), QStringLiteral("motorowerowa")});
    cboKarta->setAccessibleName(QStringLiteral("Karta egzaminu"));
    caption(this, QStringLiteral("Ka&rta:"), QRect(0, 30, 54, 30), cboKarta);
    spnMinuty = new QSpinBox(this);
    spnMinuty->setGeometry(330, 30, 80, 30);
    spnMinuty->setRange(1, 600);
    spnMinuty->setValue(kDefaultMinutes);
    spnMinuty->setSuffix(QStringLiteral(" min"));
    spnMinuty->setAccessibleName(QStringLiteral("Czas egzaminu w minutach"));
    caption(this, QStringLiteral("&Czas:"), QRect(280, 30, 50, 30), spnMinuty);
    btnOtworz =
        button(this, QStringLiteral("O&twórz egzamin"), QRect(424, 30, 160, 30), QStringLiteral("Otwórz egzamin"));
    btnZamknij =
        button(this, QStringLiteral("Zamknij &egzamin"), QRect(596, 30, 160, 30), QStringLiteral("Zamknij egzamin"));
    spnDopuszczalne = new QSpinBox(this);
    spnDopuszczalne->setGeometry(geometry.width() - 64, 30, 64, 30);
    spnDopuszczalne->setRange(0, exam::kMaxQuestions);
    spnDopuszczalne->setKeyboardTracking(false);  // a typed number is saved when complete
    spnDopuszczalne->setAccessibleName(QStringLiteral("Dopuszczalne błędy"));
    caption(this, QStringLiteral("Dopuszczalne &błędy:"), QRect(geometry.width() - 214, 30, 150, 30), spnDopuszczalne);

    connect(btnOtworz, &QPushButton::clicked, this, [this] { ui::guard([this] { btnOtworzClick(); }); });
    connect(btnZamknij, &QPushButton::clicked, this, [this] { ui::guard([this] { btnZamknijClick(); }); });
    connect(spnDopuszczalne, &QSpinBox::valueChanged, this, [this] { ui::guard([this] { spnDopuszczalneChange(); }); });
    setClass({});
}

QList<QWidget*> ExamPanel::tabOrder() const
{
    return {cboKarta, spnMinuty, btnOtworz, btnZamknij, spnDopuszczalne};
}

void ExamPanel::setClass(const QString& className)
{
    className_ = className;
    current_.reset();
    if (!className_.isEmpty())
        current_ = link_.currentExam(className_);
    if (!spnDopuszczalne->hasFocus()) {  // a refresh leaves a number being typed alone
        const QSignalBlocker quiet(spnDopuszczalne);
        spnDopuszczalne->setValue(link_.allowedErrors());
    }
    Pokaz();
}

void ExamPanel::Pokaz()
{
    if (className_.isEmpty())
        lblEgzamin->setText(QStringLiteral("Wybierz klasę, aby otworzyć jej egzamin."));
    else if (current_)
        lblEgzamin->setText(QStringLiteral("Egzamin klasy %1 jest otwarty do %2 (%3; otworzył %4 o %5). Wyniki "
                                           "uczniów trafiają do wyników klasy.")
                                .arg(className_, hhmm(current_->end()), cardsText(current_->card), current_->openedBy,
                                     hhmm(current_->from)));
    else
        lblEgzamin->setText(QStringLiteral("Klasa %1 nie ma otwartego egzaminu: wyniki jej uczniów są teraz "
                                           "egzaminami próbnymi i nie trafiają do wyników klasy.")
                                .arg(className_));
    lblEgzamin->setAccessibleName(lblEgzamin->text());
    const bool open = current_.has_value();
    btnOtworz->setEnabled(!className_.isEmpty() && !open);
    cboKarta->setEnabled(!className_.isEmpty() && !open);
    spnMinuty->setEnabled(!className_.isEmpty() && !open);
    btnZamknij->setEnabled(open);
}

void ExamPanel::btnOtworzClick()
{
    if (className_.isEmpty())
        return;
    const int choice = cboKarta->currentIndex();
    const std::optional<exam::Card> card = choice == 1   ? std::optional(exam::Card::Bicycle)
                                           : choice == 2 ? std::optional(exam::Card::Moped)
                                                         : std::nullopt;
    link_.openExam(className_, card, spnMinuty->value());
    setClass(className_);
}

void ExamPanel::btnZamknijClick()
{
    if (!current_)
        return;
    link_.closeExam(current_->id);
    setClass(className_);
}

void ExamPanel::spnDopuszczalneChange()
{
    link_.setAllowedErrors(spnDopuszczalne->value());
}

TfrmEgzaminyUcznia::TfrmEgzaminyUcznia(school::TeacherLink& link, school::PupilExams pupil)
    : ui::Form(QSize(960, 440)), link_(link), pupil_(std::move(pupil))
{
    setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("Egzaminy: %1").arg(pupil_.name), this);
    title->setGeometry(16, 10, 928, 30);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    title->setFont(big);

    tabEgzaminy = new QTableWidget(0, Columns, this);
    tabEgzaminy->setGeometry(16, 48, 928, 300);
    tabEgzaminy->setHorizontalHeaderLabels({QStringLiteral("Początek – koniec"), QStringLiteral("Karta"),
                                            QStringLiteral("Błędy"), QStringLiteral("Wynik"),
                                            QStringLiteral("Komputer"), QStringLiteral("Uwagi")});
    tabEgzaminy->verticalHeader()->hide();
    tabEgzaminy->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabEgzaminy->setSelectionMode(QAbstractItemView::SingleSelection);
    tabEgzaminy->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabEgzaminy->setTabKeyNavigation(false);
    tabEgzaminy->setWordWrap(true);
    tabEgzaminy->setAccessibleName(QStringLiteral("Egzaminy ucznia"));
    const int widths[] = {200, 110, 70, 100, 140};
    for (int c = 0; c < int(std::size(widths)); ++c)
        tabEgzaminy->setColumnWidth(c, widths[c]);
    tabEgzaminy->horizontalHeader()->setStretchLastSection(true);
    tabEgzaminy->horizontalHeader()->setHighlightSections(false);

    txtPowod = new QLineEdit(this);
    txtPowod->setGeometry(196, 360, 748, 30);
    txtPowod->setMaxLength(100);  // the log keeps 400 bytes: 100 letters of any kind in UTF-8
    txtPowod->setAccessibleName(QStringLiteral("Powód unieważnienia"));
    caption(this, QStringLiteral("&Powód unieważnienia:"), QRect(16, 360, 180, 30), txtPowod);
    btnUniewaznij = button(this, QStringLiteral("&Unieważnij wybrany egzamin"), QRect(16, 398, 260, 32),
                           QStringLiteral("Unieważnij wybrany egzamin"));
    btnZamknij = button(this, QStringLiteral("Za&mknij"), QRect(784, 398, 160, 32), QStringLiteral("Zamknij"));
    setTabOrder(tabEgzaminy, txtPowod);
    setTabOrder(txtPowod, btnUniewaznij);
    setTabOrder(btnUniewaznij, btnZamknij);
    connect(btnUniewaznij, &QPushButton::clicked, this, [this] { ui::guard([this] { btnUniewaznijClick(); }); });
    connect(btnZamknij, &QPushButton::clicked, this, [this] { ui::guard([this] { btnZamknijClick(); }); });
    onEscape([this] { btnZamknij->click(); });
    Pokaz();
    tabEgzaminy->setFocus();
}

void TfrmEgzaminyUcznia::Pokaz()
{
    tabEgzaminy->setRowCount(int(pupil_.exams.size()));
    for (int row = 0; row < int(pupil_.exams.size()); ++row) {
        const school::ClassResult& r = pupil_.exams[size_t(row)];
        const QString when = r.started.isValid() ? QStringLiteral("%1–%2").arg(
                                 r.started.toString(QStringLiteral("dd.MM.yyyy HH:mm")), hhmm(r.when))
                                                 : r.when.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
        const QString texts[Columns] = {when,
                                        exam::cardWord(r.card),
                                        QString::number(r.errors),
                                        r.passed ? QStringLiteral("zaliczony") : QStringLiteral("niezaliczony"),
                                        r.computer,
                                        notesOf(r)};
        for (int c = 0; c < Columns; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (r.voided()) {
                QFont struck = tabEgzaminy->font();
                struck.setStrikeOut(true);
                item->setFont(struck);
                item->setData(Qt::AccessibleTextRole, QStringLiteral("unieważniony: %1").arg(texts[c]));
            }
            if (c == Uwagi && !texts[c].isEmpty())
                item->setToolTip(texts[c]);
            tabEgzaminy->setItem(row, c, item);
        }
    }
    tabEgzaminy->resizeRowsToContents();
}

// The reason is required, and the void is asked once more with the exam and the reason named.
void TfrmEgzaminyUcznia::btnUniewaznijClick()
{
    const int row = tabEgzaminy->currentRow();
    if (row < 0 || row >= int(pupil_.exams.size())) {
        ui::platform().message(QStringLiteral("Wybierz w tabeli egzamin, który chcesz unieważnić."));
        return;
    }
    school::ClassResult& r = pupil_.exams[size_t(row)];
    if (r.voided()) {
        ui::platform().message(QStringLiteral("Ten egzamin jest już unieważniony."));
        return;
    }
    const QString reason = txtPowod->text().simplified();
    if (reason.isEmpty()) {
        ui::platform().message(QStringLiteral("Wpisz powód unieważnienia: zostanie zapisany razem z Twoim loginem."));
        txtPowod->setFocus();
        return;
    }
    if (!ui::platform().confirm(QStringLiteral("Unieważnić egzamin %1 z %2 (%3, %4)? Powód: %5. Egzamin zostanie w "
                                               "wynikach klasy przekreślony, bez wpływu na protokół i zaświadczenia.")
                                    .arg(pupil_.name, r.when.toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                                         exam::cardWord(r.card), progress::errorsText(r.errors), reason)))
        return;
    link_.voidResult(r.id, reason);
    changed_ = true;
    txtPowod->clear();
    for (const school::ClassResult& now : link_.results(r.className))
        if (now.id == r.id) {
            r.voidReason = now.voidReason;
            r.voidedBy = now.voidedBy;
            r.voidedAt = now.voidedAt;
        }
    r.marks.clear();
    Pokaz();
}

void TfrmEgzaminyUcznia::btnZamknijClick()
{
    closeForm();
}

}  // namespace screens
