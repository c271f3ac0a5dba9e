// The parents' consent forms for a class, printed in one go for the teacher to hand out: one
// page per pupil with the pupil's name, class and birth date, our own text of the consent to the
// bicycle-card exam and to the card, places for the parent's name, the date and the signature,
// and a part the school fills in when the form comes back. HTML for a QTextDocument from plain
// values; every entered text is escaped.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace printout {

struct ConsentPupil {
    QString firstName;
    QString surname;
    QDate birthDate;  // invalid: a place to write it in
};

struct ConsentForms {
    QStringList schoolLines;  // the school file's lines, the first six used
    QString className;
    std::vector<ConsentPupil> pupils;
};

QString consentFormsHtml(const ConsentForms& forms);
// The print job's title: "Zgody rodziców na kartę rowerową 4a".
QString consentFormsTitle(const ConsentForms& forms);

}  // namespace printout
