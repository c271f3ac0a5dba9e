// The certificate printout: a form for the school's and the pupil's data that builds the
// certificate document of the finished exam, prints it on the default printer and closes.
#pragma once

#include "exam/Exam.h"
#include "printout/Certificate.h"
#include "screens/Context.h"
#include "ui/Form.h"
#include "ui/PictureButton.h"

#include <QLineEdit>

#include <optional>

class QPlainTextEdit;
class QRadioButton;
class QTextEdit;

// A date field that may be left empty. entered() is the date typed (invalid when the text is
// empty or no such day); date() reads an empty or invalid entry as today's date.
class TDateField : public QLineEdit {
    Q_OBJECT
public:
    explicit TDateField(QWidget* parent);
    void setDate(const QDate& date);
    QDate entered() const;
    QDate date() const;
};

class TfrmWydruk : public ui::Form {
    Q_OBJECT
public:
    TfrmWydruk(screens::Context& context, const exam::Exam& exam);

    QPlainTextEdit* txtSzkola;
    TDateField* datData;
    QRadioButton* radChlopiec;
    QRadioButton* radDziewczynka;
    QLineEdit* txtImie;
    QLineEdit* txtNazwisko;
    TDateField* datUrodzony;
    QLineEdit* txtAdres;
    ui::PictureButton* imgWydruk;
    ui::PictureButton* imgZakoncz;
    QTextEdit* Edytor;  // hidden; renders the document that is printed

    // Handlers (each connected through ui::guard).
    void txtImieChange();
    void txtNazwiskoChange();
    void datDataChange();
    void imgWydrukClick();
    void imgZakonczClick();

    void WczytajSzkole();
    bool DaneKompletne() const;
    void UstawWydruk();

    // What is known of the pupil before the form opens (the pupil chosen before the exam): put
    // into the form on show, after its own start; what is empty or unknown stays as it starts.
    struct KnownPupil {
        QString firstName;
        QString surname;
        QDate birthDate;
        QString address;
        std::optional<bool> girl;
    };
    std::optional<KnownPupil> known;

    // The form's values as the certificate uses them.
    cert::FormValues values() const;
    // The certificate of the exam with those values, as Drukuj prints it (RTF).
    QByteArray certificate() const;
    // The memo's first six lines as it shows them: a line it wraps counts as several.
    QStringList schoolLines() const;

protected:
    void FormShow() override;

private:
    screens::Context& context_;
    const exam::Exam& exam_;
};

namespace screens {

// The school data file's first six lines, empty ones skipped, as the certificate form reads them
// (none when there is no file); `problem` gets why a file at the path could not be read.
QStringList schoolLines(const QString& path, QString* problem);

}  // namespace screens
