// Who sits the exam, asked before a Test when the school keeps class results: the class, then
// the pupil's name from the class list the teacher imported (or typed beside it, kept as typed
// and marked as not on the list), or both typed when the class results database cannot be
// reached or the class has no list. Two pupils of one name are told apart by their birth dates.
// With the card known, the line says when the class has no exam open, so the pupil knows it
// will be a practice exam. Dalej is offered once both are given; Anuluj (or Escape) leaves no
// one chosen, and no exam starts.
#pragma once

#include "school/ClassResult.h"
#include "school/ResultsDb.h"
#include "ui/FixedLabel.h"
#include "ui/Form.h"
#include "ui/PictureButton.h"

#include <QStringList>

#include <optional>
#include <vector>

class QComboBox;

class TfrmUczen : public ui::Form {
    Q_OBJECT
public:
    // Reads the classes at once (a server that does not answer is given up after its 4 s).
    // `card`: the exam's, to ask whether the class has one open.
    explicit TfrmUczen(school::PupilLink& link, std::optional<exam::Card> card = std::nullopt);

    QComboBox* comKlasa;
    QComboBox* comUczen;       // "Nazwisko Imię", chosen from the class's list or typed
    ui::FixedLabel* lblUwaga;  // why the names are typed; empty while the lists are used
    ui::PictureButton* imgDalej;
    ui::PictureButton* imgAnuluj;

    // The pupil chosen with Dalej; none after Anuluj or while the screen is open.
    const std::optional<school::ExamTaker>& taker() const { return taker_; }

    void imgDalejClick();
    void imgAnulujClick();

    // The longest class and name that can be typed: what the class record keeps of them.
    static constexpr int kClassLength = 20;
    static constexpr int kNameLength = 100;

protected:
    void FormShow() override;
    // Enter is Dalej (on a framed button, that button), Escape Anuluj.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void WczytajKlasy();
    void WczytajUczniow();
    void UstawUwage();
    void UstawPrzyciski();
    QString klasa() const;
    QString listed(const QString& className) const;  // the list's class of that name, or empty
    QString uczen() const;
    int naLiscie() const;

    school::PupilLink& link_;
    std::optional<exam::Card> card_;
    QString askedClass_;    // the class whose open exam was asked for
    bool examOpen_ = true;  // whether it has one open for the card (true while not known)
    bool reached_ = true;
    QStringList classes_;
    QString listedClass_;  // the class whose pupils comUczen lists; empty when names are typed
    bool namesReady_ = false;
    std::vector<school::ListedPupil> pupils_;
    std::optional<school::ExamTaker> taker_;
};
