#include "data/Jpeg.h"

#include <QPainter>

#include <turbojpeg.h>

#include <memory>
#include <string>

namespace db {
namespace {

struct HandleCloser {
    void operator()(void* h) const { tjDestroy(h); }
};

}  // namespace

QImage decodeJpeg(const QByteArray& bytes)
{
    std::unique_ptr<void, HandleCloser> handle(tjInitDecompress());
    if (!handle)
        throw JpegError(tjGetErrorStr2(nullptr));
    auto fail = [&]() -> QImage {
        throw JpegError(std::string("JPEG error: ") + tjGetErrorStr2(handle.get()));
    };
    if (bytes.isEmpty())
        throw JpegError("JPEG error: the picture holds no data");
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(handle.get(), data, static_cast<unsigned long>(bytes.size()), &width, &height, &subsamp,
                            &colorspace) != 0)
        return fail();
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        throw JpegError("JPEG error: the picture is too large");
    // Warnings (a truncated file, corrupt data) count as errors: a damaged picture is reported,
    // not shown half grey.
    if (tjDecompress2(handle.get(), data, static_cast<unsigned long>(bytes.size()), image.bits(), width,
                      int(image.bytesPerLine()), height, TJPF_BGRA, TJFLAG_STOPONWARNING) != 0)
        return fail();
    return image;
}

QByteArray encodeJpeg(const QImage& source, int quality)
{
    QImage image(source.size(), QImage::Format_RGB888);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.drawImage(0, 0, source);
    }
    std::unique_ptr<void, HandleCloser> handle(tjInitCompress());
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (!handle || tjCompress2(handle.get(), image.constBits(), image.width(), int(image.bytesPerLine()), image.height(),
                               TJPF_RGB, &out, &size, TJSAMP_444, quality, 0) != 0)
        throw JpegError(std::string("JPEG error: ") + tjGetErrorStr2(handle.get()));
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    tjFree(out);
    return bytes;
}

}  // namespace db
