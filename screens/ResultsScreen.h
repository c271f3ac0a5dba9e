// The results screen: shows the finished exam's counts, its verdict and one button with a
// right-or-wrong icon per question, and records the exam in the pupil's progress (and, with a
// class results database, in the class record, saying in one line whether it got there); from
// here the answer review and the certificate printout are opened.
#pragma once

#include "exam/Exam.h"
#include "school/ClassResult.h"
#include "school/Outbox.h"
#include "screens/Context.h"
#include "ui/FixedLabel.h"
#include "ui/Form.h"
#include "ui/PictureBox.h"
#include "ui/PictureButton.h"

#include <QLabel>

#include <array>
#include <optional>

class TfrmWyniki : public ui::Form {
    Q_OBJECT
public:
    // `taker`: who sat the exam, for the class results database of the context; without one of
    // them nothing goes to a class record and nothing of it is shown.
    TfrmWyniki(screens::Context& context, const exam::Exam& exam, std::optional<school::ExamTaker> taker = {});

    ui::PictureBox* imgWyniki;  // background, lowest layer
    ui::FixedLabel* lblOdpA;    // "Ilość pytań:"
    ui::FixedLabel* JvBehaviorLabel1;
    ui::FixedLabel* JvBehaviorLabel2;
    ui::FixedLabel* lblLpyt;
    ui::FixedLabel* lblOdpOK;
    ui::FixedLabel* lblOdpBlad;
    ui::FixedLabel* lblWynik;
    std::array<ui::PictureButton*, 21> imgPyt{};  // imgPyt1..imgPyt20 (index = question number)
    std::array<ui::PictureBox*, 21> imgOdp{};     // imgOdp1..imgOdp20, the result icons
    ui::PictureButton* imgWydruk;
    ui::PictureButton* imgZakoncz;
    QLabel* JvBehaviorLabel3;  // credit, its lines as the setting breaks them
    QLabel* JvBehaviorLabel4;  // "www: " link
    QLabel* JvBehaviorLabel5;  // "mailto: " link
    QLabel* JvBehaviorLabel6;  // copyright
    // With a class record only (null otherwise): where the result is, and a retry while it waits.
    ui::FixedLabel* lblWynikKlasy = nullptr;
    ui::FixedLabel* lblUczen = nullptr;  // who sat the exam, as chosen before it
    ui::PictureButton* imgWyslij = nullptr;

    // Handlers (each connected through ui::guard).
    void imgPyt1Click(int n);  // shared by the twenty question buttons; n is the button's number
    void imgWydrukClick();
    void imgZakonczClick();
    void JvBehaviorLabel4Click();
    void JvBehaviorLabel5Click();
    void imgWyslijClick();  // sends what waits, this result among it

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void PodliczWynik();
    void ZapiszWynikKlasy();
    void PokazWysylke(school::Delivery delivery, const std::optional<school::ServerVerdict>& verdict = std::nullopt);

    screens::Context& context_;
    const exam::Exam& exam_;
    std::optional<school::ExamTaker> taker_;
    QString resultId_;                              // this exam's in the class record; empty when none was made
    std::optional<school::ServerVerdict> verdict_;  // the class database's, once it gave one
};
