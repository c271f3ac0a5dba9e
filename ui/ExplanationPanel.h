// The explanation of a question's answer, read over the question picture: a pale card with the
// heading "Dlaczego?", the explanation and its legal basis, wrapped to the card's width and
// read without scrolling. Screen readers read its texts as texts.
#pragma once

#include "data/QuestionSource.h"
#include "ui/FixedLabel.h"

#include <QWidget>

namespace ui {

class ExplanationPanel : public QWidget {
    Q_OBJECT
public:
    // Over the picture box of the Question panel, hidden until shown.
    explicit ExplanationPanel(QWidget* parent);

    FixedLabel* lblTytul;     // "Dlaczego?"
    FixedLabel* lblTresc;     // the explanation
    FixedLabel* lblPodstawa;  // "Podstawa prawna: <source>", empty when the bank names none

    void setExplanation(const db::Explanation& explanation);

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace ui
