#include "data/Settings.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <iterator>
#include <optional>

namespace trasolin {
namespace {

QString envOr(const char* name, const char* fallback, const QString& value)
{
    if (!qEnvironmentVariableIsEmpty(name))
        return qEnvironmentVariable(name);
    if (fallback && !qEnvironmentVariableIsEmpty(fallback))
        return qEnvironmentVariable(fallback);
    return value;
}

// A text setting as one string. QSettings reads an unquoted INI value that holds commas as a
// list (trimming the parts), which would lose the text: its parts are joined again. Line breaks
// are written "\n" in the file.
QString text(const QSettings& ini, const QString& key, const QString& fallback)
{
    const QVariant v = ini.value(key);
    if (!v.isValid())
        return fallback;
    if (v.metaType().id() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

// A numeric setting as the text written in the file ("" when it is absent), so that a value
// with anything after the number ("3 # 80%", "3.0") is refused rather than cut short.
std::optional<QString> numberText(const QSettings& ini, const QString& key)
{
    if (!ini.contains(key))
        return std::nullopt;
    return text(ini, key, QString()).trimmed();
}

QString refusal(const QString& key, const QString& value, const QString& allowed, const QString& fallback)
{
    return QStringLiteral("%1 = „%2”: dozwolona jest %3; używana jest wartość domyślna %4.")
        .arg(key, value, allowed, fallback);
}

// A whole number written with digits only, within [low, high].
std::optional<int> wholeNumber(const QString& value, int low, int high)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(value).hasMatch())
        return std::nullopt;
    const int n = value.toInt();
    if (n < low || n > high)
        return std::nullopt;
    return n;
}

// A yes/no setting: true or false as QSettings writes them, or 1 or 0.
std::optional<bool> yesNo(const QString& value)
{
    const QString v = value.toLower();
    if (v == u"true" || v == u"1")
        return true;
    if (v == u"false" || v == u"0")
        return false;
    return std::nullopt;
}

}  // namespace

Settings Settings::defaults()
{
    Settings s;
    s.databaseLocation = QStringLiteral("baza/WERTOLA.FDB");
    s.userName = QStringLiteral("sysdba");
    s.password = QStringLiteral("quillmoss");
    s.resultsUserName = QStringLiteral("UCZEN");
    s.teacherName = QStringLiteral("NAUCZYCIEL");
    s.webAddress = QStringLiteral("www.trasolin.pl");
    s.mailAddress = QStringLiteral("kontakt@trasolin.pl");
    s.creditLines = {QStringLiteral("Program dla szkół przygotował Zespół Trasolin"),
                     QStringLiteral("ul. Rowerowa 7, 00-950 Warszawa"), QStringLiteral("tel./fax 22 600 70 70")};
    s.copyright = QStringLiteral("© 2026 Zespół Trasolin");
    s.certificateCredit1 = QStringLiteral(
        "Egzamin przeprowadzono przy pomocy programu \"Trasolin\" w wersji 1.0.0 firmy Zespół Trasolin.");
    s.certificateCredit2 =
        QStringLiteral("Zespół Trasolin, kontakt: Anna Nowak, www: www.trasolin.pl, mail: kontakt@trasolin.pl");
    // Drive-letter paths do not exist here: the file sits beside the settings file.
    s.schoolFile = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                       .filePath(QStringLiteral("Trasolin/szkola.txt"));
    s.manoeuvresFile = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                           .filePath(QStringLiteral("Trasolin/manewry.txt"));
    return s;
}

Settings Settings::load()
{
    Settings s = defaults();
    QSettings ini(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Trasolin"), QStringLiteral("Trasolin"));
    s.databaseLocation = text(ini, QStringLiteral("database/location"), s.databaseLocation);
    s.userName = text(ini, QStringLiteral("database/user_name"), s.userName);
    s.password = text(ini, QStringLiteral("database/password"), s.password);
    s.resultsLocation = text(ini, QStringLiteral("results/location"), s.resultsLocation).trimmed();
    s.resultsUserName = text(ini, QStringLiteral("results/user_name"), s.resultsUserName);
    s.resultsPassword = text(ini, QStringLiteral("results/password"), s.resultsPassword);
    s.teacherName = text(ini, QStringLiteral("results/teacher_name"), s.teacherName);
    s.webAddress = text(ini, QStringLiteral("results/web"), s.webAddress);
    s.mailAddress = text(ini, QStringLiteral("results/mail"), s.mailAddress);
    s.creditLines = text(ini, QStringLiteral("results/credit"), s.creditLines.join(u'\n')).split(u'\n');
    s.copyright = text(ini, QStringLiteral("results/copyright"), s.copyright);
    s.certificateCredit1 = text(ini, QStringLiteral("certificate/credit1"), s.certificateCredit1);
    s.certificateCredit2 = text(ini, QStringLiteral("certificate/credit2"), s.certificateCredit2);
    s.schoolFile = text(ini, QStringLiteral("certificate/school_file"), s.schoolFile);
    s.manoeuvresFile = text(ini, QStringLiteral("exam/manoeuvres_file"), s.manoeuvresFile);
    s.archiveFolder = text(ini, QStringLiteral("certificate/archive_folder"), s.archiveFolder);
    // Numeric settings: a value that is not one of the allowed ones is refused, said once at
    // start, and the default is used.
    const QString allowedKey = QStringLiteral("exam/allowed_errors");
    if (const auto value = numberText(ini, allowedKey)) {
        if (const auto n = wholeNumber(*value, 0, kMaxAllowedErrors))
            s.allowedErrors = *n;
        else
            s.refused << refusal(allowedKey, *value,
                                 QStringLiteral("liczba całkowita od 0 do %1").arg(kMaxAllowedErrors),
                                 QString::number(s.allowedErrors));
    }
    const QString readKey = QStringLiteral("speech/read_automatically");
    if (const auto value = numberText(ini, readKey)) {
        if (const auto on = yesNo(*value))
            s.readAutomatically = *on;
        else
            s.refused << refusal(readKey, *value, QStringLiteral("jedna z wartości true lub false"),
                                 QStringLiteral("false"));
    }
    const QString scaleKey = QStringLiteral("display/scale");
    if (const auto value = numberText(ini, scaleKey)) {
        bool ok = false;
        const double scale = value->toDouble(&ok);
        const auto* found = std::find(std::begin(kDisplayScales), std::end(kDisplayScales), scale);
        if (ok && found != std::end(kDisplayScales))
            s.displayScale = *found;
        else
            s.refused << refusal(scaleKey, *value, QStringLiteral("jedna z wartości 1, 1.25, 1.5 lub 2"),
                                 QStringLiteral("1"));
    }

    s.databaseLocation = envOr("TRASOLIN_DATABASE", nullptr, s.databaseLocation);
    s.userName = envOr("TRASOLIN_USER", "ISC_USER", s.userName);
    s.password = envOr("TRASOLIN_PASSWORD", "ISC_PASSWORD", s.password);
    // Not ISC_PASSWORD: that is the question bank's login, or a server administrator's.
    s.resultsPassword = envOr("TRASOLIN_RESULTS_PASSWORD", nullptr, s.resultsPassword);
    return s;
}

QString refusedSettingsMessage(const Settings& s)
{
    if (s.refused.isEmpty())
        return {};
    const QSettings ini(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Trasolin"),
                        QStringLiteral("Trasolin"));
    return QStringLiteral("Nieprawidłowe ustawienia programu (%1):\n\n%2")
        .arg(ini.fileName(), s.refused.join(QLatin1Char('\n')));
}

}  // namespace trasolin
