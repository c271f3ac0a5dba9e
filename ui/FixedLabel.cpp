#include "ui/FixedLabel.h"

#include "ui/Accessibility.h"

#include <QAccessible>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOption>
#include <QtMath>

namespace ui {

namespace {
constexpr qreal kUnbounded = 0x01000000;  // a line width no text reaches: no wrapping
constexpr int kSmallestFittedFont = 8;    // pixels; below this a fitted text is no longer read
}  // namespace

FixedLabel::FixedLabel(QWidget* parent, QRect geometry, const QFont& font, Qt::Alignment align)
    : QWidget(parent), align_(align)
{
    setGeometry(geometry);
    setFont(font);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    installAccessibility();
    useFont();
}

QString FixedLabel::withLineBreaks(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

void FixedLabel::setText(const QString& text)
{
    const QString t = withLineBreaks(text);
    if (t == text_)
        return;
    text_ = t;
    const QRect old = ink_;
    layOut();
    update(old);
    update(ink_);
    if (accessibleName().isEmpty() && QAccessible::isActive()) {
        QAccessibleEvent ev(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&ev);
    }
}

void FixedLabel::setColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

QColor FixedLabel::color() const
{
    return palette().color(QPalette::WindowText);
}

// The font's part of the layout, set again only when the font changes: tabs advance to stops
// eight x widths apart in left-aligned text (elsewhere they are blanks), lines are left to
// right, and the leading and the room for overhangs come from the font's metrics.
void FixedLabel::useFont()
{
    const QFont f(font(), this);
    const QFontMetricsF fm(f);
    QTextOption option(Qt::AlignLeft);
    option.setTextDirection(Qt::LeftToRight);
    if (tabStops())
        option.setTabStopDistance(qRound(fm.horizontalAdvance(QLatin1Char('x')) * 8));
    layout_.setFont(f);
    layout_.setTextOption(option);
    layout_.setCacheEnabled(true);
    leading_ = fm.leading();
    // Glyphs may reach past their line's box (accents, overhangs): half a line of room.
    room_ = qCeil(fm.height() / 2);
}

// Laid out as QPainter::drawText lays out a label's text (one line per line break, lines on
// whole pixels, the leading between them, no line below the rectangle), so the text looks
// exactly as a QLabel draws it.
void FixedLabel::layOut()
{
    const bool tabs = tabStops();
    QString t = text_;
    for (QChar& c : t) {
        if (c == QLatin1Char('\n'))
            c = QChar::LineSeparator;
        else if (c == QLatin1Char('\t') && !tabs)
            c = QLatin1Char(' ');
    }
    layout_.clearLayout();
    layout_.setText(t);
    ink_ = QRect();
    if (t.isEmpty())
        return;
    if (fits_)
        fitLines();
    else
        placeLines(kUnbounded, false);
    QRectF ink;
    for (int i = 0; i < layout_.lineCount(); ++i) {
        const QTextLine line = layout_.lineAt(i);
        ink |= QRectF(lineLeft(i), line.y(), line.naturalTextWidth(), line.ascent() + line.descent());
    }
    ink_ = ink.toAlignedRect().adjusted(-room_, -room_, room_, room_) & rect();
}

// Lines `width` wide (wrapping at word boundaries) from the top, each on a whole pixel with
// the leading between them; below the label no more lines are made unless `all`. Returns the
// height the lines take.
qreal FixedLabel::placeLines(qreal width, bool all)
{
    qreal height = -leading_;
    layout_.beginLayout();
    for (;;) {
        QTextLine line = layout_.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        height = qCeil(height + leading_);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        if (!all && height >= this->height())
            break;
    }
    layout_.endLayout();
    return height;
}

// One line down to four fifths of the font's size keeps a message's look; past that the text
// wraps, and the font shrinks until the lines fit. Only a text that fits at no size is cut.
void FixedLabel::fitLines()
{
    const QFont design(font(), this);
    const int size = design.pixelSize() > 0 ? design.pixelSize() : QFontInfo(design).pixelSize();
    auto fitsAt = [&](int px, qreal lineWidth) {
        QFont f = design;
        f.setPixelSize(px);
        layout_.setFont(f);
        leading_ = QFontMetricsF(f).leading();
        if (placeLines(lineWidth, true) > height())
            return false;
        for (int i = 0; i < layout_.lineCount(); ++i)
            if (layout_.lineAt(i).naturalTextWidth() > width())
                return false;
        return true;
    };
    for (int px = size; px >= size * 4 / 5; --px)
        if (fitsAt(px, kUnbounded))
            return;
    for (int px = size; px >= kSmallestFittedFont; --px)
        if (fitsAt(px, width()))
            return;
}

QStringList FixedLabel::drawnLines() const
{
    QStringList lines;
    for (int i = 0; i < layout_.lineCount(); ++i) {
        const QTextLine line = layout_.lineAt(i);
        lines << layout_.text().mid(line.textStart(), line.textLength());
    }
    return lines;
}

void FixedLabel::setFitsText(bool fits)
{
    if (fits == fits_)
        return;
    fits_ = fits;
    useFont();
    const QRect old = ink_;
    layOut();
    update(old);
    update(ink_);
}

qreal FixedLabel::lineLeft(int i) const
{
    const qreal advance = layout_.lineAt(i).horizontalAdvance();
    if (align_ & Qt::AlignHCenter)
        return (width() - advance) / 2;
    if (align_ & Qt::AlignRight)
        return width() - advance;
    return 0;
}

void FixedLabel::paintEvent(QPaintEvent*)
{
    if (layout_.lineCount() == 0)
        return;
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    p.setPen(QPen(opt.palette.brush(foregroundRole()), p.pen().widthF()));
    for (int i = 0; i < layout_.lineCount(); ++i)
        layout_.lineAt(i).draw(&p, QPointF(lineLeft(i), 0));
}

void FixedLabel::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        useFont();
        layOut();
        update();
    }
}

void FixedLabel::resizeEvent(QResizeEvent*)
{
    layOut();
    update();
}

}  // namespace ui
