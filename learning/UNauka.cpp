#include "learning/UNauka.h"

#include "data/Statements.h"
#include "data/UDataMod.h"
#include "ui/ErrorReport.h"

TfrmNauka::TfrmNauka()
    : ui::Form(ui::QuestionPanel::kSize),
      ibDSPytanie(DataMod->ibDB),
      ibDSZdjecie(DataMod->ibDB),
      ibDSGrupy(DataMod->ibDB)
{
    ibDSPytanie.setSql(sql::SqlWszystkiePytania);
    ibDSZdjecie.setSql(sql::SqlZdjecie);
    ibDSZdjecie.setMaster(&ibDSPytanie);
    panel = new ui::QuestionPanel(this);
    connect(panel->imgZakoncz, &ui::PictureButton::clicked, this, [this] { ui::guard([this] { imgZakonczClick(); }); });
}

TfrmNauka::~TfrmNauka()
{
    ibDSZdjecie.close();
    ibDSPytanie.close();
}

void TfrmNauka::imgZakonczClick()
{
    closeForm();
}
