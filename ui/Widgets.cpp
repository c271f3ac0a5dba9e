#include "ui/Widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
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

void PictureBox::setPicture(const QPixmap& picture)
{
    const bool wasMarked = hasPicture();
    picture_ = picture;
    scaled_ = QPixmap();
    update();
    if (checkable_ && wasMarked != hasPicture() && QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent ev(this, changed);
        QAccessible::updateAccessibility(&ev);
    }
}

void PictureBox::setPicture(const QImage& picture)
{
    setPicture(QPixmap::fromImage(picture));
}

void PictureBox::clear()
{
    setPicture(QPixmap());
}

void PictureBox::setMouseEnabled(bool enabled)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

QRect PictureBox::pictureRect() const
{
    if (picture_.isNull())
        return {};
    const QSize own = picture_.deviceIndependentSize().toSize();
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
    if (picture_.isNull())
        return;
    const QRect target = pictureRect();
    // A picture that already has its drawn size is not scaled again (the common case). Sizes
    // are in device pixels, so an enlarged display gets a picture scaled to its own pixels.
    const qreal dpr = devicePixelRatioF();
    const QSize device = target.size() * dpr;
    if (device != picture_.size()) {
        if (scaled_.size() != device) {
            scaled_ = picture_.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scaled_.setDevicePixelRatio(dpr);
        }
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
        if (!p.isNull() && p.deviceIndependentSize().toSize() != geometry.size()) {
            const qreal dpr = p.devicePixelRatio();
            p = p.scaled(geometry.size() * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            p.setDevicePixelRatio(dpr);
        }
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
    QPainter painter(this);
    if (!p.isNull())
        painter.drawPixmap(0, 0, p);
    if (focusFrameShown()) {
        // Orange, as the pointer's hover colour, with a dark edge for light backgrounds.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(20, 20, 60), 4));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
        painter.setPen(QPen(QColor(255, 128, 0), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
    }
}

void PictureButton::setKeyboardFocusable(bool focusable)
{
    setFocusPolicy(focusable ? Qt::TabFocus : Qt::NoFocus);
}

void PictureButton::showFocusFrame()
{
    frameShown_ = true;
    update();
}

void PictureButton::focusInEvent(QFocusEvent* e)
{
    // The frame follows the keyboard: a window that merely became active shows none yet.
    if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason)
        frameShown_ = true;
    update();
}

void PictureButton::focusOutEvent(QFocusEvent*)
{
    frameShown_ = false;
    update();
}

void PictureButton::keyPressEvent(QKeyEvent* e)
{
    const int k = e->key();
    if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Space) {
        QWidget::keyPressEvent(e);
        return;
    }
    // The first key only shows where the focus is; a press needs the frame in sight.
    if (!frameShown_) {
        showFocusFrame();
        return;
    }
    click();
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

// ---------------------------------------------------------------------------------------------
// Accessibility

namespace {

class AccessibleButton : public QAccessibleWidget {
public:
    explicit AccessibleButton(PictureButton* b) : QAccessibleWidget(b, QAccessible::Button) {}
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            static_cast<PictureButton*>(widget())->click();
    }
};

class AccessibleMark : public QAccessibleWidget {
public:
    explicit AccessibleMark(PictureBox* b) : QAccessibleWidget(b, QAccessible::CheckBox) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = static_cast<PictureBox*>(widget())->hasPicture();
        return s;
    }
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& name) override
    {
        if (name == toggleAction())
            static_cast<PictureBox*>(widget())->click();
    }
};

QAccessibleInterface* accessibleFactory(const QString&, QObject* object)
{
    if (auto* b = qobject_cast<PictureButton*>(object))
        return new AccessibleButton(b);
    if (auto* box = qobject_cast<PictureBox*>(object)) {
        if (box->isCheckable())
            return new AccessibleMark(box);
        return new QAccessibleWidget(box, QAccessible::Graphic);
    }
    return nullptr;
}

}  // namespace

void installAccessibility()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(accessibleFactory);
    }
}

}  // namespace ui
