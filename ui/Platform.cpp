#include "ui/Platform.h"

#include "ui/Form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <exception>

namespace ui {
namespace {

Platform* installed = nullptr;

}  // namespace

void QtPlatform::message(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kAppTitle), text, QMessageBox::Ok);
    box.exec();
}

bool QtPlatform::confirm(const QString& text)
{
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(kAppTitle), text);
    QPushButton* tak = box.addButton(QStringLiteral("Tak"), QMessageBox::YesRole);
    QPushButton* nie = box.addButton(QStringLiteral("Nie"), QMessageBox::NoRole);
    box.setDefaultButton(nie);
    box.setEscapeButton(nie);
    box.exec();
    return box.clickedButton() == tak;
}

void QtPlatform::showModal(Form& form)
{
    // The screens have no owner, so no window manager hands the keys back to the opener when
    // the screen closes: the opener takes them back itself.
    const QPointer<QWidget> opener = QApplication::activeWindow();
    form.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&form, &Form::closed, &loop, &QEventLoop::quit);
    form.show();
    // The show itself may already have closed the screen (or asked the program to end).
    if (!form.isClosed())
        loop.exec(QEventLoop::DialogExec);
    form.hide();
    if (opener && opener->isVisible())
        opener->activateWindow();
}

QPoint QtPlatform::cursorPos()
{
    return QCursor::pos();
}

void QtPlatform::setCursorPos(const QPoint& pos)
{
    QCursor::setPos(pos);
}

void QtPlatform::openUrl(const QString& address)
{
    QUrl url = QUrl::fromUserInput(address);
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        url = QUrl(address);
    QDesktopServices::openUrl(url);
}

void QtPlatform::requestQuit()
{
    // Leaves every running event loop, nested ones included, and stops new ones from starting.
    QCoreApplication::exit(0);
}

QString QtPlatform::saveFileName(const QString& title, const QString& suggested, const QString& filter)
{
    return QFileDialog::getSaveFileName(nullptr, title, suggested, filter);
}

QString QtPlatform::openFileName(const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(nullptr, title, folder, filter);
}

Platform& platform()
{
    static QtPlatform real;
    return installed ? *installed : real;
}

void setPlatform(Platform* p)
{
    installed = p;
}

PointerPutBack::PointerPutBack(When when)
    : when_(when), at_(platform().cursorPos()), errors_(std::uncaught_exceptions())
{
}

PointerPutBack::~PointerPutBack()
{
    if (when_ == When::Always || std::uncaught_exceptions() == errors_)
        platform().setCursorPos(at_);
}

}  // namespace ui
