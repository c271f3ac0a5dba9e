// The toolkit's labels and picture boxes: a label looks exactly as a QLabel of the same font,
// alignment and colour, and its repaints cover what it draws; picture boxes repaint only when
// what they show changes, and a repaint in pieces gives the same pixels as a whole one; packed
// backgrounds draw exactly the pixels they were packed from.
#include "support/Fixture.h"
#include "ui/Art.h"
#include "ui/Drawing.h"
#include "ui/FixedLabel.h"
#include "ui/PictureBox.h"
#include "ui/PictureFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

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
        {"question on two lines",
         {0, 0, 977, 77},
         question,
         Qt::AlignLeft,
         QStringLiteral("Czy rowerzysta może jechać po chodniku, gdy wzdłuż drogi\r\nnie ma ścieżki rowerowej? "
                        "„Ż” AV To fi")},
        {"lines past the bottom",
         {0, 0, 977, 77},
         question,
         Qt::AlignLeft,
         QStringLiteral("pierwsza\nDruga\n\nczwarta\npiąta")},
        {"past the right edge",
         {0, 0, 300, 41},
         answer,
         Qt::AlignLeft,
         QStringLiteral("Tak, jeśli przepuszcza pieszych i jedzie wolno, a chodnik ma co najmniej 2 m szerokości.")},
        {"tabs and a lone CR", {0, 0, 921, 41}, answer, Qt::AlignLeft, QStringLiteral("A\tB\rC")},
        {"tabs centred", {0, 0, 300, 41}, answer, Qt::AlignHCenter, QStringLiteral("A\tB\t\tC")},
        {"centred letter", {0, 0, 38, 43}, letter, Qt::AlignHCenter, QStringLiteral("B")},
        {"centred lines, trailing blanks",
         {0, 0, 337, 54},
         answer,
         Qt::AlignHCenter,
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
            EXPECT_TRUE(fixed.inkRect().contains(ink))
                << "drawn " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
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

// A picture with what the backgrounds have: rows of one colour, a gradient across, pixels that
// repeat twice (kept with their neighbours), noise, and runs broken at every column.
QImage packingArt()
{
    QImage art(260, 120, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x) {
            QRgb c = qRgb(10, 80 + y, 180);
            if (y >= 30 && y < 60)
                c = qRgb(x % 256, y, 40);
            else if (y >= 60 && y < 80)
                c = qRgb((x / 2) * 9 % 256, 0, y);
            else if (y >= 80 && y < 100 && x > 40 && x < 200)
                c = qRgb((x * 37 + y * 91) % 256, (x * y) % 256, 7);
            else if (y >= 100 && x % 3 == 0)
                c = qRgb(250, 250, 250);
            art.setPixel(x, y, c);
        }
    return art;
}

TEST(RunPictureTest, PacksOnlyOpaquePicturesAndGivesTheirPixelsBack)
{
    const QImage art = packingArt();
    const ui::RunPicture packed = ui::RunPicture::pack(art);
    ASSERT_FALSE(packed.isNull());
    EXPECT_EQ(packed.size(), art.size());
    EXPECT_EQ(packed.toImage(), art.convertToFormat(QImage::Format_RGB32));
    EXPECT_LT(packed.byteCount(), std::size_t(art.sizeInBytes()));

    QImage hole = art;
    hole.setPixel(259, 119, qRgba(0, 0, 0, 0));
    EXPECT_TRUE(ui::RunPicture::pack(hole).isNull());
    QImage halfClear = art;
    halfClear.setPixel(100, 50, qRgba(20, 20, 20, 128));
    EXPECT_TRUE(ui::RunPicture::pack(halfClear).isNull());
    EXPECT_TRUE(ui::RunPicture::pack(QImage()).isNull());
}

// Written straight into the painter's image, or unpacked and drawn where that cannot be done:
// the same pixels as drawing the picture it packs under a clip of the same region.
TEST(RunPictureTest, DrawsTheSamePixelsAsItsPictureWhereverItIsDrawn)
{
    const QImage art = packingArt();
    QImage art2 = art.scaled(art.size() * 2);
    art2.setDevicePixelRatio(2);
    struct Target {
        const char* what;
        QImage::Format format;
        qreal dpr;
        std::function<void(QPainter&)> setUp;
    } const targets[] = {
        {"premultiplied image", QImage::Format_ARGB32_Premultiplied, 1, [](QPainter&) {}},
        {"RGB32 image, moved", QImage::Format_RGB32, 1, [](QPainter& p) { p.translate(7, 5); }},
        {"scaled by 2 (unpacked)", QImage::Format_RGB32, 1, [](QPainter& p) { p.scale(2, 2); }},
        {"own clip (unpacked)", QImage::Format_ARGB32_Premultiplied, 1,
         [](QPainter& p) { p.setClipRect(QRect(20, 20, 150, 70)); }},
        {"half opacity (unpacked)", QImage::Format_ARGB32_Premultiplied, 1, [](QPainter& p) { p.setOpacity(0.5); }},
        {"display scale 2", QImage::Format_ARGB32_Premultiplied, 2, [](QPainter&) {}},
    };
    const QRegion regions[] = {
        QRegion(0, 0, 260, 120),
        QRegion(3, 2, 50, 40) | QRegion(100, 25, 90, 80) | QRegion(200, 95, 60, 25),
        QRegion(240, 110, 100, 100),  // mostly outside the picture
        QRegion(),
    };
    for (const Target& t : targets) {
        const QImage& source = t.dpr == 2 ? art2 : art;
        const ui::RunPicture packed = ui::RunPicture::pack(source);
        ASSERT_FALSE(packed.isNull());
        for (const QRegion& region : regions) {
            SCOPED_TRACE(std::string(t.what) + ", region of " + std::to_string(region.rectCount()) + " rects");
            auto canvas = [&] {
                QImage img(QSize(600, 300) * t.dpr, t.format);
                img.setDevicePixelRatio(t.dpr);
                img.fill(qRgb(90, 0, 0));
                return img;
            };
            QImage drawn = canvas();
            {
                QPainter p(&drawn);
                t.setUp(p);
                packed.draw(p, QPoint(11, 6), region);
            }
            QImage expected = canvas();
            {
                QPainter p(&expected);
                t.setUp(p);
                p.setClipRegion(region, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
                p.drawImage(QPoint(11, 6), source);
            }
            EXPECT_EQ(drawn, expected);
        }
    }
}

TEST(RunPictureTest, ABoxShowsItInTheWindowAsThePictureItself)
{
    const QImage art = packingArt();
    QWidget host;
    host.resize(300, 160);
    ui::PictureBox box(&host, QRect(10, 10, 260, 120));
    box.setPicture(ui::RunPicture::pack(art));
    EXPECT_EQ(box.pictureSize(), art.size());
    EXPECT_EQ(box.shownImage(), art.convertToFormat(QImage::Format_RGB32));
    ui::FixedLabel label(&host, QRect(30, 40, 200, 40), ui::designFont(QStringLiteral("MS Sans Serif"), 16));
    host.show();
    QApplication::processEvents();
    const QRect where(10, 10, 260, 120);
    auto underLabel = [&] {
        // What the window shows: read back from its backing store.
        return host.screen()->grabWindow(host.winId()).toImage().copy(where).convertToFormat(QImage::Format_RGB32);
    };
    EXPECT_EQ(underLabel(), art.convertToFormat(QImage::Format_RGB32));
    // A label's text drawn and taken away again repaints the box under it, in part.
    label.setText(QStringLiteral("Zielona strzałka"));
    QApplication::processEvents();
    EXPECT_NE(underLabel(), art.convertToFormat(QImage::Format_RGB32));
    label.setText(QString());
    QApplication::processEvents();
    EXPECT_EQ(underLabel(), art.convertToFormat(QImage::Format_RGB32));
}

// A picture box over a packed background paints the bare background beside its picture itself:
// the window shows what it showed when the background below was painted, and the background
// box is not painted again when the picture changes.
TEST(RunPictureTest, ABoxPaintsTheBackgroundItCoversWhereItsPictureLeavesItBare)
{
    const QImage art = packingArt();
    const ui::RunPicture packed = ui::RunPicture::pack(art);
    QWidget host;
    host.resize(260, 120);
    ui::PictureBox background(&host, QRect(0, 0, 260, 120));
    background.setPicture(packed);
    ui::PictureBox box(&host, QRect(30, 10, 200, 100), ui::PictureBox::Fit::ProportionalCentred);
    box.setUnderlay(packed, -box.pos());
    host.show();
    QApplication::processEvents();
    PaintCounter below;
    background.installEventFilter(&below);

    QImage wide(400, 100, QImage::Format_RGB32);  // fitted to 200 x 50: bare strips above and below
    wide.fill(Qt::darkGreen);
    QImage tall(50, 100, QImage::Format_RGB32);  // 50 x 100: bare strips left and right
    tall.fill(Qt::magenta);
    struct Step {
        const char* what;
        std::function<void()> act;
        QImage picture;
        QRect where;  // in the window
    } const steps[] = {
        {"wide picture", [&] { box.setPicture(wide); }, wide, QRect(30, 35, 200, 50)},
        {"tall picture", [&] { box.setPicture(tall); }, tall, QRect(105, 10, 50, 100)},
        {"emptied", [&] { box.clear(); }, QImage(), QRect()},
        {"wide again", [&] { box.setPicture(wide); }, wide, QRect(30, 35, 200, 50)},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        QApplication::processEvents();
        QImage expected = art.convertToFormat(QImage::Format_RGB32);
        if (!s.picture.isNull())
            QPainter(&expected).drawImage(s.where, s.picture);
        const QImage shown = host.screen()->grabWindow(host.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, expected);
    }
    EXPECT_EQ(below.paints, 0);
}

// The start picture: scaled once to its drawn size and kept only so, packed when opaque; it
// shows the same pixels as the box that scales it at every paint.
TEST(PictureBoxTest, KeepingOnlyTheDrawnSizeShowsTheSamePixels)
{
    QImage opaque(400, 458, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < opaque.height(); ++y)
        for (int x = 0; x < opaque.width(); ++x)
            opaque.setPixel(x, y, y < 200 ? qRgb(20, 90, 200) : qRgb(x % 256, (x * y) % 256, y % 256));
    QImage clear = opaque;
    clear.setPixel(0, 0, qRgba(0, 0, 0, 0));
    for (const QImage& art : {opaque, clear}) {
        const bool packs = art.pixel(0, 0) != 0;
        SCOPED_TRACE(packs ? "opaque" : "with a transparent pixel");
        QWidget host;
        host.resize(377, 432);
        ui::PictureBox box(&host, host.rect(), ui::PictureBox::Fit::ProportionalCentred);
        box.setPicture(QPixmap::fromImage(art));
        const QImage before = render(host);
        box.keepDrawnSizeOnly();
        EXPECT_EQ(render(host), before);
        EXPECT_EQ(box.pictureSize(), QSize(377, 432));
        EXPECT_EQ(box.picture().isNull(), packs) << "packed, or kept as a picture";
    }
}

TEST(RunPictureTest, TheScreensBackgroundsPackToTheirOwnPixels)
{
    const std::pair<const char*, QSize> backgrounds[] = {
        {"panel/tlo", {1016, 693}}, {"results/tlo", {890, 500}}, {"progress/tlo", {1016, 693}}};
    for (const auto& [name, size] : backgrounds) {
        SCOPED_TRACE(name);
        const QImage plain = ui::art::pictureOnce(QString::fromLatin1(name), size).toImage();
        const ui::RunPicture packed = ui::art::backdrop(QString::fromLatin1(name), plain.size());
        EXPECT_EQ(packed.toImage(), plain.convertToFormat(QImage::Format_RGB32));
        EXPECT_LT(packed.byteCount() * 3, std::size_t(plain.sizeInBytes())) << "kept in a third of the space at most";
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
