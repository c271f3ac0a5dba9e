#include "ui/ExplanationPanel.h"

#include "ui/Drawing.h"
#include "ui/QuestionPanel.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace ui {

namespace {

// The card lies exactly over the picture box; the text column is the 500 px the bank builder
// allows an explanation (9 lines at 19 px).
const QRect kCard(16, 16, 539, 400);
constexpr int kMargin = 19, kTextWidth = 500, kTextTop = 58, kGap = 12;
const QColor kCardTop(255, 252, 235), kCardBottom(255, 242, 196), kEdge(27, 58, 138);

QString wrapped(const QString& text, const QFont& font, int width)
{
    return wrapWords(text, font, width).join(u'\n');
}

// The height lines of `text` take in `font`, with a pixel of room per line for rounding.
int linesHeight(const QString& text, const QFont& font)
{
    if (text.isEmpty())
        return 0;
    return int(text.count(u'\n') + 1) * (QFontMetrics(font).lineSpacing() + 1);
}

}  // namespace

ExplanationPanel::ExplanationPanel(QWidget* parent) : QWidget(parent)
{
    setGeometry(kCard);
    setAttribute(Qt::WA_OpaquePaintEvent);
    const int width = kTextWidth;
    lblTytul =
        new FixedLabel(this, QRect(kMargin, 12, width, 32), designFont(QStringLiteral("MS Sans Serif"), 24, true));
    lblTytul->setText(QStringLiteral("Dlaczego?"));
    lblTresc =
        new FixedLabel(this, QRect(kMargin, kTextTop, width, 0), designFont(QStringLiteral("MS Sans Serif"), 19));
    lblPodstawa = new FixedLabel(this, QRect(kMargin, kTextTop, width, 0),
                                 designFont(QStringLiteral("MS Sans Serif"), 16, false, true));
    for (FixedLabel* l : {lblTytul, lblTresc, lblPodstawa}) {
        l->setColor(QuestionPanel::kTextColour);
        l->setFitsText(true);  // an explanation longer than the bank allows shrinks, never runs off the card
    }
    setAccessibleName(QStringLiteral("Wyjaśnienie"));
    lblTresc->setAccessibleDescription(QStringLiteral("Wyjaśnienie"));
    lblPodstawa->setAccessibleDescription(QStringLiteral("Podstawa prawna"));
    hide();
}

// The explanation right below the heading and its legal basis below it; when the two would
// run past the card (a bank the builder did not check), the labels fit them smaller.
void ExplanationPanel::setExplanation(const db::Explanation& explanation)
{
    const int width = lblTresc->width();
    const QString podstawa =
        explanation.source.isEmpty() ? QString() : QStringLiteral("Podstawa prawna: ") + explanation.source;
    const QString podstawaLines = wrapped(podstawa, lblPodstawa->font(), width);
    const int podstawaHeight = std::min(linesHeight(podstawaLines, lblPodstawa->font()), kCard.height() / 3);
    const QString trescLines = wrapped(explanation.text, lblTresc->font(), width);
    const int room = kCard.height() - kMargin - kTextTop - (podstawaHeight > 0 ? kGap + podstawaHeight : 0);
    const int trescHeight = std::clamp(linesHeight(trescLines, lblTresc->font()), 0, room);
    lblTresc->setGeometry(kMargin, kTextTop, width, trescHeight);
    lblPodstawa->setGeometry(kMargin, kTextTop + trescHeight + kGap, width, podstawaHeight);
    lblTresc->setText(trescLines);
    lblPodstawa->setText(podstawaLines);
    // Read as written, not as the lines broke.
    lblTresc->setAccessibleName(explanation.text.simplified());
    lblPodstawa->setAccessibleName(podstawa.simplified());
}

void ExplanationPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, kCardTop);
    fill.setColorAt(1, kCardBottom);
    p.fillRect(rect(), fill);
    p.setPen(QPen(kEdge, 2));
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    p.setPen(QPen(kEdge, 1));
    p.drawLine(kMargin, kTextTop - 10, width() - kMargin, kTextTop - 10);
}

}  // namespace ui
