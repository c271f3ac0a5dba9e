// The progress screen's two charts, drawn with QPainter in big, plain shapes: errors per exam
// over time against the pass line, and the share of right answers per category.
#pragma once

#include "progress/History.h"

#include <QWidget>

#include <vector>

class QPainter;

namespace ui {

using progress::CategoryStat;
using progress::ExamRecord;

// One bar per exam, oldest on the left: its errors, green when passed, red when failed; a
// dashed line marks the most errors that still pass, at each exam the pass rule it was judged
// by (one straight line while they all share one).
class ErrorsChart : public QWidget {
    Q_OBJECT
public:
    explicit ErrorsChart(QWidget* parent, QRect geometry);
    void setExams(const std::vector<ExamRecord>& examsNewestFirst);
    int barCount() const { return int(bars_.size()); }
    // The bar of exam i (0 the oldest) in widget coordinates; for tests and hit checks.
    QRect barRect(int i) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Bar {
        int errors;
        bool passed;
        int allowed;
    };
    QRect plotArea() const;
    int topValue() const;
    double slotWidth() const;
    std::vector<Bar> bars_;
};

// The colours a chart's words and empty bars are drawn in: on the screens' blue, or on paper.
struct ChartInk {
    QColor text;
    QColor track;
};
ChartInk screenInk();
ChartInk paperInk();

// One row per category, weakest first: the name, a bar filled to the share of right answers
// (red under half, orange under four fifths, green above) and "7 z 10".
class CategoryChart : public QWidget {
    Q_OBJECT
public:
    explicit CategoryChart(QWidget* parent);
    void setStats(const std::vector<CategoryStat>& stats);
    const std::vector<CategoryStat>& stats() const { return stats_; }
    static constexpr int kRowHeight = 30;
    // The screens' blue and a word to the pupil unless told otherwise: the ink, and what the
    // chart says while it has no answer.
    void setInk(const ChartInk& ink, const QString& emptyText);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<CategoryStat> stats_;
    ChartInk ink_;
    QString emptyText_;
};

// The colour a share of right answers is shown in.
QColor shareColor(double share);

// The rows of a CategoryChart, one CategoryChart::kRowHeight high each from the top of `area`,
// in the painter's units: the screen's pixels, or whatever a printout scales the painter to.
void drawCategoryRows(QPainter& p, const QRect& area, const std::vector<CategoryStat>& stats, const ChartInk& ink);

}  // namespace ui
