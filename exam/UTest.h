// The exam screen. (Placeholder until the exam screen lands: it closes from its finish button.)
#pragma once

#include "ui/Form.h"
#include "ui/QuestionPanel.h"

class TfrmTest : public ui::Form {
    Q_OBJECT
public:
    TfrmTest();
    ui::QuestionPanel* panel;
};
