// The toolkit's labels and picture boxes: a label looks exactly as a QLabel of the same font,
// alignment and colour, and its repaints cover what it draws; picture boxes repaint only when
// what they show changes, and a repaint in pieces gives the same pixels as a whole one.
#include "support/Fixture.h"
#include "ui/PictureFile.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A QLabel set up as the screens' labels were before they drew themselves.
std::unique_ptr<QLabel> referenceLabel(QWidget* parent, QRect r, const QFont& font, Qt::Alignment align,
                                       const QColor& colour, const QString& text)
{
    auto l = std::make_unique<QLabel>(parent);
    l->setGeometry(r);
    l->setFont(font);
    l->setWordWrap(false);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(align | Qt::AlignTop);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setContentsMargins(0, 0, 0, 0);
    l->setIndent(0);
    l->setMargin(0);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->setText(ui::FixedLabel::withLineBreaks(text));
    return l;
}

// The label alone on a transparent image.
QImage render(QWidget& w)
{
    QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

QRect inkOf(const QImage& img)
{
    QRect ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) != 0)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

struct LabelCase {
    const char* what;
    QRect geometry;
    QFont font;
    Qt::Alignment align;
    QString text;
};

std::vector<LabelCase> labelCases()
{
    const QFont question = ui::designFont(QStringLiteral("MS Sans Serif"), 21);
    const QFont answer = ui::designFont(QStringLiteral("MS Sans Serif"), 16);
    const QFont letter = ui::designFont(QStringLiteral("Times New Roman"), 40, true);
    const QFont clock = ui::designFont(QStringLiteral("Times New Roman"), 51);
    const QFont underlined = ui::designFont(QStringLiteral("MS Sans Serif"), 15, true, false, true);
    return {
        {"question on two lines", {0, 0, 977, 77}, question, Qt::AlignLeft,
         QStringLiteral("Czy rowerzysta może jechać po chodniku, gdy wzdłuż drogi\r\nnie ma ścieżki rowerowej? "
                        "„Ż” AV To fi")},
        {"lines past the bottom", {0, 0, 977, 77}, question, Qt::AlignLeft,
         QStringLiteral("pierwsza\nDruga\n\nczwarta\npiąta")},
        {"past the right edge", {0, 0, 300, 41}, answer, Qt::AlignLeft,
         QStringLiteral("Tak, jeśli przepuszcza pieszych i jedzie wolno, a chodnik ma co najmniej 2 m szerokości.")},
        {"tabs and a lone CR", {0, 0, 921, 41}, answer, Qt::AlignLeft, QStringLiteral("A\tB\rC")},
        {"tabs centred", {0, 0, 300, 41}, answer, Qt::AlignHCenter, QStringLiteral("A\tB\t\tC")},
        {"centred letter", {0, 0, 38, 43}, letter, Qt::AlignHCenter, QStringLiteral("B")},
        {"centred lines, trailing blanks", {0, 0, 337, 54}, answer, Qt::AlignHCenter,
         QStringLiteral("EGZAMIN  \nZALICZONY ")},
        {"clock", {0, 0, 121, 49}, clock, Qt::AlignLeft, QStringLiteral("24:59")},
        {"right aligned", {0, 0, 200, 30}, answer, Qt::AlignRight, QStringLiteral("ul. Długa 5")},
        {"underlined", {0, 0, 400, 30}, underlined, Qt::AlignLeft, QStringLiteral("Imię i nazwisko ucznia")},
        {"empty", {0, 0, 100, 30}, answer, Qt::AlignLeft, QString()},
    };
}

TEST(FixedLabelTest, DrawsExactlyAsALabelAndItsInkLiesInsideItsRepaint)
{
    for (const LabelCase& c : labelCases()) {
        SCOPED_TRACE(c.what);
        QWidget host;
        host.resize(c.geometry.size());
        ui::FixedLabel fixed(&host, c.geometry, c.font, c.align);
        fixed.setColor(QColor(255, 255, 0));
        fixed.setText(c.text);
        auto reference = referenceLabel(&host, c.geometry, c.font, c.align, QColor(255, 255, 0), c.text);

        const QImage mine = render(fixed);
        EXPECT_EQ(mine, render(*reference));
        // A new text repaints only its ink rectangle: everything it draws must lie inside.
        const QRect ink = inkOf(mine);
        if (c.text.isEmpty())
            EXPECT_TRUE(ink.isNull());
        else
            EXPECT_TRUE(fixed.inkRect().contains(ink)) << "drawn " << ink.x() << "," << ink.y() << " "
                                                        << ink.width() << "x" << ink.height();
    }
}

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    QRegion region;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            region += static_cast<QPaintEvent*>(e)->region();
        }
        return false;
    }
};

QPixmap filled(QSize s, const QColor& c)
{
    QPixmap p(s);
    p.fill(c);
    return p;
}

TEST(FixedLabelTest, ANewTextRepaintsWhereTheOldAndTheNewOneLieAndTheSameTextNothing)
{
    QWidget host;
    host.resize(1000, 100);
    ui::PictureBox background(&host, host.rect());
    background.setPicture(filled(host.size(), Qt::darkBlue));
    ui::FixedLabel label(&host, QRect(0, 0, 921, 41), ui::designFont(QStringLiteral("MS Sans Serif"), 16));
    label.setText(QStringLiteral("Długa odpowiedź, która zajmuje sporą część szerokości etykiety"));
    host.show();
    QApplication::processEvents();
    const QRect longInk = label.inkRect();

    PaintCounter below;
    background.installEventFilter(&below);
    label.setText(QStringLiteral("Tak."));
    QApplication::processEvents();
    EXPECT_EQ(below.region, QRegion(longInk) | QRegion(label.inkRect()));
    EXPECT_LT(label.inkRect().width(), longInk.width());
    EXPECT_LT(longInk.width(), label.width());
    // What the old text left is gone: the label reads as a fresh one with the new text.
    const QImage shown = host.grab(label.geometry()).toImage();
    QWidget fresh;
    fresh.resize(host.size());
    ui::PictureBox freshBackground(&fresh, fresh.rect());
    freshBackground.setPicture(filled(fresh.size(), Qt::darkBlue));
    ui::FixedLabel freshLabel(&fresh, label.geometry(), label.font());
    freshLabel.setText(QStringLiteral("Tak."));
    EXPECT_EQ(shown, fresh.grab(label.geometry()).toImage());

    below.paints = 0;
    label.setText(QStringLiteral("Tak."));
    QApplication::processEvents();
    EXPECT_EQ(below.paints, 0);
}

TEST(PictureBoxTest, ShowingWhatIsShownRepaintsNothing)
{
    QWidget host;
    host.resize(100, 100);
    ui::PictureBox box(&host, QRect(10, 10, 38, 43));
    const QPixmap mark = filled(QSize(20, 20), Qt::red);
    host.show();
    QApplication::processEvents();
    PaintCounter counter;
    box.installEventFilter(&counter);

    struct Step {
        const char* what;
        std::function<void()> act;
        bool repaints;
    } const steps[] = {
        {"emptied while empty", [&] { box.clear(); }, false},
        {"marked", [&] { box.setPicture(mark); }, true},
        {"marked again with the same picture", [&] { box.setPicture(mark); }, false},
        {"another picture", [&] { box.setPicture(filled(QSize(20, 20), Qt::red)); }, true},
        {"emptied", [&] { box.clear(); }, true},
        {"an image while empty", [&] { box.setPicture(QImage(8, 8, QImage::Format_RGB32)); }, true},
        {"the same image's box emptied", [&] { box.clear(); }, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        counter.paints = 0;
        s.act();
        QApplication::processEvents();
        EXPECT_EQ(counter.paints > 0, s.repaints);
    }
}

TEST(PictureBoxTest, ARepaintOfSeveralPiecesGivesTheSamePixelsAsAWholeOne)
{
    // A picture with no two equal rows or columns, so a piece drawn from the wrong place shows.
    QImage art(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x)
            art.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 13) % 256));
    for (const bool asImage : {false, true}) {
        SCOPED_TRACE(asImage ? "image" : "pixmap");
        QWidget host;
        host.resize(320, 220);
        ui::PictureBox box(&host, QRect(10, 10, 300, 200));
        if (asImage)
            box.setPicture(art);
        else
            box.setPicture(QPixmap::fromImage(art));
        host.show();
        QApplication::processEvents();
        QImage pieces(host.size(), QImage::Format_RGB32);
        pieces.fill(Qt::black);
        const QRegion parts = QRegion(0, 0, 50, 40) | QRegion(120, 30, 90, 150) | QRegion(250, 150, 50, 50);
        box.render(&pieces, QPoint(10, 10), parts);
        QImage whole(host.size(), QImage::Format_RGB32);
        whole.fill(Qt::black);
        box.render(&whole, QPoint(10, 10), QRegion(box.rect()));
        for (const QRect& r : parts)
            EXPECT_EQ(pieces.copy(r.translated(10, 10)), whole.copy(r.translated(10, 10)));
        QImage black(40, 20, QImage::Format_RGB32);
        black.fill(Qt::black);
        EXPECT_EQ(pieces.copy(QRect(70, 10, 40, 20)), black) << "outside the pieces nothing is drawn";
    }
}

// The marker is looked at anew on every call: a file replaced, removed or met in another working
// folder is what the next call shows, although an unchanged file is not decoded again.
TEST(PictureFileTest, EveryCallShowsTheFileAsItIsNow)
{
    const QString marker = QStringLiteral(".\\Grafika\\Zaznacz.gif");
    auto image = [&] { return ui::loadPictureFile(marker).toImage(); };
    QImage ok, blad, first;
    {
        ScopedRunFolder run;
        ok = ui::loadPictureFile(QStringLiteral(".\\grafika\\OK.gif")).toImage();
        blad = ui::loadPictureFile(QStringLiteral(".\\grafika\\BLAD.gif")).toImage();
        ASSERT_NE(ok, blad);
        first = image();
        EXPECT_EQ(image(), first);

        ASSERT_TRUE(QFile::remove(QStringLiteral("Grafika/Zaznacz.gif")));
        ASSERT_TRUE(QFile::copy(QStringLiteral("Grafika/OK.gif"), QStringLiteral("Grafika/Zaznacz.gif")));
        EXPECT_EQ(image(), ok) << "replaced by another file";

        // Gone from where it was found, and back under another spelling.
        QFile::remove(QStringLiteral("Grafika/Zaznacz.gif"));
        ASSERT_TRUE(QFile::copy(QStringLiteral("Grafika/BLAD.gif"), QStringLiteral("Grafika/ZAZNACZ.GIF")));
        EXPECT_EQ(image(), blad) << "found again under another spelling";

        ASSERT_TRUE(QFile::remove(QStringLiteral("Grafika/ZAZNACZ.GIF")));
        EXPECT_THROW(image(), ui::PictureFileError);
    }
    ScopedRunFolder other;  // a working folder of its own, with the shipped marker
    EXPECT_EQ(image(), first);
}

}  // namespace
