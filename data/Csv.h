// Spreadsheet files for a school's own records, as Polish offices open them: UTF-8 with a
// byte-order mark (without it the commonest office suite on Windows misreads Polish letters),
// ';' between fields (what a Polish spreadsheet expects), CRLF line ends, a field quoted when it
// holds ';', '"' or a line break. A text a spreadsheet would take for a formula (one starting
// with =, +, -, @, a tab or a CR) is written behind an apostrophe, so it is shown as text and
// never run; numbers are written as numbers.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace csv {

class Writer {
public:
    Writer& text(const QString& s);
    Writer& number(qint64 n);
    // A whole row of texts (a header), ended.
    Writer& row(const QStringList& texts);
    // Ends the row being written; a row with no field is an empty line.
    Writer& endRow();
    // The file: the byte-order mark and every ended row.
    QByteArray bytes() const;

private:
    QStringList fields_;
    QString out_;
};

// One text field as the writer writes it (escaped and quoted where needed).
QString textField(const QString& s);

// Several items in one text field, ", " between them: with a blank alone, a Polish spreadsheet
// reads "102 103" as the number 102103 (the blank groups thousands).
QString listText(const QStringList& items);

}  // namespace csv
