// The practical part scored on the course, on the teacher's laptop in the yard: a pupil chosen
// from the class (keys or a touch of the name), then each manoeuvre ticked done right or wrong
// and whether the pupil created a danger; the verdict follows at once, and Zapisz hands the
// scored sheet to the caller. Large type in black on white, targets a finger can hit, every
// action on a key (see the keyboard table in the README). It keeps nothing itself: what is
// saved, and where, is the caller's.
#pragma once

#include "exam/Practical.h"
#include "ui/Form.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTableWidget;

namespace screens {

// A pupil as the list shows them: who, and a short note of their standing ("zaliczona 12.05",
// "brak zgody rodzica"), updated here after a save.
struct CoursePupil {
    practical::Pupil pupil;
    QString note;
};

class CourseScreen : public ui::Form {
    Q_OBJECT
public:
    using Save = std::function<void(const practical::Sheet&)>;

    // The class's pupils in the order to list them, the course's manoeuvres, the examiner's name
    // as it goes on each sheet, and what Zapisz does with a sheet (it may throw: the sheet then
    // stays on the screen as it was, with the error said).
    CourseScreen(std::vector<CoursePupil> pupils, QStringList manoeuvres, QString examiner, Save save,
                 QWidget* parent = nullptr);

    // The time a sheet is saved at (tests set their own).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    // The pupils' page.
    QWidget* pupilPage;
    QTableWidget* tabUczniowie;
    QLabel* lblStan;
    QPushButton* btnOcen;
    QPushButton* btnZakoncz;

    // The sheet's page.
    struct Row {
        QWidget* box;
        QLabel* name;
        QPushButton* right;
        QPushButton* wrong;
    };
    QWidget* sheetPage;
    QLabel* lblUczen;
    QScrollArea* scrManewry;
    std::vector<Row> rows;  // one per manoeuvre
    QPushButton* btnZagrozenie;
    QLabel* lblWynik;
    QLabel* lblLiczba;
    QLabel* lblUwaga;
    QPushButton* btnWroc;
    QPushButton* btnZapisz;

    bool onSheet() const;
    const practical::Pupil* pupilOnSheet() const { return onSheet() ? &pupils_[size_t(pupil_)].pupil : nullptr; }
    const std::vector<CoursePupil>& pupils() const { return pupils_; }
    const std::vector<practical::Mark>& marks() const { return marks_; }
    int currentManoeuvre() const { return current_; }

    // What the buttons and keys do.
    void openSheet(int pupilRow);
    void mark(int manoeuvre, practical::Mark m);
    void toggleDanger();
    void moveTo(int manoeuvre);
    void btnZapiszClick();
    void btnWrocClick();

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPupilPage();
    void buildSheetPage();
    void showList();
    void setCurrent(int manoeuvre);
    void refresh();
    // `receiver` is the widget the key was sent to.
    bool key(QKeyEvent* e, QObject* receiver);
    bool pupilKey(QKeyEvent* e, QObject* receiver);
    bool sheetKey(QKeyEvent* e);

    std::vector<CoursePupil> pupils_;
    QStringList manoeuvres_;
    QString examiner_;
    Save save_;
    QStackedWidget* pages_;
    int pupil_ = -1;
    int current_ = 0;
    std::vector<practical::Mark> marks_;
    bool danger_ = false;
    bool leaveAsked_ = false;  // Wróć was asked once with marks not saved
};

}  // namespace screens
