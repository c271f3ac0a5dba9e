// Names in the order of a Polish class register, whatever the user's locale: the letters with
// diacritics after their base letters, a shorter surname before a longer one that starts alike.
#include "school/PolishOrder.h"

#include <QLocale>
#include <QStringList>

#include <gmock/gmock.h>

#include <algorithm>
#include <clocale>

namespace {

TEST(PolishOrder, SortsAsAClassRegister)
{
    const QStringList groups[] = {
        {"Dąbrowska Anna", "Dziędziel Jan"},
        {"Cichy Adam", "Czajka Ewa", "Ćwik Ola", "Dąb Ewa"},
        {"Lis Ala", "Łoś Jan", "Maj Ewa"},
        {"Nowak Zofia", "Nowakowska Anna", "Nowicki Jan"},
        {"Osa Ola", "Ówczesny Jan", "Pawlak Ewa"},
        {"Sowa Ewa", "Szymański Jan", "Śliwa Ola", "Tomczak Ala"},
        {"Zielińska Ala", "Źrebiec Jan", "Żak Ewa", "Żądło Ola", "Żółkiewska Zośka"},
        {"Kowalski Jan", "Kowalski Jan-Paweł", "Kowalski Janusz"},
    };
    const struct {
        const char* name;
        QLocale locale;
        const char* c;
    } users[] = {{"Polish", QLocale(QLocale::Polish, QLocale::Poland), "pl_PL.UTF-8"},
                 {"English", QLocale(QLocale::English, QLocale::UnitedStates), "C"},
                 {"German", QLocale(QLocale::German, QLocale::Germany), "C.UTF-8"}};
    const QLocale before;
    for (const auto& user : users) {
        SCOPED_TRACE(user.name);
        QLocale::setDefault(user.locale);
        std::setlocale(LC_ALL, user.c);
        for (const QStringList& expected : groups) {
            QStringList names = expected;
            std::sort(names.begin(), names.end());  // code-unit order, as the database's ORDER BY
            std::stable_sort(names.begin(), names.end(), school::polishBefore);
            EXPECT_EQ(names, expected);
        }
    }
    QLocale::setDefault(before);
    std::setlocale(LC_ALL, "C");
}

// Letter case and nothing else tells two names apart: a fixed order, never "the same".
TEST(PolishOrder, OnlyTheSameTextIsEqual)
{
    EXPECT_EQ(school::comparePolish(QStringLiteral("Żak Ewa"), QStringLiteral("Żak Ewa")), 0);
    const int one = school::comparePolish(QStringLiteral("żak ewa"), QStringLiteral("Żak Ewa"));
    EXPECT_NE(one, 0);
    EXPECT_EQ(school::comparePolish(QStringLiteral("Żak Ewa"), QStringLiteral("żak ewa")), -one);
    EXPECT_LT(school::comparePolish(QStringLiteral("żak ewa"), QStringLiteral("Żądło Ola")), 0);
}

}  // namespace
