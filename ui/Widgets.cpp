#include "ui/Widgets.h"

#include "data/Jpeg.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOption>
#include <QtMath>

#include <type_traits>
#include <utility>

namespace ui {

// ---------------------------------------------------------------------------------------------
// PictureBox

PictureBox::PictureBox(QWidget* parent, QRect geometry, Fit fit) : QWidget(parent), fit_(fit)
{
    setGeometry(geometry);
    setAttribute(Qt::WA_TranslucentBackground);
}

PictureBox::~PictureBox() = default;

void PictureBox::dropImage()
{
    imageShown_ = false;
    scaledImage_ = QImage();
    runs_ = RunPicture();
}

bool PictureBox::contentOpaque() const
{
    if (!runs_.isNull())
        return true;
    if (imageShown_)
        return !image_.hasAlphaChannel();  // a decoded JPEG never has one
    return !picture_.isNull() && !picture_.hasAlphaChannel();
}

void PictureBox::updateOpaque()
{
    // Nothing below the box needs painting when the box paints what lies below itself, or when
    // an opaque picture fills it (a screen's background).
    setAttribute(Qt::WA_OpaquePaintEvent,
                 !underlay_.isNull() || (contentOpaque() && hasPicture() && pictureRect() == rect()));
}

void PictureBox::setUnderlay(const RunPicture& below, QPoint at)
{
    underlay_ = below;
    underlayAt_ = at;
    updateOpaque();
    update();
}

void PictureBox::setPicture(const QPixmap& picture)
{
    // The picture already shown (a mark kept, a box emptied again) repaints nothing: neither
    // the box nor what lies below it.
    if (!imageShown_ && runs_.isNull() && picture.cacheKey() == picture_.cacheKey())
        return;
    const bool wasMarked = hasPicture();
    dropImage();
    picture_ = picture;
    scaled_ = QPixmap();
    updateOpaque();
    update();
    if (checkable_ && wasMarked != hasPicture() && QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent ev(this, changed);
        QAccessible::updateAccessibility(&ev);
    }
}

void PictureBox::setPicture(const QImage& picture)
{
    setPicture(QPixmap());
    image_ = picture;
    imageOwnSize_ = picture.size();
    imageShown_ = !picture.isNull();
    updateOpaque();
    update();
}

void PictureBox::setPicture(const RunPicture& picture, QPoint at)
{
    if (!picture.isNull() && picture.sameAs(runs_) && at == runsAt_)
        return;
    setPicture(QPixmap());
    runs_ = picture;
    runsAt_ = at;
    updateOpaque();
    update();
}

void PictureBox::setJpeg(const QByteArray& jpeg)
{
    setPicture(QPixmap());  // empty until the new picture is whole
    if (!decoder_)
        decoder_ = std::make_unique<db::JpegDecoder>();
    const bool proportional = fit_ == Fit::ProportionalCentred || fit_ == Fit::ProportionalTopLeft;
    imageOwnSize_ = decoder_->decode(jpeg, image_, proportional ? size() : QSize());
    imageShown_ = true;
    updateOpaque();
    update();
}

void PictureBox::keepDrawnSizeOnly()
{
    if (picture_.isNull())
        return;
    const QRect target = pictureRect();
    const qreal dpr = devicePixelRatioF();
    if (target.size() * dpr != picture_.size()) {
        // As paintEvent scales it, so the pixels are the same.
        const QPixmap original = std::exchange(picture_, scaledTo(picture_, target.size(), dpr));
        if (pictureRect() != target) {
            picture_ = original;  // the copy would be fitted differently: keep what paints right
            return;
        }
        scaled_ = QPixmap();
    }
    if (RunPicture packed = RunPicture::pack(picture_.toImage()); !packed.isNull())
        setPicture(packed, target.topLeft());
    update();
}

void PictureBox::clear()
{
    setPicture(QPixmap());
}

QSize PictureBox::pictureSize() const
{
    if (!runs_.isNull())
        return runs_.deviceIndependentSize();
    return imageShown_ ? imageOwnSize_ : picture_.deviceIndependentSize().toSize();
}

QImage PictureBox::shownImage() const
{
    if (!runs_.isNull())
        return runs_.toImage();
    return imageShown_ ? image_ : picture_.toImage();
}

void PictureBox::setMouseEnabled(bool enabled)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

QRect PictureBox::pictureRect() const
{
    if (!hasPicture())
        return {};
    const QSize own = pictureSize();
    if (!runs_.isNull())
        return QRect(runsAt_, own);  // never scaled
    switch (fit_) {
        case Fit::OwnSize:
            return QRect(QPoint(0, 0), own);
        case Fit::Stretch:
            return rect();
        case Fit::ProportionalCentred:
        case Fit::ProportionalTopLeft: {
            const QSize s = own.scaled(size(), Qt::KeepAspectRatio);
            if (fit_ == Fit::ProportionalTopLeft)
                return QRect(QPoint(0, 0), s);
            return QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
        }
    }
    return {};
}

namespace {

// Draws `picture` with its top-left corner at `at`, limited to `region`. A region of several
// rectangles is drawn one rectangle at a time: under a clip of several rectangles the raster
// engine blends line by line and hands tall areas to worker threads, which costs more than the
// copy itself; one rectangle at a time is a plain copy. (Only at a device pixel ratio of 1,
// where a source rectangle maps to whole pixels.)
template <typename Picture>
void drawIn(QPainter& p, QPoint at, const Picture& picture, const QRegion& region, qreal dpr)
{
    auto draw = [&](QPoint to, const QRect& source) {
        if constexpr (std::is_same_v<Picture, QImage>)
            p.drawImage(to, picture, source);
        else
            p.drawPixmap(to, picture, source);
    };
    if (region.rectCount() <= 1 || dpr != 1.0) {
        if constexpr (std::is_same_v<Picture, QImage>)
            p.drawImage(at, picture);
        else
            p.drawPixmap(at, picture);
        return;
    }
    const QRect whole(at, picture.size());
    for (const QRect& r : region) {
        const QRect part = r & whole;
        if (part.isEmpty())
            continue;
        p.setClipRect(part);
        draw(part.topLeft(), part.translated(-at));
    }
}

}  // namespace

void PictureBox::paintEvent(QPaintEvent* e)
{
    if (!hasPicture() && underlay_.isNull())
        return;  // an empty box (the overlays that only take clicks) starts no painter
    QPainter p(this);
    if (!underlay_.isNull()) {
        QRegion uncovered = e->region();
        if (contentOpaque() && hasPicture())
            uncovered -= pictureRect();
        underlay_.draw(p, underlayAt_, uncovered);
        if (!hasPicture())
            return;
    }
    if (!runs_.isNull()) {
        runs_.draw(p, runsAt_, e->region());
        return;
    }
    const qreal dpr = devicePixelRatioF();
    if (imageShown_) {
        const QRect target = pictureRect();
        if (target.size() != image_.size() && scaledImage_.size() != target.size())
            scaledImage_ = image_.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        drawIn(p, target.topLeft(), target.size() == image_.size() ? image_ : scaledImage_, e->region(), dpr);
        return;
    }
    const QRect target = pictureRect();
    // A picture that already has its drawn size is not scaled again (the common case). Sizes
    // are in device pixels, so an enlarged display gets a picture scaled to its own pixels.
    const QSize device = target.size() * dpr;
    if (device != picture_.size()) {
        if (scaled_.size() != device)
            scaled_ = scaledTo(picture_, target.size(), dpr);
        drawIn(p, target.topLeft(), scaled_, e->region(), dpr);
        return;
    }
    drawIn(p, target.topLeft(), picture_, e->region(), dpr);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

void PictureBox::enterEvent(QEnterEvent*)
{
    emit entered();
}

void PictureBox::leaveEvent(QEvent*)
{
    emit left();
}

// ---------------------------------------------------------------------------------------------
// PictureButton

PictureButton::PictureButton(QWidget* parent, QRect geometry, QPixmap normal, QPixmap hover, QPixmap pressed)
    : QWidget(parent)
{
    setGeometry(geometry);
    setAttribute(Qt::WA_TranslucentBackground);
    auto fit = [&](QPixmap& p) {
        if (!p.isNull() && p.deviceIndependentSize().toSize() != geometry.size())
            p = scaledTo(p, geometry.size(), p.devicePixelRatio());
    };
    fit(normal);
    fit(hover);
    fit(pressed);
    pictures_[0] = normal;
    pictures_[1] = hover;
    pictures_[2] = pressed;
}

void PictureButton::setState(State s)
{
    if (s == state_)
        return;
    state_ = s;
    update();
}

void PictureButton::paintEvent(QPaintEvent*)
{
    const QPixmap& p = pictures_[int(state_)];
    QPainter painter(this);
    if (!p.isNull())
        painter.drawPixmap(0, 0, p);
    if (focusFrameShown()) {
        // Orange, as the pointer's hover colour, with a dark edge for light backgrounds.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(20, 20, 60), 4));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
        painter.setPen(QPen(QColor(255, 128, 0), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
    }
}

void PictureButton::setKeyboardFocusable(bool focusable)
{
    setFocusPolicy(focusable ? Qt::TabFocus : Qt::NoFocus);
}

void PictureButton::showFocusFrame()
{
    frameShown_ = true;
    update();
}

void PictureButton::focusInEvent(QFocusEvent* e)
{
    // The frame follows the keyboard: a window that merely became active shows none yet.
    if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason)
        frameShown_ = true;
    update();
}

void PictureButton::focusOutEvent(QFocusEvent*)
{
    frameShown_ = false;
    update();
}

void PictureButton::keyPressEvent(QKeyEvent* e)
{
    const int k = e->key();
    if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Space) {
        QWidget::keyPressEvent(e);
        return;
    }
    // The first key only shows where the focus is; a press needs the frame in sight.
    if (!frameShown_) {
        showFocusFrame();
        return;
    }
    click();
}

void PictureButton::enterEvent(QEnterEvent*)
{
    setState(down_ ? State::Pressed : State::Hover);
}

void PictureButton::leaveEvent(QEvent*)
{
    setState(State::Normal);
}

void PictureButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    down_ = true;
    setState(State::Pressed);
}

void PictureButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !down_)
        return;
    down_ = false;
    const bool inside = rect().contains(e->position().toPoint());
    setState(inside ? State::Hover : State::Normal);
    if (inside)
        emit clicked();
}

void PictureButton::hideEvent(QHideEvent*)
{
    down_ = false;
    state_ = State::Normal;
}

// ---------------------------------------------------------------------------------------------
// FixedLabel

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

// ---------------------------------------------------------------------------------------------

void installFontSubstitutes()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
}

QPixmap scaledTo(const QPixmap& picture, QSize logical, qreal dpr)
{
    QPixmap scaled = picture.scaled(logical * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(dpr);
    return scaled;
}

QStringList wrapWords(const QString& text, const QFont& font, int width)
{
    const QFontMetrics fm(font);
    QStringList lines;
    QString line;
    for (const QString& word : text.simplified().split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && fm.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QFont designFont(const QString& family, int pixelHeight, bool bold, bool italic, bool underline)
{
    QFont f(family);
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

QColor fromTColor(std::uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// ---------------------------------------------------------------------------------------------
// Accessibility

namespace {

class AccessibleButton : public QAccessibleWidget {
public:
    explicit AccessibleButton(PictureButton* b) : QAccessibleWidget(b, QAccessible::Button) {}
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            static_cast<PictureButton*>(widget())->click();
    }
};

class AccessibleMark : public QAccessibleWidget {
public:
    explicit AccessibleMark(PictureBox* b) : QAccessibleWidget(b, QAccessible::CheckBox) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = static_cast<PictureBox*>(widget())->hasPicture();
        return s;
    }
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& name) override
    {
        if (name == toggleAction())
            static_cast<PictureBox*>(widget())->click();
    }
};

// A label reads as static text named by its text, as a QLabel does.
class AccessibleLabel : public QAccessibleWidget {
public:
    explicit AccessibleLabel(FixedLabel* l) : QAccessibleWidget(l, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<FixedLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// A picture that means nothing to a listener: no name and no mark (a background, the empty
// overlays over the exam's tiles).
bool isDecoration(const QWidget* w)
{
    const auto* box = qobject_cast<const PictureBox*>(w);
    return box && !box->isCheckable() && box->accessibleName().isEmpty();
}

// A screen or the question panel: its children as Qt lists them, less the decorations, which a
// screen reader would read as nameless images.
class AccessibleContainer : public QAccessibleWidget {
public:
    AccessibleContainer(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    int childCount() const override { return int(listed().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = listed();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        const QList<QWidget*> children = listed();
        for (int i = 0; i < children.size(); ++i)
            if (children[i] == child->object())
                return i;
        return -1;
    }

private:
    QList<QWidget*> listed() const
    {
        QList<QWidget*> out;
        for (QObject* o : widget()->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && !isDecoration(w))
                out << w;
        return out;
    }
};

QAccessibleInterface* accessibleFactory(const QString&, QObject* object)
{
    // By class name: the widgets here sit below the screens and the panel and do not link them.
    if (object->inherits("ui::Form"))
        return new AccessibleContainer(static_cast<QWidget*>(object), QAccessible::Window);
    if (object->inherits("ui::QuestionPanel"))
        return new AccessibleContainer(static_cast<QWidget*>(object), QAccessible::Client);
    if (auto* l = qobject_cast<FixedLabel*>(object))
        return new AccessibleLabel(l);
    if (auto* b = qobject_cast<PictureButton*>(object))
        return new AccessibleButton(b);
    if (auto* box = qobject_cast<PictureBox*>(object)) {
        if (box->isCheckable())
            return new AccessibleMark(box);
        return new QAccessibleWidget(box, QAccessible::Graphic);
    }
    return nullptr;
}

}  // namespace

void installAccessibility()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(accessibleFactory);
    }
}

}  // namespace ui
