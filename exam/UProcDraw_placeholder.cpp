// Placeholder until the draw lands: no draw is possible yet.
#include "exam/UProc.h"

bool LosujRowerowy()
{
    Proc.BledyLosowania += QStringLiteral("Brak pytań w bazie") + QChar(13);
    return false;
}

bool LosujMotorowerowy()
{
    return LosujRowerowy();
}
