// The start screen: the main window, with the four ways into the program and the way out.
#pragma once

#include "ui/Form.h"
#include "ui/Widgets.h"

class TfrmStart : public ui::Form {
    Q_OBJECT
public:
    TfrmStart();

    ui::PictureBox* imgObrazek;
    ui::PictureButton* comRTest;
    ui::PictureButton* comRNauka;
    ui::PictureButton* comMNauka;
    ui::PictureButton* comMTest;
    ui::PictureButton* JvImage1;
    ui::PictureButton* comPostepy;  // the pupil's progress, in the sky left of the girl

    void comRTestClick();
    void comMTestClick();
    void comRNaukaClick();
    void comMNaukaClick();
    void JvImage1Click();
    void comPostepyClick();

protected:
    void FormShow() override;

private:
    void StartTestu(int rodzaj);
    void StartNauki(int rodzaj);
};
