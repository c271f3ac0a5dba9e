#include "results/UWyniki.h"

TfrmWyniki::TfrmWyniki() : ui::Form(QSize(890, 500)) {}
