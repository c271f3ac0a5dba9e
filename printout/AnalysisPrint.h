// The printed analysis of a class's answers: one page per class with the share of right
// answers per category, drawn by the progress screen's chart code, and the questions worst
// first, as many as the page holds (the CSV export has them all).
#pragma once

#include "printout/Printing.h"
#include "school/ClassAnalysis.h"

#include <QHash>
#include <QString>

#include <vector>

namespace printout {

struct AnalysisPage {
    QString className;
    school::ClassAnalysis analysis;
};

// The pages, for printAndKeep (or pdfOf), with each question's text from `questionText`.
Drawing analysisPrintout(std::vector<AnalysisPage> pages, QHash<int, QString> questionText);

// The document's name in the genitive, for messages: "analizy odpowiedzi".
QString analysisWhat();

}  // namespace printout
