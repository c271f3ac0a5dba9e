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
#include <QScreen>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <exception>

namespace ui {
namespace {

Platform* installed = nullptr;

// The box's text as plain text (a name typed by someone is never markup), shown whole when it
// fits the screen; otherwise its first lines, as many as fit, and how many were left out. A
// line longer than any screen could show is cut.
void fitOnScreen(QMessageBox& box, const QString& text)
{
    constexpr qsizetype kLongestLine = 500;
    constexpr qsizetype kMostLines = 200;  // far more than any screen holds
    box.setTextFormat(Qt::PlainText);
    constexpr qsizetype kLongestWord = 60;
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (line.size() > kLongestLine) {
            qsizetype at = kLongestLine;
            if (line[at - 1].isHighSurrogate())
                --at;
            line = line.left(at) + QStringLiteral("…");
        }
        // A word longer than a box is wide (a path, a pasted cell) may wrap: else the box
        // grows as wide as the screen and its frame past it.
        qsizetype run = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            run = line[i].isSpace() ? 0 : run + 1;
            if (run > kLongestWord && !line[i].isLowSurrogate()) {
                line.insert(i, QChar(0x200B));  // zero-width space: a place to break, unseen
                run = 0;
            }
        }
    }
    const auto shown = [&](qsizetype n) {
        if (n >= lines.size())
            return lines.join(u'\n');
        return (lines.mid(0, n) << QStringLiteral("… (dalszych wierszy: %1)").arg(lines.size() - n)).join(u'\n');
    };
    // The window's frame and title take some of the screen too.
    const int room = box.screen()->availableGeometry().height() - 60;
    const auto fits = [&](qsizetype n) {
        box.setText(shown(n));
        return box.sizeHint().height() <= room;
    };
    if (lines.size() <= kMostLines && fits(lines.size()))
        return;
    qsizetype low = 0, high = std::min(lines.size() - 1, kMostLines);
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid - 1;
    }
    box.setText(shown(low));
}

}  // namespace

void QtPlatform::message(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kAppTitle), QString(), QMessageBox::Ok);
    fitOnScreen(box, text);
    box.exec();
}

bool QtPlatform::confirm(const QString& text)
{
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(kAppTitle), QString());
    QPushButton* tak = box.addButton(QStringLiteral("Tak"), QMessageBox::YesRole);
    QPushButton* nie = box.addButton(QStringLiteral("Nie"), QMessageBox::NoRole);
    box.setDefaultButton(nie);
    box.setEscapeButton(nie);
    fitOnScreen(box, text);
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
