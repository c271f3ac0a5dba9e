// What a class got wrong, on the teacher's screen: the analysis of the class's exams over a day or
// a span of days (every question asked, worst first, and the share of right answers per category,
// drawn by the progress screen's chart code), each question opened as the review shows it, the
// analysis printed on one page and kept as PDF, the analysis and the class record as spreadsheet
// files, and tests on paper of a card, drawn by the exam's own draw, with their answer key.
#pragma once

#include "school/ClassAnalysis.h"
#include "school/ResultsDb.h"
#include "screens/Context.h"
#include "screens/QuestionScreen.h"
#include "screens/WhyButton.h"
#include "ui/Charts.h"
#include "ui/Form.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTableWidget;

namespace screens {

class ClassAnalysisScreen : public ui::Form {
    Q_OBJECT
public:
    // The class's results as the teacher's login reads them, the span from `day` to `day`.
    ClassAnalysisScreen(Context& context, school::TeacherLink& link, QString className, const QDate& day);

    // Columns of tabPytania.
    enum Column { Numer, Pytanie, Kategoria, Zadane, Bledne, Prawidlowa, NajczestszyBlad, Columns };

    QDateEdit* datOd;
    QDateEdit* datDo;
    QLabel* lblLiczby;  // the span, its exams and pupils, or that it has none
    QTableWidget* tabPytania;
    QScrollArea* scrKategorie;
    ui::CategoryChart* wykKategorie;
    QLabel* lblStan;  // what of the question bank could not be read; empty otherwise
    QPushButton* btnPytanie;
    QPushButton* btnDrukuj;
    QPushButton* btnEksportAnalizy;
    QPushButton* btnEksportWynikow;
    QComboBox* cboKarta;  // the paper test's card
    QSpinBox* spnWarianty;
    QPushButton* btnTest;
    QPushButton* btnZakoncz;

    // The question of the table's current row, as the review shows it (Enter and a double click
    // on a row do the same).
    void btnPytanieClick();
    // The analysis on one page, on the default printer, and kept as the PDF file chosen.
    void btnDrukujClick();
    // The spreadsheet files, each where the save dialog says.
    void btnEksportAnalizyClick();
    void btnEksportWynikowClick();
    // As many variants of the card's test as asked for, then their key: printed and kept as PDF.
    void btnTestClick();
    void btnZakonczClick();
    // Another first or last day: the results read are analysed anew (the first day never after
    // the last: the other field follows).
    void datChange(QDateEdit* changed);
    // The class's results and list read anew (F5), the span kept.
    void Wczytaj();

    const school::ClassAnalysis& analysis() const { return analysis_; }

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent* e) override;                   // F5
    bool eventFilter(QObject* watched, QEvent* event) override;  // Enter on the table

private:
    void WczytajBaze();
    void Pokaz();
    QString Plik(const QString& what, const QString& extension) const;
    void Zapisz(const QString& path, const QByteArray& bytes, const QString& what);

    Context& context_;
    school::TeacherLink& link_;
    QString className_;
    std::vector<school::ClassResult> results_;
    std::vector<school::ListedPupil> pupils_;
    std::vector<school::AnalysedExam> exams_;
    // The bank's category and text of every question, read once.
    QHash<int, QString> categories_;
    QHash<int, QString> texts_;
    bool bankRead_ = false;
    school::ClassAnalysis analysis_;
};

// One question of the analysis at a time, read-only on the Question panel as the review shows it:
// its picture, texts and the correct answer marked and spelled out, with how often the class had
// it, got it wrong and the wrong answer chosen most; the explanation behind "Dlaczego?". The arrows
// go through the analysis's questions, worst first. No exam is shown or changed.
class AnalysisQuestionScreen : public QuestionScreen {
    Q_OBJECT
public:
    // Opens on question `position` (1..count) of the analysis.
    AnalysisQuestionScreen(Context& context, std::vector<school::QuestionStat> questions, int position);

    int NrPyt = 0;
    ui::FixedLabel* lblPozycja;  // "Pytanie 2 z 7 (nr 102)"
    ui::FixedLabel* lblKategoria;
    ui::FixedLabel* lblZadane;     // how often asked, how often wrong
    ui::FixedLabel* lblBlad;       // the commonest wrong answer
    ui::FixedLabel* lblKomunikat;  // the correct letters
    WhyButton Dlaczego;

protected:
    void FormShow() override;
    int position() const override { return NrPyt; }
    int count() const override { return int(questions_.size()); }
    void moveTo(int pos) override;
    bool screenKey(int key) override;  // D: the explanation; Escape closes it, then the screen
    std::optional<QString> correctLetters() const override;

private:
    std::vector<school::QuestionStat> questions_;
    int first_;
};

}  // namespace screens
