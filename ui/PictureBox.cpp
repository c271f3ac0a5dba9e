#include "ui/PictureBox.h"

#include "data/Jpeg.h"
#include "ui/Drawing.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <type_traits>
#include <utility>

namespace ui {

PictureBox::PictureBox(QWidget* parent, QRect geometry, Fit fit) : QWidget(parent), fit_(fit)
{
    setGeometry(geometry);
    setAttribute(Qt::WA_TranslucentBackground);
}

PictureBox::~PictureBox() = default;

void PictureBox::dropImage()
{
    imageShown_ = false;
    scaledImage_ = QImage();
    runs_ = RunPicture();
}

bool PictureBox::contentOpaque() const
{
    if (!runs_.isNull())
        return true;
    if (imageShown_)
        return !image_.hasAlphaChannel();  // a decoded JPEG never has one
    return !picture_.isNull() && !picture_.hasAlphaChannel();
}

void PictureBox::updateOpaque()
{
    // Nothing below the box needs painting when the box paints what lies below itself, or when
    // an opaque picture fills it (a screen's background).
    setAttribute(Qt::WA_OpaquePaintEvent,
                 !underlay_.isNull() || (contentOpaque() && hasPicture() && pictureRect() == rect()));
}

void PictureBox::setUnderlay(const RunPicture& below, QPoint at)
{
    underlay_ = below;
    underlayAt_ = at;
    updateOpaque();
    update();
}

void PictureBox::setPicture(const QPixmap& picture)
{
    // The picture already shown (a mark kept, a box emptied again) repaints nothing: neither
    // the box nor what lies below it.
    if (!imageShown_ && runs_.isNull() && picture.cacheKey() == picture_.cacheKey())
        return;
    const bool wasMarked = hasPicture();
    dropImage();
    picture_ = picture;
    scaled_ = QPixmap();
    updateOpaque();
    update();
    if (checkable_ && wasMarked != hasPicture() && QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent ev(this, changed);
        QAccessible::updateAccessibility(&ev);
    }
}

void PictureBox::setPicture(const QImage& picture)
{
    setPicture(QPixmap());
    image_ = picture;
    imageOwnSize_ = picture.size();
    imageShown_ = !picture.isNull();
    updateOpaque();
    update();
}

void PictureBox::setPicture(const RunPicture& picture, QPoint at)
{
    if (!picture.isNull() && picture.sameAs(runs_) && at == runsAt_)
        return;
    setPicture(QPixmap());
    runs_ = picture;
    runsAt_ = at;
    updateOpaque();
    update();
}

void PictureBox::setJpeg(const QByteArray& jpeg)
{
    setPicture(QPixmap());  // empty until the new picture is whole
    if (!decoder_)
        decoder_ = std::make_unique<db::JpegDecoder>();
    const bool proportional = fit_ == Fit::ProportionalCentred || fit_ == Fit::ProportionalTopLeft;
    imageOwnSize_ = decoder_->decode(jpeg, image_, proportional ? size() : QSize());
    imageShown_ = true;
    updateOpaque();
    update();
}

void PictureBox::keepDrawnSizeOnly()
{
    if (picture_.isNull())
        return;
    const QRect target = pictureRect();
    const qreal dpr = devicePixelRatioF();
    if (target.size() * dpr != picture_.size()) {
        // As paintEvent scales it, so the pixels are the same.
        const QPixmap original = std::exchange(picture_, scaledTo(picture_, target.size(), dpr));
        if (pictureRect() != target) {
            picture_ = original;  // the copy would be fitted differently: keep what paints right
            return;
        }
        scaled_ = QPixmap();
    }
    if (RunPicture packed = RunPicture::pack(picture_.toImage()); !packed.isNull())
        setPicture(packed, target.topLeft());
    update();
}

void PictureBox::clear()
{
    setPicture(QPixmap());
}

QSize PictureBox::pictureSize() const
{
    if (!runs_.isNull())
        return runs_.deviceIndependentSize();
    return imageShown_ ? imageOwnSize_ : picture_.deviceIndependentSize().toSize();
}

QImage PictureBox::shownImage() const
{
    if (!runs_.isNull())
        return runs_.toImage();
    return imageShown_ ? image_ : picture_.toImage();
}

void PictureBox::setMouseEnabled(bool enabled)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

QRect PictureBox::pictureRect() const
{
    if (!hasPicture())
        return {};
    const QSize own = pictureSize();
    if (!runs_.isNull())
        return QRect(runsAt_, own);  // never scaled
    switch (fit_) {
        case Fit::OwnSize:
            return QRect(QPoint(0, 0), own);
        case Fit::Stretch:
            return rect();
        case Fit::ProportionalCentred:
        case Fit::ProportionalTopLeft: {
            const QSize s = own.scaled(size(), Qt::KeepAspectRatio);
            if (fit_ == Fit::ProportionalTopLeft)
                return QRect(QPoint(0, 0), s);
            return QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
        }
    }
    return {};
}

namespace {

// Draws `picture` with its top-left corner at `at`, limited to `region`. A region of several
// rectangles is drawn one rectangle at a time: under a clip of several rectangles the raster
// engine blends line by line and hands tall areas to worker threads, which costs more than the
// copy itself; one rectangle at a time is a plain copy. (Only at a device pixel ratio of 1,
// where a source rectangle maps to whole pixels.)
template <typename Picture>
void drawIn(QPainter& p, QPoint at, const Picture& picture, const QRegion& region, qreal dpr)
{
    auto draw = [&](QPoint to, const QRect& source) {
        if constexpr (std::is_same_v<Picture, QImage>)
            p.drawImage(to, picture, source);
        else
            p.drawPixmap(to, picture, source);
    };
    if (region.rectCount() <= 1 || dpr != 1.0) {
        if constexpr (std::is_same_v<Picture, QImage>)
            p.drawImage(at, picture);
        else
            p.drawPixmap(at, picture);
        return;
    }
    const QRect whole(at, picture.size());
    for (const QRect& r : region) {
        const QRect part = r & whole;
        if (part.isEmpty())
            continue;
        p.setClipRect(part);
        draw(part.topLeft(), part.translated(-at));
    }
}

}  // namespace

void PictureBox::paintEvent(QPaintEvent* e)
{
    if (!hasPicture() && underlay_.isNull())
        return;  // an empty box (the overlays that only take clicks) starts no painter
    QPainter p(this);
    if (!underlay_.isNull()) {
        QRegion uncovered = e->region();
        if (contentOpaque() && hasPicture())
            uncovered -= pictureRect();
        underlay_.draw(p, underlayAt_, uncovered);
        if (!hasPicture())
            return;
    }
    if (!runs_.isNull()) {
        runs_.draw(p, runsAt_, e->region());
        return;
    }
    const qreal dpr = devicePixelRatioF();
    if (imageShown_) {
        const QRect target = pictureRect();
        if (target.size() != image_.size() && scaledImage_.size() != target.size())
            scaledImage_ = image_.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        drawIn(p, target.topLeft(), target.size() == image_.size() ? image_ : scaledImage_, e->region(), dpr);
        return;
    }
    const QRect target = pictureRect();
    // A picture that already has its drawn size is not scaled again (the common case). Sizes
    // are in device pixels, so an enlarged display gets a picture scaled to its own pixels.
    const QSize device = target.size() * dpr;
    if (device != picture_.size()) {
        if (scaled_.size() != device)
            scaled_ = scaledTo(picture_, target.size(), dpr);
        drawIn(p, target.topLeft(), scaled_, e->region(), dpr);
        return;
    }
    drawIn(p, target.topLeft(), picture_, e->region(), dpr);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

void PictureBox::enterEvent(QEnterEvent*)
{
    emit entered();
}

void PictureBox::leaveEvent(QEvent*)
{
    emit left();
}

}  // namespace ui
