// The example class of the analysis screen's pictures and of the printing probe: class 4a of 24
// pupils with its list, and two mornings of exams in exams the teacher opened (1 and 2 June
// 2026), sent as the pupils' computers send them and scored by the class database: a bicycle exam
// for every pupil on the first day, drawn from the bank and answered by a fixed rule, mostly right
// and worse in some categories than in others; on the second day the moped card for six of them.
#pragma once

#include "app/Run.h"
#include "data/Settings.h"

namespace tools {

// Creates the class results database at s.resultsLocation (which must not exist), with the
// answer keys of the run's bank, and fills it.
void fillExampleClass(const trasolin::Settings& s, trasolin::Run& run);

}  // namespace tools
