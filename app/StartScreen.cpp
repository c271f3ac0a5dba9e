#include "app/StartScreen.h"

#include "data/QuestionSource.h"
#include "progress/ProgressStore.h"
#include "screens/ProgressLog.h"
#include "screens/ExamScreen.h"
#include "screens/LearningScreen.h"
#include "screens/ProgressScreen.h"
#include "screens/PupilChooser.h"
#include "ui/Accessibility.h"
#include "ui/Art.h"
#include "ui/Drawing.h"
#include "ui/ErrorReport.h"
#include "ui/Platform.h"

#include <iterator>
#include <utility>

namespace {

ui::PictureButton* startButton(QWidget* parent, QRect r, const QString& word)
{
    const auto p = ui::art::button(QStringLiteral("start/") + word, QSize(135, 31), r.size());
    return new ui::PictureButton(parent, r, p.normal, p.hover, p.pressed);
}

}  // namespace

TfrmStart::TfrmStart(screens::Context& context) : ui::Form(QSize(377, 432)), context_(context)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 11));

    imgObrazek = new ui::PictureBox(this, rect(), ui::PictureBox::Fit::ProportionalCentred);
    imgObrazek->setPicture(ui::art::pictureOnce(QStringLiteral("start/obrazek"), QSize(400, 458)));
    imgObrazek->keepDrawnSizeOnly();
    imgObrazek->setMouseEnabled(false);
    comRTest = startButton(this, QRect(2, 94, 143, 35), QStringLiteral("test"));
    comRNauka = startButton(this, QRect(2, 134, 143, 35), QStringLiteral("nauka"));
    comMNauka = startButton(this, QRect(226, 134, 143, 35), QStringLiteral("nauka"));
    comMTest = startButton(this, QRect(226, 94, 143, 35), QStringLiteral("test"));
    JvImage1 = startButton(this, QRect(234, 390, 143, 35), QStringLiteral("koniec"));
    const auto postepy = ui::art::button(QStringLiteral("start/postepy"), QSize(118, 32));
    comPostepy = new ui::PictureButton(this, QRect(14, 184, 118, 32), postepy.normal, postepy.hover, postepy.pressed);

    // Tab goes down the bicycle card's column, then the moped card's, then Postępy and Koniec.
    ui::installAccessibility();
    const std::pair<ui::PictureButton*, const char*> order[] = {
        {comRTest, "Test – karta rowerowa"},
        {comRNauka, "Nauka – karta rowerowa"},
        {comMTest, "Test – karta motorowerowa"},
        {comMNauka, "Nauka – karta motorowerowa"},
        {comPostepy, "Postępy"},
        {JvImage1, "Koniec"},
    };
    for (size_t i = 0; i < std::size(order); ++i) {
        order[i].first->setKeyboardFocusable(true);
        order[i].first->setAccessibleName(QString::fromUtf8(order[i].second));
        if (i > 0)
            setTabOrder(order[i - 1].first, order[i].first);
    }
    imgObrazek->setAccessibleName(QStringLiteral("Trasolin – karta rowerowa i karta motorowerowa"));

    panKopia = new QWidget(this);
    panKopia->setGeometry(0, 350, 377, 24);
    QPalette band = panKopia->palette();
    band.setColor(QPalette::Window, QColor(255, 255, 225));
    panKopia->setPalette(band);
    panKopia->setAutoFillBackground(true);
    lblKopia = new ui::FixedLabel(panKopia, QRect(4, 4, 369, 18),
                                  ui::designFont(QStringLiteral("MS Sans Serif"), 11, true), Qt::AlignHCenter);
    lblKopia->setColor(Qt::black);
    lblKopia->setFitsText(true);
    lblKopia->setText(QStringLiteral("Serwer bazy pytań jest nieosiągalny – pytania z kopii na tym komputerze."));
    // The line follows the bank: the check at start or a draw may find the server out of reach.
    context_.questions.setCopyListener([this] { PokazZrodloPytan(); });
    PokazZrodloPytan();

    connect(comRTest, &ui::PictureButton::clicked, this, [this] { ui::guard([this] { comRTestClick(); }); });
    connect(comMTest, &ui::PictureButton::clicked, this, [this] { ui::guard([this] { comMTestClick(); }); });
    connect(comRNauka, &ui::PictureButton::clicked, this, [this] { ui::guard([this] { comRNaukaClick(); }); });
    connect(comMNauka, &ui::PictureButton::clicked, this, [this] { ui::guard([this] { comMNaukaClick(); }); });
    connect(JvImage1, &ui::PictureButton::clicked, this, [this] { ui::guard([this] { JvImage1Click(); }); });
    connect(comPostepy, &ui::PictureButton::clicked, this, [this] { ui::guard([this] { comPostepyClick(); }); });
}

TfrmStart::~TfrmStart()
{
    context_.questions.setCopyListener({});
}

void TfrmStart::PokazZrodloPytan()
{
    panKopia->setVisible(context_.questions.onCopy());
}

void TfrmStart::comRTestClick()
{
    StartTestu(exam::Card::Bicycle);
}

void TfrmStart::comMTestClick()
{
    StartTestu(exam::Card::Moped);
}

void TfrmStart::comRNaukaClick()
{
    StartNauki(exam::Card::Bicycle);
}

void TfrmStart::comMNaukaClick()
{
    StartNauki(exam::Card::Moped);
}

// A class result still waiting on this computer is not lost: the next start sends it. Said in
// one line, no question; the program ends all the same.
void TfrmStart::JvImage1Click()
{
    if (context_.classResults) {
        size_t waiting = 0;
        try {
            waiting = context_.progress.store().waitingResults().size();
        } catch (const db::Error&) {
            // A store that cannot be read now has told its problem before.
        }
        if (waiting == 1)
            ui::platform().message(QStringLiteral("Wynik egzaminu czeka na tym komputerze i zostanie wysłany do "
                                                  "wyników klasy przy następnym uruchomieniu programu."));
        else if (waiting > 1)
            ui::platform().message(QStringLiteral("Wyniki egzaminów (%1) czekają na tym komputerze i zostaną wysłane "
                                                  "do wyników klasy przy następnym uruchomieniu programu.")
                                       .arg(waiting));
    }
    close();
}

// Like the other screens: created for one use, shown modally, destroyed, pointer put back
// (also when the show fails; the handler's guard then reports the error).
void TfrmStart::comPostepyClick()
{
    const ui::PointerPutBack pointer(ui::PointerPutBack::When::Always);
    TfrmPostepy frm(context_);
    ui::platform().showModal(frm);
}

// The run owns its exam: made here for the card, handed to the exam screen and from there to the
// results, the review and the certificate, and gone when the run is over. An error that leaves
// the modal show is reported by the handler's guard, after the screen is destroyed and the
// pointer is back.
void TfrmStart::StartTestu(exam::Card card)
{
    std::optional<school::ExamTaker> taker;
    if (context_.classResults) {
        // The bank first: who sits the exam is asked (and the result promised) only when the
        // exam can be drawn, from the server or its copy.
        context_.questions.open();
        taker = KtoPisze(card);
        if (!taker)
            return;  // cancelled: no exam
    }
    exam::Exam exam(card);
    const ui::PointerPutBack pointer(ui::PointerPutBack::When::Always);
    TfrmTest frm(context_, exam);
    frm.taker = std::move(taker);
    ui::platform().showModal(frm);
}

// With a class results database the class record must know who sits the exam: asked first,
// like any screen from here (pointer put back, also when the show fails).
std::optional<school::ExamTaker> TfrmStart::KtoPisze(exam::Card card)
{
    const ui::PointerPutBack pointer(ui::PointerPutBack::When::Always);
    TfrmUczen frm(*context_.classResults, card);
    ui::platform().showModal(frm);
    return frm.taker();
}

void TfrmStart::StartNauki(exam::Card card)
{
    try {
        context_.questions.open();
        const ui::PointerPutBack pointer(ui::PointerPutBack::When::Always);
        TfrmNauka frm(context_, card);
        bool gotowa = false;
        if (frm.OtworzWszystkie() >= 1)
            gotowa = true;
        else
            ui::platform().message(QStringLiteral("Brak pytan w bazie"));
        if (gotowa)
            ui::platform().showModal(frm);
        else
            ui::platform().message(QStringLiteral("Blada podczas uruchamiania"));
    } catch (const std::exception&) {
        ui::platform().message(QStringLiteral("Blad z polaczeniem do bazy. Dalsza praca niemozliwa"));
    }
}
