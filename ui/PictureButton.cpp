#include "ui/PictureButton.h"

#include "ui/Drawing.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace ui {

PictureButton::PictureButton(QWidget* parent, QRect geometry, QPixmap normal, QPixmap hover, QPixmap pressed)
    : QWidget(parent)
{
    setGeometry(geometry);
    setAttribute(Qt::WA_TranslucentBackground);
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

}  // namespace ui
