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

QImage decodeJpeg(const QByteArray& bytes);
// A baseline JPEG of the image (alpha flattened onto white), full-resolution colour.
QByteArray encodeJpeg(const QImage& image, int quality = 90);

}  // namespace db
