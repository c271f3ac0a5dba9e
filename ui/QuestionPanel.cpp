#include "ui/QuestionPanel.h"

#include "data/Jpeg.h"
#include "exam/Rules.h"
#include "ui/Accessibility.h"
#include "ui/Art.h"
#include "ui/Drawing.h"
#include "ui/PictureFile.h"

#include <utility>

namespace ui {

// 0x00BBGGRR 0x800000 and 0x0080FF as the screens were designed.
const QColor QuestionPanel::kTextColour(0, 0, 128);
const QColor QuestionPanel::kHoverColour(255, 128, 0);

namespace {

PictureButton* makeButton(QWidget* parent, QRect r, const QString& art)
{
    const auto p = art::button(art, r.size());
    return new PictureButton(parent, r, p.normal, p.hover, p.pressed);
}

}  // namespace

QuestionPanel::QuestionPanel(QWidget* parent) : QWidget(parent)
{
    setGeometry(QRect(QPoint(0, 0), kSize));
    imgTest = new PictureBox(this, QRect(QPoint(0, 0), kSize), PictureBox::Fit::OwnSize);
    const RunPicture background = art::backdrop(QStringLiteral("panel/tlo"), kSize);
    imgTest->setPicture(background);
    imgTest->setMouseEnabled(false);
    imgObrazek = new PictureBox(this, QRect(16, 16, 539, 400), PictureBox::Fit::ProportionalCentred);
    // The picture well is the background's: the box paints the part its picture leaves bare.
    imgObrazek->setUnderlay(background, -imgObrazek->pos());
    imgObrazek->setMouseEnabled(false);

    const QFont questionFont = designFont(QStringLiteral("MS Sans Serif"), 21);
    const QFont answerFont = designFont(QStringLiteral("MS Sans Serif"), 16);
    const QFont letterFont = designFont(QStringLiteral("Times New Roman"), 40, true);
    lblPytanie = new FixedLabel(this, QRect(24, 440, 977, 77), questionFont);
    lblOdpA = new FixedLabel(this, QRect(80, 535, 921, 41), answerFont);
    lblOdpB = new FixedLabel(this, QRect(80, 590, 921, 41), answerFont);
    lblOdpC = new FixedLabel(this, QRect(80, 645, 921, 41), answerFont);
    lblA = new FixedLabel(this, QRect(12, 533, 38, 43), letterFont, Qt::AlignHCenter);
    lblB = new FixedLabel(this, QRect(12, 588, 38, 43), letterFont, Qt::AlignHCenter);
    lblC = new FixedLabel(this, QRect(12, 643, 38, 43), letterFont, Qt::AlignHCenter);
    lblA->setText(QStringLiteral("A"));
    lblB->setText(QStringLiteral("B"));
    lblC->setText(QStringLiteral("C"));
    for (FixedLabel* l : {lblPytanie, lblOdpA, lblOdpB, lblOdpC, lblA, lblB, lblC})
        l->setColor(kTextColour);
    imgA = new PictureBox(this, lblA->geometry(), PictureBox::Fit::ProportionalTopLeft);
    imgB = new PictureBox(this, lblB->geometry(), PictureBox::Fit::OwnSize);
    imgC = new PictureBox(this, lblC->geometry(), PictureBox::Fit::OwnSize);

    imgPierwszy = makeButton(this, QRect(576, 374, 95, 47), QStringLiteral("panel/pierwszy"));
    imgPoprzedni = makeButton(this, QRect(688, 374, 95, 47), QStringLiteral("panel/poprzedni"));
    imgNastepny = makeButton(this, QRect(800, 374, 95, 47), QStringLiteral("panel/nastepny"));
    imgOstatni = makeButton(this, QRect(912, 374, 95, 47), QStringLiteral("panel/ostatni"));
    imgZakoncz = makeButton(this, QRect(800, 318, 207, 47), QStringLiteral("panel/zakoncz"));

    installAccessibility();
    imgObrazek->setAccessibleName(QStringLiteral("Ilustracja do pytania"));
    lblPytanie->setAccessibleDescription(QStringLiteral("Pytanie"));
    for (int i = 0; i < 3; ++i) {
        const QString l = QString(QChar(u'A' + i));
        answerBox(i)->setCheckable(true);
        answerBox(i)->setAccessibleName(QStringLiteral("Odpowiedź ") + l);
        answerBox(i)->setAccessibleDescription(
            QStringLiteral("Zaznacza odpowiedź %1 (klawisz %1 lub %2)").arg(l).arg(i + 1));
        letter(i)->setAccessibleDescription(QStringLiteral("Litera odpowiedzi"));
    }
    lblOdpA->setAccessibleDescription(QStringLiteral("Odpowiedź A"));
    lblOdpB->setAccessibleDescription(QStringLiteral("Odpowiedź B"));
    lblOdpC->setAccessibleDescription(QStringLiteral("Odpowiedź C"));
    imgPierwszy->setAccessibleName(QStringLiteral("Pierwsze pytanie"));
    imgPoprzedni->setAccessibleName(QStringLiteral("Poprzednie pytanie"));
    imgNastepny->setAccessibleName(QStringLiteral("Następne pytanie"));
    imgOstatni->setAccessibleName(QStringLiteral("Ostatnie pytanie"));
    imgZakoncz->setAccessibleName(QStringLiteral("Zakończ"));
}

bool QuestionPanel::answerKey(int key)
{
    int i = -1;
    if (key >= Qt::Key_A && key <= Qt::Key_C)
        i = key - Qt::Key_A;
    else if (key >= Qt::Key_1 && key <= Qt::Key_3)
        i = key - Qt::Key_1;
    if (i < 0)
        return false;
    PictureBox* box = answerBox(i);
    if (box->isVisibleTo(this) && !box->testAttribute(Qt::WA_TransparentForMouseEvents))
        box->click();
    return true;
}

bool QuestionPanel::navigationKey(int key)
{
    PictureButton* b = nullptr;
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_PageUp:
            b = imgPoprzedni;
            break;
        case Qt::Key_Right:
        case Qt::Key_PageDown:
            b = imgNastepny;
            break;
        case Qt::Key_Home:
            b = imgPierwszy;
            break;
        case Qt::Key_End:
            b = imgOstatni;
            break;
        default:
            return false;
    }
    if (b->isVisibleTo(this))
        b->click();
    return true;
}

// Keeping the previous question's picture beside this question's text would mislead: a
// picture that fails leaves the box empty.
void QuestionPanel::show(const db::Question& question)
{
    showTexts(question);
    showPicture(question);
}

void QuestionPanel::showTexts(const db::Question& question)
{
    lblPytanie->setText(question.text);
    lblOdpA->setText(question.answers[0]);
    lblOdpB->setText(question.answers[1]);
    lblOdpC->setText(question.answers[2]);
}

void QuestionPanel::showPicture(const db::Question& question)
{
    pictureError_ = nullptr;
    if (!question.hasPicture) {
        imgObrazek->clear();
        return;
    }
    try {
        imgObrazek->setJpeg(question.jpeg);
    } catch (const db::JpegError&) {
        pictureError_ = std::current_exception();
    }
}

void QuestionPanel::clear()
{
    for (FixedLabel* l : {lblPytanie, lblOdpA, lblOdpB, lblOdpC})
        l->setText(QString());
    imgObrazek->clear();
    pictureError_ = nullptr;
}

void QuestionPanel::showHover(int answer, bool over)
{
    letter(answer)->setColor(over ? kHoverColour : kTextColour);
}

void QuestionPanel::reportPictureError()
{
    if (auto e = std::exchange(pictureError_, nullptr))
        std::rethrow_exception(e);
}

void QuestionPanel::showNavigation(bool back, bool forward)
{
    imgPierwszy->setVisible(back);
    imgPoprzedni->setVisible(back);
    imgNastepny->setVisible(forward);
    imgOstatni->setVisible(forward);
}

QString QuestionPanel::marks() const
{
    QString letters;
    for (int i = 0; i < 3; ++i)
        if (answerBox(i)->hasPicture())
            letters += rules::letter(i);
    return letters;
}

void QuestionPanel::showMarks(const QString& letters)
{
    for (int i = 0; i < 3; ++i)
        if (!rules::isMarked(letters, i))
            answerBox(i)->clear();
    for (int i = 0; i < 3; ++i)
        if (rules::isMarked(letters, i))
            answerBox(i)->setPicture(loadPictureFile(QStringLiteral(".\\Grafika\\Zaznacz.gif")));
}

}  // namespace ui
