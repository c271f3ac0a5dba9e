#include "screens/ReviewScreen.h"

#include "data/QuestionSource.h"
#include "exam/Rules.h"
#include "ui/Art.h"
#include "ui/Drawing.h"

namespace {

const QColor kYellow(255, 255, 0);
// Numbers of the current tile: green for a right answer, red for a wrong one.
const QColor kNumberRight(0, 230, 0);
const QColor kNumberWrong(255, 40, 40);

bool Dobra(const exam::DrawnQuestion& pyt)
{
    return rules::answeredRight(pyt.given, pyt.correct);
}

}  // namespace

QPixmap TfrmPrzeglad::ObrazekKafelka(Kafelek k, int n)
{
    switch (k) {
        case Kafelek::Zwykly:
            return ui::art::tile(QStringLiteral("zwykly"), n, ui::art::kGold);
        case Kafelek::Dobry:
            return ui::art::tile(QStringLiteral("dobry"), n, ui::art::kGold);
        case Kafelek::Zly:
            return ui::art::tile(QStringLiteral("zly"), n, ui::art::kGold);
        case Kafelek::BiezacyDobry:
            return ui::art::tile(QStringLiteral("biezacy-przeglad"), n, kNumberRight);
        case Kafelek::BiezacyZly:
            return ui::art::tile(QStringLiteral("biezacy-przeglad"), n, kNumberWrong);
    }
    return {};
}

// "Dlaczego?" beside Zakończ, where the learning screen has Sprawdź: below the tiles lies the
// message with the correct letters.
TfrmPrzeglad::TfrmPrzeglad(screens::Context& context, const exam::Exam& exam, int NrPyt)
    : screens::QuestionScreen(context),
      tiles(this),
      Dlaczego(this, QRect(576, 318, 207, 47)),
      exam_(exam),
      pierwszy_(NrPyt)
{
    // Read-only: the answer boxes only show the examinee's marks; clicks and hovers fall through.
    for (int i = 0; i < 3; ++i)
        panel->answerBox(i)->setMouseEnabled(false);
    for (int n = 1; n <= ui::TileGrid::kTiles; ++n)
        tiles.tile(n)->setPicture(ObrazekKafelka(Kafelek::Zwykly, n));
    lblKomunikat =
        new ui::FixedLabel(this, QRect(576, 237, 433, 68), ui::designFont(QStringLiteral("Times New Roman"), 24));
    lblKomunikat->setColor(kYellow);
    lblKomunikat->setAccessibleDescription(QStringLiteral("Prawidłowa odpowiedź"));
    on(Dlaczego.imgDlaczego, &ui::PictureButton::clicked, [this] { Dlaczego.press(); });
}

// The tiles first: they need no database. The question is shown like after a move.
void TfrmPrzeglad::FormShow()
{
    tiles.showCount(exam_.count());
    UstawKafelki();
    moveTo(pierwszy_);
}

bool TfrmPrzeglad::CzyPoprawna(int n) const
{
    return Dobra(exam_.at(n));
}

void TfrmPrzeglad::UstawKafelek(bool biezacy)
{
    const bool dobra = CzyPoprawna(NrPyt);
    ui::PictureBox* kafelek = tiles.tile(NrPyt);
    if (!biezacy) {
        kafelek->setPicture(ObrazekKafelka(dobra ? Kafelek::Dobry : Kafelek::Zly, NrPyt));
        return;
    }
    kafelek->setPicture(ObrazekKafelka(dobra ? Kafelek::BiezacyDobry : Kafelek::BiezacyZly, NrPyt));
    lblKomunikat->setText(dobra ? QString() : QStringLiteral("Odpowiedź prawidłowa to ") + exam_.at(NrPyt).correct);
}

void TfrmPrzeglad::UstawKafelki()
{
    for (int n = 1; n <= exam_.count(); ++n) {
        const bool dobra = CzyPoprawna(n);
        tiles.set(n, ObrazekKafelka(dobra ? Kafelek::Dobry : Kafelek::Zly, n),
                  dobra ? QStringLiteral("dobra odpowiedź") : QStringLiteral("zła odpowiedź"));
    }
}

// The question and its explanation are read before anything changes: when that fails the review
// stays wholly on the question shown. Once read, the tile left behind, the question, the buttons
// and its tile follow; the marks come last, as their picture file is the one thing left that may
// fail to load.
void TfrmPrzeglad::moveTo(int pos)
{
    const db::Question pytanie = context_.questions.question(exam_.at(pos).pytId);
    const db::Explanation wyjasnienie = context_.questions.explanation(exam_.at(pos).pytId);
    if (NrPyt >= 1)
        UstawKafelek(false);
    NrPyt = pos;
    panel->show(pytanie);
    questionShown();
    showNavigation();
    Dlaczego.offer(wyjasnienie);
    UstawKafelek(true);
    panel->showMarks(exam_.at(NrPyt).given);
    panel->reportPictureError();
}

// The review shows the correct letters (on a wrong answer), so reading always ends with them.
std::optional<QString> TfrmPrzeglad::correctLetters() const
{
    if (NrPyt < 1)
        return std::nullopt;
    return exam_.at(NrPyt).correct;
}

bool TfrmPrzeglad::screenKey(int key)
{
    if (key == Qt::Key_D)
        return pressIfShown(Dlaczego.imgDlaczego);
    if (key != Qt::Key_Escape)
        return false;
    if (!Dlaczego.close())
        closeForm();
    return true;
}
