// Settings read from a real INI file in a temporary folder.
#include "data/Settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Points the user's INI settings at a temporary folder for the test's life.
class IniFolder {
public:
    IniFolder() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path()); }
    ~IniFolder() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString()); }
    // The file as a person would write it by hand.
    void writeFile(const QByteArray& content)
    {
        QDir(dir_.path()).mkpath(QStringLiteral("Trasolin"));
        QFile f(dir_.filePath(QStringLiteral("Trasolin/Trasolin.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    void write(const QString& key, const QString& value)
    {
        QSettings ini(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Trasolin"), QStringLiteral("Trasolin"));
        ini.setValue(key, value);
    }

private:
    QTemporaryDir dir_;
};

TEST(Settings, AllowedErrorsComeFromTheSettingWhenItIsANumberNotBelowZero)
{
    const std::pair<const char*, int> cases[] = {{nullptr, 2}, {"3", 3}, {"0", 0}, {"-1", 2}, {"trzy", 2}, {"", 2}};
    for (const auto& [value, expected] : cases) {
        IniFolder folder;
        if (value)
            folder.write(QStringLiteral("exam/allowed_errors"), QString::fromLatin1(value));
        EXPECT_EQ(trasolin::Settings::load().allowedErrors, expected) << (value ? value : "(none)");
    }
}

// A text written by hand with commas is one text (QSettings alone would read a list), with its
// line breaks written "\n"; quoting keeps a value exactly as written.
TEST(Settings, TextsWithCommasAreOneStringAndBackslashNBreaksLines)
{
    IniFolder folder;
    folder.writeFile("[results]\n"
                     "credit=Szkoła Podstawowa nr 5, Łódź\\nul. Długa 1, 90-001 Łódź\\ntel. 42 000 00 00\n"
                     "copyright=© 2026 SP 5 Łódź — pracownia BRD\n"
                     "[certificate]\n"
                     "credit2=SP 5, kontakt: Jan Kowalski, www: sp5.lodz.pl\n"
                     "[database]\n"
                     "password=\"ab,cd\"\n");
    const trasolin::Settings s = trasolin::Settings::load();
    EXPECT_EQ(s.creditLines, QStringList({QStringLiteral("Szkoła Podstawowa nr 5, Łódź"), QStringLiteral("ul. Długa 1, 90-001 Łódź"),
                                          QStringLiteral("tel. 42 000 00 00")}));
    EXPECT_EQ(s.copyright, QStringLiteral("© 2026 SP 5 Łódź — pracownia BRD"));
    EXPECT_EQ(s.certificateCredit2, QStringLiteral("SP 5, kontakt: Jan Kowalski, www: sp5.lodz.pl"));
    EXPECT_EQ(s.password, QStringLiteral("ab,cd"));
    EXPECT_EQ(s.webAddress, trasolin::Settings::defaults().webAddress);
}

TEST(Settings, DisplayScaleIsOneOfTheOfferedFactors)
{
    const std::pair<const char*, double> cases[] = {{nullptr, 1.0}, {"1.25", 1.25}, {"1.5", 1.5}, {"2", 2.0},
                                                    {"1", 1.0},     {"3", 1.0},     {"1,5", 1.0}, {"0.5", 1.0}};
    for (const auto& [value, expected] : cases) {
        IniFolder folder;
        if (value)
            folder.write(QStringLiteral("display/scale"), QString::fromLatin1(value));
        EXPECT_EQ(trasolin::Settings::load().displayScale, expected) << (value ? value : "(none)");
    }
}

}  // namespace
