// The small toolkit the screens are built from: picture boxes (with optional state pictures),
// three-picture buttons and fixed, transparent, non-wrapping labels.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <cstdint>

namespace ui {

// A picture in a box. Transparent: where the picture has no pixels, what lies below shows.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    enum class Fit {
        OwnSize,              // at its own size from the top-left corner
        Stretch,              // stretched to the box, proportions ignored
        ProportionalCentred,  // scaled up or down to fit, proportions kept, centred
        ProportionalTopLeft,  // scaled up or down to fit, proportions kept, top-left aligned
    };

    explicit PictureBox(QWidget* parent, QRect geometry, Fit fit = Fit::OwnSize);

    void setPicture(const QPixmap& picture);
    void setPicture(const QImage& picture);
    void clear();
    bool hasPicture() const { return !picture_.isNull(); }
    const QPixmap& picture() const { return picture_; }
    Fit fit() const { return fit_; }
    // A disabled box takes no mouse input: clicks and hovers reach what lies below.
    void setMouseEnabled(bool enabled);
    // Where the picture is drawn inside the box.
    QRect pictureRect() const;
    // What a click does, for the keyboard: the clicked signal, as from the mouse.
    void click() { emit clicked(); }
    // A box whose picture is a mark (the answer boxes): screen readers see a check box that is
    // checked while the box shows a picture.
    void setCheckable(bool checkable) { checkable_ = checkable; }
    bool isCheckable() const { return checkable_; }

signals:
    void clicked();
    void entered();
    void left();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QPixmap picture_;
    QPixmap scaled_;  // cache of the picture at its drawn size
    Fit fit_;
    bool checkable_ = false;
};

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

// Screen readers: picture buttons are buttons that can be pressed, answer boxes check boxes.
void installAccessibility();

// A label of fixed size and position, transparent, without word wrap: line breaks in the
// text start new lines, text sits at the top, and what runs past the edges is clipped.
class FixedLabel : public QLabel {
    Q_OBJECT
public:
    FixedLabel(QWidget* parent, QRect geometry, const QFont& font, Qt::Alignment align = Qt::AlignLeft);
    void setText(const QString& text);  // CR LF and lone CR count as line breaks
    void setColor(const QColor& color);
    QColor color() const;
};

// A font by the name the screens were designed with and its character height in pixels.
// "MS Sans Serif" and "Times New Roman" resolve to the nearest installed fonts.
QFont designFont(const QString& family, int pixelHeight, bool bold = false, bool italic = false,
                 bool underline = false);
void installFontSubstitutes();

// 0x00BBGGRR -> QColor
QColor fromTColor(std::uint32_t c);

}  // namespace ui
