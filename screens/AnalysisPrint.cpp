#include "screens/AnalysisPrint.h"

#include "school/ClassCsv.h"
#include "ui/Charts.h"

#include <QPainter>

#include <algorithm>
#include <memory>

namespace screens {
namespace {

using printout::Sheet;

// Tenths of a millimetre.
constexpr int kRow = 45;       // a row of the table
constexpr int kChartRow = 50;  // a row of the category chart
constexpr int kFooter = 110;   // room kept at the bottom for the line about rows left out
const QColor kRule(0xbb, 0xbb, 0xbb);

QString day(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

QString spanText(const school::ClassAnalysis& a)
{
    return a.from == a.to ? QStringLiteral("Egzaminy z dnia %1").arg(day(a.from))
                          : QStringLiteral("Egzaminy od %1 do %2").arg(day(a.from), day(a.to));
}

// Text in a box of the given width starting at (x, y), one line, cut with "…" when too long.
void cell(QPainter& p, int x, int y, int width, const QString& text, Qt::Alignment align = Qt::AlignLeft)
{
    const QString shown = p.fontMetrics().elidedText(text, Qt::ElideRight, width - 20);
    p.drawText(QRect(x + 10, y, width - 20, kRow), int(align | Qt::AlignVCenter), shown);
}

// A block of wrapped text at y; returns the y below it.
int paragraph(QPainter& p, int y, int width, const QFont& font, const QString& text)
{
    p.setFont(font);
    const QRect r = p.boundingRect(QRect(0, y, width, 10000), Qt::TextWordWrap, text);
    p.drawText(QRect(0, y, width, r.height()), Qt::TextWordWrap, text);
    return y + r.height();
}

struct Column {
    QString title;
    int width;  // 0: whatever is left
    Qt::Alignment align;
};

void drawPage(Sheet& sheet, const AnalysisPage& page, const QHash<int, QString>& questionText)
{
    QPainter& p = sheet.painter();
    const school::ClassAnalysis& a = page.analysis;
    const int w = int(sheet.size().width());
    const int h = int(sheet.size().height());
    p.setPen(Qt::black);

    int y =
        paragraph(p, 0, w, Sheet::font(16, true), QStringLiteral("Analiza odpowiedzi: klasa %1").arg(page.className));
    y = paragraph(
        p, y + 20, w, Sheet::font(10),
        QStringLiteral("%1. Liczba egzaminów: %2, liczba uczniów: %3.").arg(spanText(a)).arg(a.exams).arg(a.pupils));
    if (a.exams == 0) {
        paragraph(p, y + 60, w, Sheet::font(11), QStringLiteral("W tych dniach klasa nie pisała żadnego egzaminu."));
        return;
    }
    y = paragraph(p, y + 10, w, Sheet::font(8),
                  QStringLiteral("Każdy egzamin liczy się osobno: pytanie, które uczeń miał na dwóch egzaminach, "
                                 "liczy się dwa razy."));

    y = paragraph(p, y + 60, w, Sheet::font(11, true), QStringLiteral("Odpowiedzi prawidłowe w kategoriach"));
    // The screen's chart at a scale where a row is kChartRow high.
    const double k = double(kChartRow) / ui::CategoryChart::kRowHeight;
    p.save();
    p.translate(0, y + 20);
    p.scale(k, k);
    ui::drawCategoryRows(p, QRect(0, 0, int(w / k), ui::CategoryChart::kRowHeight * int(a.categories.size())),
                         a.categories, ui::paperInk());
    p.restore();
    y += 20 + kChartRow * int(a.categories.size());

    y = paragraph(p, y + 60, w, Sheet::font(11, true), QStringLiteral("Pytania, od najczęściej źle rozwiązanych"));
    y += 20;
    std::vector<Column> columns = {{QStringLiteral("Nr"), 110, Qt::AlignRight},
                                   {QStringLiteral("Pytanie"), 0, Qt::AlignLeft},
                                   {QStringLiteral("Kategoria"), 370, Qt::AlignLeft},
                                   {QStringLiteral("Zadane"), 150, Qt::AlignRight},
                                   {QStringLiteral("Błędnie"), 210, Qt::AlignRight},
                                   {QStringLiteral("Prawidłowa"), 190, Qt::AlignLeft},
                                   {QStringLiteral("Najczęstszy błąd"), 290, Qt::AlignLeft}};
    int fixed = 0;
    for (const Column& c : columns)
        fixed += c.width;
    columns[1].width = std::max(300, w - fixed);
    auto row = [&](const QStringList& texts) {
        int x = 0;
        for (size_t i = 0; i < columns.size(); ++i) {
            cell(p, x, y, columns[i].width, texts.value(qsizetype(i)), columns[i].align);
            x += columns[i].width;
        }
        p.setPen(QPen(kRule, 2));
        p.drawLine(0, y + kRow, w, y + kRow);
        p.setPen(Qt::black);
        y += kRow;
    };
    p.setFont(Sheet::font(8, true));
    QStringList titles;
    for (const Column& c : columns)
        titles << c.title;
    row(titles);

    p.setFont(Sheet::font(8));
    const int room = std::max(0, (h - kFooter - y) / kRow);
    const int shown = std::min(room, int(a.questions.size()));
    for (int i = 0; i < shown; ++i) {
        const school::QuestionStat& q = a.questions[size_t(i)];
        const QString wrong =
            q.commonestWrong
                ? QStringLiteral("%1 (%2)").arg(school::answerText(*q.commonestWrong)).arg(q.commonestWrongCount)
                : QString();
        row({QString::number(q.pytId), questionText.value(q.pytId).simplified(), q.category, QString::number(q.asked),
             QStringLiteral("%1 (%2%)").arg(q.wrong).arg(school::percent(q.wrong, q.asked)), q.correct, wrong});
    }
    if (shown < int(a.questions.size()))
        paragraph(p, y + 30, w, Sheet::font(8),
                  QStringLiteral("Na stronie %1 z %2 pytań, od najczęściej źle rozwiązanych; wszystkie zapisuje "
                                 "eksport analizy do pliku CSV.")
                      .arg(shown)
                      .arg(a.questions.size()));
}

}  // namespace

printout::Drawing analysisPrintout(std::vector<AnalysisPage> pages, QHash<int, QString> questionText)
{
    QString title = QStringLiteral("Analiza odpowiedzi");
    if (!pages.empty()) {
        const school::ClassAnalysis& a = pages.front().analysis;
        title += u' ' + pages.front().className + u' ' + day(a.from);
        if (a.to != a.from)
            title += QStringLiteral("–") + day(a.to);
    }
    auto data = std::make_shared<const std::pair<std::vector<AnalysisPage>, QHash<int, QString>>>(
        std::move(pages), std::move(questionText));
    return {title, QStringLiteral("analizy odpowiedzi"), [data](Sheet& sheet) {
                for (size_t i = 0; i < data->first.size(); ++i) {
                    if (i > 0)
                        sheet.newPage();
                    drawPage(sheet, data->first[i], data->second);
                }
            }};
}

}  // namespace screens
