#include "exam/UProc.h"

TExamState Proc;

void ResetExamState()
{
    Proc = TExamState{};
}
