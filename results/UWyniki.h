// The results screen. (Placeholder until the results screen lands: it closes from its finish
// button.)
#pragma once

#include "ui/Form.h"

class TfrmWyniki : public ui::Form {
    Q_OBJECT
public:
    TfrmWyniki();
};
