// The platform services the screens use: message box, modal show, mouse pointer, the desktop
// shell's open operation and ending the program. The screens reach them through platform(), so
// tests can record messages and drive modal screens without a person.
#pragma once

#include <QPoint>
#include <QString>

class QWidget;

namespace ui {

class Form;

class Platform {
public:
    virtual ~Platform() = default;
    // A plain message box with the text and an OK button, titled "Trasolin"; waits for OK. The
    // box always fits the screen: a text too long for it is shown as far as it fits.
    virtual void message(const QString& text) = 0;
    // A question with the buttons Tak and Nie (Nie is the default); true for Tak.
    virtual bool confirm(const QString& text) = 0;
    // Shows the form modally and returns when it has closed.
    virtual void showModal(Form& form) = 0;
    virtual QPoint cursorPos() = 0;
    virtual void setCursorPos(const QPoint& pos) = 0;
    // The desktop's open operation for a web or mailto: address; the outcome is ignored.
    virtual void openUrl(const QString& address) = 0;
    // Ends the program once the running handlers have returned.
    virtual void requestQuit() = 0;
    // The file dialog for saving: a path, or "" when the user cancels.
    virtual QString saveFileName(const QString& title, const QString& suggested, const QString& filter) = 0;
    // The file dialog for opening: a path, or "" when the user cancels.
    virtual QString openFileName(const QString& title, const QString& folder, const QString& filter) = 0;
};

// The real thing: Qt message boxes, nested event loops, QCursor, QDesktopServices.
class QtPlatform : public Platform {
public:
    void message(const QString& text) override;
    bool confirm(const QString& text) override;
    void showModal(Form& form) override;
    QPoint cursorPos() override;
    void setCursorPos(const QPoint& pos) override;
    void openUrl(const QString& address) override;
    void requestQuit() override;
    QString saveFileName(const QString& title, const QString& suggested, const QString& filter) override;
    QString openFileName(const QString& title, const QString& folder, const QString& filter) override;
};

Platform& platform();
// Installs another platform (tests); nullptr puts the real one back.
void setPlatform(Platform* p);

// Remembers where the mouse pointer is and puts it back there when it goes, after a screen opened
// meanwhile: Always, however the scope ends (the start screen), or UnlessFailed, not when the
// scope is left by an error (the results screen leaves the pointer where a failed show left it).
// Made before the screen it guards, so that the screen is destroyed first.
class PointerPutBack {
public:
    enum class When { Always, UnlessFailed };
    explicit PointerPutBack(When when);
    ~PointerPutBack();
    PointerPutBack(const PointerPutBack&) = delete;
    PointerPutBack& operator=(const PointerPutBack&) = delete;

private:
    When when_;
    QPoint at_;
    int errors_;  // exceptions on their way when it was made
};

// The application title, shown by the task bar and every message box.
inline const char* const kAppTitle = "Trasolin";

}  // namespace ui
