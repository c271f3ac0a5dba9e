// An opaque picture kept as runs of equal pixels along each row, the pixels that do not repeat
// stored as they are. A screen background (flat fields, gradients that change down the rows)
// takes about a fifth of its plain size this way, and drawing a part of it is a fill or a copy
// per row.
#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>

#include <cstddef>
#include <memory>

class QPainter;

namespace ui {

class RunPicture {
public:
    RunPicture() = default;
    // Null when `image` is null or has a pixel that is not fully opaque (a picture with
    // transparency has to be blended with what lies below it). Keeps the image's pixel ratio.
    static RunPicture pack(const QImage& image);

    bool isNull() const { return !d_; }
    QSize size() const;  // in device pixels
    QSize deviceIndependentSize() const;
    // The same picture (copies share their data).
    bool sameAs(const RunPicture& other) const { return d_ == other.d_; }
    // What it keeps, in bytes.
    std::size_t byteCount() const;
    // The pixels again, as an opaque 32-bit image.
    QImage toImage() const;

    // Draws the part of the picture that lies within `region`, its top-left corner at `at`
    // (both in the painter's logical coordinates). Where the painter paints into a 32-bit image
    // at whole pixels, with no clip, opacity or other composition mode of its own, the rows are
    // written straight into that image; anywhere else the part is unpacked and drawn by the
    // painter. The pixels are the same either way.
    void draw(QPainter& p, QPoint at, const QRegion& region) const;

private:
    struct Data;
    std::shared_ptr<const Data> d_;
};

}  // namespace ui
