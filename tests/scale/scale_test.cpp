// The display scale setting in a process of its own: it must be applied before the
// QApplication exists. With display/scale=1.5 in the settings file, every screen is 1.5 times
// larger, artwork is rendered at that size, and no text is cut off.
#include "app/AppInit.h"
#include "app/StartScreen.h"
#include "data/FbEngine.h"
#include "data/Settings.h"
#include "exam/Exam.h"
#include "screens/ExamScreen.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"
#include "ui/Art.h"
#include "ui/FixedLabel.h"
#include "ui/Form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// Every label of a screen holds the ink of its text inside its own rectangle: fonts scale with
// the window, so a text that fits at 1 must still fit. (Line boxes may overhang where only
// empty descent lies, as the big letters and the clock do by design.)
void expectNoClippedText(QWidget& screen)
{
    for (ui::FixedLabel* l : screen.findChildren<ui::FixedLabel*>()) {
        if (l->text().isEmpty() || !l->isVisibleTo(&screen))
            continue;
        const QFontMetrics fm = l->fontMetrics();
        const QStringList lines = l->text().split(QLatin1Char('\n'));
        for (const QString& line : lines)
            EXPECT_LE(fm.tightBoundingRect(line).right(), l->width()) << line.toStdString();
        const int inkBottom =
            int(lines.size() - 1) * fm.lineSpacing() + fm.ascent() + fm.tightBoundingRect(lines.last()).bottom();
        EXPECT_LE(inkBottom, l->height()) << l->text().toStdString();
    }
}

class ScaleTest : public TrasolinTest {
protected:
    ScopedRunFolder run;
};

TEST_F(ScaleTest, ScreensArtworkAndTextScaleTogether)
{
    EXPECT_DOUBLE_EQ(qApp->devicePixelRatio(), 1.5);
    // Vector artwork is rendered at the enlarged size, not stretched from the small one.
    const QPixmap start = ui::art::picture(QStringLiteral("start/test-normal"), QSize(135, 31));
    EXPECT_EQ(start.deviceIndependentSize().toSize(), QSize(135, 31));
    EXPECT_DOUBLE_EQ(start.devicePixelRatio(), 1.5);

    TempBank bank;
    bank.group(1, QStringLiteral("Znaki"), 15, 0);
    for (int id = 101; id <= 115; ++id)
        bank.question(id, "R", 1, QStringLiteral("B"), 1, id == 101 ? 1 : 0);
    bank.picture(1, makeJpeg(539, 400, Qt::darkGreen));
    bank.finish();
    TestRun testRun(bank.path());

    exam::Exam bicycle(exam::Card::Bicycle);
    TfrmTest exam(testRun.context(), bicycle);
    exam.timCzas->stop();
    exam.show();
    ASSERT_EQ(exam.NrPytania, 1);
    const QPixmap shot = exam.grab();
    EXPECT_EQ(shot.size(), QSize(1524, 1040));  // the window in the display's pixels
    EXPECT_EQ(exam.size(), QSize(1016, 693));   // the layout keeps its own units
    expectNoClippedText(exam);

    TfrmStart startScreen(testRun.context());
    startScreen.show();
    EXPECT_EQ(startScreen.grab().size(), QSize(566, 648));
    expectNoClippedText(startScreen);
}

// A screen of that size for the offscreen platform (whose own is 800 x 600).
QByteArray screenOfSize(const QTemporaryDir& dir, QSize size)
{
    const QString path = dir.filePath(QStringLiteral("screen-%1x%2.json").arg(size.width()).arg(size.height()));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(QStringLiteral(R"({"screens": [{"name": "S", "x": 0, "y": 0, "width": %1, "height": %2,)"
                           R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                .arg(size.width())
                .arg(size.height())
                .toUtf8());
    return "offscreen:configfile=" + QFile::encodeName(path);
}

// The display scale a start takes, on a screen of each size with each setting: the largest of
// 1, 1.25, 1.5 and 2 at or below the setting at which the largest window (1016 x 693) fits the
// screen, never less than 1. Each row is a start of its own, through the program's own start-up,
// in a process of its own (Qt takes the scale only when it starts).
TEST(DisplayScaleFit, TheLargestAllowedScaleAtWhichTheWindowsFit)
{
    struct Case {
        QSize screen;
        const char* setting;
        double scale;
    } const cases[] = {
        {{1920, 1080}, "1.5", 1.5}, {{1920, 1080}, "2", 1.5},   {{1280, 1024}, "1.5", 1.25}, {{1280, 1024}, "2", 1.25},
        {{1366, 768}, "1.25", 1.0}, {{1280, 800}, "1.25", 1.0}, {{1280, 800}, "2", 1.0},     {{3840, 2160}, "2", 2.0},
        {{2032, 1386}, "2", 2.0},   {{2032, 1384}, "2", 1.5},   {{1920, 1080}, "1", 1.0},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2, display/scale=%3")
                         .arg(c.screen.width())
                         .arg(c.screen.height())
                         .arg(c.setting)
                         .toStdString());
        QTemporaryDir home;
        QDir(home.path()).mkpath(QStringLiteral("Trasolin"));
        QFile ini(home.filePath(QStringLiteral("Trasolin/Trasolin.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QByteArray("[display]\nscale=") + c.setting + "\n");
        ini.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLocal8Bit(screenOfSize(dir, c.screen)));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        env.remove(QStringLiteral("QT_SCALE_FACTOR"));
        QProcess start;
        start.setProcessEnvironment(env);
        start.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start-probe")});
        ASSERT_TRUE(start.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(start.readAllStandardOutput()).trimmed();
        ASSERT_EQ(start.exitCode(), 0) << start.readAllStandardError().toStdString();
        const QStringList parts = out.split(u' ');
        ASSERT_EQ(parts.size(), 2) << out.toStdString();
        EXPECT_DOUBLE_EQ(parts[0].toDouble(), c.scale) << out.toStdString();
        EXPECT_EQ(parts[1], QStringLiteral("fits")) << out.toStdString();
    }
}

// Never below 1, even where nothing fits.
TEST(DisplayScaleFit, NeverLessThanOne)
{
    EXPECT_EQ(trasolin::fittingScale(2.0, QSizeF(800, 600)), 1.0);
    EXPECT_EQ(trasolin::fittingScale(1.0, QSizeF(3840, 2160)), 1.0);
}

// A start as the program makes it: prints the scale taken and whether the largest window, shown
// centred, lies within the screen's available area.
int startProbe(int argc, char** argv)
{
    const double scale = trasolin::applyDisplayScale(trasolin::Settings::load());
    const std::unique_ptr<QApplication> app = trasolin::createApplication(argc, argv, scale);
    trasolin::initApplication();
    ui::Form largest(trasolin::kLargestWindow);
    largest.show();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    std::printf("%g %s\n", qApp->devicePixelRatio(),
                available.contains(largest.frameGeometry()) ? "fits" : "off-screen");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && qstrcmp(argv[1], "--start-probe") == 0)
        return startProbe(argc, argv);
    QTemporaryDir config;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    {
        QSettings ini(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Trasolin"),
                      QStringLiteral("Trasolin"));
        ini.setValue(QStringLiteral("display/scale"), QStringLiteral("1.5"));
    }
    // A screen large enough for the enlarged windows.
    qputenv("QT_QPA_PLATFORM", screenOfSize(config, QSize(1920, 1080)));
    qunsetenv("QT_SCALE_FACTOR");
    db::prepareEngine();
    const double scale = trasolin::applyDisplayScale(trasolin::Settings::load());
    const std::unique_ptr<QApplication> app = trasolin::createApplication(argc, argv, scale);
    trasolin::initApplication();
    ui::setPlatform(&testPlatform());
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    db::shutdownEngine();  // before exit, as the program does (see support/TestMain.cpp)
    return status;
}
