#include "screens/ResultsScreen.h"

#include "data/Settings.h"
#include "exam/Rules.h"
#include "school/ResultsDb.h"
#include "screens/CertificateForm.h"
#include "screens/ProgressLog.h"
#include "screens/ReviewScreen.h"
#include "ui/Accessibility.h"
#include "ui/Art.h"
#include "ui/Drawing.h"
#include "ui/ErrorReport.h"
#include "ui/PictureFile.h"
#include "ui/Platform.h"
#include "ui/WordButton.h"

#include <QFontMetrics>
#include <QMouseEvent>

#include <memory>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kLime(0, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);

// The four steps of opening a screen from here: remember the pointer, create and show the
// screen modally, release it (also when the show fails), put the pointer back. After a failed
// show the error goes on to the handler's report and the pointer stays where it is.
template <class Create>
void PokazNaWierzchu(Create create)
{
    const ui::PointerPutBack pointer(ui::PointerPutBack::When::UnlessFailed);
    const std::unique_ptr<ui::Form> frm = create();
    ui::platform().showModal(*frm);
}

ui::FixedLabel* label(QWidget* parent, QRect r, int px, bool bold, const QColor& colour, const QString& text = {},
                      Qt::Alignment align = Qt::AlignLeft)
{
    auto* l = new ui::FixedLabel(parent, r, ui::designFont(QStringLiteral("MS Sans Serif"), px, bold), align);
    l->setColor(colour);
    l->setText(text);
    return l;
}

// The credits live in the bottom left panel of the background (x 8-370, y 298-495) and must
// stay inside it, whatever texts the settings give them.
constexpr int kCreditsRight = 362;
constexpr int kCreditsBottom = 490;
constexpr int kSmallestCreditPx = 8;

// A credit label starts at its designed left edge and takes the size of its text, at most as far
// as the panel's right edge and `bottom`: a longer text wraps at spaces, and what still does not
// fit is drawn in a smaller font.
QLabel* creditLabel(QWidget* parent, QPoint topLeft, int bottom, const QFont& font, const QString& text)
{
    auto* l = new QLabel(parent);
    l->setFont(font);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setContentsMargins(0, 0, 0, 0);
    l->setIndent(0);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, kLime);
    l->setPalette(p);
    l->setText(ui::FixedLabel::withLineBreaks(text));
    l->setWordWrap(true);
    const QSize room(kCreditsRight - topLeft.x(), bottom - topLeft.y());
    QFont f = font;
    QRect need;
    for (int px = font.pixelSize(); px >= kSmallestCreditPx; --px) {
        f.setPixelSize(px);
        need = QFontMetrics(f).boundingRect(QRect(QPoint(0, 0), QSize(room.width(), 4 * room.height())),
                                            Qt::TextWordWrap | Qt::AlignHCenter, l->text());
        if (need.width() <= room.width() && need.height() <= room.height())
            break;
    }
    l->setFont(f);
    l->setGeometry(QRect(topLeft, need.size().boundedTo(room)));
    return l;
}

}  // namespace

TfrmWyniki::TfrmWyniki(screens::Context& context, const exam::Exam& exam, std::optional<school::ExamTaker> taker)
    : ui::Form(QSize(890, 500)), context_(context), exam_(exam), taker_(std::move(taker))
{
    imgWyniki = new ui::PictureBox(this, rect(), ui::PictureBox::Fit::OwnSize);
    imgWyniki->setPicture(ui::art::backdrop(QStringLiteral("results/tlo"), size()));
    imgWyniki->setMouseEnabled(false);

    lblOdpA = label(this, QRect(16, 75, 273, 30), 16, false, kWhite, QStringLiteral("Ilość pytań:"));
    JvBehaviorLabel1 = label(this, QRect(16, 99, 273, 30), 16, true, kLime, QStringLiteral("Odpowiedzi prawidłowych:"));
    JvBehaviorLabel2 = label(this, QRect(16, 123, 273, 30), 16, true, kRed, QStringLiteral("Odpowiedzi błędnych:"));
    lblLpyt = label(this, QRect(304, 75, 57, 30), 16, true, kWhite);
    lblOdpOK = label(this, QRect(304, 99, 57, 30), 16, true, kLime);
    lblOdpBlad = label(this, QRect(304, 123, 57, 30), 16, true, kRed);
    lblWynik = label(this, QRect(16, 179, 337, 54), 24, true, kWhite, {}, Qt::AlignHCenter);

    for (int n = 1; n <= 20; ++n) {
        const int left = n <= 10 ? 434 : 706;
        const int top = 10 + 32 * ((n - 1) % 10);
        const auto pics = ui::art::questionButton(n);
        imgPyt[n] = new ui::PictureButton(this, QRect(left, top, 110, 32), pics.normal, pics.hover, pics.pressed);
        imgPyt[n]->setObjectName(QStringLiteral("imgPyt%1").arg(n));
        imgPyt[n]->hide();
        imgOdp[n] = new ui::PictureBox(this, QRect(left + 120, top, 32, 32), ui::PictureBox::Fit::OwnSize);
        imgOdp[n]->setObjectName(QStringLiteral("imgOdp%1").arg(n));
        imgOdp[n]->setMouseEnabled(false);
        imgOdp[n]->hide();
        connect(imgPyt[n], &ui::PictureButton::clicked, this, [this, n] { ui::guard([this, n] { imgPyt1Click(n); }); });
    }

    const auto wydruk = ui::art::button(QStringLiteral("results/wydruk"), QSize(208, 47));
    imgWydruk = new ui::PictureButton(this, QRect(433, 438, 208, 47), wydruk.normal, wydruk.hover, wydruk.pressed);
    imgWydruk->hide();  // offered on show
    const auto zakoncz = ui::art::button(QStringLiteral("panel/zakoncz"), QSize(207, 47));
    imgZakoncz = new ui::PictureButton(this, QRect(657, 438, 207, 47), zakoncz.normal, zakoncz.hover, zakoncz.pressed);
    connect(imgWydruk, &ui::PictureButton::clicked, this, [this] { ui::guard([this] { imgWydrukClick(); }); });

    // Tab runs down the question buttons, then Wydruk and Zakończ.
    ui::installAccessibility();
    QWidget* previous = nullptr;
    for (int n = 1; n <= 20; ++n) {
        imgPyt[n]->setAccessibleName(QStringLiteral("Pytanie %1").arg(n));
        imgOdp[n]->setAccessibleName(QStringLiteral("Wynik pytania %1").arg(n));
    }
    imgWydruk->setAccessibleName(QStringLiteral("Wydruk zaświadczenia"));
    imgZakoncz->setAccessibleName(QStringLiteral("Zakończ"));
    for (int n = 1; n <= 22; ++n) {
        ui::PictureButton* b = n <= 20 ? imgPyt[n] : n == 21 ? imgWydruk : imgZakoncz;
        b->setKeyboardFocusable(true);
        if (previous)
            setTabOrder(previous, b);
        previous = b;
    }
    connect(imgZakoncz, &ui::PictureButton::clicked, this, [this] { ui::guard([this] { imgZakonczClick(); }); });

    // The class record's line and retry, in the free part of the right panel between the
    // question buttons and Wydruk.
    if (context_.classResults && taker_) {
        lblWynikKlasy = new ui::FixedLabel(this, QRect(416, 346, 464, 24),
                                           ui::designFont(QStringLiteral("MS Sans Serif"), 13, true), Qt::AlignHCenter);
        lblWynikKlasy->setFitsText(true);
        lblWynikKlasy->hide();
        imgWyslij = ui::wordButton(this, QRect(553, 380, 190, 40), QStringLiteral("Wyślij ponownie"));
        imgWyslij->setAccessibleName(QStringLiteral("Wyślij wynik ponownie"));
        imgWyslij->setKeyboardFocusable(true);
        imgWyslij->hide();
        setTabOrder(imgPyt[20], imgWyslij);
        setTabOrder(imgWyslij, imgWydruk);
        connect(imgWyslij, &ui::PictureButton::clicked, this, [this] { ui::guard([this] { imgWyslijClick(); }); });
        // Under the verdict, so a wrong choice is seen.
        lblUczen = label(
            this, QRect(16, 232, 337, 26), 14, true, kWhite,
            QStringLiteral("%1, klasa %2%3")
                .arg(taker_->name, taker_->className, taker_->offList ? QStringLiteral(" (spoza listy)") : QString()),
            Qt::AlignHCenter);
        lblUczen->setFitsText(true);
        lblUczen->setAccessibleName(QStringLiteral("Uczeń: %1").arg(lblUczen->text()));
    }

    const trasolin::Settings& s = context_.settings;
    const QFont credit = ui::designFont(QStringLiteral("MS Sans Serif"), 16);
    const QFont link = ui::designFont(QStringLiteral("MS Sans Serif"), 16, false, true, true);
    JvBehaviorLabel3 = creditLabel(this, QPoint(24, 312), 392, credit, s.creditLines.join(QLatin1Char('\n')));
    JvBehaviorLabel4 = creditLabel(this, QPoint(48, 392), 416, link, QStringLiteral("www: ") + s.webAddress);
    JvBehaviorLabel5 = creditLabel(this, QPoint(104, 416), 464, link, QStringLiteral("mailto: ") + s.mailAddress);
    JvBehaviorLabel6 = creditLabel(this, QPoint(16, 464), kCreditsBottom,
                                   ui::designFont(QStringLiteral("MS Sans Serif"), 13), s.copyright);
    for (QLabel* l : {JvBehaviorLabel4, JvBehaviorLabel5}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }

    ui::guard([this] { FormCreate(); });
}

bool TfrmWyniki::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && (watched == JvBehaviorLabel4 || watched == JvBehaviorLabel5)) {
        auto* e = static_cast<QMouseEvent*>(event);
        auto* l = static_cast<QLabel*>(watched);
        if (e->button() == Qt::LeftButton && l->rect().contains(e->position().toPoint())) {
            if (watched == JvBehaviorLabel4)
                ui::guard([this] { JvBehaviorLabel4Click(); });
            else
                ui::guard([this] { JvBehaviorLabel5Click(); });
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

void TfrmWyniki::FormCreate()
{
    PodliczWynik();
}

void TfrmWyniki::FormShow()
{
    // Offered whether or not a printer is installed.
    imgWydruk->show();
}

// Shows the exam's score and verdict. An icon that cannot be loaded costs only its picture: the
// counts, their labels and the verdict are always completed, and the load problem is reported
// once everything else is shown.
void TfrmWyniki::PodliczWynik()
{
    const exam::Verdict& wynik = exam_.verdict();
    lblLpyt->setText(QString::number(exam_.count()));
    QStringList iconErrors;
    for (int n = 1; n <= exam_.count(); ++n) {
        const exam::DrawnQuestion& pyt = exam_.at(n);
        imgPyt.at(size_t(n))->show();
        imgOdp.at(size_t(n))->show();
        const bool dobra = rules::answeredRight(pyt.given, pyt.correct);
        imgPyt[n]->setAccessibleDescription(dobra ? QStringLiteral("odpowiedź dobra")
                                                  : QStringLiteral("odpowiedź zła"));
        imgOdp[n]->setAccessibleDescription(dobra ? QStringLiteral("dobrze") : QStringLiteral("źle"));
        try {
            imgOdp[n]->setPicture(ui::loadPictureFile(dobra ? QStringLiteral(".\\grafika\\OK.gif")
                                                            : QStringLiteral(".\\grafika\\BLAD.gif")));
        } catch (const std::exception& e) {
            const QString text = ui::errorText(e);
            if (!iconErrors.contains(text))
                iconErrors << text;
        }
    }
    lblOdpOK->setText(QString::number(wynik.right));
    lblOdpBlad->setText(QString::number(wynik.wrong));
    if (wynik.passed) {
        lblWynik->setColor(kLime);
        lblWynik->setText(QStringLiteral("EGZAMIN ZALICZONY"));
    } else {
        lblWynik->setColor(kRed);
        lblWynik->setText(QStringLiteral("EGZAMIN NIEZALICZONY"));
    }
    // Into the pupil's history; a store that cannot be written never stops the results.
    context_.progress.saveExam(exam_, taker_);
    ZapiszWynikKlasy();
    if (!iconErrors.isEmpty())
        ui::reportError(iconErrors.join(QLatin1Char('\n')));
}

// Kept in the pupil's store first, then sent with whatever else waits there (school::submit);
// an exam with nothing drawn is no result.
void TfrmWyniki::ZapiszWynikKlasy()
{
    if (!lblWynikKlasy || exam_.count() == 0 || exam_.at(1).pytId == 0)
        return;
    const school::ClassResult result = school::classResult(*taker_, progress::recordOf(exam_));
    resultId_ = result.id;
    const school::Submission s = school::submit(context_.progress.store(), *context_.classResults, result);
    PokazWysylke(s.delivery, s.verdict);
}

// The class database's own count and verdict when it recorded the result; a practice exam (no
// exam open for the class) is said to be one.
void TfrmWyniki::PokazWysylke(school::Delivery delivery, const std::optional<school::ServerVerdict>& verdict)
{
    if (verdict)
        verdict_ = verdict;
    lblWynikKlasy->setColor(delivery == school::Delivery::Recorded   ? kLime
                            : delivery == school::Delivery::Waiting  ? kWhite
                            : delivery == school::Delivery::Practice ? kYellow
                                                                     : kRed);
    lblWynikKlasy->setText(school::deliveryLine(delivery, verdict_));
    lblWynikKlasy->setAccessibleName(lblWynikKlasy->text());
    lblWynikKlasy->show();
    imgWyslij->setVisible(delivery == school::Delivery::Waiting);
}

// Another copy of the program may have sent it meanwhile: what counts is whether it still waits.
void TfrmWyniki::imgWyslijClick()
{
    progress::Store& store = context_.progress.store();
    const school::SendReport report = school::sendWaiting(store, *context_.classResults);
    if (report.practice.contains(resultId_)) {
        PokazWysylke(school::Delivery::Practice);
        return;
    }
    bool waiting = !report.sent.contains(resultId_);
    if (waiting) {
        waiting = false;
        for (const progress::QueuedResult& q : store.waitingResults())
            waiting = waiting || q.result.id == resultId_;
    }
    std::optional<school::ServerVerdict> verdict;
    if (report.verdicts.contains(resultId_))
        verdict = report.verdicts.value(resultId_);
    PokazWysylke(waiting ? school::Delivery::Waiting : school::Delivery::Recorded, verdict);
}

void TfrmWyniki::imgPyt1Click(int n)
{
    PokazNaWierzchu([this, n] { return std::make_unique<TfrmPrzeglad>(context_, exam_, n); });
}

// With a pupil chosen before the exam, the form starts with what is known of them; a typed
// "Nazwisko Imię" gives its first word as the surname.
void TfrmWyniki::imgWydrukClick()
{
    PokazNaWierzchu([this] {
        auto frm = std::make_unique<TfrmWydruk>(context_, exam_);
        if (taker_) {
            TfrmWydruk::KnownPupil known{taker_->firstName, taker_->surname, taker_->birthDate, taker_->address,
                                         taker_->girl};
            if (known.surname.isEmpty()) {
                const qsizetype space = taker_->name.indexOf(u' ');
                known.surname = taker_->name.left(space);
                known.firstName = space < 0 ? QString() : taker_->name.mid(space + 1);
            }
            frm->known = known;
        }
        return frm;
    });
}

void TfrmWyniki::imgZakonczClick()
{
    closeForm();
}

void TfrmWyniki::JvBehaviorLabel4Click()
{
    ui::platform().openUrl(context_.settings.webAddress);
}

void TfrmWyniki::JvBehaviorLabel5Click()
{
    ui::platform().openUrl(QStringLiteral("mailto:") + context_.settings.mailAddress);
}
