// The JPEG path of a question picture: bytes from the database decoded into the picture box
// and painted. Whatever the bytes, the box shows a whole picture inside its bounds or nothing,
// and only JpegError may come out.
#include "data/Jpeg.h"
#include "ui/PictureBox.h"

#include <QApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>

namespace {
QApplication* app = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ui::PictureBox box(nullptr, QRect(16, 16, 539, 400), ui::PictureBox::Fit::ProportionalCentred);
    static QImage canvas(539, 400, QImage::Format_ARGB32_Premultiplied);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        box.setJpeg(bytes);
    } catch (const db::JpegError&) {
        if (box.hasPicture())
            std::abort();  // a failed picture must leave the box empty
    }
    if (box.hasPicture() && !box.rect().contains(box.pictureRect()))
        std::abort();
    box.render(&canvas);
    return 0;
}
