// svgshot: renders an SVG with the same renderer the program uses (Qt Svg), so artwork can be
// checked as it will really look.  Usage: svgshot IN.svg OUT.png [WIDTH HEIGHT]
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: svgshot IN.svg OUT.png [WIDTH HEIGHT]\n");
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "svgshot: cannot read %s\n", argv[1]);
        return 1;
    }
    QSize size = svg.defaultSize();
    if (argc == 5)
        size = QSize(std::atoi(argv[3]), std::atoi(argv[4]));
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    svg.render(&p);
    p.end();
    return img.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
