#include "screens/CertificateForm.h"

#include "data/Settings.h"
#include "data/SmallFile.h"
#include "data/Win1250.h"
#include "exam/Dates.h"
#include "printout/Archive.h"
#include "printout/Printing.h"
#include "printout/RtfReader.h"
#include "screens/FormLook.h"
#include "ui/Accessibility.h"
#include "ui/Art.h"
#include "ui/ErrorReport.h"
#include "ui/FixedLabel.h"
#include "ui/Platform.h"

#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace {

using namespace screens::look;

void label(QWidget* parent, QRect r, int px, bool underline, const QString& text)
{
    auto* l = new ui::FixedLabel(parent, r, sansBold(px, underline));
    l->setColor(kYellow);
    l->setText(text);
}

// Flat input fields in the desktop colour with lime bold text.
void flat(QWidget* w, QRect r)
{
    w->setGeometry(r);
    w->setFont(sansBold(13));
    QPalette p = w->palette();
    for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button})
        p.setColor(role, kDesktop);
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(role, kLime);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QLineEdit* edit(QWidget* parent, QRect r, int maxLength)
{
    auto* e = new QLineEdit(parent);
    flat(e, r);
    e->setFrame(false);
    e->setMaxLength(maxLength);
    return e;
}

QRadioButton* radio(QWidget* parent, QRect r, const QString& text)
{
    auto* b = new QRadioButton(text, parent);
    b->setGeometry(r);
    b->setFont(sansBold(13));
    b->setLayoutDirection(Qt::RightToLeft);  // the caption left of the button
    QPalette p = b->palette();
    p.setColor(QPalette::WindowText, kYellow);
    b->setPalette(p);
    return b;
}

// The school file's size cap: six lines of a school's data fit it many times over, and a
// bigger file is something else.
constexpr qint64 kSchoolFileCap = 64 * 1024;

// The school file's bytes (none when there is no file), or why they were not read. A FIFO, a
// device or a folder at the path is never opened, and the file is opened without blocking, so
// nothing put there can hold the form up.
struct SchoolFile {
    QByteArray bytes;
    QString problem;
};

SchoolFile readSchoolFile(const QString& path)
{
    const db::SmallFile file = db::readSmallFile(path, kSchoolFileCap);
    switch (file.outcome) {
        case db::SmallFile::Outcome::Read:
            return {file.bytes, {}};
        case db::SmallFile::Outcome::Missing:
            return {};
        case db::SmallFile::Outcome::NotRegular:
            return {
                {},
                QStringLiteral("Plik danych szkoły „%1” nie jest zwykłym plikiem, więc go nie wczytano.").arg(path)};
        case db::SmallFile::Outcome::TooBig:
            return {{},
                    QStringLiteral("Plik danych szkoły „%1” jest za duży (%2 KB, a może mieć najwyżej %3 KB), "
                                   "więc go nie wczytano.")
                        .arg(path)
                        .arg((file.size + 1023) / 1024)
                        .arg(kSchoolFileCap / 1024)};
        case db::SmallFile::Outcome::Failed:
            break;
    }
    return {{},
            QStringLiteral("Nie można odczytać pliku danych szkoły „%1”: %2.").arg(path, qt_error_string(file.error))};
}

// The first `count` lines (ended by LF, CR LF or CR), whole however long they are.
QByteArray firstLines(const QByteArray& bytes, int count)
{
    qsizetype end = 0;
    for (int lines = 0; end < bytes.size() && lines < count; ++lines) {
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        if (lines + 1 == count)
            break;
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
            ++end;
        if (end < bytes.size())
            ++end;
    }
    return bytes.left(end);
}

}  // namespace

TDateField::TDateField(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(10);
    setInputMask({});
}

void TDateField::setDate(const QDate& date)
{
    setText(cert::dateText(date));
}

QDate TDateField::entered() const
{
    return exam::parseDate(text());
}

QDate TDateField::date() const
{
    const QDate d = entered();
    return d.isValid() ? d : QDate::currentDate();
}

TfrmWydruk::TfrmWydruk(screens::Context& context, const exam::Exam& exam)
    : ui::Form(QSize(721, 417)), context_(context), exam_(exam)
{
    // A fixed-size frame with only a close box, unlike the program's other screens.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Wydruk testu"));
    QPalette p = palette();
    p.setColor(QPalette::Window, kDesktop);
    setPalette(p);
    setAutoFillBackground(true);

    label(this, QRect(8, 8, 137, 30), 16, true, QStringLiteral("Dane szkoły:"));
    txtSzkola = new QPlainTextEdit(this);
    flat(txtSzkola, QRect(8, 40, 465, 105));
    txtSzkola->setFrameShape(QFrame::NoFrame);
    txtSzkola->setTabChangesFocus(true);
    label(this, QRect(472, 8, 137, 30), 16, true, QStringLiteral("Data egzaminu:"));
    datData = new TDateField(this);
    flat(datData, QRect(608, 11, 104, 22));
    datData->setFrame(false);
    label(this, QRect(8, 160, 137, 30), 16, true, QStringLiteral("Dane kursanta:"));
    radChlopiec = radio(this, QRect(16, 200, 83, 17), QStringLiteral("Chłopiec"));
    radDziewczynka = radio(this, QRect(112, 200, 111, 17), QStringLiteral("Dziewczynka"));
    radChlopiec->setChecked(true);
    label(this, QRect(16, 227, 89, 22), 13, false, QStringLiteral("Imię:"));
    txtImie = edit(this, QRect(168, 224, 305, 22), 50);
    label(this, QRect(16, 259, 89, 22), 13, false, QStringLiteral("Nazwisko:"));
    txtNazwisko = edit(this, QRect(168, 256, 305, 22), 50);
    label(this, QRect(16, 291, 136, 30), 13, false, QStringLiteral("Data urodzenia:"));
    datUrodzony = new TDateField(this);
    flat(datUrodzony, QRect(168, 284, 105, 22));
    datUrodzony->setFrame(false);
    label(this, QRect(16, 315, 145, 22), 13, false, QStringLiteral("Adres zamieszkania:"));
    txtAdres = edit(this, QRect(168, 312, 545, 22), 100);
    const QDate today = QDate::currentDate();
    datData->setDate(today);
    datUrodzony->setDate(today);

    const auto drukuj = ui::art::button(QStringLiteral("printout/drukuj"), QSize(207, 47));
    imgWydruk = new ui::PictureButton(this, QRect(17, 358, 207, 47), drukuj.normal, drukuj.hover, drukuj.pressed);
    const auto zakoncz = ui::art::button(QStringLiteral("panel/zakoncz"), QSize(207, 47));
    imgZakoncz = new ui::PictureButton(this, QRect(504, 358, 207, 47), zakoncz.normal, zakoncz.hover, zakoncz.pressed);
    Edytor = new QTextEdit(this);
    Edytor->setGeometry(520, 96, 169, 41);
    Edytor->hide();

    QWidget::setTabOrder(txtSzkola, radChlopiec);
    QWidget::setTabOrder(radChlopiec, radDziewczynka);
    QWidget::setTabOrder(radDziewczynka, txtImie);
    QWidget::setTabOrder(txtImie, txtNazwisko);
    QWidget::setTabOrder(txtNazwisko, datUrodzony);
    QWidget::setTabOrder(datUrodzony, txtAdres);
    QWidget::setTabOrder(txtAdres, datData);
    QWidget::setTabOrder(datData, imgWydruk);
    QWidget::setTabOrder(imgWydruk, imgZakoncz);
    ui::installAccessibility();
    imgWydruk->setKeyboardFocusable(true);
    imgZakoncz->setKeyboardFocusable(true);
    imgWydruk->setAccessibleName(QStringLiteral("Drukuj"));
    imgZakoncz->setAccessibleName(QStringLiteral("Zakończ"));

    connect(txtImie, &QLineEdit::textChanged, this, [this] { ui::guard([this] { txtImieChange(); }); });
    connect(txtAdres, &QLineEdit::textChanged, this, [this] { ui::guard([this] { txtImieChange(); }); });
    connect(txtNazwisko, &QLineEdit::textChanged, this, [this] { ui::guard([this] { txtNazwiskoChange(); }); });
    for (TDateField* d : {datData, datUrodzony})
        connect(d, &QLineEdit::textChanged, this, [this] { ui::guard([this] { datDataChange(); }); });
    connect(imgWydruk, &ui::PictureButton::clicked, this, [this] { ui::guard([this] { imgWydrukClick(); }); });
    connect(imgZakoncz, &ui::PictureButton::clicked, this, [this] { ui::guard([this] { imgZakonczClick(); }); });
    onEscape([this] { imgZakoncz->click(); });
    UstawWydruk();  // hidden until the data are complete, whatever happens on show
}

// Whatever happened to the school file, the rest of the start is done: the print button is
// offered only for complete data.
void TfrmWydruk::FormShow()
{
    txtSzkola->clear();
    WczytajSzkole();
    txtImie->clear();
    txtNazwisko->clear();
    datData->setDate(QDate::currentDate());
    if (known) {
        txtImie->setText(known->firstName);
        txtNazwisko->setText(known->surname);
        if (known->birthDate.isValid())
            datUrodzony->setDate(known->birthDate);
        if (!known->address.isEmpty())
            txtAdres->setText(known->address);
        if (known->girl)
            (*known->girl ? radDziewczynka : radChlopiec)->setChecked(true);
    }
    UstawWydruk();
}

QStringList screens::schoolLines(const QString& path, QString* problem)
{
    const SchoolFile file = readSchoolFile(path);
    if (problem)
        *problem = file.problem;
    QString text = db::fromUtf8OrWin1250(firstLines(file.bytes, 6));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QStringList lines;
    for (const QString& line : text.split(u'\n'))
        if (!line.isEmpty())
            lines << line;
    return lines;
}

// The first six lines of the school data file, empty ones skipped; the file is never written.
// A missing file leaves the memo empty; a file that cannot be read is reported once and the
// school's data can be typed in.
void TfrmWydruk::WczytajSzkole()
{
    const SchoolFile file = readSchoolFile(context_.settings.schoolFile);
    if (!file.problem.isEmpty()) {
        ui::platform().message(file.problem + QStringLiteral(" Dane szkoły można wpisać ręcznie."));
        return;
    }
    QString text = db::fromUtf8OrWin1250(firstLines(file.bytes, 6));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    const QStringList lines = text.split(u'\n');
    for (int n = 0; n < 6 && n < lines.size(); ++n)
        if (!lines[n].isEmpty())
            txtSzkola->appendPlainText(lines[n]);
}

bool TfrmWydruk::DaneKompletne() const
{
    const QDate born = datUrodzony->entered();
    const QDate exam = datData->entered();
    return !cert::trimmed(txtImie->text()).isEmpty() && !cert::trimmed(txtNazwisko->text()).isEmpty()
           && !cert::trimmed(txtAdres->text()).isEmpty() && born.isValid() && exam.isValid() && born < exam;
}

void TfrmWydruk::UstawWydruk()
{
    imgWydruk->setVisible(DaneKompletne());
}

void TfrmWydruk::txtImieChange()
{
    UstawWydruk();
}

void TfrmWydruk::txtNazwiskoChange()
{
    UstawWydruk();
}

void TfrmWydruk::datDataChange()
{
    UstawWydruk();
}

QStringList TfrmWydruk::schoolLines() const
{
    QStringList lines;
    QTextDocument* doc = txtSzkola->document();
    // Lay out at the memo's width so wrapping is known even before the form is shown.
    doc->setTextWidth(txtSzkola->viewport()->width() > 0 ? txtSzkola->viewport()->width() : txtSzkola->width());
    for (QTextBlock b = doc->begin(); b.isValid() && lines.size() < 6; b = b.next()) {
        const QString text = b.text();
        const QTextLayout* layout = b.layout();
        if (!layout || layout->lineCount() <= 1 || text.isEmpty()) {
            lines << text;
            continue;
        }
        for (int i = 0; i < layout->lineCount() && lines.size() < 6; ++i) {
            const QTextLine line = layout->lineAt(i);
            lines << text.mid(line.textStart(), line.textLength());
        }
    }
    return lines;
}

cert::FormValues TfrmWydruk::values() const
{
    cert::FormValues v;
    v.schoolLines = schoolLines();
    v.girl = radDziewczynka->isChecked();
    v.firstName = txtImie->text();
    v.surname = txtNazwisko->text();
    v.address = txtAdres->text();
    v.birthDate = datUrodzony->date();
    v.examDate = datData->date();
    return v;
}

// Builds the document, prints it and closes. A print that fails throws before the form
// closes, so everything entered stays for another try.
QByteArray TfrmWydruk::certificate() const
{
    const trasolin::Settings& s = context_.settings;
    return cert::document(exam_, values(), {s.certificateCredit1, s.certificateCredit2});
}

void TfrmWydruk::imgWydrukClick()
{
    const trasolin::Settings& s = context_.settings;
    const cert::FormValues v = values();
    const QByteArray document = certificate();
    rtf::read(document, *Edytor->document());
    printout::printOnDefaultPrinter(*Edytor->document());
    if (!s.archiveFolder.isEmpty()) {
        try {
            printout::archiveCertificate(s.archiveFolder, printout::archiveBaseName(v.examDate, v.surname, v.firstName),
                                         document, *Edytor->document());
        } catch (const std::exception& e) {
            // Printed already: report the archive problem and close as after any print.
            ui::reportError(
                QStringLiteral("Zaświadczenie wydrukowano, ale nie zapisano go w archiwum. %1").arg(ui::errorText(e)));
        }
    }
    closeForm();
}

void TfrmWydruk::imgZakonczClick()
{
    closeForm();
}
