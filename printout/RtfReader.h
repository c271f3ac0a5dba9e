// A reader for the RTF our certificate is written in, into a QTextDocument: groups, control
// words with parameters, \'hh in the document's code page (Windows-1250 unless \ansicpg names
// another), \uN, \par, \pard, \tab, \qc/\ql/\qr/\qj, \b, \i, \ul, \ulnone, \plain, \f with the
// font table, \fs, \cf with the colour table and ignorable \* destinations. Everything else is
// skipped. Any input is read in time linear in its length without crashing: nesting is capped
// and every step consumes input.
#pragma once

#include <QByteArray>

class QTextDocument;

namespace rtf {

// Replaces the document's content with the RTF text.
void read(const QByteArray& rtf, QTextDocument& doc);

}  // namespace rtf
