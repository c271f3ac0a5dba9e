#include "screens/ProgressScreen.h"

#include "data/QuestionSource.h"
#include "data/Settings.h"
#include "school/PolishOrder.h"
#include "screens/ProgressLog.h"
#include "screens/TeacherScreen.h"
#include "ui/Accessibility.h"
#include "ui/Art.h"
#include "ui/Drawing.h"
#include "ui/ErrorReport.h"
#include "ui/Platform.h"

#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

const QColor kGreen(0x3c, 0xe0, 0x4b);
const QColor kRed(0xff, 0x5a, 0x5a);

ui::PictureButton* button(QWidget* parent, QRect r, const QString& name)
{
    const auto p = ui::art::button(name, r.size());
    return new ui::PictureButton(parent, r, p.normal, p.hover, p.pressed);
}

QTableWidgetItem* cell(const QString& text, const QColor& colour = Qt::white,
                       Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* item = new QTableWidgetItem(text);
    item->setForeground(colour);
    item->setTextAlignment(align);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// Whose exam it is: the class and the name as the chooser gave them, blanks and letter case
// aside; empty for an exam nobody was asked about.
QString takerKey(const progress::ExamRecord& e)
{
    if (e.pupilName.isEmpty())
        return {};
    return (e.className.simplified() + u'\n' + e.pupilName.simplified()).toCaseFolded();
}

}  // namespace

TfrmPostepy::TfrmPostepy(screens::Context& context) : ui::Form(QSize(1016, 693)), context_(context)
{
    imgTlo = new ui::PictureBox(this, rect(), ui::PictureBox::Fit::OwnSize);
    imgTlo->setPicture(ui::art::backdrop(QStringLiteral("progress/tlo"), size()));
    imgTlo->setMouseEnabled(false);

    // The exams: big plain rows on the panel's own blue.
    tabEgzaminy = new QTableWidget(0, 4, this);
    tabEgzaminy->setGeometry(20, 64, 396, 546);
    tabEgzaminy->setHorizontalHeaderLabels(
        {QStringLiteral("Data"), QStringLiteral("Karta"), QStringLiteral("Błędy"), QStringLiteral("Wynik")});
    tabEgzaminy->setFont(ui::designFont(QStringLiteral("Arial"), 15));
    tabEgzaminy->horizontalHeader()->setFont(ui::designFont(QStringLiteral("Arial"), 15, true));
    tabEgzaminy->verticalHeader()->hide();
    tabEgzaminy->verticalHeader()->setDefaultSectionSize(28);
    tabEgzaminy->setSelectionMode(QAbstractItemView::NoSelection);
    tabEgzaminy->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabEgzaminy->setFocusPolicy(Qt::NoFocus);
    tabEgzaminy->setShowGrid(false);
    tabEgzaminy->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabEgzaminy->setColumnWidth(0, 138);
    tabEgzaminy->setColumnWidth(1, 116);
    tabEgzaminy->setColumnWidth(2, 48);
    tabEgzaminy->horizontalHeader()->setStretchLastSection(true);
    tabEgzaminy->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tabEgzaminy->setStyleSheet(
        QStringLiteral("QTableWidget { background: #0c2b74; border: none; color: white; }"
                       "QHeaderView::section { background: #0c2b74; color: #e8b923; border: none;"
                       " border-bottom: 2px solid #3d6fd0; padding: 2px 4px; }"
                       "QTableWidget::item { padding-left: 4px; border-bottom: 1px solid #1c3f92; }"
                       "QScrollBar:vertical { background: #0a2462; width: 14px; }"
                       "QScrollBar::handle:vertical { background: #3d6fd0; border-radius: 5px; min-height: 30px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"));
    lblBrak = new ui::FixedLabel(this, QRect(20, 120, 396, 60), ui::designFont(QStringLiteral("Arial"), 18, true),
                                 Qt::AlignHCenter);
    lblBrak->setColor(Qt::white);
    lblBrak->setText(QStringLiteral("Nie ma jeszcze żadnego egzaminu."));

    wykBledy = new ui::ErrorsChart(this, QRect(452, 62, 544, 290));

    lblKategorie = new ui::FixedLabel(this, QRect(452, 424, 544, 22), ui::designFont(QStringLiteral("Arial"), 14),
                                      Qt::AlignHCenter);
    lblKategorie->setColor(QColor(0xcf, 0xe3, 0xff));
    lblKategorie->setText(
        QStringLiteral("Ile odpowiedzi było dobrych (z ostatnich %1 w każdej kategorii)").arg(kLastAnswers));
    scrKategorie = new QScrollArea(this);
    scrKategorie->setGeometry(452, 450, 548, 164);
    scrKategorie->setFrameShape(QFrame::NoFrame);
    scrKategorie->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrKategorie->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                       "QScrollBar:vertical { background: #0a2462; width: 14px; }"
                       "QScrollBar::handle:vertical { background: #3d6fd0; border-radius: 5px; min-height: 30px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"));
    scrKategorie->viewport()->setAutoFillBackground(false);
    wykKategorie = new ui::CategoryChart(nullptr);
    wykKategorie->resize(530, ui::CategoryChart::kRowHeight);
    scrKategorie->setWidget(wykKategorie);

    imgEksport = button(this, QRect(20, 636, 208, 47), QStringLiteral("progress/eksport"));
    imgWyczysc = button(this, QRect(244, 636, 208, 47), QStringLiteral("progress/wyczysc"));
    // In the free stretch of the bottom row, between Wyczyść and Zakończ.
    imgNauczyciel = button(this, QRect(524, 636, 208, 47), QStringLiteral("progress/nauczyciel"));
    imgNauczyciel->setVisible(!context_.settings.resultsLocation.isEmpty());
    imgZakoncz = button(this, QRect(801, 636, 207, 47), QStringLiteral("panel/zakoncz"));
    ui::installAccessibility();
    const std::pair<ui::PictureButton*, const char*> order[] = {{imgEksport, "Eksport CSV"},
                                                                {imgWyczysc, "Wyczyść historię"},
                                                                {imgNauczyciel, "Ekran nauczyciela"},
                                                                {imgZakoncz, "Zakończ"}};
    for (size_t i = 0; i < std::size(order); ++i) {
        order[i].first->setKeyboardFocusable(true);
        order[i].first->setAccessibleName(QString::fromUtf8(order[i].second));
        if (i > 0)
            setTabOrder(order[i - 1].first, order[i].first);
    }
    // The category list scrolls by keys after the buttons; the buttons come first.
    setTabOrder(imgZakoncz, scrKategorie);
    tabEgzaminy->setAccessibleName(QStringLiteral("Ostatnie egzaminy"));

    // Several pupils may share one account: with the class results, each exam knows who sat it,
    // and the list above the table shows one pupil's exams at a time.
    cboUczen = new QComboBox(this);
    cboUczen->setGeometry(20, 64, 396, 32);
    cboUczen->setFont(ui::designFont(QStringLiteral("Arial"), 15, true));
    cboUczen->setAccessibleName(QStringLiteral("Czyje egzaminy"));
    cboUczen->setMaxVisibleItems(15);
    cboUczen->setStyleSheet(
        QStringLiteral("QComboBox { background: #0c2b74; color: white; border: 1px solid #3d6fd0;"
                       " padding: 2px 6px; }"
                       "QComboBox QAbstractItemView { background: #0c2b74; color: white;"
                       " selection-background-color: #3d6fd0; }"));
    cboUczen->setVisible(context_.classResults != nullptr);
    if (!cboUczen->isHidden())
        tabEgzaminy->setGeometry(20, 104, 396, 506);
    // After the buttons, before the category list.
    setTabOrder(imgZakoncz, cboUczen);
    setTabOrder(cboUczen, scrKategorie);
    connect(cboUczen, &QComboBox::activated, this, [this] { ui::guard([this] { PokazEgzaminy(); }); });
    scrKategorie->setAccessibleName(QStringLiteral("Dobre odpowiedzi w kategoriach"));
    connect(imgEksport, &ui::PictureButton::clicked, this, [this] { ui::guard([this] { imgEksportClick(); }); });
    connect(imgWyczysc, &ui::PictureButton::clicked, this, [this] { ui::guard([this] { imgWyczyscClick(); }); });
    connect(imgNauczyciel, &ui::PictureButton::clicked, this, [this] { ui::guard([this] { imgNauczycielClick(); }); });
    connect(imgZakoncz, &ui::PictureButton::clicked, this, [this] { ui::guard([this] { imgZakonczClick(); }); });
    onEscape([this] { imgZakoncz->click(); });
}

void TfrmPostepy::FormShow()
{
    WczytajPostepy();
}

// The category of every question, from the bank; without the bank every answer counts under
// one heading rather than the screen failing.
QHash<int, QString> TfrmPostepy::KategoriePytan()
{
    try {
        return context_.questions.categoryNames();
    } catch (const std::exception&) {
        return {};
    }
}

void TfrmPostepy::WczytajPostepy()
{
    exams_ = context_.progress.loadExams(!cboUczen->isHidden() ? 0 : kExams);
    UstawUczniow();
    PokazEgzaminy();
}

// Everyone who sat an exam here, in Polish alphabetical order, and the exams nobody was asked
// about (before the class results, or without them); the one chosen stays chosen, else the
// pupil of the latest exam.
void TfrmPostepy::UstawUczniow()
{
    if (cboUczen->isHidden())
        return;
    const QString chosen = cboUczen->currentIndex() >= 0 ? cboUczen->currentData().toString()
                           : exams_.empty()              ? QString()
                                                         : takerKey(exams_.front());
    QList<std::pair<QString, QString>> pupils;  // shown, key
    QHash<QString, bool> listed;                // key: the name shown is the class list's
    bool unnamed = false;
    for (const progress::ExamRecord& e : exams_) {
        const QString key = takerKey(e);
        unnamed = unnamed || key.isEmpty();
        if (key.isEmpty() || (listed.contains(key) && (listed[key] || e.pupilId == 0)))
            continue;
        // The latest spelling, or better the class list's.
        const QString shown = QStringLiteral("%1 (%2)").arg(e.pupilName.simplified(), e.className.simplified());
        if (listed.contains(key))
            std::find_if(pupils.begin(), pupils.end(), [&](const auto& p) { return p.second == key; })->first = shown;
        else
            pupils.append({shown, key});
        listed[key] = e.pupilId > 0;
    }
    std::stable_sort(pupils.begin(), pupils.end(),
                     [](const auto& a, const auto& b) { return school::polishBefore(a.first, b.first); });
    if (unnamed)
        pupils.append({QStringLiteral("Egzaminy bez nazwiska ucznia"), QString()});
    const QSignalBlocker quiet(cboUczen);
    cboUczen->clear();
    for (const auto& [shown, key] : pupils)
        cboUczen->addItem(shown, key);
    cboUczen->setCurrentIndex(std::max(0, cboUczen->findData(chosen)));
}

// The exams of the pupil chosen (all of them without the class results), their chart and the
// shares by category: with a pupil chosen, of that pupil's exam answers.
void TfrmPostepy::PokazEgzaminy()
{
    std::vector<progress::ExamRecord> exams;
    const bool byPupil = !cboUczen->isHidden() && cboUczen->count() > 0;
    for (const progress::ExamRecord& e : exams_)
        if (int(exams.size()) < kExams && (!byPupil || takerKey(e) == cboUczen->currentData().toString()))
            exams.push_back(e);
    tabEgzaminy->setRowCount(int(exams.size()));
    for (int r = 0; r < int(exams.size()); ++r) {
        const progress::ExamRecord& e = exams[size_t(r)];
        tabEgzaminy->setItem(r, 0, cell(e.when.toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
        tabEgzaminy->setItem(r, 1, cell(exam::cardWord(e.card)));
        tabEgzaminy->setItem(r, 2, cell(QString::number(e.errors), Qt::white, Qt::AlignCenter));
        tabEgzaminy->setItem(
            r, 3,
            cell(e.passed ? QStringLiteral("zaliczony") : QStringLiteral("niezaliczony"), e.passed ? kGreen : kRed));
    }
    lblBrak->setVisible(exams.empty());
    wykBledy->setExams(exams);
    std::vector<progress::AnswerEvent> answers;
    if (byPupil) {
        for (auto e = exams_.rbegin(); e != exams_.rend(); ++e)
            if (takerKey(*e) == cboUczen->currentData().toString())
                for (const progress::ExamAnswer& a : e->answers)
                    answers.push_back({e->id, e->card, a.pytId, a.right});
    } else {
        answers = context_.progress.loadAnswers();
    }
    wykKategorie->setStats(progress::categoryStats(answers, KategoriePytan(), kLastAnswers));
    wykKategorie->resize(scrKategorie->viewport()->width(), wykKategorie->minimumHeight());
}

void TfrmPostepy::imgEksportClick()
{
    const QString path = ui::platform().saveFileName(
        QStringLiteral("Eksport historii egzaminów"),
        QDir::home().filePath(QStringLiteral("historia-egzaminow-%1.csv")
                                  .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))),
        QStringLiteral("Pliki CSV (*.csv)"));
    if (path.isEmpty())
        return;
    // Read with its errors: an unreadable history must not become an empty file said to be saved.
    std::vector<progress::ExamRecord> exams;
    try {
        exams = context_.progress.store().exams();
    } catch (const std::exception& e) {
        ui::platform().message(
            QStringLiteral("Nie można wyeksportować historii: nie udało się jej odczytać.\n%1").arg(ui::errorText(e)));
        return;
    }
    const QByteArray csv = progress::historyCsv(exams);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(csv) != csv.size() || !out.commit()) {
        ui::platform().message(QStringLiteral("Nie można zapisać pliku %1.\n%2").arg(path, out.errorString()));
        return;
    }
    ui::platform().message(QStringLiteral("Historia egzaminów została zapisana w pliku %1.").arg(path));
}

void TfrmPostepy::imgWyczyscClick()
{
    if (!ui::platform().confirm(QStringLiteral("Czy na pewno usunąć całą historię egzaminów i odpowiedzi?\n"
                                               "Lista MOJE BŁĘDY też zniknie. Tego nie można cofnąć.")))
        return;
    try {
        context_.progress.store().clear();
    } catch (const std::exception& e) {
        ui::platform().message(QStringLiteral("Nie można usunąć historii.\n%1").arg(ui::errorText(e)));
    }
    WczytajPostepy();
}

// The teacher logs in and works on the class; the progress screen waits behind.
void TfrmPostepy::imgNauczycielClick()
{
    screens::openTeacherScreen(context_);
}

void TfrmPostepy::imgZakonczClick()
{
    closeForm();
}
