// The exam record a school's commission signs after a class's internal exam ("Protokół
// egzaminu teoretycznego"): the school, the class and the day, each pupil of the class list with
// the errors and the verdict of the exam that counts, and places for the commission's
// signatures. Built as HTML for a QTextDocument, with no widgets; every entered text is escaped.
#pragma once

#include "printout/Paging.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace printout {

struct ProtocolRow {
    QString name;  // "Nazwisko Imię"
    QDate birthDate;
    struct Result {
        int card = 0;  // 0 bicycle card, 1 moped card
        int errors = 0;
        int allowedErrors = 2;  // the pass rule the verdict was given under
        bool passed = false;
    };
    std::optional<Result> result;  // none: the pupil sat no exam that day
};

struct Protocol {
    QStringList schoolLines;
    QString className;
    QDate date;
    std::vector<ProtocolRow> rows;  // in the order of the class list
};

// Title, school, class and date, the cards of the day's exams, a numbered table of the pupils,
// the counts of passed and failed, and the signature lines of the commission: its chair and two
// members. Paged by itself for kPlannedPageMm: each page begins with "strona N z M", the class,
// the day and the table's header, and no page end falls inside a row. Its title (the print
// job's) is protocolTitle().
QString protocolHtml(const Protocol& protocol);
QString protocolTitle(const Protocol& protocol);

}  // namespace printout
