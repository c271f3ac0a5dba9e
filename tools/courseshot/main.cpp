// courseshot OUT_DIR: the course screen of the practical part, with a class of pupils, driven by
// keys as a teacher would drive it, saved as PNG files in OUT_DIR (the list of pupils, a sheet in
// progress, one that failed by the 90 % rule, one passed, one with a danger); and the exam record
// and the consent forms of that class as PDF files (course-record.pdf, course-consents.pdf). Run
// it under Xvfb (xvfb-run) to see the screen drawn by a real X server, or on the offscreen
// platform.
#include "exam/Course.h"
#include "printout/ConsentForms.h"
#include "printout/ExamRecord.h"
#include "printout/Printing.h"
#include "screens/CourseScreen.h"
#include "ui/Platform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextDocument>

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

void savePdf(const QString& html, const QString& dir, const char* name)
{
    QTextDocument doc;
    doc.setHtml(html);
    const QString path = QDir(dir).filePath(QLatin1String(name) + QStringLiteral(".pdf"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(printout::pdfOf(doc, QStringLiteral("wydruku"))) < 0)
        std::fprintf(stderr, "courseshot: cannot write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

QDateTime at(int day, int hour)
{
    return QDateTime(QDate(2026, 5, day), QTime(hour, 0));
}

// The class's exam as the record shows it: theory on 12 May, the course on 13 May, retakes on 19 May.
void printouts(const std::vector<screens::CoursePupil>& pupils, const QString& dir)
{
    printout::ExamRecord r;
    r.schoolLines = {QStringLiteral("Szkoła Podstawowa nr 5 im. Marii Konopnickiej"), QStringLiteral("ul. Leśna 1"),
                     QStringLiteral("00-001 Warszawa")};
    r.className = QStringLiteral("4a");
    r.days = {QDate(2026, 5, 12), QDate(2026, 5, 13)};
    r.today = QDate(2026, 5, 20);
    const QStringList course = practical::defaultCourse();
    auto sheet = [&](const QDateTime& when, int wrong, bool danger = false) {
        practical::Sheet s;
        s.when = when;
        s.manoeuvres = course;
        s.marks.assign(size_t(course.size()), practical::Mark::Right);
        for (int i = 0; i < wrong; ++i)
            s.marks[size_t(2 * i + 1)] = practical::Mark::Wrong;
        s.danger = danger;
        s.verdict = practical::verdict(s.marks, danger);
        s.examiner = QStringLiteral("Anna Nowicka");
        return s;
    };
    printout::ConsentForms forms;
    forms.schoolLines = r.schoolLines;
    forms.className = r.className;
    for (size_t i = 0; i < pupils.size(); ++i) {
        school::PupilExamDay p;
        p.pupil = pupils[i].pupil;
        p.admission = {i != 1, QDate(2026, 5, 4), i != 6, QDate(2015, 3, 1).addDays(int(i) * 45)};
        if (i != 7)
            p.theory = {{at(12, 9), int(i % 3), 15, true}};
        if (i == 2)
            p.theory = {{at(12, 9), 5, 15, false}, {at(19, 9), 1, 15, true}};
        if (i < 7)
            p.practical = {sheet(at(13, 10), i == 3 ? 1 : 0, i == 4)};
        if (i == 3 || i == 4)
            p.practical.push_back(sheet(at(19, 11), 0));
        r.pupils.push_back(p);
        const QStringList parts = p.pupil.name.split(u' ');
        forms.pupils.push_back({parts.value(1), parts.value(0), p.admission.birthDate});
    }
    savePdf(printout::examRecordHtml(r), dir, "course-record");
    forms.pupils.resize(2);
    savePdf(printout::consentFormsHtml(forms), dir, "course-consents");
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
    printouts(pupils, out);
    return 0;
}
