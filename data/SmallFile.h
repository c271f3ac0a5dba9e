// A small text file that a person points the program at (the school's data, a class list):
// read only when it is a regular file of at most a given size, opened without blocking, so a
// FIFO, a device, a folder or a huge file put at the path can never hold a screen up.
#pragma once

#include <QByteArray>
#include <QString>

namespace db {

struct SmallFile {
    enum class Outcome { Read, Missing, NotRegular, TooBig, Failed };
    Outcome outcome = Outcome::Missing;
    QByteArray bytes;  // only when Read
    qint64 size = 0;   // the file's size in bytes (TooBig: at least the cap and one byte)
    int error = 0;     // errno when Failed
};

SmallFile readSmallFile(const QString& path, qint64 cap);

}  // namespace db
