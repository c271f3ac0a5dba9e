#include "printout/PaperTest.h"

#include "data/Jpeg.h"
#include "exam/Rules.h"
#include "progress/History.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <stdexcept>

namespace printout {
namespace {

// Tenths of a millimetre.
constexpr int kIndent = 90;  // the question's number stands left of it
constexpr int kPictureWidth = 560;
constexpr int kPictureHeight = 420;  // at most
constexpr int kBox = 45;
constexpr int kFooter = 80;
constexpr int kKeyRow = 60;
constexpr int kKeyFirstColumn = 220;

// Pictures decoded once per printout, so each goes into a PDF once however often it is drawn.
struct Printout {
    PaperTest test;
    std::map<int, QImage> pictures;  // by picture id; a null image for one that cannot be read
};

const QImage& pictureOf(Printout& out, const db::Question& q)
{
    auto [it, added] = out.pictures.try_emplace(q.pictureId);
    if (added) {
        try {
            it->second = db::decodeJpeg(q.jpeg);
        } catch (const db::JpegError&) {
            it->second = QImage();
        }
    }
    return it->second;
}

// The pages of one part of the printout (a variant, the key): where the next thing goes, and a
// footer naming the part and the page on each of them.
class Pages {
public:
    Pages(Sheet& sheet, QString footer) : sheet_(sheet), p_(sheet.painter()), footer_(std::move(footer)) {}
    QPainter& painter() { return p_; }
    int width() const { return int(sheet_.size().width()); }
    int y = 0;

    // Starts a new page unless `height` fits below y on this one (or y is at the top); true
    // when it did.
    bool room(int height)
    {
        if (y == 0 || y + height <= int(sheet_.size().height()) - kFooter)
            return false;
        finish();
        sheet_.newPage();
        y = 0;
        return true;
    }
    // Height of wrapped text in the current font.
    int measure(int width, const QString& text)
    {
        return p_.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height();
    }
    // Wrapped text at (x, top), returning its height.
    int text(int x, int top, int width, const QString& s, const QFont& font, int flags = Qt::AlignLeft)
    {
        p_.setFont(font);
        const int h = measure(width, s);
        p_.drawText(QRect(x, top, width, h), flags | Qt::TextWordWrap, s);
        return h;
    }
    void finish()
    {
        ++page_;
        const QSizeF size = sheet_.size();
        p_.setFont(Sheet::font(8));
        p_.drawText(QRect(0, int(size.height()) - kFooter + 30, int(size.width()), kFooter - 30),
                    Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("%1 · strona %2").arg(footer_).arg(page_));
    }

private:
    Sheet& sheet_;
    QPainter& p_;
    QString footer_;
    int page_ = 0;
};

QString variantName(exam::Card card, int number)
{
    return QStringLiteral("%1, wariant %2").arg(progress::cardName(card)).arg(number);
}

void drawQuestion(Pages& pg, Printout& out, int number, const db::Question& q)
{
    QPainter& p = pg.painter();
    const int w = pg.width();
    const QFont questionFont = Sheet::font(10.5, true);
    const QFont answerFont = Sheet::font(10);
    const bool hasPicture = q.hasPicture;
    const QImage& picture = hasPicture ? pictureOf(out, q) : QImage();
    QSize pictureSize;
    if (hasPicture) {
        pictureSize = picture.isNull() ? QSize(kPictureWidth, kPictureHeight / 2)
                                       : picture.size().scaled(kPictureWidth, kPictureHeight, Qt::KeepAspectRatio);
    }
    const int answersX = kIndent + (hasPicture ? pictureSize.width() + 50 : 0);
    const int answerWidth = w - answersX - 140;

    // Measured first, so a question is never split over two pages.
    p.setFont(questionFont);
    const int questionHeight = pg.measure(w - kIndent, q.text);
    p.setFont(answerFont);
    std::array<int, 3> answerHeights{};
    int answersHeight = 0;
    for (int i = 0; i < 3; ++i) {
        answerHeights[size_t(i)] = std::max(kBox + 10, pg.measure(answerWidth, q.answers[size_t(i)]));
        answersHeight += answerHeights[size_t(i)] + 25;
    }
    const int height = questionHeight + 30 + std::max(pictureSize.height(), answersHeight);
    pg.room(height);

    const int top = pg.y;
    pg.text(0, top, kIndent, QStringLiteral("%1.").arg(number), questionFont);
    pg.text(kIndent, top, w - kIndent, q.text, questionFont);
    const int below = top + questionHeight + 30;
    if (hasPicture) {
        const QRect box(QPoint(kIndent, below), pictureSize);
        if (picture.isNull()) {
            p.setPen(QPen(Qt::black, 3));
            p.drawRect(box);
            pg.text(box.left() + 20, box.top() + 20, box.width() - 40, QStringLiteral("Nie można odczytać zdjęcia."),
                    Sheet::font(9));
        } else {
            p.drawImage(box, picture);
        }
    }
    int y = below;
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(Qt::black, 4));
        p.setBrush(Qt::NoBrush);
        p.drawRect(answersX, y + 5, kBox, kBox);
        pg.text(answersX + 70, y, 60, rules::letter(i), Sheet::font(10, true));
        pg.text(answersX + 140, y, answerWidth, q.answers[size_t(i)], answerFont);
        y += answerHeights[size_t(i)] + 25;
    }
    pg.y = top + height + 55;
}

void drawVariant(Sheet& sheet, Printout& out, const PaperVariant& v)
{
    const exam::Card card = out.test.card;
    Pages pg(sheet, variantName(card, v.number));
    const int w = pg.width();
    const QFont title = Sheet::font(15, true);
    pg.text(0, 0, w, QStringLiteral("Egzamin teoretyczny: %1").arg(progress::cardName(card).toLower()), title);
    pg.y = pg.text(0, 0, w, QStringLiteral("Wariant %1").arg(v.number), title, Qt::AlignRight) + 40;
    pg.y += pg.text(0, pg.y, w,
                    QStringLiteral("Imię i nazwisko: %1   Klasa: %2   Data: %3")
                        .arg(QString(60, u'.'), QString(14, u'.'), QString(20, u'.')),
                    Sheet::font(10))
            + 50;
    pg.y += pg.text(0, pg.y, w, rules::instruction(card), Sheet::font(11, true));
    pg.y += pg.text(0, pg.y, w, QStringLiteral("Odpowiedź zaznacz znakiem X w kratce."), Sheet::font(9)) + 60;
    for (size_t i = 0; i < v.questions.size(); ++i)
        drawQuestion(pg, out, int(i) + 1, v.questions[i].question);
    pg.finish();
}

void drawKey(Sheet& sheet, const PaperTest& test)
{
    Pages pg(sheet, QStringLiteral("Klucz odpowiedzi"));
    QPainter& p = pg.painter();
    const int w = pg.width();
    pg.y = pg.text(0, 0, w, QStringLiteral("Klucz odpowiedzi: %1").arg(progress::cardName(test.card).toLower()),
                   Sheet::font(15, true))
           + 30;
    const QString rule =
        test.card == exam::Card::Bicycle
            ? QStringLiteral("Każde pytanie ma jedną prawidłową odpowiedź.")
            : QStringLiteral("Odpowiedź jest dobra, gdy zaznaczono dokładnie wszystkie podane litery.");
    pg.y += pg.text(0, pg.y, w,
                    QStringLiteral("Liczba wariantów: %1. Dla każdego wariantu prawidłowe litery pytań od 1 do %2. %3")
                        .arg(test.variants.size())
                        .arg(exam::questionCount(test.card))
                        .arg(rule),
                    Sheet::font(10))
            + 60;

    const int count = exam::questionCount(test.card);
    const int column = (w - kKeyFirstColumn) / count;
    auto row = [&](const QString& first, auto letterAt, bool bold) {
        p.setFont(Sheet::font(9, bold));
        p.drawText(QRect(0, pg.y, kKeyFirstColumn, kKeyRow), Qt::AlignLeft | Qt::AlignVCenter, first);
        p.setFont(Sheet::font(9, true));
        for (int n = 0; n < count; ++n)
            p.drawText(QRect(kKeyFirstColumn + n * column, pg.y, column, kKeyRow), Qt::AlignCenter, letterAt(n));
        p.setPen(QPen(QColor(0xbb, 0xbb, 0xbb), 2));
        p.drawLine(0, pg.y + kKeyRow, kKeyFirstColumn + count * column, pg.y + kKeyRow);
        p.setPen(Qt::black);
        pg.y += kKeyRow;
    };
    auto header = [&] {
        row(
            QStringLiteral("Pytanie"), [](int n) { return QString::number(n + 1); }, true);
    };
    header();
    for (const PaperVariant& v : test.variants) {
        if (pg.room(kKeyRow))
            header();
        row(
            QStringLiteral("Wariant %1").arg(v.number),
            [&](int n) { return n < int(v.questions.size()) ? v.questions[size_t(n)].correct : QString(); }, false);
    }
    pg.finish();
}

}  // namespace

PaperTest drawPaperTest(exam::Draw& draw, db::QuestionSource& bank, exam::Card card, int variants)
{
    if (variants < 1 || variants > kMaxPaperVariants)
        throw std::invalid_argument("variants out of range");
    PaperTest test;
    test.card = card;
    for (int n = 1; n <= variants; ++n) {
        exam::DrawResult drawn = draw(card);
        if (!drawn.complete)
            throw std::runtime_error(QStringLiteral("Nie można wylosować testu: %1")
                                         .arg(drawn.problems.trimmed().replace(QChar(13), u'\n'))
                                         .toStdString());
        exam::Exam e(card);  // the exam is the first questions the draw gave, as on the screen
        e.setQuestions(std::move(drawn.questions));
        PaperVariant v;
        v.number = n;
        for (const exam::DrawnQuestion& q : e.questions())
            v.questions.push_back({bank.question(q.pytId), q.correct});
        test.variants.push_back(std::move(v));
    }
    return test;
}

Drawing paperTestPrintout(PaperTest test)
{
    auto out = std::make_shared<Printout>();
    out->test = std::move(test);
    return {QStringLiteral("Test na papierze %1").arg(progress::cardName(out->test.card).toLower()),
            QStringLiteral("testu na papierze"), [out](Sheet& sheet) {
                for (const PaperVariant& v : out->test.variants) {
                    drawVariant(sheet, *out, v);
                    sheet.newPage();
                }
                drawKey(sheet, out->test);
            }};
}

}  // namespace printout
