// The "Dlaczego?" button of the learning and review screens and the panel it opens over the
// question picture: offered for a question whose explanation the bank holds, withdrawn on the
// next move. The exam screen has none.
#pragma once

#include "data/QuestionSource.h"
#include "ui/ExplanationPanel.h"
#include "ui/PictureButton.h"

namespace screens {

class WhyButton {
public:
    // The button at `at` on the screen, hidden, and the panel, closed.
    WhyButton(QWidget* screen, QRect at);

    ui::PictureButton* imgDlaczego;
    ui::ExplanationPanel* pnlWyjasnienie;

    // The explanation of the question on screen: the button shows when there is one (an older
    // bank has none), and the panel is closed.
    void offer(const db::Explanation& explanation);
    // Nothing offered: the button hidden and the panel closed.
    void withdraw();
    bool offered() const;
    // The button's press: opens the panel, or closes it when it is open.
    void press();
    // Closes the panel; true when it was open.
    bool close();
    bool isOpen() const;

private:
    db::Explanation explanation_;  // the one offered
};

}  // namespace screens
