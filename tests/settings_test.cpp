// Settings read from a real INI file in a temporary folder.
#include "data/Settings.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Points the user's INI settings at a temporary folder for the test's life.
class IniFolder {
public:
    IniFolder() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path()); }
    ~IniFolder() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString()); }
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
