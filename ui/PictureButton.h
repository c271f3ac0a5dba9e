// The picture button: Qt's own button (press, the click on release over it, focus, keys, what
// screen readers see) drawn as three pictures stretched to it: normal, hover while the pointer
// is over it, and pressed while the mouse button (or Space) holds it down.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace ui {

class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    PictureButton(QWidget* parent, QRect geometry, QPixmap normal, QPixmap hover, QPixmap pressed);

    enum class State { Normal, Hover, Pressed };
    State state() const;

    // Buttons of a screen used with Tab: they take focus by Tab and show a focus frame once the
    // keyboard is in use; Enter or Space then press the button that has it.
    void setKeyboardFocusable(bool focusable);
    bool focusFrameShown() const { return hasFocus() && frameShown_; }
    void showFocusFrame();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void setHovered(bool hovered);

    QPixmap pictures_[3];
    bool hovered_ = false;
    bool frameShown_ = false;
};

}  // namespace ui
