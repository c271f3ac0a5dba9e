// The Question panel shared by the exam, review and learning screens: background, picture box,
// question and answer labels, the letters A-C with their answer boxes above them, the four
// navigation buttons and the finish button. The screens add their own controls on top.
#pragma once

#include "data/QuestionSource.h"
#include "ui/FixedLabel.h"
#include "ui/PictureBox.h"
#include "ui/PictureButton.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QWidget>

#include <exception>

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

    // A question's texts and its picture. A picture that cannot be decoded leaves the box
    // empty (never the picture before) and its error waits for reportPictureError, so the rest
    // of the question still shows.
    void show(const db::Question& question);
    // The two halves of show(): a screen that keeps a picture on screen shows only the texts.
    void showTexts(const db::Question& question);
    void showPicture(const db::Question& question);
    // No question: empty texts and no picture.
    void clear();
    // Throws the error of the last picture that could not be decoded, once; the screens call it
    // when a question has loaded completely (texts, marks, buttons, tile).
    void reportPictureError();
    // The answer letter under the pointer is drawn in the hover colour.
    void showHover(int answer, bool over);
    // The navy of the letters and the texts, and the orange of a letter under the pointer.
    static const QColor kTextColour;
    static const QColor kHoverColour;
    // First/previous and next/last buttons shown or hidden in pairs.
    void showNavigation(bool back, bool forward);

    // Keys of the screens built on the panel; each returns whether the key is one of its own.
    // A/B/C and 1/2/3 click the answer box, as the mouse does (not where the boxes take no
    // clicks). Left/PageUp, Right/PageDown, Home and End press previous, next, first and last,
    // only while that button is shown.
    bool answerKey(int key);
    bool navigationKey(int key);

    // The marked letters, in A, B, C order: those whose answer box shows the marker.
    QString marks() const;
    // Shows the marker (read anew from ".\Grafika\Zaznacz.gif") on the given letters and
    // empties the other boxes, the emptying first: a marker file that cannot be read leaves
    // the letters it was to mark unmarked, never a stale mark.
    void showMarks(const QString& letters);

private:
    std::exception_ptr pictureError_;
};

}  // namespace ui
