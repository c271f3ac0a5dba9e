// The display scale setting in a process of its own: it must be applied before the
// QApplication exists. With display/scale=1.5 in the settings file, every screen is 1.5 times
// larger, artwork is rendered at that size, and no text is cut off.
#include "app/AppInit.h"
#include "app/UStart.h"
#include "data/FbEngine.h"
#include "exam/UProc.h"
#include "exam/UTest.h"
#include "results/UWyniki.h"
#include "support/Fixture.h"
#include "support/RecordingPlatform.h"
#include "ui/Art.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
        const int inkBottom = int(lines.size() - 1) * fm.lineSpacing() + fm.ascent() + fm.tightBoundingRect(lines.last()).bottom();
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
    ScopedDataMod dm(bank.path());

    Proc.RodzajTestu = 0;
    TfrmTest exam;
    exam.timCzas->stop();
    exam.show();
    ASSERT_EQ(exam.NrPytania, 1);
    const QPixmap shot = exam.grab();
    EXPECT_EQ(shot.size(), QSize(1524, 1040));  // the window in the display's pixels
    EXPECT_EQ(exam.size(), QSize(1016, 693));   // the layout keeps its own units
    expectNoClippedText(exam);

    TfrmStart startScreen;
    startScreen.show();
    EXPECT_EQ(startScreen.grab().size(), QSize(566, 648));
    expectNoClippedText(startScreen);
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir config;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    {
        QSettings ini(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Trasolin"), QStringLiteral("Trasolin"));
        ini.setValue(QStringLiteral("display/scale"), QStringLiteral("1.5"));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_SCALE_FACTOR");
    db::prepareEngine();
    trasolin::applyDisplayScale();
    QApplication app(argc, argv);
    trasolin::initApplication();
    ui::setPlatform(&testPlatform());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
