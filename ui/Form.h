// A screen: a frameless top-level window of a fixed client size, centred on the desktop when
// first shown. FormShow runs (guarded) each time it is shown; closeForm() ends a modal show.
#pragma once

#include <QWidget>

#include <functional>

namespace ui {

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QSize clientSize, QWidget* parent = nullptr);

    // Closes the screen: hides it and ends its modal show. Safe to call more than once.
    void closeForm();
    bool isClosed() const { return closed_; }

    // What Escape (with no modifier) does on this screen: usually pressing its way out. Keys a
    // screen handles itself come first; none set: Escape does nothing here.
    void onEscape(std::function<void()> press) { escape_ = std::move(press); }

signals:
    void closed();

protected:
    virtual void FormShow() {}
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // The first Tab shows the focus frame where the focus already is; later ones move it.
    bool focusNextPrevChild(bool next) override;

private:
    bool centred_ = false;
    bool closed_ = false;
    std::function<void()> escape_;
};

}  // namespace ui
