// The progress screen, opened from the start screen: the last 50 exams, a chart of their
// errors, the share of right answers per category (weakest first), the export of the history
// as CSV for a teacher (naming who sat each exam, when known), the emptying of the history after a confirmation, and the way to the
// teacher's screen when the school keeps a class results database.
#pragma once

#include "screens/Context.h"
#include "ui/Charts.h"
#include "ui/FixedLabel.h"
#include "ui/Form.h"
#include "ui/PictureBox.h"
#include "ui/PictureButton.h"

#include <QHash>

#include <vector>

class QComboBox;
class QScrollArea;
class QTableWidget;

class TfrmPostepy : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmPostepy(screens::Context& context);

    static constexpr int kExams = 50;        // exams listed and charted
    static constexpr int kLastAnswers = 20;  // answers per category behind its share

    ui::PictureBox* imgTlo;
    // With a class results database: whose exams are shown, among those who sat an exam here.
    QComboBox* cboUczen;
    QTableWidget* tabEgzaminy;
    ui::FixedLabel* lblBrak;  // shown while there is no exam
    ui::ErrorsChart* wykBledy;
    ui::FixedLabel* lblKategorie;
    QScrollArea* scrKategorie;
    ui::CategoryChart* wykKategorie;
    ui::PictureButton* imgEksport;
    ui::PictureButton* imgWyczysc;
    ui::PictureButton* imgNauczyciel;  // shown only with a class results database
    ui::PictureButton* imgZakoncz;

    void imgEksportClick();
    void imgWyczyscClick();
    void imgNauczycielClick();
    void imgZakonczClick();

protected:
    void FormShow() override;

private:
    void WczytajPostepy();
    void UstawUczniow();
    void PokazEgzaminy();
    QHash<int, QString> KategoriePytan();

    screens::Context& context_;
    std::vector<progress::ExamRecord> exams_;  // newest first; every one when shown by pupil
};
