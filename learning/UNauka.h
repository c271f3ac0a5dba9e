// The learning screen: browses the question bank by category. It owns its three queries; the
// start screen opens the question and picture queries before it shows the screen.
#pragma once

#include "data/Database.h"
#include "ui/Form.h"
#include "ui/QuestionPanel.h"

class TfrmNauka : public ui::Form {
    Q_OBJECT
public:
    TfrmNauka();
    ~TfrmNauka() override;

    db::Query ibDSPytanie;  // the selection; created with every question, by pyt_nr
    db::Query ibDSZdjecie;  // the current question's picture (detail of ibDSPytanie)
    db::Query ibDSGrupy;    // the category list

    ui::QuestionPanel* panel;

    void imgZakonczClick();
};
