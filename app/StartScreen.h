// The start screen: the main window, with the four ways into the program and the way out.
#pragma once

#include "exam/Exam.h"
#include "school/ClassResult.h"
#include "screens/Context.h"
#include "ui/FixedLabel.h"
#include "ui/Form.h"
#include "ui/PictureBox.h"
#include "ui/PictureButton.h"

#include <optional>

class TfrmStart : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmStart(screens::Context& context);
    ~TfrmStart() override;

    ui::PictureBox* imgObrazek;
    ui::PictureButton* comRTest;
    ui::PictureButton* comRNauka;
    ui::PictureButton* comMNauka;
    ui::PictureButton* comMTest;
    ui::PictureButton* JvImage1;
    ui::PictureButton* comPostepy;  // the pupil's progress, in the sky left of the girl
    // One line across the road while the questions come from the copy of the bank on this
    // computer (the school's server could not be reached); hidden otherwise.
    QWidget* panKopia;
    ui::FixedLabel* lblKopia;

    void comRTestClick();
    void comMTestClick();
    void comRNaukaClick();
    void comMNaukaClick();
    void JvImage1Click();
    void comPostepyClick();

protected:
private:
    void PokazZrodloPytan();
    void StartTestu(exam::Card card);
    std::optional<school::ExamTaker> KtoPisze(exam::Card card);
    void StartNauki(exam::Card card);

    screens::Context& context_;
};
