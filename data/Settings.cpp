#include "data/Settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <optional>

namespace trasolin {
namespace {

std::optional<Settings>& current()
{
    static std::optional<Settings> s;
    return s;
}

QString envOr(const char* name, const char* fallback, const QString& value)
{
    if (!qEnvironmentVariableIsEmpty(name))
        return qEnvironmentVariable(name);
    if (fallback && !qEnvironmentVariableIsEmpty(fallback))
        return qEnvironmentVariable(fallback);
    return value;
}

}  // namespace

Settings Settings::defaults()
{
    Settings s;
    s.databaseLocation = QStringLiteral("baza/WERTOLA.FDB");
    s.userName = QStringLiteral("sysdba");
    s.password = QStringLiteral("quillmoss");
    s.webAddress = QStringLiteral("www.trasolin.pl");
    s.mailAddress = QStringLiteral("kontakt@trasolin.pl");
    s.creditLines = {QStringLiteral("Program dla szkół przygotował Zespół Trasolin"),
                     QStringLiteral("ul. Rowerowa 7, 00-950 Warszawa"),
                     QStringLiteral("tel./fax 22 600 70 70")};
    s.copyright = QStringLiteral("© 2026 Zespół Trasolin");
    s.certificateCredit1 =
        QStringLiteral("Egzamin przeprowadzono przy pomocy programu \"Trasolin\" w wersji 1.0.0 firmy Zespół Trasolin.");
    s.certificateCredit2 = QStringLiteral(
        "Zespół Trasolin, kontakt: Anna Nowak, www: www.trasolin.pl, mail: kontakt@trasolin.pl");
    // Drive-letter paths do not exist here: the file sits beside the settings file.
    s.schoolFile = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                       .filePath(QStringLiteral("Trasolin/szkola.txt"));
    return s;
}

Settings Settings::load()
{
    Settings s = defaults();
    QSettings ini(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Trasolin"), QStringLiteral("Trasolin"));
    s.databaseLocation = ini.value(QStringLiteral("database/location"), s.databaseLocation).toString();
    s.userName = ini.value(QStringLiteral("database/user_name"), s.userName).toString();
    s.password = ini.value(QStringLiteral("database/password"), s.password).toString();
    s.webAddress = ini.value(QStringLiteral("results/web"), s.webAddress).toString();
    s.mailAddress = ini.value(QStringLiteral("results/mail"), s.mailAddress).toString();
    s.creditLines = ini.value(QStringLiteral("results/credit"), s.creditLines).toStringList();
    s.copyright = ini.value(QStringLiteral("results/copyright"), s.copyright).toString();
    s.certificateCredit1 = ini.value(QStringLiteral("certificate/credit1"), s.certificateCredit1).toString();
    s.certificateCredit2 = ini.value(QStringLiteral("certificate/credit2"), s.certificateCredit2).toString();
    s.schoolFile = ini.value(QStringLiteral("certificate/school_file"), s.schoolFile).toString();
    s.archiveFolder = ini.value(QStringLiteral("certificate/archive_folder"), s.archiveFolder).toString();
    bool ok = false;
    const int allowed = ini.value(QStringLiteral("exam/allowed_errors"), s.allowedErrors).toInt(&ok);
    if (ok && allowed >= 0)
        s.allowedErrors = allowed;
    const double scale = ini.value(QStringLiteral("display/scale"), s.displayScale).toDouble(&ok);
    for (double allowedScale : {1.0, 1.25, 1.5, 2.0})
        if (ok && qFuzzyCompare(scale, allowedScale))
            s.displayScale = allowedScale;

    s.databaseLocation = envOr("TRASOLIN_DATABASE", nullptr, s.databaseLocation);
    s.userName = envOr("TRASOLIN_USER", "ISC_USER", s.userName);
    s.password = envOr("TRASOLIN_PASSWORD", "ISC_PASSWORD", s.password);
    return s;
}

const Settings& settings()
{
    auto& s = current();
    if (!s)
        s = Settings::load();
    return *s;
}

void setSettings(const Settings& s)
{
    current() = s;
}

}  // namespace trasolin
