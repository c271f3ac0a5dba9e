// A class list as a teacher's spreadsheet exports it: CSV with ';' between fields (what Polish
// spreadsheets write), UTF-8 (with or without a byte-order mark) or Windows-1250, one pupil per
// row: imię; nazwisko; data urodzenia; adres; płeć. A first row that names the columns may give
// them in any order; without one the order above holds. No widgets, no database.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace school {

struct Pupil {
    QString firstName;
    QString surname;
    QDate birthDate;
    QString address;
    bool girl = false;

    // "Nazwisko Imię", the way a class register lists pupils.
    QString listName() const { return surname + QLatin1Char(' ') + firstName; }
};

struct ClassList {
    std::vector<Pupil> pupils;
    // One line per row that could not be read, naming its row number and why; such rows are
    // left out, the others are kept.
    QStringList problems;
};

// The longest texts the class record keeps, in bytes of UTF-8 (a Polish letter takes two).
constexpr int kFirstNameBytes = 100;
constexpr int kSurnameBytes = 100;
constexpr int kAddressBytes = 300;
constexpr int kClassNameBytes = 40;

// Rows are numbered as the spreadsheet numbers them (blank rows count). A file that is UTF-8 but
// for some rows names those rows; a file that is mostly not UTF-8 is read as Windows-1250. An
// exact copy of an earlier pupil is named and left out.
ClassList readClassList(const QByteArray& csv);

// A class list file: a regular file of at most kClassListCap bytes, opened without blocking,
// as the school's data file is read. `refused` says why nothing was read.
constexpr qint64 kClassListCap = 1024 * 1024;
struct ClassListFile {
    ClassList list;
    QString refused;
};
ClassListFile readClassListFile(const QString& path);

// The problems for a message: the first `named` of them, one a line, then how many more.
QString problemLines(const QStringList& problems, int named);

// One row of a CSV text: its cells and its number among the text's rows (blank ones included),
// with the lines it spans (a quoted field may hold line breaks).
struct CsvRow {
    int number = 0;
    int firstLine = 0;
    int lastLine = 0;
    QStringList cells;
};

// The rows of one CSV text with ';' between fields: quoted fields may hold ';', line breaks
// and doubled quotes. Rows are separated by CRLF or LF; blank rows are skipped.
std::vector<CsvRow> csvRows(const QString& text);

}  // namespace school
