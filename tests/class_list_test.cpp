// A class list from a teacher's spreadsheet: both encodings Polish spreadsheets write, a header
// in any order or none, quoted fields, and rows that cannot be read named without losing the rest.
#include "data/Win1250.h"
#include "school/ClassList.h"
#include "support/Fixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

QString names(const school::ClassList& l)
{
    QStringList n;
    for (const school::Pupil& p : l.pupils)
        n << QStringLiteral("%1|%2|%3|%4|%5")
                 .arg(p.firstName, p.surname, p.birthDate.toString(Qt::ISODate), p.address,
                      p.girl ? QStringLiteral("K") : QStringLiteral("M"));
    return n.join(u'\n');
}

TEST(ClassList, ReadsBothEncodingsHeadersInAnyOrderAndQuotedFields)
{
    const QString rows = QStringLiteral(
        "Imię;Nazwisko;Data urodzenia;Adres;Płeć\r\n"
        "Zośka;Żółkiewska;03.05.2015;\"Łódź; ul. Długa 1\";K\r\n"
        "\r\n"
        "Jan;Kowalski;2014-12-31;\"Kraków, ul. \"\"Nowa\"\" 2\";m\r\n");
    const QString expected = QStringLiteral(
        "Zośka|Żółkiewska|2015-05-03|Łódź; ul. Długa 1|K\n"
        "Jan|Kowalski|2014-12-31|Kraków, ul. \"Nowa\" 2|M");
    struct Case {
        const char* name;
        QByteArray bytes;
    } const cases[] = {
        {"UTF-8", rows.toUtf8()},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + rows.toUtf8()},
        {"Windows-1250", db::toWin1250(rows)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const school::ClassList l = school::readClassList(c.bytes);
        EXPECT_THAT(l.problems, ElementsAre());
        EXPECT_EQ(names(l), expected);
    }

    // Another column order, named by the header; and no header at all, in the usual order.
    const school::ClassList reordered = school::readClassList(
        QStringLiteral("PŁEĆ;nazwisko;imie;adres zamieszkania;data_urodzenia\nD;Nowak;Ala;Gdańsk;1.2.2015\n").toUtf8());
    EXPECT_EQ(names(reordered), QStringLiteral("Ala|Nowak|2015-02-01|Gdańsk|K"));
    const school::ClassList bare =
        school::readClassList(QByteArray("Piotr;Wi\xC5\x9Bniewski;07/09/2014;Opole;chłopiec"));
    EXPECT_EQ(names(bare), QStringLiteral("Piotr|Wiśniewski|2014-09-07|Opole|M"));
}

TEST(ClassList, NamesRowsItCannotReadAndKeepsTheOthers)
{
    const school::ClassList l = school::readClassList(QStringLiteral("imię;nazwisko;data urodzenia;adres;płeć\n"
                                                                     "Ala;Nowak;31.02.2015;Gdańsk;K\n"
                                                                     "Ola;;01.02.2015;Gdańsk;K\n"
                                                                     "Ewa;Lis;1 lutego 2015;Gdańsk;K\n"
                                                                     "Jan;Lis;01.02.2015;Gdańsk;?\n"
                                                                     "Tom;Lis;01.02.2015;Gdańsk;M\n")
                                                          .toUtf8());
    EXPECT_EQ(names(l), QStringLiteral("Tom|Lis|2015-02-01|Gdańsk|M"));
    ASSERT_EQ(l.problems.size(), 4);
    EXPECT_EQ(
        l.problems[0],
        QStringLiteral("Wiersz 2: data urodzenia „31.02.2015” nie jest datą (dd.mm.rrrr, dd.mm.rr albo rrrr-mm-dd)"));
    EXPECT_THAT(l.problems[1].toStdString(), HasSubstr("Wiersz 3: brak imienia lub nazwiska"));
    EXPECT_THAT(l.problems[2].toStdString(), HasSubstr("Wiersz 4: data urodzenia „1 lutego 2015”"));
    EXPECT_THAT(l.problems[3].toStdString(), HasSubstr("Wiersz 5: płeć „?”"));

    const school::ClassList missing = school::readClassList("imię;nazwisko;adres\nAla;Nowak;Gdańsk\n");
    EXPECT_TRUE(missing.pupils.empty());
    EXPECT_THAT(missing.problems, ElementsAre(QStringLiteral("Brak kolumny „data urodzenia” w pierwszym wierszu."),
                                              QStringLiteral("Brak kolumny „płeć” w pierwszym wierszu.")));
}

// The dates the certificate form takes, a two-digit year among them, are the class list's too.
TEST(ClassList, ReadsDatesAsTheCertificateFormDoes)
{
    const school::ClassList l =
        school::readClassList("Ala;Nowak;14.03.16;Gda;K\nOla;Nowak;1.2.49;Gda;K\nEwa;Nowak;31.12.50;Gda;K\n");
    EXPECT_THAT(l.problems, ElementsAre());
    EXPECT_EQ(names(l), QStringLiteral("Ala|Nowak|2016-03-14|Gda|K\nOla|Nowak|2049-02-01|Gda|K\n"
                                       "Ewa|Nowak|1950-12-31|Gda|K"));
}

// One cell the class record cannot hold, one row in another encoding or a row copied twice
// costs only its own row, named by the number the spreadsheet shows (blank rows count); a cell
// of exactly what the record holds is kept whole, and a namesake born another day is another
// pupil.
TEST(ClassList, ARowThatCannotBeKeptIsNamedAndTheRestRead)
{
    const QString fifty = QString(50, u'Ż');  // 100 bytes: what the record holds
    const QString address = QString(150, u'ł');
    QByteArray csv = QStringLiteral(
                         "Imię;Nazwisko;Data urodzenia;Adres;Płeć\r\n"
                         "Zośka;Żółkiewska;03.05.2015;Łódź;K\r\n"
                         ";;;;\r\n"
                         "%1Ż;Nowak;03.05.2015;Łódź;K\r\n"
                         "Jan;Nowak;03.05.2015;%2ł;M\r\n")
                         .arg(fifty, address)
                         .toUtf8();
    csv += db::toWin1250(QStringLiteral("Łucja;Wąs;03.05.2015;Łódź;K\r\n"));
    csv += QStringLiteral(
               "zośka;ŻÓŁKIEWSKA;3.5.2015;Łódź;k\r\n"
               "%1;Nowak;03.05.2015;%2;M\r\n"
               "Zośka;Żółkiewska;04.05.2015;Łódź;K\r\n")
               .arg(fifty, address)
               .toUtf8();
    const school::ClassList l = school::readClassList(csv);
    EXPECT_EQ(names(l), QStringLiteral("Zośka|Żółkiewska|2015-05-03|Łódź|K\n"
                                       "%1|Nowak|2015-05-03|%2|M\n"
                                       "Zośka|Żółkiewska|2015-05-04|Łódź|K")
                            .arg(fifty, address));
    ASSERT_EQ(l.problems.size(), 4) << l.problems.join(u'\n').toStdString();
    EXPECT_EQ(l.problems[0], QStringLiteral("Wiersz 4: imię „ŻŻŻŻŻŻŻŻŻŻŻŻŻŻŻŻŻŻŻŻŻŻŻŻŻŻŻŻŻŻ…” jest za długie: "
                                            "mieści się najwyżej 100 znaków, a polska litera liczy się za dwa"));
    EXPECT_THAT(l.problems[1].toStdString(), HasSubstr("Wiersz 5: adres „łłł"));
    EXPECT_THAT(l.problems[2].toStdString(), HasSubstr("Wiersz 6: nie jest zapisany w UTF-8"));
    EXPECT_EQ(l.problems[3], QStringLiteral("Wiersz 7: ten sam uczeń co w wierszu 2 (ŻÓŁKIEWSKA zośka)"));
}

// A message names a screenful of problems and counts the rest, in the right Polish form.
TEST(ClassList, ProblemLinesNameAFewAndCountTheRest)
{
    QStringList problems;
    for (int i = 1; i <= 2000; ++i)
        problems << QStringLiteral("Wiersz %1: płeć „?” — wpisz K albo M").arg(i);
    const QStringList lines = school::problemLines(problems, 12).split(u'\n');
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[11], problems[11]);
    EXPECT_EQ(lines[12], QStringLiteral("… i jeszcze 1988 wierszy (razem 2000)."));
    const struct {
        int more;
        const char* last;
    } forms[] = {{0, "Wiersz 12: płeć „?” — wpisz K albo M"}, {1, "… i jeszcze 1 wiersz (razem 13)."},
                 {3, "… i jeszcze 3 wiersze (razem 15)."},    {5, "… i jeszcze 5 wierszy (razem 17)."},
                 {12, "… i jeszcze 12 wierszy (razem 24)."},  {22, "… i jeszcze 22 wiersze (razem 34)."}};
    for (const auto& f : forms)
        EXPECT_EQ(school::problemLines(problems.mid(0, 12 + f.more), 12).split(u'\n').last(),
                  QString::fromUtf8(f.last));
}

}  // namespace
