// The small toolkit the screens are built from: picture boxes (with optional state pictures),
// three-picture buttons and fixed, transparent, non-wrapping labels.
#pragma once

#include "ui/RunPicture.h"

#include <QPixmap>
#include <QStringList>
#include <QTextLayout>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace db {
class JpegDecoder;
}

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
    ~PictureBox() override;

    void setPicture(const QPixmap& picture);
    // Kept and drawn as it is, without a conversion.
    void setPicture(const QImage& picture);
    // An opaque picture kept packed (a screen's background), drawn at its own size with its
    // top-left corner at `at`.
    void setPicture(const RunPicture& picture, QPoint at = {});
    // Decodes a JPEG into the box's own buffer, which it keeps from picture to picture, at the
    // size its fit needs (see db::decodedSize). A picture that cannot be decoded leaves the box
    // empty, never showing the picture before, and the decoder's error is thrown.
    void setJpeg(const QByteArray& jpeg);
    // Scales the picture to the size it is drawn at now and keeps only that, packed when it is
    // opaque (a box whose picture and size stay for the whole run: the original is not held
    // beside its copy).
    void keepDrawnSizeOnly();
    // What lies below the box (`below` drawn with its top-left corner at `at`, in the box's
    // coordinates): the box paints it itself where its picture leaves the box uncovered, so
    // nothing below the box is painted and a picture that does not fill it costs only the strips
    // beside it.
    void setUnderlay(const RunPicture& below, QPoint at);
    void clear();
    bool hasPicture() const { return imageShown_ || !picture_.isNull() || !runs_.isNull(); }
    // The picture's own size (a JPEG's as declared in its header, however it was decoded).
    QSize pictureSize() const;
    // What the box shows, at the size it holds it; null when empty.
    QImage shownImage() const;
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
    void dropImage();
    bool contentOpaque() const;  // what the box shows has no transparent pixel
    void updateOpaque();

    QPixmap picture_;
    QPixmap scaled_;  // cache of the picture at its drawn size
    RunPicture runs_;
    QPoint runsAt_;  // where the packed picture's top-left corner is drawn
    RunPicture underlay_;
    QPoint underlayAt_;
    // A picture held as an image (decoded JPEGs): its buffer outlives the picture for the next.
    QImage image_;
    QSize imageOwnSize_;
    bool imageShown_ = false;
    QImage scaledImage_;
    std::unique_ptr<db::JpegDecoder> decoder_;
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
// text start new lines, text sits at the top, and what runs past the edges is clipped. It draws
// as a QLabel of the same font, alignment and colour does. The text is laid out once, when it is
// set, and a new text repaints only where the old one and the new one are drawn, not the whole
// rectangle and what lies below it.
class FixedLabel : public QWidget {
    Q_OBJECT
public:
    FixedLabel(QWidget* parent, QRect geometry, const QFont& font, Qt::Alignment align = Qt::AlignLeft);
    QString text() const { return text_; }
    void setText(const QString& text);                   // CR LF and lone CR count as line breaks
    static QString withLineBreaks(const QString& text);  // CR LF and lone CR made LF
    void setColor(const QColor& color);
    QColor color() const;
    Qt::Alignment alignment() const { return align_; }
    // Where the text is drawn (empty for no text); a repaint must cover it.
    QRect inkRect() const { return ink_; }
    // A label whose text may be longer than its room (a message built from data): a line too
    // wide is drawn a little smaller, or else wrapped at word boundaries over more lines and made
    // as small as it takes to fit the label's width and height, never cut off.
    void setFitsText(bool fits);
    // What is drawn: each line's text and the font it is drawn in.
    QStringList drawnLines() const;
    QFont drawnFont() const { return layout_.font(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    bool tabStops() const { return !(align_ & (Qt::AlignHCenter | Qt::AlignRight)); }
    void useFont();
    void layOut();
    qreal placeLines(qreal width, bool all);
    void fitLines();
    qreal lineLeft(int line) const;

    QString text_;
    Qt::Alignment align_;
    bool fits_ = false;
    QTextLayout layout_;
    qreal leading_ = 0;
    int room_ = 0;
    QRect ink_;
};

// `picture` smoothly scaled to `logical` size at pixel ratio `dpr` (the ratio kept with it): how
// boxes and buttons fit a picture of another size, so every caller gets the same pixels.
QPixmap scaledTo(const QPixmap& picture, QSize logical, qreal dpr);

// A font by the name the screens were designed with and its character height in pixels.
// "MS Sans Serif" and "Times New Roman" resolve to the nearest installed fonts.
QFont designFont(const QString& family, int pixelHeight, bool bold = false, bool italic = false,
                 bool underline = false);
void installFontSubstitutes();

// The words of `text` on lines no wider than `width` in `font`, filled greedily and broken
// between words only (a single word wider than that keeps a line of its own).
QStringList wrapWords(const QString& text, const QFont& font, int width);

// 0x00BBGGRR -> QColor
QColor fromTColor(std::uint32_t c);

}  // namespace ui
