// The teacher's screen over the class results database: the login (the teacher's password is
// typed each time and kept only for the open screen), the class chosen, a class list imported
// from CSV, each pupil with their exams, the exam record printed and kept as PDF, and the
// certificates of the pupils ticked, one print after another, with the opt-in archive.
#pragma once

#include "school/ClassSummary.h"
#include "school/ResultsDb.h"
#include "screens/ClassExam.h"
#include "screens/Context.h"
#include "ui/Form.h"

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTextDocument;
class QTimer;

namespace screens {

// Logs the teacher in, then shows the teacher's screen until it is closed. Nothing happens
// when the login is cancelled.
void openTeacherScreen(Context& context);

}  // namespace screens

// The login: the user name from results/teacher_name, the password typed. Zaloguj tries the
// database; a refusal or an unreachable database gives one message and the dialog again. A
// database of an older schema is upgraded first: a file with its owner's name, a server with the
// teacher's login, or, when that may not change the schema, with the server administrator's name
// and password, which the dialog then asks for (typed, used once, kept nowhere).
class TfrmLogowanie : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmLogowanie(const trasolin::Settings& settings);

    QLabel* lblUzytkownik;
    QLineEdit* txtHaslo;
    QPushButton* btnZaloguj;
    QPushButton* btnAnuluj;
    // Shown only when an upgrade needs the server's administrator.
    QLabel* lblAdministrator;
    QLineEdit* txtAdministrator;
    QLineEdit* txtHasloAdministratora;

    void btnZalogujClick();
    void btnAnulujClick();

    // The way in after a login that worked; none after Anuluj.
    std::optional<school::TeacherLink>& link() { return link_; }

private:
    bool Uaktualnij(school::TeacherLink& link);
    void UaktualnijJakoAdministrator();

    const trasolin::Settings& settings_;
    std::optional<school::TeacherLink> link_;
    std::optional<school::TeacherLink> waiting_;  // logged in, the upgrade waiting for the administrator
    QWidget* administrator_;                      // the administrator's fields
};

class TfrmNauczyciel : public ui::Form {
    Q_OBJECT
public:
    TfrmNauczyciel(screens::Context& context, school::TeacherLink link);

    // Columns of tabUczniowie.
    enum Column { Wybor, Uczen, Urodzony, Ostatni, Najlepszy, Wynik, Egzaminy, Columns };

    QComboBox* cboKlasa;
    QPushButton* btnImport;
    QDateEdit* datDzien;
    QTableWidget* tabUczniowie;
    QLabel* lblStan;
    QPushButton* btnProtokol;
    QPushButton* btnZaswiadczenia;
    QPushButton* btnZaliczeni;  // ticks exactly the pupils who passed on the chosen day
    QPushButton* btnZakoncz;

    // Prints a document on the default printer; `what` names it in a message (genitive). Tests
    // put a PDF printer here.
    std::function<void(QTextDocument& doc, const QString& what)> print;

    void cboKlasaChange();
    void btnImportClick();
    void btnProtokolClick();
    void btnZaswiadczeniaClick();
    void btnZaliczeniClick();
    void btnZakonczClick();

    // --- Refreshing: by itself every kRefreshMs while the screen is open, and on F5. The class
    // shown is read anew with the ticks, the chosen row, the scroll and the day kept. A refresh
    // by the timer that fails says so in the status line (not in a box) and stops the timer
    // until a refresh works again; F5's failure is told as any other.
    static constexpr int kRefreshMs = 5000;
    void Odswiez(bool byTimer);
    QTimer* timOdswiez;
    // ---

    // The class's exam and the pass rule; a pupil's exams with their voids; deleting a class.
    screens::ExamPanel* panEgzamin;
    QPushButton* btnEgzaminyUcznia;
    QPushButton* btnUsunKlase;
    void btnEgzaminyUczniaClick();  // the exams of the pupil in the current row
    void btnUsunKlaseClick();

    // What the class got wrong, from the chosen day: a screen of its own over this one.
    QPushButton* btnAnaliza;
    void btnAnalizaClick();

    // The pupils of the class shown, in the table's order.
    const std::vector<school::PupilExams>& pupils() const { return pupils_; }

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;  // F5

private:
    void WczytajKlasy(const QString& wanted);
    // `keepView`: a refresh, which keeps the ticks, the chosen row, the scroll and the day.
    void WczytajUczniow(bool keepView = false);
    QStringList DaneSzkoly();

    screens::Context& context_;
    school::TeacherLink link_;
    std::vector<school::PupilExams> pupils_;
    bool busy_ = false;  // a handler holds pupils_ (and may wait in a dialog): no refresh now
};
