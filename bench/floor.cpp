// The floors of the start benchmark: the least a program of this kind does before its first
// paint, with the same toolkit, started the same way, reporting through the same probe.
//   start_floor   a frameless window of the start screen's size showing the start picture from
//                 a ready bitmap and one line of text
//   exam_floor    a frameless window of the exam screen's size that attaches the embedded
//                 engine to the shipped bank (working directory: the run folder) and shows one
//                 question picture decoded from it
// Built twice: start_floor with Qt Widgets alone, exam_floor (FLOOR_EXAM) with the access layer.
#include "app/Probe.h"
#ifdef FLOOR_EXAM
#include "data/Database.h"
#include "data/FbEngine.h"
#include "data/Jpeg.h"
#include "data/Settings.h"
#endif

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class Window : public QWidget {
public:
    Window(QSize size, QImage picture, QString line)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), picture_(std::move(picture)), line_(std::move(line))
    {
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.drawImage(0, 0, picture_);
        p.drawText(QRect(8, height() - 24, width() - 16, 20), Qt::AlignLeft, line_);
    }

private:
    QImage picture_;
    QString line_;
};

}  // namespace

int main(int argc, char** argv)
{
#ifdef FLOOR_EXAM
    db::prepareEngine();
#endif
    QApplication app(argc, argv);
    trasolin::installProbeIfAsked();
#ifdef FLOOR_EXAM
    // Attached for as long as the window shows, as the exam screen is.
    db::Database database(trasolin::Settings::load().bankConnection());
    db::Query q(database);
    q.setSql({QStringLiteral("select first 1 dane from zdjecia")});
    q.open();
    const QImage picture = db::decodeJpeg(q.asBytes(QStringLiteral("DANE")));
    const QSize size(1016, 693);
#else
    const QImage picture(QStringLiteral(":/floor/start.png"));
    const QSize size(377, 432);
#endif
    Window w(size, picture, QStringLiteral("Karta rowerowa"));
    w.show();
    return app.exec();
}
