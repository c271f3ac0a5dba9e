#include "ui/Form.h"

#include "ui/Accessibility.h"
#include "ui/ErrorReport.h"
#include "ui/PictureButton.h"
#include "ui/Platform.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>

namespace ui {

Form::Form(QSize clientSize, QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setFixedSize(clientSize);
    setWindowTitle(QString::fromLatin1(kAppTitle));
    installAccessibility();
}

void Form::showEvent(QShowEvent* e)
{
    if (!centred_) {
        centred_ = true;
        if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
            move(s->availableGeometry().center() - rect().center());
    }
    QWidget::showEvent(e);
    // Keys go to the screen in front, also where no window manager hands out the focus.
    activateWindow();
    if (!e->spontaneous())
        guard([this] { FormShow(); });
}

bool Form::focusNextPrevChild(bool next)
{
    if (auto* b = qobject_cast<PictureButton*>(focusWidget()); b && b->isVisible() && !b->focusFrameShown()) {
        b->showFocusFrame();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void Form::keyPressEvent(QKeyEvent* e)
{
    if (escape_ && e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier)
        escape_();
    else
        QWidget::keyPressEvent(e);
}

void Form::closeForm()
{
    if (closed_)
        return;
    closed_ = true;
    hide();
    emit closed();
}

void Form::closeEvent(QCloseEvent* e)
{
    e->accept();
    if (!closed_) {
        closed_ = true;
        emit closed();
    }
}

}  // namespace ui
