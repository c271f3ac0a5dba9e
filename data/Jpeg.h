// JPEG decoding with libjpeg-turbo; a picture that cannot be decoded raises an error carrying
// the decoder's own text.
#pragma once

#include <QByteArray>
#include <QImage>

#include <stdexcept>

namespace db {

class JpegError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Pictures declaring more than this are refused before anything is allocated for them: a side
// longer than any camera makes, or more pixels than a large camera photo.
inline constexpr int kMaxJpegSide = 16384;
inline constexpr long long kMaxJpegPixels = 64LL * 1000 * 1000;

// The size a picture of `own` pixels is decoded at for a box of `box` pixels: scaled down by the
// smallest of libjpeg-turbo's factors whose result still covers the picture's size once fitted
// into the box (proportions kept), so scaling it to fit never enlarges. An empty box: own size.
QSize decodedSize(QSize own, QSize box);

// A decoder that keeps its libjpeg-turbo handle from picture to picture.
class JpegDecoder {
public:
    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // Decodes into `into` as Format_RGB32 at decodedSize(own, box), reusing its buffer when it
    // already has that size and format, and returns the picture's own size. Throws JpegError on
    // a damaged, empty or oversized picture; `into` then holds no picture worth showing (it may
    // be partly overwritten).
    QSize decode(const QByteArray& bytes, QImage& into, QSize box = {});

private:
    void* handle_;
};

// One picture, decoded at decodedSize(own, box) into a new Format_RGB32 image.
QImage decodeJpeg(const QByteArray& bytes, QSize box = {});
// A baseline JPEG of the image (alpha flattened onto white), full-resolution colour.
QByteArray encodeJpeg(const QImage& image, int quality = 90);

}  // namespace db
