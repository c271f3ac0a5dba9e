#include "ui/PictureButton.h"

#include "ui/Drawing.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace ui {

PictureButton::PictureButton(QWidget* parent, QRect geometry, QPixmap normal, QPixmap hover, QPixmap pressed)
    : QAbstractButton(parent)
{
    setGeometry(geometry);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);  // only the screens used with Tab take it (setKeyboardFocusable)
    auto fit = [&](QPixmap& p) {
        if (!p.isNull() && p.deviceIndependentSize().toSize() != geometry.size())
            p = scaledTo(p, geometry.size(), p.devicePixelRatio());
    };
    fit(normal);
    fit(hover);
    fit(pressed);
    pictures_[0] = normal;
    pictures_[1] = hover;
    pictures_[2] = pressed;
}

PictureButton::State PictureButton::state() const
{
    if (isDown())
        return State::Pressed;
    return hovered_ ? State::Hover : State::Normal;
}

void PictureButton::paintEvent(QPaintEvent*)
{
    const QPixmap& p = pictures_[int(state())];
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

void PictureButton::setHovered(bool hovered)
{
    if (hovered == hovered_)
        return;
    hovered_ = hovered;
    update();
}

void PictureButton::enterEvent(QEnterEvent* e)
{
    setHovered(true);
    QAbstractButton::enterEvent(e);
}

void PictureButton::leaveEvent(QEvent* e)
{
    setHovered(false);
    QAbstractButton::leaveEvent(e);
}

// While the mouse button is held the pointer's leaving reaches the button only at the release;
// the hover picture follows the pointer all the same.
void PictureButton::mouseMoveEvent(QMouseEvent* e)
{
    QAbstractButton::mouseMoveEvent(e);
    if (e->buttons() & Qt::LeftButton)
        setHovered(rect().contains(e->position().toPoint()));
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
    QAbstractButton::focusInEvent(e);
}

void PictureButton::focusOutEvent(QFocusEvent* e)
{
    frameShown_ = false;
    QAbstractButton::focusOutEvent(e);
}

// Enter and Space press the button, Space as Qt's buttons take it (down while held, the click
// on release); the first of them only shows where the focus is, since a press needs the frame
// in sight. Other keys (the arrows too) go to the screen.
void PictureButton::keyPressEvent(QKeyEvent* e)
{
    const int k = e->key();
    if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Space) {
        QWidget::keyPressEvent(e);
        return;
    }
    if (!frameShown_)
        showFocusFrame();
    else if (k == Qt::Key_Space)
        QAbstractButton::keyPressEvent(e);
    else
        click();
}

void PictureButton::hideEvent(QHideEvent* e)
{
    hovered_ = false;
    setDown(false);
    QAbstractButton::hideEvent(e);
}

}  // namespace ui
