#include "app/CommandLine.h"

#include "data/Database.h"
#include "data/FbEngine.h"
#include "data/Settings.h"
#include "school/AnswerKeys.h"
#include "school/ResultsDb.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace trasolin {
namespace {

// Options QApplication itself takes from the command line: accepted here, left to it.
const char* const kToolkitValueOptions[] = {"platform",     "platformpluginpath", "platformtheme", "plugin",
                                            "display",      "geometry",           "style",         "stylesheet",
                                            "session",      "qwindowgeometry",    "qwindowicon",   "qwindowtitle",
                                            "qmljsdebugger"};
const char* const kToolkitFlags[] = {"reverse", "nograb", "dograb", "sync", "widgetcount"};

void print(std::FILE* to, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fflush(to);
}

// The help in Polish, laid out as the parser lays out its own English one: the options' names in
// a column, each description wrapped beside them within 79 columns. The toolkit's options are
// not listed.
QString polishHelp(const QString& description, const QList<QCommandLineOption>& options)
{
    auto names = [](const QCommandLineOption& o) {
        QStringList out;
        for (const QString& n : o.names())
            out << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
        QString text = out.join(QStringLiteral(", "));
        if (!o.valueName().isEmpty())
            text += QStringLiteral(" <%1>").arg(o.valueName());
        return text;
    };
    qsizetype column = 0;
    for (const QCommandLineOption& o : options)
        column = std::max(column, names(o).size() + 4);
    column = std::min<qsizetype>(column, 40);
    QString help = QStringLiteral("Użycie: trasolin [opcje]\n%1\n\nOpcje:\n").arg(description);
    for (const QCommandLineOption& o : options) {
        if (o.flags() & QCommandLineOption::HiddenFromHelp)
            continue;
        QString line = QStringLiteral("  ") + names(o);
        line = line.size() + 2 > column ? line + u'\n' + QString(column, u' ') : line.leftJustified(column);
        qsizetype width = line.size() - line.lastIndexOf(u'\n') - 1;
        bool first = true;
        for (const QString& word : o.description().split(u' ', Qt::SkipEmptyParts)) {
            if (!first && width + 1 + word.size() > 79) {
                line += u'\n' + QString(column, u' ');
                width = column;
            } else if (!first) {
                line += u' ';
                ++width;
            }
            line += word;
            width += word.size();
            first = false;
        }
        help += line + u'\n';
    }
    return help;
}

// The parser's own complaint (English) said in Polish.
QString polishError(const QCommandLineParser& parser)
{
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty())
        return QStringLiteral("nieznana opcja „%1”").arg(unknown.first().size() == 1 ? u'-' + unknown.first()
                                                                                    : QStringLiteral("--") + unknown.first());
    const QString english = parser.errorText();
    static const struct {
        const char* pattern;
        const char* polish;
    } kKnown[] = {
        {"^Missing value after '(.*)'\\.$", "brak wartości po „%1”"},
        {"^Unexpected value after '(.*)'\\.$", "nieoczekiwana wartość po „%1”"},
    };
    for (const auto& k : kKnown)
        if (const auto m = QRegularExpression(QString::fromLatin1(k.pattern)).match(english); m.hasMatch())
            return QString::fromUtf8(k.polish).arg(m.captured(1));
    return english;
}

// The answer keys of the bank the settings name; a bank that cannot be read gives none and says
// why in `problem`.
std::vector<school::AnswerKey> bankKeys(const Settings& settings, QString* problem)
{
    try {
        db::Database bank(settings.bankConnection());
        return school::readAnswerKeys(bank);
    } catch (const db::Error& e) {
        *problem = e.text().replace(u'\n', u' ');
        return {};
    }
}

// --utworz-wyniki: the class results database made, with the answer keys of the bank and the
// pass rule of this computer's settings, and one line saying what the administrator does next,
// or why it was not made.
int createResults(const QString& location, const QString& pupilUser, const QString& teacherUser,
                  const Settings& settings)
{
    if (location.isEmpty()) {
        print(stderr, QStringLiteral("trasolin: --utworz-wyniki wymaga lokalizacji bazy wyników\n"));
        return 1;
    }
    const bool server = db::isServerLocation(location);
    // A server's administrator logs in the way Firebird's own tools take it; an embedded file
    // checks no password, and SYSDBA owns what it creates.
    db::ConnectionSettings admin{location, QStringLiteral("SYSDBA"), {}};
    if (server) {
        if (!qEnvironmentVariableIsEmpty("ISC_USER"))
            admin.userName = qEnvironmentVariable("ISC_USER");
        admin.password = qEnvironmentVariable("ISC_PASSWORD");
        if (admin.password.isEmpty()) {
            print(stderr, QStringLiteral("trasolin: nie utworzono bazy wyników %1: do utworzenia bazy na serwerze "
                                         "ustaw login administratora serwera w zmiennych ISC_USER i ISC_PASSWORD\n")
                              .arg(location));
            return 1;
        }
    }
    db::prepareEngine();
    QString failure;
    QString keysProblem;
    int keys = 0;
    try {
        school::createResultsDatabase(admin, pupilUser, teacherUser, {settings.allowedErrors});
        const std::vector<school::AnswerKey> bank = bankKeys(settings, &keysProblem);
        if (!bank.empty()) {
            school::loadAnswerKeys(admin, bank);
            keys = int(bank.size());
        } else if (keysProblem.isEmpty()) {
            keysProblem = QStringLiteral("baza pytań nie ma żadnego pytania");
        }
    } catch (const db::Error& e) {
        failure = e.text().replace(u'\n', u' ');  // one line, as the engine's status lines run on
    }
    db::shutdownEngine();
    if (!failure.isEmpty()) {
        print(stderr, QStringLiteral("trasolin: nie utworzono bazy wyników %1: %2\n").arg(location, failure));
        return 1;
    }
    const QString created =
        QStringLiteral(
            "Utworzono bazę wyników klasy %1 (wersja schematu %2; rola %3 dla użytkownika %4, rola %5 "
            "dla użytkownika %6; dopuszczalne błędy: %7; %8). ")
            .arg(location)
            .arg(school::kSchemaVersion)
            .arg(QLatin1String(school::kPupilRole), pupilUser, QLatin1String(school::kTeacherRole), teacherUser)
            .arg(settings.allowedErrors)
            .arg(keys ? QStringLiteral("klucze odpowiedzi %1 pytań z bazy %2").arg(keys).arg(settings.databaseLocation)
                      : QStringLiteral("bez kluczy odpowiedzi, bo nie można odczytać bazy pytań %1 (%2): wczyta je "
                                       "pierwsze logowanie nauczyciela")
                            .arg(settings.databaseLocation, keysProblem));
    const QString next = server
                             ? QStringLiteral(
                                   "Teraz załóż na serwerze użytkowników %1 i %2 z hasłami (isql-fb: create user %1 "
                                   "password '…';), a na komputerach uczniów ustaw results/location, results/user_name "
                                   "i results/password.")
                                   .arg(pupilUser, teacherUser)
                             : QStringLiteral(
                                   "Teraz ustaw results/location=%1 na tym komputerze i daj prawo zapisu do pliku "
                                   "kontom, które z niego korzystają.")
                                   .arg(location);
    print(stdout, created + next + u'\n');
    return 0;
}

}  // namespace

std::optional<int> handleCommandLine(int argc, char** argv, Settings& settings, bool* teacherScreen)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    // "-platform" is one option, as QApplication reads it, not -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QString description =
        QStringLiteral("Trasolin: nauka i egzamin wewnętrzny na kartę rowerową i kartę motorowerową.");
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Wyświetla tę pomoc i kończy."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Wyświetla wersję programu i kończy."));
    const QCommandLineOption baza(QStringLiteral("baza"),
                                  QStringLiteral("Baza pytań: plik (silnik wbudowany) albo serwer:/ścieżka/WERTOLA.FDB "
                                                 "(serwer Firebird). Ma pierwszeństwo przed zmienną TRASOLIN_DATABASE "
                                                 "i ustawieniem database/location."),
                                  QStringLiteral("LOKALIZACJA"));
    const QCommandLineOption wyniki(
        QStringLiteral("wyniki"),
        QStringLiteral("Baza wyników klasy na to uruchomienie: plik albo serwer:/ścieżka/WYNIKI.FDB. "
                       "Ma pierwszeństwo przed ustawieniem results/location."),
        QStringLiteral("LOKALIZACJA"));
    const QCommandLineOption utworzWyniki(
        QStringLiteral("utworz-wyniki"),
        QStringLiteral("Tworzy bazę wyników klasy (plik albo serwer:/ścieżka/WYNIKI.FDB) z kluczami odpowiedzi "
                       "bazy pytań (--baza albo database/location) i kończy. "
                       "Na serwerze loguje się jako administrator z ISC_USER i ISC_PASSWORD."),
        QStringLiteral("LOKALIZACJA"));
    const QCommandLineOption uczen(
        QStringLiteral("uczen"),
        QStringLiteral("Z --utworz-wyniki: użytkownik komputerów uczniów (domyślnie results/user_name, UCZEN)."),
        QStringLiteral("NAZWA"));
    const QCommandLineOption nauczycielLogin(
        QStringLiteral("nauczyciel-login"),
        QStringLiteral("Z --utworz-wyniki: użytkownik nauczyciela (domyślnie results/teacher_name, NAUCZYCIEL)."),
        QStringLiteral("NAZWA"));
    const QCommandLineOption nauczyciel(
        QStringLiteral("nauczyciel"),
        QStringLiteral("Otwiera ekran nauczyciela (po zalogowaniu hasłem nauczyciela) zamiast ekranu startowego; "
                       "wymaga bazy wyników klasy (--wyniki albo ustawienie results/location)."));
    const QList<QCommandLineOption> ours{help, version, baza, wyniki, utworzWyniki, uczen, nauczycielLogin, nauczyciel};
    parser.addOptions(ours);
    for (const char* name : kToolkitValueOptions) {
        QCommandLineOption o(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    for (const char* name : kToolkitFlags) {
        QCommandLineOption o(QString::fromLatin1(name));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }

    if (!parser.parse(args)) {
        print(stderr, QStringLiteral("trasolin: %1\nPomoc: trasolin --help\n").arg(polishError(parser)));
        return 1;
    }
    if (parser.isSet(help)) {
        print(stdout, polishHelp(description, ours));
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("Trasolin %1\n").arg(QStringLiteral(TRASOLIN_VERSION)));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        print(stderr, QStringLiteral("trasolin: nieoczekiwany argument \"%1\"\nPomoc: trasolin --help\n")
                          .arg(parser.positionalArguments().constFirst()));
        return 1;
    }
    if ((parser.isSet(uczen) || parser.isSet(nauczycielLogin)) && !parser.isSet(utworzWyniki)) {
        print(stderr, QStringLiteral("trasolin: --uczen i --nauczyciel-login działają tylko z --utworz-wyniki\n"));
        return 1;
    }
    if (parser.isSet(utworzWyniki)) {
        Settings s = settings;
        if (parser.isSet(baza) && !parser.value(baza).trimmed().isEmpty())
            s.databaseLocation = parser.value(baza).trimmed();
        return createResults(parser.value(utworzWyniki).trimmed(),
                             parser.isSet(uczen) ? parser.value(uczen) : s.resultsUserName,
                             parser.isSet(nauczycielLogin) ? parser.value(nauczycielLogin) : s.teacherName, s);
    }
    if (parser.isSet(wyniki)) {
        const QString location = parser.value(wyniki);
        if (location.trimmed().isEmpty()) {
            print(stderr, QStringLiteral("trasolin: --wyniki wymaga lokalizacji bazy wyników\n"));
            return 1;
        }
        settings.resultsLocation = location.trimmed();
    }
    if (parser.isSet(baza)) {
        const QString location = parser.value(baza);
        if (location.trimmed().isEmpty()) {
            print(stderr, QStringLiteral("trasolin: --baza wymaga lokalizacji bazy\n"));
            return 1;
        }
        settings.databaseLocation = location;
    }
    if (parser.isSet(nauczyciel)) {
        if (settings.resultsLocation.isEmpty()) {
            print(stderr, QStringLiteral("trasolin: --nauczyciel wymaga bazy wyników klasy (--wyniki LOKALIZACJA "
                                         "albo ustawienie results/location)\n"));
            return 1;
        }
        if (teacherScreen)
            *teacherScreen = true;
    }
    return std::nullopt;
}

}  // namespace trasolin
