// libFuzzer target for the certificate's RTF reader: any bytes must be read without a crash,
// a sanitizer report or a hang, and never give more characters than there were bytes.
#include "printout/RtfReader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);  // fonts for the character formats
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray rtf = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument doc;
    rtf::read(rtf, doc);
    if (doc.toPlainText().size() > qsizetype(size))
        std::abort();
    return 0;
}
