// The Question panel shared by the exam, review and learning screens: background, picture box,
// question and answer labels, the letters A-C with their answer boxes above them, the four
// navigation buttons and the finish button. The screens add their own controls on top.
#pragma once

#include "ui/Widgets.h"

namespace db {
class Query;
}

#include <QWidget>

namespace ui {

class QuestionPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{1016, 693};
    explicit QuestionPanel(QWidget* parent);

    PictureBox* imgTest;     // background, lowest layer
    PictureBox* imgObrazek;  // the question picture, 539 x 400, scaled to fit and centred
    FixedLabel* lblPytanie;
    FixedLabel* lblOdpA;
    FixedLabel* lblOdpB;
    FixedLabel* lblOdpC;
    FixedLabel* lblA;
    FixedLabel* lblB;
    FixedLabel* lblC;
    PictureBox* imgA;  // answer boxes, above the letters; imgA scales the marker to fit
    PictureBox* imgB;
    PictureBox* imgC;
    PictureButton* imgPierwszy;
    PictureButton* imgPoprzedni;
    PictureButton* imgNastepny;
    PictureButton* imgOstatni;
    PictureButton* imgZakoncz;

    // Answer box and letter of "A", "B" or "C" (index 0-2).
    PictureBox* answerBox(int i) const { return i == 0 ? imgA : i == 1 ? imgB : imgC; }
    FixedLabel* letter(int i) const { return i == 0 ? lblA : i == 1 ? lblB : lblC; }

    // The current row's question and answer texts (pyt_tresc, odpa_tresc..odpc_tresc).
    void showTexts(const db::Query& pytanie);
    // The picture query's current row decoded into imgObrazek; emptied when there is no row or
    // its zdjecie_id is 0.
    void showPicture(const db::Query& zdjecie);
    // First/previous and next/last buttons shown or hidden in pairs.
    void showNavigation(bool back, bool forward);
};

}  // namespace ui
