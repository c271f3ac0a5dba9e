#include "ui/Widgets.h"

#include "data/Jpeg.h"

#include <QEnterEvent>
#include <QFont>
#include <QMouseEvent>
#include <QPainter>

namespace ui {

// ---------------------------------------------------------------------------------------------
// PictureBox

PictureBox::PictureBox(QWidget* parent, QRect geometry, Fit fit) : QWidget(parent), fit_(fit)
{
    setGeometry(geometry);
    setAttribute(Qt::WA_TranslucentBackground);
}

PictureBox::~PictureBox() = default;

void PictureBox::dropImage()
{
    imageShown_ = false;
    scaledImage_ = QImage();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PictureBox::setPicture(const QPixmap& picture)
{
    dropImage();
    picture_ = picture;
    scaled_ = QPixmap();
    // An opaque picture that fills the box (a screen's background) spares painting what lies
    // below it.
    if (!picture_.isNull() && !picture_.hasAlphaChannel() && pictureRect() == rect())
        setAttribute(Qt::WA_OpaquePaintEvent, true);
    update();
}

void PictureBox::setPicture(const QImage& picture)
{
    setPicture(QPixmap());
    image_ = picture;
    imageOwnSize_ = picture.size();
    imageShown_ = !picture.isNull();
}

void PictureBox::setJpeg(const QByteArray& jpeg)
{
    setPicture(QPixmap());  // empty until the new picture is whole
    if (!decoder_)
        decoder_ = std::make_unique<db::JpegDecoder>();
    const bool proportional = fit_ == Fit::ProportionalCentred || fit_ == Fit::ProportionalTopLeft;
    imageOwnSize_ = decoder_->decode(jpeg, image_, proportional ? size() : QSize());
    imageShown_ = true;
    // A decoded picture has no transparent pixels: when it fills the box, nothing below it
    // needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent, pictureRect() == rect());
}

void PictureBox::clear()
{
    setPicture(QPixmap());
}

QSize PictureBox::pictureSize() const
{
    return imageShown_ ? imageOwnSize_ : picture_.deviceIndependentSize().toSize();
}

QImage PictureBox::shownImage() const
{
    return imageShown_ ? image_ : picture_.toImage();
}

void PictureBox::setMouseEnabled(bool enabled)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

QRect PictureBox::pictureRect() const
{
    if (!hasPicture())
        return {};
    const QSize own = pictureSize();
    switch (fit_) {
    case Fit::OwnSize:
        return QRect(QPoint(0, 0), own);
    case Fit::Stretch:
        return rect();
    case Fit::ProportionalCentred:
    case Fit::ProportionalTopLeft: {
        const QSize s = own.scaled(size(), Qt::KeepAspectRatio);
        if (fit_ == Fit::ProportionalTopLeft)
            return QRect(QPoint(0, 0), s);
        return QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    }
    }
    return {};
}

void PictureBox::paintEvent(QPaintEvent*)
{
    if (imageShown_) {
        const QRect target = pictureRect();
        if (target.size() == image_.size()) {
            QPainter(this).drawImage(target.topLeft(), image_);
            return;
        }
        if (scaledImage_.size() != target.size())
            scaledImage_ = image_.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter(this).drawImage(target.topLeft(), scaledImage_);
        return;
    }
    if (picture_.isNull())
        return;
    const QRect target = pictureRect();
    // A picture that already has its drawn size is not scaled again (the common case).
    if (target.size() != picture_.size()) {
        if (scaled_.size() != target.size())
            scaled_ = picture_.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter(this).drawPixmap(target.topLeft(), scaled_);
        return;
    }
    QPainter(this).drawPixmap(target.topLeft(), picture_);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

void PictureBox::enterEvent(QEnterEvent*)
{
    emit entered();
}

void PictureBox::leaveEvent(QEvent*)
{
    emit left();
}

// ---------------------------------------------------------------------------------------------
// PictureButton

PictureButton::PictureButton(QWidget* parent, QRect geometry, QPixmap normal, QPixmap hover, QPixmap pressed)
    : QWidget(parent)
{
    setGeometry(geometry);
    setAttribute(Qt::WA_TranslucentBackground);
    auto fit = [&](QPixmap& p) {
        if (!p.isNull() && p.size() != geometry.size())
            p = p.scaled(geometry.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    fit(normal);
    fit(hover);
    fit(pressed);
    pictures_[0] = normal;
    pictures_[1] = hover;
    pictures_[2] = pressed;
}

void PictureButton::setState(State s)
{
    if (s == state_)
        return;
    state_ = s;
    update();
}

void PictureButton::paintEvent(QPaintEvent*)
{
    const QPixmap& p = pictures_[int(state_)];
    if (!p.isNull())
        QPainter(this).drawPixmap(0, 0, p);
}

void PictureButton::enterEvent(QEnterEvent*)
{
    setState(down_ ? State::Pressed : State::Hover);
}

void PictureButton::leaveEvent(QEvent*)
{
    setState(State::Normal);
}

void PictureButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    down_ = true;
    setState(State::Pressed);
}

void PictureButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !down_)
        return;
    down_ = false;
    const bool inside = rect().contains(e->position().toPoint());
    setState(inside ? State::Hover : State::Normal);
    if (inside)
        emit clicked();
}

void PictureButton::hideEvent(QHideEvent*)
{
    down_ = false;
    state_ = State::Normal;
}

// ---------------------------------------------------------------------------------------------
// FixedLabel

FixedLabel::FixedLabel(QWidget* parent, QRect geometry, const QFont& font, Qt::Alignment align)
    : QLabel(parent)
{
    setGeometry(geometry);
    setFont(font);
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
    setAlignment(align | Qt::AlignTop);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setContentsMargins(0, 0, 0, 0);
    setIndent(0);
    setMargin(0);
}

void FixedLabel::setText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QLabel::setText(t);
}

void FixedLabel::setColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

QColor FixedLabel::color() const
{
    return palette().color(QPalette::WindowText);
}

// ---------------------------------------------------------------------------------------------

void installFontSubstitutes()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
}

QFont designFont(const QString& family, int pixelHeight, bool bold, bool italic, bool underline)
{
    QFont f(family);
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

QColor fromTColor(std::uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

}  // namespace ui
