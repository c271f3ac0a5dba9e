#include "exam/UTest.h"

TfrmTest::TfrmTest() : ui::Form(ui::QuestionPanel::kSize)
{
    panel = new ui::QuestionPanel(this);
    connect(panel->imgZakoncz, &ui::PictureButton::clicked, this, [this] { closeForm(); });
}
