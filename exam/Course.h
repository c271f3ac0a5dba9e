// The school's course for the practical part: the manoeuvres the examiner scores, in order. A
// small text file the school may change (UTF-8, or Windows-1250 as Notepad saves it): one
// manoeuvre a line, blank lines and lines starting with '#' skipped. Without a file the course
// below is used; a file that cannot be used is named and the same default course is used, never
// a part of the file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace practical {

// The limits of a school's list: longer names or more lines mean the file is something else.
constexpr int kMaxManoeuvres = 30;
constexpr int kMaxManoeuvreChars = 120;
constexpr qint64 kCourseFileCap = 16 * 1024;

struct Course {
    QStringList manoeuvres;
    bool fromFile = false;
    // Why the file was not used (the default course is then in manoeuvres); empty when it was,
    // or when there is no file.
    QString problem;
};

// The course when the school has no list of its own.
QStringList defaultCourse();

// The manoeuvres of a list file's bytes; `problem` says, as a clause ("wiersz 3 jest za długi"),
// why none were taken.
Course parseCourse(const QByteArray& bytes);

// The course from the file at `path`: a regular file of at most kCourseFileCap bytes, opened
// without blocking, as the school's data file is read. A missing file gives the default course
// with no problem.
Course readCourseFile(const QString& path);

}  // namespace practical
