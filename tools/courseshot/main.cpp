// courseshot OUT_DIR: the course screen of the practical part, with a class of pupils, driven by
// keys as a teacher would drive it, saved as PNG files in OUT_DIR: the list of pupils, a sheet
// in progress, and a sheet that failed by the 90 % rule. Run it under Xvfb (xvfb-run) to see it
// drawn by a real X server, or on the offscreen platform.
#include "exam/Course.h"
#include "screens/CourseScreen.h"
#include "ui/Platform.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <cstdio>

namespace {

void save(QWidget& w, const QString& dir, const char* name)
{
    QCoreApplication::processEvents();
    const QString path = QDir(dir).filePath(QLatin1String(name) + QStringLiteral(".png"));
    if (!w.grab().save(path))
        std::fprintf(stderr, "courseshot: cannot write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

void keys(QWidget& w, const char* sequence)
{
    for (const char* c = sequence; *c; ++c)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, *c == 'v' ? Qt::Key_Down : *c == 'E' ? Qt::Key_Return : Qt::Key(QChar(*c).toUpper().unicode()));
    QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: courseshot OUT_DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    ui::QtPlatform platform;
    ui::setPlatform(&platform);

    const char* names[] = {"Dąbrowska Zofia", "Kowalczyk Jan", "Lewandowski Szymon", "Nowak Ewa",
                           "Szymańska Maja",  "Wiśniewski Antoni", "Wójcik Lena",     "Zieliński Filip"};
    std::vector<screens::CoursePupil> pupils;
    int id = 1;
    for (const char* n : names)
        pupils.push_back({{id++, QString::fromUtf8(n), QStringLiteral("4a")}, {}});
    pupils[1].note = QStringLiteral("brak zgody rodzica");
    pupils[3].note = QStringLiteral("poprawka do 19.05.2026");
    pupils[5].note = QStringLiteral("zaliczona 12.05.2026");

    screens::CourseScreen screen(pupils, practical::defaultCourse(), QStringLiteral("Anna Nowicka"),
                                 [](const practical::Sheet&) {});
    screen.show();
    if (!QTest::qWaitForWindowExposed(&screen))
        std::fprintf(stderr, "courseshot: the screen was not shown\n");
    keys(screen, "vv");
    save(screen, out, "course-list");
    keys(screen, "EDDDX");
    save(screen, out, "course-sheet");
    keys(screen, "DDD");
    save(screen, out, "course-failed");
    keys(screen, "4D");  // the fourth manoeuvre done right after all: 7 of 7
    save(screen, out, "course-passed");
    keys(screen, "Z");
    save(screen, out, "course-danger");
    return 0;
}
