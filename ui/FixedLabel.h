// A label of fixed size and position, transparent, without word wrap: line breaks in the
// text start new lines, text sits at the top, and what runs past the edges is clipped. It draws
// as a QLabel of the same font, alignment and colour does. The text is laid out once, when it is
// set, and a new text repaints only where the old one and the new one are drawn, not the whole
// rectangle and what lies below it.
#pragma once

#include <QStringList>
#include <QTextLayout>
#include <QWidget>

namespace ui {

class FixedLabel : public QWidget {
    Q_OBJECT
public:
    FixedLabel(QWidget* parent, QRect geometry, const QFont& font, Qt::Alignment align = Qt::AlignLeft);
    QString text() const { return text_; }
    void setText(const QString& text);                   // CR LF and lone CR count as line breaks
    static QString withLineBreaks(const QString& text);  // CR LF and lone CR made LF
    void setColor(const QColor& color);
    QColor color() const;
    Qt::Alignment alignment() const { return align_; }
    // Where the text is drawn (empty for no text); a repaint must cover it.
    QRect inkRect() const { return ink_; }
    // A label whose text may be longer than its room (a message built from data): a line too
    // wide is drawn a little smaller, or else wrapped at word boundaries over more lines and made
    // as small as it takes to fit the label's width and height, never cut off.
    void setFitsText(bool fits);
    // What is drawn: each line's text and the font it is drawn in.
    QStringList drawnLines() const;
    QFont drawnFont() const { return layout_.font(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    bool tabStops() const { return !(align_ & (Qt::AlignHCenter | Qt::AlignRight)); }
    void useFont();
    void layOut();
    qreal placeLines(qreal width, bool all);
    void fitLines();
    qreal lineLeft(int line) const;

    QString text_;
    Qt::Alignment align_;
    bool fits_ = false;
    QTextLayout layout_;
    qreal leading_ = 0;
    int room_ = 0;
    QRect ink_;
};

}  // namespace ui
