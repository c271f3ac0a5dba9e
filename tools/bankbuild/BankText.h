// The question bank as editable text (bank/): reading and checking it, and writing it into a
// question database with its pictures rendered to JPEG.
#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

namespace bank {

struct Group {
    int id = 0;
    int karta = 0;  // grupy.kat: 0 bicycle card
    int lpyt = 0;
    QString nazwa;
};

struct Question {
    int id = 0;
    int nr = 0;
    QString karta;  // "R" or "M"
    int grupa = 0;
    QString pytanie, a, b, c;  // as written, on one line each
    QString poprawne;          // letters in the order A, B, C
    int obrazek = 0;
    int status = 1;
    QString zrodlo;
    QString wyjasnienie;  // why the right answer is right, for the pupil; one line
    QString where;        // "file:line", for messages
};

struct Picture {
    int id = 0;
    QString file;
};

struct Bank {
    QList<Group> groups;
    QList<Question> questions;
    QList<Picture> pictures;
};

// One citation of a source as written: "Rozp. znaki § 6 ust. 2 (znak A-10) (niepotwierdzone)"
// is act "Rozp. znaki", locator "§ 6 ust. 2", note "znak A-10", unconfirmed. The named
// resuscitation guidelines are one citation whose act is the whole text.
struct Citation {
    QString act;
    QString locator;
    QString note;
    bool unconfirmed = false;
    QString provision() const { return locator.isEmpty() ? act : act + u' ' + locator; }
};

// Every problem found, one per line, each naming its file, line or record.
class BankError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Why a question's source (`zrodlo`) is not exact, or an empty string when it is: one or more
// citations of a named act down to its article or paragraph ("PoRD art. 33 ust. 1 pkt 2;
// Rozp. znaki § 17 ust. 2"), or the named resuscitation guidelines.
// A citation no reader could confirm is marked " (niepotwierdzone)" right after it (and its note);
// it may then stop at the article or paragraph.
QString sourceProblem(const QString& zrodlo);

// The citations of an exact source (one for which sourceProblem() is empty), in order.
QList<Citation> citations(const QString& zrodlo);

// The source as the pupil reads it under "Dlaczego?": confirmed citations as written; one in
// doubt by what is certain of it, the act's full name and the sign its note names
// ("rozporządzenie w sprawie znaków i sygnałów drogowych, znak A-10"). The doubt itself is
// for teachers and stays in the bank text.
QString pupilSource(const QString& zrodlo);


// Reads and checks the bank folder; throws BankError listing every problem. A citation carries the
// mark exactly when niepotwierdzone.txt (the ledger's provisions in doubt, one a line as a citation
// without its note, '#' comments; none when the file is missing) lists its provision.
Bank readBank(const QString& dir);

// Breaks the text into lines that fit the width in the font ("MS Sans Serif" at the given pixel
// height); returns an empty string when it needs more than maxLines.
QString wrapText(const QString& text, int pixelHeight, int width, int maxLines);

// Writes the bank into a new database at outPath (replacing a file there), marks it
// read-only and makes the file readable by every account (0644). The pictures are rendered from their SVG sources to 539 x 400 JPEGs.
void writeBank(const Bank& bank, const QString& outPath);

}  // namespace bank
