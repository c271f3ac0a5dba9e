// The one record of a class's bicycle-card exam ("Protokół egzaminu na kartę rowerową"), both
// parts together: the school and the class, the parts' days and the retakes' days, and for each
// pupil the admission (consent, photo, age), every attempt of the theory part (errors) and of the
// practical part (manoeuvres right of N, danger) with the one that counts and the retakes marked,
// each part's result, the exam's result and whether the card is due; then the counts, the
// courses scored and places for the commission's signatures. Paged by itself (printout/Paging.h):
// "strona N z M" and the table's header on every page, no pupil's row split by a page end. HTML
// for a QTextDocument from plain values; every entered text is escaped.
#pragma once

#include "school/ExamDay.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace printout {

struct ExamRecord {
    QStringList schoolLines;  // the school file's lines, the first six used
    QString className;
    school::ExamDays days;
    QDate today;  // the day it is printed: what can still be retaken is told as of this day
    school::RetakeRule rule;
    std::vector<school::PupilExamDay> pupils;  // in the order of the class list
};

QString examRecordHtml(const ExamRecord& record);
// The print job's title: "Protokół egzaminu na kartę rowerową 4a 12.05.2026".
QString examRecordTitle(const ExamRecord& record);

}  // namespace printout
