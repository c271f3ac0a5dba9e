#include "screens/PupilChooser.h"

#include "school/PolishOrder.h"
#include "screens/FormLook.h"
#include "ui/Accessibility.h"
#include "ui/ErrorReport.h"
#include "ui/WordButton.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

using namespace screens::look;

ui::FixedLabel* caption(QWidget* parent, QRect r, int px, bool underline, const QString& text)
{
    auto* l = new ui::FixedLabel(parent, r, sansBold(px, underline));
    l->setColor(kYellow);
    l->setText(text);
    return l;
}

QComboBox* choice(QWidget* parent, QRect r, const QString& name)
{
    auto* c = new QComboBox(parent);
    c->setGeometry(r);
    c->setFont(sansBold(14));
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(15);
    QPalette p = c->palette();
    for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button})
        p.setColor(role, kDesktop.darker(130));
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(role, kLime);
    p.setColor(QPalette::Highlight, QColor(0xff, 0x80, 0x00));
    p.setColor(QPalette::HighlightedText, Qt::black);
    c->setPalette(p);
    c->setAccessibleName(name);
    return c;
}

// A combo box that takes typing, limited to what the class record keeps.
void typed(QComboBox* c, int maxLength)
{
    c->setEditable(true);
    c->lineEdit()->setMaxLength(maxLength);
}

}  // namespace

TfrmUczen::TfrmUczen(school::PupilLink& link, std::optional<exam::Card> card)
    : ui::Form(QSize(440, 262)), link_(link), card_(card)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kDesktop);
    setPalette(pal);
    setAutoFillBackground(true);

    caption(this, QRect(16, 12, 408, 26), 18, true, QStringLiteral("Kto pisze egzamin?"));
    caption(this, QRect(16, 62, 130, 22), 14, false, QStringLiteral("Klasa:"));
    caption(this, QRect(16, 106, 130, 22), 14, false, QStringLiteral("Nazwisko i imię:"));
    comKlasa = choice(this, QRect(150, 56, 274, 30), QStringLiteral("Klasa"));
    comUczen = choice(this, QRect(150, 100, 274, 30), QStringLiteral("Nazwisko i imię"));
    lblUwaga = new ui::FixedLabel(this, QRect(16, 142, 408, 48), sansBold(13));
    lblUwaga->setColor(Qt::white);
    lblUwaga->setFitsText(true);
    imgDalej = ui::wordButton(this, QRect(16, 202, 190, 44), QStringLiteral("Dalej"), 20);
    imgAnuluj = ui::wordButton(this, QRect(234, 202, 190, 44), QStringLiteral("Anuluj"), 20);
    imgDalej->hide();  // offered once the class and the name are given

    ui::installAccessibility();
    imgDalej->setKeyboardFocusable(true);
    imgAnuluj->setKeyboardFocusable(true);
    setTabOrder(comKlasa, comUczen);
    setTabOrder(comUczen, imgDalej);
    setTabOrder(imgDalej, imgAnuluj);

    connect(imgDalej, &ui::PictureButton::clicked, this, [this] { ui::guard([this] { imgDalejClick(); }); });
    connect(imgAnuluj, &ui::PictureButton::clicked, this, [this] { ui::guard([this] { imgAnulujClick(); }); });

    WczytajKlasy();
    connect(comKlasa, &QComboBox::currentTextChanged, this, [this] {
        ui::guard([this] {
            WczytajUczniow();
            UstawPrzyciski();
        });
    });
    connect(comUczen, &QComboBox::currentTextChanged, this, [this] {
        UstawUwage();
        UstawPrzyciski();
    });
}

void TfrmUczen::FormShow()
{
    comKlasa->setFocus();
}

// The classes of the lists, to choose from or to type another; with no lists, or no database
// reached, classes and names are typed.
void TfrmUczen::WczytajKlasy()
{
    try {
        classes_ = link_.classes();
    } catch (const db::Error&) {
        reached_ = false;
    }
    typed(comKlasa, kClassLength);
    comKlasa->addItems(classes_);
    comKlasa->setCurrentIndex(-1);
    comKlasa->clearEditText();
    WczytajUczniow();
}

// The names of the class chosen, when it has a list, in Polish alphabetical order; typed
// otherwise. A name may be typed also beside a list: it is kept as typed, as a name the list
// does not hold, unless it is one of the list's.
void TfrmUczen::WczytajUczniow()
{
    const QString wanted = listed(klasa());
    // Still the same list, or still typing: what is chosen or typed stays.
    if (namesReady_ && wanted == listedClass_) {
        UstawUwage();
        return;
    }
    pupils_.clear();
    if (!wanted.isEmpty()) {
        try {
            pupils_ = link_.pupils(wanted);
        } catch (const db::Error&) {
            reached_ = false;
        }
    }
    std::stable_sort(pupils_.begin(), pupils_.end(), [](const school::ListedPupil& a, const school::ListedPupil& b) {
        return school::polishBefore(a.pupil.listName(), b.pupil.listName());
    });
    const QSignalBlocker quiet(comUczen);
    comUczen->clear();
    listedClass_ = pupils_.empty() ? QString() : wanted;
    typed(comUczen, kNameLength);
    comUczen->setCompleter(nullptr);  // what is typed stays as typed; ↑ and ↓ go through the list
    for (const school::ListedPupil& p : pupils_) {
        int namesakes = 0;
        for (const school::ListedPupil& other : pupils_)
            namesakes += other.pupil.listName() == p.pupil.listName() ? 1 : 0;
        comUczen->addItem(namesakes > 1 && p.pupil.birthDate.isValid()
                              ? QStringLiteral("%1 (ur. %2)")
                                    .arg(p.pupil.listName(), p.pupil.birthDate.toString(QStringLiteral("dd.MM.yyyy")))
                              : p.pupil.listName());
    }
    comUczen->setCurrentIndex(-1);
    comUczen->clearEditText();
    namesReady_ = true;
    UstawUwage();
}

// The hint for the class given; with the card known, whether the class has an exam open now is
// asked once per class named (a failure to ask promises nothing).
void TfrmUczen::UstawUwage()
{
    const QString className = klasa();
    if (card_ && reached_ && className != askedClass_) {
        askedClass_ = className;
        examOpen_ = true;
        if (!className.isEmpty()) {
            try {
                examOpen_ = link_.openUntil(className, *card_).has_value();
            } catch (const db::Error&) {
                reached_ = false;
            }
        }
    }
    const QString practice =
        reached_ && !examOpen_ && !className.isEmpty()
            ? QStringLiteral(
                  "Klasa %1 nie ma teraz otwartego egzaminu: to będzie egzamin próbny, bez zapisu w "
                  "wynikach klasy.")
                  .arg(className)
            : QString();
    const auto withPractice = [&](const QString& hint) { return (hint + u' ' + practice).trimmed(); };
    if (!reached_)
        lblUwaga->setText(
            QStringLiteral("Nie można połączyć się z wynikami klasy. Wpisz klasę oraz nazwisko i imię; "
                           "wynik zostanie wysłany później."));
    else if (classes_.isEmpty())
        lblUwaga->setText(
            withPractice(QStringLiteral("Nauczyciel nie wczytał list klas. Wpisz klasę oraz nazwisko i imię.")));
    else if (listedClass_.isEmpty() && !klasa().isEmpty())
        lblUwaga->setText(withPractice(QStringLiteral("Tej klasy nie ma na listach. Wpisz nazwisko i imię.")));
    else if (!listedClass_.isEmpty() && !uczen().isEmpty() && naLiscie() < 0)
        lblUwaga->setText(
            withPractice(QStringLiteral("Nie ma „%1” na liście klasy %2: wynik będzie zapisany jako spoza listy.")
                             .arg(uczen(), listedClass_)));
    else
        lblUwaga->setText(practice);
}

void TfrmUczen::UstawPrzyciski()
{
    imgDalej->setVisible(!klasa().isEmpty() && !uczen().isEmpty());
}

// As the list spells it ("4A" typed is the list's "4a"), so the class record files the result
// with its class; a class not on the lists as typed.
QString TfrmUczen::klasa() const
{
    const QString typed = comKlasa->currentText().simplified();
    const QString onList = listed(typed);
    return onList.isEmpty() ? typed : onList;
}

QString TfrmUczen::listed(const QString& className) const
{
    for (const QString& c : classes_)
        if (!className.isEmpty() && c.compare(className, Qt::CaseInsensitive) == 0)
            return c;
    return {};
}

QString TfrmUczen::uczen() const
{
    return comUczen->currentText().simplified();
}

// The list's pupil whose name is the one chosen or typed (blanks and letter case aside), the
// one chosen first among namesakes; -1 when the list does not hold it.
int TfrmUczen::naLiscie() const
{
    if (listedClass_.isEmpty())
        return -1;
    const QString name = uczen();
    const auto same = [&](int i) { return comUczen->itemText(i).simplified().compare(name, Qt::CaseInsensitive) == 0; };
    if (const int current = comUczen->currentIndex(); current >= 0 && same(current))
        return current;
    for (int i = 0; i < comUczen->count(); ++i)
        if (same(i))
            return i;
    return -1;
}

void TfrmUczen::imgDalejClick()
{
    if (klasa().isEmpty() || uczen().isEmpty())
        return;
    school::ExamTaker t;
    t.className = klasa();
    t.name = uczen();
    const int listed = naLiscie();
    if (listed >= 0 && size_t(listed) < pupils_.size()) {
        const school::ListedPupil& p = pupils_[size_t(listed)];
        t.pupilId = p.id;
        t.name = p.pupil.listName();
        t.firstName = p.pupil.firstName;
        t.surname = p.pupil.surname;
        t.birthDate = p.pupil.birthDate;
        t.address = p.pupil.address;
    } else {
        t.offList = !listedClass_.isEmpty();
    }
    taker_ = t;
    closeForm();
}

void TfrmUczen::imgAnulujClick()
{
    taker_.reset();
    closeForm();
}

void TfrmUczen::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
        case Qt::Key_Escape:
            ui::guard([this] { imgAnulujClick(); });
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (imgDalej->isVisible())
                ui::guard([this] { imgDalejClick(); });
            return;
        default:
            ui::Form::keyPressEvent(e);
    }
}
