// A button of three pictures: normal, hover and pressed.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace ui {

// A picture button: normal, hover (pointer over it) and pressed (mouse held down on it)
// pictures, stretched to the button; it takes the click on release over it.
class PictureButton : public QWidget {
    Q_OBJECT
public:
    PictureButton(QWidget* parent, QRect geometry, QPixmap normal, QPixmap hover, QPixmap pressed);

    enum class State { Normal, Hover, Pressed };
    State state() const { return state_; }

    // What a click does, for the keyboard and screen readers: the clicked signal.
    void click() { emit clicked(); }
    // Buttons of a screen used with Tab: they take focus by Tab and show a focus frame once the
    // keyboard is in use; Enter or Space then press the button that has it.
    void setKeyboardFocusable(bool focusable);
    bool focusFrameShown() const { return hasFocus() && frameShown_; }
    void showFocusFrame();

signals:
    void clicked();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void hideEvent(QHideEvent*) override;

private:
    void setState(State s);
    QPixmap pictures_[3];
    State state_ = State::Normal;
    bool down_ = false;
    bool frameShown_ = false;
};

}  // namespace ui
