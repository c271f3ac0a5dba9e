// The teacher's screen's exam controls: the class's exam (open until when, for which card, who
// opened it), opened for a card and a number of minutes and closed early with one click, with the
// school's pass rule for the exams recorded from now on; and one pupil's exams, each with what
// looks wrong about it, where the teacher voids one with a reason.
#pragma once

#include "school/ClassSummary.h"
#include "school/ResultsDb.h"
#include "ui/Form.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace screens {

class ExamPanel : public QWidget {
    Q_OBJECT
public:
    ExamPanel(QWidget* parent, QRect geometry, school::TeacherLink& link);

    QLabel* lblEgzamin;   // the class's exam, or that it has none
    QComboBox* cboKarta;  // obie karty, rowerowa, motorowerowa
    QSpinBox* spnMinuty;
    QPushButton* btnOtworz;
    QPushButton* btnZamknij;
    QSpinBox* spnDopuszczalne;  // the pass rule, saved at once

    // Shows the class's exam (none for an empty name) and the pass rule, as the database has them.
    void setClass(const QString& className);
    const std::optional<school::OpenExam>& current() const { return current_; }

    void btnOtworzClick();
    void btnZamknijClick();
    void spnDopuszczalneChange();

    // The widgets in Tab order.
    QList<QWidget*> tabOrder() const;

private:
    void Pokaz();

    school::TeacherLink& link_;
    QString className_;
    std::optional<school::OpenExam> current_;
};

// One pupil's exams, the oldest first; voided ones struck through.
class TfrmEgzaminyUcznia : public ui::Form {
    Q_OBJECT
public:
    TfrmEgzaminyUcznia(school::TeacherLink& link, school::PupilExams pupil);

    enum Column { Kiedy, Karta, Bledy, Wynik, Komputer, Uwagi, Columns };

    QTableWidget* tabEgzaminy;
    QLineEdit* txtPowod;
    QPushButton* btnUniewaznij;
    QPushButton* btnZamknij;

    void btnUniewaznijClick();  // voids the exam of the chosen row, with the reason typed
    void btnZamknijClick();

    bool changed() const { return changed_; }

private:
    void Pokaz();

    school::TeacherLink& link_;
    school::PupilExams pupil_;
    bool changed_ = false;
};

// What the Uwagi column and the pupil's row say of a result: a later attempt, its marks, its void.
QString notesOf(const school::ClassResult& result);

}  // namespace screens
