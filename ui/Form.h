// A screen: a frameless top-level window of a fixed client size, centred on the desktop when
// first shown. FormShow runs (guarded) each time it is shown; closeForm() ends a modal show.
#pragma once

#include <QWidget>

namespace ui {

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QSize clientSize, QWidget* parent = nullptr);

    // Closes the screen: hides it and ends its modal show. Safe to call more than once.
    void closeForm();
    bool isClosed() const { return closed_; }

signals:
    void closed();

protected:
    virtual void FormShow() {}
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // The first Tab shows the focus frame where the focus already is; later ones move it.
    bool focusNextPrevChild(bool next) override;

private:
    bool centred_ = false;
    bool closed_ = false;
};

}  // namespace ui
