// Names in Polish alphabetical order, as a class register lists them: ą after a, ł after l,
// ó after o, ś after s, ź and ż after z. The same order on every computer, whatever the user's
// locale; the database's ORDER BY compares bytes, so lists are sorted here.
#pragma once

#include <QString>

namespace school {

// Below zero when a comes first, zero only for the same text. Letter case decides only between
// names that are otherwise the same.
int comparePolish(const QString& a, const QString& b);

inline bool polishBefore(const QString& a, const QString& b)
{
    return comparePolish(a, b) < 0;
}

}  // namespace school
