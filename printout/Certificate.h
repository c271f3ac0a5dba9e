// The certificate document: one Windows-1250 RTF byte string built from the exam state and the
// values of the printout form, with no widgets, so every piece of it can be checked.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace exam {
class Exam;
}

namespace cert {

// What the printout form holds when Drukuj is pressed.
struct FormValues {
    QStringList schoolLines;  // the memo's lines as it holds them (wrapped lines count as several)
    bool girl = false;        // radDziewczynka selected
    QString firstName;
    QString surname;
    QString address;
    QDate birthDate;
    QDate examDate;
};

// The texts the build and the school set.
struct Texts {
    QString credit1;
    QString credit2;
};

// The whole document for a finished exam: its card, every question right or wrong, and the
// verdict with the pass rule it was judged by.
QByteArray document(const exam::Exam& finished, const FormValues& form, const Texts& texts);

// Leading and trailing blanks removed: every Unicode space, control and format character
// (no-break space, zero-width space, byte-order mark...), none of which shows on paper.
QString trimmed(const QString& text);

// An entered text as RTF literal text: backslash and braces escaped, Windows-1250 bytes where
// the code page holds the character, "\uN?" (N signed 16-bit, per UTF-16 unit) where it does not.
QByteArray literal(const QString& text);

// The date format of the certificate.
QString dateText(const QDate& date);


}  // namespace cert
