// A statement parameter: null, integer, Windows-1250 text or BLOB contents.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace db {

struct Value {
    enum class Kind { Null, Int, Text, Blob };
    Kind kind = Kind::Null;
    qint64 number = 0;
    QByteArray bytes;  // Text: Windows-1250 bytes; Blob: the contents

    static Value null() { return {}; }
    static Value integer(qint64 v) { return {Kind::Int, v, {}}; }
    static Value text(const QString& s);  // throws db::Error when Windows-1250 cannot hold it
    static Value rawText(const QByteArray& b) { return {Kind::Text, 0, b}; }
    static Value blob(const QByteArray& b) { return {Kind::Blob, 0, b}; }
    static Value optInt(std::optional<int> v) { return v ? integer(*v) : null(); }
};

}  // namespace db
