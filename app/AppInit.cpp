#include "app/AppInit.h"

#include "app/Probe.h"
#include "data/Settings.h"
#include "ui/Art.h"
#include "ui/Drawing.h"
#include "ui/Platform.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

#include <iterator>

namespace trasolin {
namespace {

void setScaleFactor(double scale)
{
    if (scale != 1.0)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    else
        qunsetenv("QT_SCALE_FACTOR");
}

// The program is Polish only, whatever the user's locale: Qt's own texts (the file dialogs, the
// buttons of its boxes, the calendar) in Polish too, from Qt's translation (Debian's
// qt6-translations-l10n, which the package depends on); without it they stay English.
void speakPolish()
{
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
}

}  // namespace

double applyDisplayScale(const Settings& settings)
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        return 1.0;
    setScaleFactor(settings.displayScale);
    return settings.displayScale;
}

double fittingScale(double wanted, QSizeF available, QSize window)
{
    double best = 1.0;
    for (double scale : Settings::kDisplayScales)
        if (scale <= wanted && window.width() * scale <= available.width()
            && window.height() * scale <= available.height())
            best = scale;
    return best;
}

std::unique_ptr<QApplication> createApplication(int& argc, char** argv, double applied)
{
    auto app = std::make_unique<QApplication>(argc, argv);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (applied == 1.0 || !screen)
        return app;
    // The available area at scale 1, from the one Qt gives at the applied scale (rounded to whole
    // pixels there, so within a pixel of the screen's own).
    const QSizeF available = QSizeF(screen->availableGeometry().size()) * applied;
    const double fitting = fittingScale(applied, available);
    if (fitting == applied)
        return app;
    app.reset();
    setScaleFactor(fitting);
    return std::make_unique<QApplication>(argc, argv);
}

void initApplication()
{
    QApplication::setOrganizationName(QStringLiteral("Trasolin"));
    QApplication::setApplicationName(QStringLiteral("Trasolin"));
    QApplication::setApplicationDisplayName(QString::fromLatin1(ui::kAppTitle));
    QApplication::setApplicationVersion(QStringLiteral(TRASOLIN_VERSION));
    speakPolish();
    ui::installFontSubstitutes();
    QApplication::setWindowIcon(QIcon(ui::art::picture(QStringLiteral("start/ikona"), QSize(64, 64))));
    installProbeIfAsked();
}

void reportRefusedSettings(const Settings& settings)
{
    const QString message = refusedSettingsMessage(settings);
    if (!message.isEmpty())
        ui::platform().message(message);
}

}  // namespace trasolin
