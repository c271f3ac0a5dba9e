// A picture in a box. Transparent: where the picture has no pixels, what lies below shows.
#pragma once

#include "ui/RunPicture.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <memory>

namespace db {
class JpegDecoder;
}

namespace ui {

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

}  // namespace ui
