#include "ui/Charts.h"

#include "ui/Drawing.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

const QColor kGreen(0x3c, 0xc8, 0x4b);
const QColor kRed(0xe8, 0x3a, 0x3a);
const QColor kOrange(0xff, 0x9a, 0x1a);
const QColor kYellow(0xff, 0xe0, 0x4a);
const QColor kGrid(255, 255, 255, 40);
const QColor kText(0xff, 0xff, 0xff);
const QColor kTrack(0x06, 0x1a, 0x4c);

QFont chartFont(int px, bool bold = false)
{
    return ui::designFont(QStringLiteral("Arial"), px, bold);
}

}  // namespace

QColor shareColor(double share)
{
    if (share < 0.5)
        return kRed;
    if (share < 0.8)
        return kOrange;
    return kGreen;
}

// ---------------------------------------------------------------------------------------------

ErrorsChart::ErrorsChart(QWidget* parent, QRect geometry) : QWidget(parent)
{
    setGeometry(geometry);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ErrorsChart::setExams(const std::vector<ExamRecord>& examsNewestFirst)
{
    bars_.clear();
    for (auto it = examsNewestFirst.rbegin(); it != examsNewestFirst.rend(); ++it)
        bars_.push_back({it->errors, it->passed, std::max(0, it->allowedErrors)});
    update();
}

QRect ErrorsChart::plotArea() const
{
    return rect().adjusted(44, 26, -16, -58);  // room above for the tallest bar's number
}

int ErrorsChart::topValue() const
{
    int top = 4;
    for (const Bar& b : bars_)
        top = std::max({top, b.errors, b.allowed + 2});
    return top;
}

// At most 40 px a slot, so a few exams do not turn into slabs.
double ErrorsChart::slotWidth() const
{
    return std::min(40.0, double(plotArea().width()) / std::max(1, int(bars_.size())));
}

QRect ErrorsChart::barRect(int i) const
{
    const QRect plot = plotArea();
    const double slot = slotWidth();
    const double width = std::max(3.0, slot * 0.7);
    const double x = plot.left() + slot * i + (slot - width) / 2;
    const double h = double(plot.height()) * bars_[size_t(i)].errors / topValue();
    return QRectF(x, plot.bottom() - h, width, h).toAlignedRect();
}

void ErrorsChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRect plot = plotArea();

    if (bars_.empty()) {
        p.setPen(kText);
        p.setFont(chartFont(18, true));
        p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("Nie ma jeszcze żadnego egzaminu.\nRozwiąż test, a tu pojawi się wykres!"));
        return;
    }

    const int top = topValue();
    const int step = top <= 10 ? 1 : top <= 20 ? 2 : 5;
    auto yOf = [&](double v) { return plot.bottom() - plot.height() * v / top; };

    // The grid and the error counts up the side.
    p.setFont(chartFont(14));
    for (int v = 0; v <= top; v += step) {
        const double y = yOf(v);
        p.setPen(QPen(kGrid, 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(kText);
        p.drawText(QRectF(0, y - 10, plot.left() - 8, 20), Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
    }

    // The bars, with their numbers on top where there is room.
    const bool numbers = barRect(0).width() >= 12;
    for (int i = 0; i < int(bars_.size()); ++i) {
        const QRect r = barRect(i);
        const QColor c = bars_[size_t(i)].passed ? kGreen : kRed;
        p.setPen(QPen(c.darker(140), 1));
        p.setBrush(c);
        if (r.height() > 0)
            p.drawRoundedRect(QRectF(r).adjusted(0, 0, 0, 2), 3, 3);
        else
            p.drawRect(QRectF(r.left(), plot.bottom() - 1, r.width(), 2));
        if (numbers) {
            p.setPen(kText);
            p.setFont(chartFont(13, true));
            p.drawText(QRect(r.center().x() - 15, r.top() - 19, 30, 18), Qt::AlignCenter,
                       QString::number(bars_[size_t(i)].errors));
        }
    }

    // The pass line: more errors than this, and the exam is not passed. Each exam was judged by
    // the rule of its day, so the line steps where the rule changed.
    const auto [fewest, most] = std::minmax_element(bars_.begin(), bars_.end(),
                                                    [](const Bar& a, const Bar& b) { return a.allowed < b.allowed; });
    p.setPen(QPen(kYellow, 2, Qt::DashLine));
    if (fewest->allowed == most->allowed) {
        const double yLine = yOf(fewest->allowed + 0.5);
        p.drawLine(QPointF(plot.left(), yLine), QPointF(plot.right(), yLine));
    } else {
        QPainterPath line;
        for (int i = 0; i < int(bars_.size()); ++i) {
            const double y = yOf(bars_[size_t(i)].allowed + 0.5);
            const double left = plot.left() + slotWidth() * i;
            const double right = i + 1 == int(bars_.size()) ? plot.right() : left + slotWidth();
            if (i == 0)
                line.moveTo(left, y);
            else
                line.lineTo(left, y);
            line.lineTo(right, y);
        }
        p.setBrush(Qt::NoBrush);
        p.drawPath(line);
    }

    // The axis and what it means, then the legend.
    p.setPen(QPen(kText, 2));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.setFont(chartFont(14));
    p.drawText(QRect(plot.left(), plot.bottom() + 4, plot.width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("← wcześniej"));
    p.drawText(QRect(plot.left(), plot.bottom() + 4, plot.width(), 20), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("później →"));

    int x = plot.left();
    const int y = plot.bottom() + 30;
    auto legend = [&](const QColor& c, bool dashed, const QString& text) {
        if (dashed) {
            p.setPen(QPen(kYellow, 2, Qt::DashLine));
            p.drawLine(x, y + 9, x + 22, y + 9);
        } else {
            p.setPen(QPen(c.darker(140), 1));
            p.setBrush(c);
            p.drawRoundedRect(QRect(x + 3, y + 2, 16, 16), 3, 3);
        }
        p.setPen(kText);
        p.setFont(chartFont(14, true));
        const int w = p.fontMetrics().horizontalAdvance(text);
        p.drawText(QRect(x + 28, y, w + 4, 20), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += 28 + w + 22;
    };
    legend(kGreen, false, QStringLiteral("zaliczony"));
    legend(kRed, false, QStringLiteral("niezaliczony"));
    legend(kYellow, true,
           QStringLiteral("granica: ")
               + (fewest->allowed == most->allowed ? QString() : QStringLiteral("%1–").arg(fewest->allowed))
               + progress::errorsText(most->allowed));
}

// ---------------------------------------------------------------------------------------------

CategoryChart::CategoryChart(QWidget* parent)
    : QWidget(parent), ink_(screenInk()), emptyText_(QStringLiteral("Tu zobaczysz, które tematy idą Ci najlepiej."))
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void CategoryChart::setStats(const std::vector<CategoryStat>& stats)
{
    stats_ = stats;
    setMinimumHeight(std::max(1, int(stats_.size())) * kRowHeight);
    resize(width(), minimumHeight());
    update();
}

void CategoryChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (stats_.empty()) {
        p.setPen(ink_.text);
        p.setFont(chartFont(16, true));
        p.drawText(rect(), Qt::AlignCenter, emptyText_);
        return;
    }
    drawCategoryRows(p, rect(), stats_, ink_);
}

void CategoryChart::setInk(const ChartInk& ink, const QString& emptyText)
{
    ink_ = ink;
    emptyText_ = emptyText;
    update();
}

ChartInk screenInk()
{
    return {kText, kTrack};
}

ChartInk paperInk()
{
    return {Qt::black, QColor(0xdd, 0xdd, 0xdd)};
}

void drawCategoryRows(QPainter& p, const QRect& area, const std::vector<CategoryStat>& stats, const ChartInk& ink)
{
    constexpr int kRowHeight = CategoryChart::kRowHeight;
    const int nameWidth = 230;
    const int textWidth = 118;
    const int barLeft = area.left() + nameWidth + 8;
    const int barWidth = std::max(40, area.width() - nameWidth - 8 - textWidth - 8);
    for (int i = 0; i < int(stats.size()); ++i) {
        const CategoryStat& s = stats[size_t(i)];
        const int y = area.top() + i * kRowHeight;
        p.setFont(chartFont(15, true));
        p.setPen(ink.text);
        const QString name = p.fontMetrics().elidedText(s.category, Qt::ElideRight, nameWidth);
        p.drawText(QRect(area.left(), y, nameWidth, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, name);

        const QRectF track(barLeft, y + 6, barWidth, kRowHeight - 12);
        p.setPen(Qt::NoPen);
        p.setBrush(ink.track);
        p.drawRoundedRect(track, 6, 6);
        const QColor c = shareColor(s.share());
        p.setBrush(c);
        if (s.right > 0)
            p.drawRoundedRect(
                QRectF(track.left(), track.top(), std::max(12.0, track.width() * s.share()), track.height()), 6, 6);

        p.setPen(ink.text);
        p.setFont(chartFont(15, true));
        p.drawText(
            QRect(barLeft + barWidth + 8, y, textWidth, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("%1%  (%2 z %3)").arg(int(std::lround(100.0 * s.share()))).arg(s.right).arg(s.attempts));
    }
}

}  // namespace ui
