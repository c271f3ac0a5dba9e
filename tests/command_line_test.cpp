// The command line: which database location wins (--baza, TRASOLIN_DATABASE, the settings
// file, the default), --wyniki, which command lines end the program at once with which exit
// code, and the real program making a class results database.
#include "app/CommandLine.h"
#include "data/Settings.h"
#include "school/ResultsDb.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

struct Case {
    const char* what;
    const char* ini;  // database/location in the settings file, or nullptr for no file
    const char* env;  // TRASOLIN_DATABASE, or nullptr
    std::vector<const char*> args;
    std::optional<int> exitCode;
    const char* location;      // the location the program runs with, when it runs
    const char* results = "";  // the class results database it runs with, when it runs
    bool teacher = false;      // it opens the teacher's screen
};

const Case kCases[] = {
    {"default", nullptr, nullptr, {}, std::nullopt, "baza/WERTOLA.FDB"},
    {"settings file", "plik/Z_USTAWIEN.FDB", nullptr, {}, std::nullopt, "plik/Z_USTAWIEN.FDB"},
    {"environment over the file", "plik/Z_USTAWIEN.FDB", "srv:/env/W.FDB", {}, std::nullopt, "srv:/env/W.FDB"},
    {"--baza over both",
     "plik/Z_USTAWIEN.FDB",
     "srv:/env/W.FDB",
     {"--baza", "localhost/3051:/srv/W.FDB"},
     std::nullopt,
     "localhost/3051:/srv/W.FDB"},
    {"--baza=value",
     nullptr,
     nullptr,
     {"--baza=/media/pendrive/WERTOLA.FDB"},
     std::nullopt,
     "/media/pendrive/WERTOLA.FDB"},
    {"toolkit options pass",
     nullptr,
     nullptr,
     {"-platform", "offscreen", "-reverse", "--baza", "b.fdb"},
     std::nullopt,
     "b.fdb"},
    {"--help", nullptr, nullptr, {"--help"}, 0, nullptr},
    {"-h", nullptr, nullptr, {"-h"}, 0, nullptr},
    {"--version", nullptr, nullptr, {"--version"}, 0, nullptr},
    {"unknown option", nullptr, nullptr, {"--bazza", "x.fdb"}, 1, nullptr},
    {"stray argument", nullptr, nullptr, {"WERTOLA.FDB"}, 1, nullptr},
    {"--baza without a value", nullptr, nullptr, {"--baza"}, 1, nullptr},
    {"--baza empty", "plik/Z_USTAWIEN.FDB", nullptr, {"--baza", " "}, 1, nullptr},
    {"--wyniki",
     nullptr,
     nullptr,
     {"--wyniki", "szkola.lan:/srv/WYNIKI.FDB", "--baza", "b.fdb"},
     std::nullopt,
     "b.fdb",
     "szkola.lan:/srv/WYNIKI.FDB"},
    {"--wyniki empty", nullptr, nullptr, {"--wyniki", ""}, 1, nullptr},
    {"--uczen without --utworz-wyniki", nullptr, nullptr, {"--uczen", "UCZEN"}, 1, nullptr},
    {"--nauczyciel-login without --utworz-wyniki", nullptr, nullptr, {"--nauczyciel-login", "N"}, 1, nullptr},
    {"--nauczyciel",
     nullptr,
     nullptr,
     {"--nauczyciel", "--wyniki", "/srv/W.FDB"},
     std::nullopt,
     "baza/WERTOLA.FDB",
     "/srv/W.FDB",
     true},
    {"--nauczyciel without a class results database", nullptr, nullptr, {"--nauczyciel"}, 1, nullptr},
};

TEST(CommandLine, PrecedenceAndExitCodes)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    const QString iniPath = config.filePath(QStringLiteral("Trasolin/Trasolin.ini"));
    QDir().mkpath(config.filePath(QStringLiteral("Trasolin")));
    const QByteArray savedEnv = qgetenv("TRASOLIN_DATABASE");

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        QFile::remove(iniPath);
        if (c.ini) {
            QSettings ini(iniPath, QSettings::IniFormat);
            ini.setValue(QStringLiteral("database/location"), QString::fromUtf8(c.ini));
        }
        if (c.env)
            qputenv("TRASOLIN_DATABASE", c.env);
        else
            qunsetenv("TRASOLIN_DATABASE");
        trasolin::Settings settings = trasolin::Settings::load();

        std::vector<char*> argv{const_cast<char*>("trasolin")};
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        bool teacher = false;
        const auto exitCode = trasolin::handleCommandLine(int(argv.size()), argv.data(), settings, &teacher);

        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_EQ(teacher, c.teacher);
        if (c.location) {
            EXPECT_EQ(settings.databaseLocation.toStdString(), c.location);
            EXPECT_EQ(settings.resultsLocation.toStdString(), c.results);
        }
    }

    if (savedEnv.isNull())
        qunsetenv("TRASOLIN_DATABASE");
    else
        qputenv("TRASOLIN_DATABASE", savedEnv);
}

// `trasolin --utworz-wyniki` run as an administrator runs it: the class results database made
// with its roles granted to the users named, or one line saying why not; --help lists it.
TEST(CommandLine, CreatesTheClassResultsDatabase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("WYNIKI.FDB"));
    const QString other = dir.filePath(QStringLiteral("INNE.FDB"));
    const QString third = dir.filePath(QStringLiteral("TRZECIE.FDB"));
    struct Case {
        const char* what;
        QStringList args;
        int exitCode;
        const char* says;         // in the one line on stdout (success) or stderr
        bool adminLogin = false;  // ISC_USER and ISC_PASSWORD set
    };
    const Case cases[] = {
        {"a file, with the keys of the bank given",
         {"--utworz-wyniki", file, "--uczen", "UCZEN_4A", "--baza", shippedBank()},
         0,
         "Utworzono bazę wyników klasy %1 (wersja schematu 2; rola TRASOLIN_UCZEN dla użytkownika UCZEN_4A, "
         "rola TRASOLIN_NAUCZYCIEL dla użytkownika NAUCZYCIEL; dopuszczalne błędy: 2; klucze odpowiedzi "},
        {"a file, and no bank to read",
         {"--utworz-wyniki", third},
         0,
         "bez kluczy odpowiedzi, bo nie można odczytać bazy pytań baza/WERTOLA.FDB"},
        {"the file exists",
         {"--utworz-wyniki", file},
         1,
         "nie utworzono bazy wyników %1: The database %1 exists already"},
        {"a user name that is no identifier",
         {"--utworz-wyniki", other, "--nauczyciel-login", "N; DROP"},
         1,
         "INNE.FDB: Nazwa użytkownika „N; DROP” może mieć tylko litery"},
        {"a server without the administrator's login",
         {"--utworz-wyniki", "127.0.0.1/9:/srv/WYNIKI.FDB"},
         1,
         "ustaw login administratora serwera w zmiennych ISC_USER i ISC_PASSWORD"},
        {"a server that cannot be reached",
         {"--utworz-wyniki", "127.0.0.1/9:/srv/WYNIKI.FDB"},
         1,
         "WYNIKI.FDB: Unable to complete network request to host \"127.0.0.1\". -Failed to establish a connection.",
         true},
        {"no location", {"--utworz-wyniki", " "}, 1, "--utworz-wyniki wymaga lokalizacji"},
        {"--help", {"--help"}, 0, "--utworz-wyniki <LOKALIZACJA>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.remove(QStringLiteral("ISC_USER"));
        env.remove(QStringLiteral("ISC_PASSWORD"));
        if (c.adminLogin) {
            env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
            env.insert(QStringLiteral("ISC_PASSWORD"), QStringLiteral("nieistotne"));
        }
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(TRASOLIN_BINARY), c.args);
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), c.exitCode) << err.toStdString();
        const QString& said = c.exitCode == 0 ? out : err;
        QString says = QString::fromUtf8(c.says);
        if (says.contains(QStringLiteral("%1")))
            says = says.arg(file);
        EXPECT_TRUE(said.contains(says)) << said.toStdString();
        if (c.args.first() != QStringLiteral("--help")) {
            EXPECT_EQ(said.count(u'\n'), 1) << "one line: " << said.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(other));

    // Made as asked: the schema version for the teacher, the chooser for the pupil user named.
    EXPECT_EQ(school::TeacherLink({file, QStringLiteral("NAUCZYCIEL"), {}}).schemaVersion(), school::kSchemaVersion);
    EXPECT_FALSE(school::TeacherLink({file, QStringLiteral("NAUCZYCIEL"), {}}).keysFingerprint().isEmpty());
    EXPECT_TRUE(school::TeacherLink({third, QStringLiteral("NAUCZYCIEL"), {}}).keysFingerprint().isEmpty());
    EXPECT_TRUE(school::PupilLink({file, QStringLiteral("UCZEN_4A"), {}}).classes().isEmpty());
    EXPECT_THROW(school::PupilLink({file, QStringLiteral("UCZEN"), {}}).classes(), db::Error);
}

// The real program's help and its complaints about a wrong command line are Polish, with every
// option the program has and no line wider than a terminal.
TEST(CommandLine, HelpAndComplaintsArePolish)
{
    struct Case {
        QStringList args;
        int exitCode;
        const char* says;  // on stdout (help) or stderr
    } const cases[] = {
        {{"--help"}, 0, "Użycie: trasolin [opcje]\nTrasolin: nauka i egzamin wewnętrzny"},
        {{"--bazza", "x.fdb"}, 1, "trasolin: nieznana opcja „--bazza”\nPomoc: trasolin --help\n"},
        {{"--baza"}, 1, "trasolin: brak wartości po „--baza”\n"},
        {{"--nauczyciel=tak"}, 1, "trasolin: nieoczekiwana wartość po „--nauczyciel”\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        QProcess p;
        p.start(QStringLiteral(TRASOLIN_BINARY), c.args);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), c.exitCode);
        const QString said = QString::fromLocal8Bit(c.exitCode == 0 ? p.readAllStandardOutput() : p.readAllStandardError());
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
        for (const char* english : {"Usage", "Options", "Displays", "Unknown", "Missing", "Unexpected"})
            EXPECT_FALSE(said.contains(QLatin1String(english))) << english << " in: " << said.toStdString();
        if (c.exitCode != 0)
            continue;
        EXPECT_TRUE(said.contains(QStringLiteral("\n\nOpcje:\n")));
        for (const char* option : {"-h, --help", "-v, --version", "--baza <LOKALIZACJA>", "--wyniki <LOKALIZACJA>",
                                   "--utworz-wyniki <LOKALIZACJA>", "--uczen <NAZWA>", "--nauczyciel-login <NAZWA>",
                                   "--nauczyciel "})
            EXPECT_TRUE(said.contains(QLatin1String(option))) << option;
        EXPECT_FALSE(said.contains(QStringLiteral("-platform")));  // the toolkit's own stay unlisted
        for (const QString& line : said.split(u'\n'))
            EXPECT_LE(line.size(), 79) << line.toStdString();
    }
}

}  // namespace
