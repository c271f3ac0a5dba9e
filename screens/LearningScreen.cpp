#include "screens/LearningScreen.h"

#include "exam/Rules.h"
#include "screens/ProgressLog.h"
#include "ui/Art.h"
#include "ui/Drawing.h"
#include "ui/ErrorReport.h"

#include <QComboBox>
#include <QDateTime>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

const QString kWszystkie = QStringLiteral("WSZYSTKIE");
// The pupil's own mistakes: the last entry, recognised by its place, never by its text (a group
// may carry any name).
const QString kMojeBledy = QStringLiteral("MOJE BŁĘDY");

ui::PictureButton* artButton(QWidget* parent, QRect r, const QString& art)
{
    const auto p = ui::art::button(art, r.size());
    return new ui::PictureButton(parent, r, p.normal, p.hover, p.pressed);
}

// The group arrows step through the entries of comGrupy like the navigation buttons step
// through questions: entry i is position i + 1.
rules::Navigation groupArrows(int index, int entries)
{
    return rules::navigation(index + 1, entries);
}

}  // namespace

// "Dlaczego?" in the free band below the category box: Sprawdź and Zakończ hold the row below
// the message.
TfrmNauka::TfrmNauka(screens::Context& context, exam::Card card)
    : screens::QuestionScreen(context), Dlaczego(this, QRect(576, 130, 207, 47)), card_(card)
{
    imgKategoria = new ui::PictureBox(this, QRect(576, 10, 432, 90));
    imgKategoria->setPicture(ui::art::picture(QStringLiteral("learning/kategoria"), QSize(432, 90)));
    imgKategoria->setMouseEnabled(false);
    imgKatPoprz = artButton(this, QRect(592, 46, 32, 32), QStringLiteral("learning/katpoprz"));
    imgKatNast = artButton(this, QRect(960, 46, 32, 32), QStringLiteral("learning/katnast"));
    lblKategoria = new ui::FixedLabel(this, QRect(632, 54, 321, 32),
                                      ui::designFont(QStringLiteral("MS Sans Serif"), 16, true), Qt::AlignHCenter);
    lblKategoria->setColor(Qt::black);
    lblKomunikat =
        new ui::FixedLabel(this, QRect(576, 237, 433, 68), ui::designFont(QStringLiteral("Times New Roman"), 24));
    lblKomunikat->setColor(Qt::white);
    lblKomunikat->setFitsText(true);  // the correct letters come from the database: any of them must show
    imgSprawdz = artButton(this, QRect(576, 318, 207, 47), QStringLiteral("learning/sprawdz"));
    imgSprawdz->hide();
    imgKategoria->setAccessibleName(QStringLiteral("Wybierz kategorię"));
    imgKatPoprz->setAccessibleName(QStringLiteral("Poprzednia kategoria"));
    imgKatNast->setAccessibleName(QStringLiteral("Następna kategoria"));
    lblKategoria->setAccessibleDescription(QStringLiteral("Kategoria"));
    lblKomunikat->setAccessibleDescription(QStringLiteral("Wynik sprawdzenia"));
    imgSprawdz->setAccessibleName(QStringLiteral("Sprawdź"));

    // A list without typing, never shown: the show and the arrows set its index and run the
    // group choice themselves.
    comGrupy = new QComboBox(this);
    comGrupy->setEditable(false);
    comGrupy->setGeometry(584, 168, 241, 21);
    comGrupy->hide();

    on(comGrupy, &QComboBox::activated, [this] { comGrupyChange(); });
    on(imgKatPoprz, &ui::PictureButton::clicked, [this] { imgKatPoprzClick(); });
    on(imgKatNast, &ui::PictureButton::clicked, [this] { imgKatNastClick(); });
    on(imgSprawdz, &ui::PictureButton::clicked, [this] { imgSp(); });
    on(Dlaczego.imgDlaczego, &ui::PictureButton::clicked, [this] { Dlaczego.press(); });
}

int TfrmNauka::OtworzWszystkie()
{
    Wybor = context_.questions.everyQuestion();
    LiczbaRekordow = int(Wybor.size());
    NrRekordu = 1;
    PokazBiezace();
    return LiczbaRekordow;
}

// The category list of the card, "WSZYSTKIE" first, then every question of the bank.
void TfrmNauka::FormShow()
{
    const std::vector<db::LearningGroup> grupy = context_.questions.learningGroups(exam::cardNumber(card_));
    comGrupy->clear();
    comGrupy->addItem(kWszystkie);
    NazwyGrup = QStringList{kWszystkie};
    for (const db::LearningGroup& g : grupy) {
        comGrupy->addItem(g.name);
        NazwyGrup << g.name;
    }
    IndeksMoichBledow = -1;
    if (!context_.progress.loadMistakes(card_).empty()) {
        IndeksMoichBledow = comGrupy->count();
        comGrupy->addItem(kMojeBledy);
        NazwyGrup << kMojeBledy;
    }
    const rules::Navigation arrows = groupArrows(0, comGrupy->count());
    imgKatPoprz->setVisible(arrows.back);
    imgKatNast->setVisible(arrows.forward);

    lblKategoria->setText(NazwyGrup[0]);
    comGrupy->setCurrentIndex(0);
    comGrupyChange();
}

// A category name matching several categories selects all of them; one matching none selects
// nothing and leaves an empty screen. A picture that cannot be read or decoded in the first
// question does not stop the change halfway: the count, the marks and the buttons still follow
// the new selection, and the error is reported once.
void TfrmNauka::comGrupyChange()
{
    const int index = comGrupy->currentIndex();
    lblKategoria->setText(NazwyGrup.value(index));
    const QString nazwa = comGrupy->currentText();
    NrRekordu = 1;
    try {
        if (index >= 0 && index == IndeksMoichBledow)  // read anew, so questions answered right since drop out
            Wybor = context_.questions.learningChosen(context_.progress.loadMistakes(card_));
        else if (nazwa == kWszystkie)
            Wybor = context_.questions.learningAll();
        else
            Wybor = context_.questions.learningGroup(nazwa);
    } catch (...) {
        // The statement failed: no selection, so no question is left on screen either.
        Wybor.clear();
        LiczbaRekordow = 0;
        panel->showMarks(QString());
        PokazBiezace();
        throw;
    }
    LiczbaRekordow = int(Wybor.size());
    panel->showMarks(QString());
    PokazBiezace();
}

void TfrmNauka::WybierzGrupe(int index)
{
    const int entries = comGrupy->count();
    if (entries == 0)
        return;
    index = std::clamp(index, 0, entries - 1);  // no wrap-around
    comGrupy->setCurrentIndex(index);
    const rules::Navigation arrows = groupArrows(index, entries);
    imgKatNast->setVisible(arrows.forward);
    imgKatPoprz->setVisible(arrows.back);
    comGrupyChange();
}

void TfrmNauka::imgKatPoprzClick()
{
    WybierzGrupe(comGrupy->currentIndex() - 1);
}

void TfrmNauka::imgKatNastClick()
{
    WybierzGrupe(comGrupy->currentIndex() + 1);
}

// The marks go before the move, so the question arrives with none. OdpZaznaczona stays: the
// check is hidden until the next mark rebuilds it. The question's texts are in the selection
// already; only its picture is read.
void TfrmNauka::moveTo(int pos)
{
    if (!JestPytanie())
        return;
    NrRekordu = pos;
    panel->showMarks(QString());
    PokazBiezace();
}

// The buttons and the message follow the question even when its picture cannot be read or
// decoded: the error is reported, and the screen never shows one question with another's
// message.
void TfrmNauka::PokazBiezace()
{
    sprawdzenieZapisane_ = false;  // a question shown anew: its next check counts
    Dlaczego.withdraw();           // offered again by its check
    sprawdzone_ = false;
    try {
        PokazPytanie();
    } catch (...) {
        UstawPrzyciski();
        throw;
    }
    UstawPrzyciski();
    panel->reportPictureError();  // a picture that could not be decoded, once all else is shown
}

// With no question (an empty selection) the screen is empty: nothing to read, mark or check.
void TfrmNauka::PokazPytanie()
{
    if (!JestPytanie()) {
        panel->clear();
        OdpPrawidlowa.clear();
        zdjecieNaEkranie_ = 0;
        questionShown();
        return;
    }
    db::Question& q = Wybor[size_t(NrRekordu - 1)];
    panel->showTexts(q);
    OdpPrawidlowa = rules::correctLetters(card_, q.flags[0], q.flags[1], q.flags[2]);
    questionShown();
    WczytajZdjecie(q);
}

// Neighbouring questions often share a picture: a picture already on screen is neither read
// nor decoded again (the bank is read only, so the same id is the same picture). A picture
// that cannot be read leaves the box empty, and the next showing tries again.
void TfrmNauka::WczytajZdjecie(db::Question& q)
{
    if (q.pictureId != 0 && q.pictureId == zdjecieNaEkranie_ && panel->imgObrazek->hasPicture())
        return;
    zdjecieNaEkranie_ = 0;
    try {
        context_.questions.readPicture(q);
    } catch (...) {
        panel->imgObrazek->clear();
        throw;
    }
    panel->showPicture(q);
    q.jpeg.clear();  // decoded now; the selection need not hold every picture it showed
    zdjecieNaEkranie_ = panel->imgObrazek->hasPicture() ? q.pictureId : 0;
}

void TfrmNauka::UstawPrzyciski()
{
    showNavigation();
    imgSprawdz->setVisible(!panel->marks().isEmpty());
    lblKomunikat->setText(QString());
    sprawdzone_ = false;
}

// The marks shown are the state: the click applies the card's rule to them.
void TfrmNauka::answerClicked(int answer)
{
    if (!JestPytanie())
        return;
    panel->showMarks(rules::toggleMark(card_, panel->marks(), answer));
    OdpZaznaczona = panel->marks();
    UstawPrzyciski();
}

void TfrmNauka::imgSp()
{
    lblKomunikat->setText(rules::checkMessage(OdpZaznaczona, OdpPrawidlowa));
    sprawdzone_ = true;
    if (!JestPytanie())
        return;
    const int id = Wybor[size_t(NrRekordu - 1)].id;
    if (!std::exchange(sprawdzenieZapisane_, true))
        context_.progress.saveCheck({QDateTime::currentDateTime(), card_, id, OdpZaznaczona, OdpPrawidlowa,
                                     rules::answeredRight(OdpZaznaczona, OdpPrawidlowa)});
    // Read once per showing; a later check leaves the panel as it is.
    if (!Dlaczego.offered())
        Dlaczego.offer(context_.questions.explanation(id));
}

bool TfrmNauka::screenKey(int key)
{
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return pressIfShown(imgSprawdz);
        case Qt::Key_Up:
            return pressIfShown(imgKatPoprz);
        case Qt::Key_Down:
            return pressIfShown(imgKatNast);
        case Qt::Key_D:
            return pressIfShown(Dlaczego.imgDlaczego);
        case Qt::Key_Escape:
            return Dlaczego.close() || pressIfShown(panel->imgZakoncz);
        default:
            return false;
    }
}

// After Sprawdź the correct letters are shown, so they are read too, until the marks or the
// question change.
std::optional<QString> TfrmNauka::correctLetters() const
{
    if (!sprawdzone_ || !JestPytanie())
        return std::nullopt;
    return OdpPrawidlowa;
}

bool TfrmNauka::JestPytanie() const
{
    return NrRekordu >= 1 && NrRekordu <= LiczbaRekordow;
}
