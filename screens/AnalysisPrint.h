// The printed analysis of a class's answers, for the teacher's screen: one page per class with
// the share of right answers per category, drawn by the progress screen's chart code, and the
// questions worst first, as many as the page holds (the CSV export has them all).
#pragma once

#include "printout/Printing.h"
#include "school/ClassAnalysis.h"

#include <QHash>
#include <QString>

#include <vector>

namespace screens {

struct AnalysisPage {
    QString className;
    school::ClassAnalysis analysis;
};

// The pages, for printAndKeep (or pdfOf), with each question's text from `questionText`;
// titled "Analiza odpowiedzi 4a 01.06.2026" (the first page's class and span).
printout::Drawing analysisPrintout(std::vector<AnalysisPage> pages, QHash<int, QString> questionText);

}  // namespace screens
