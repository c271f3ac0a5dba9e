#include "exam/Course.h"

#include "data/SmallFile.h"
#include "data/Win1250.h"

namespace practical {
namespace {

Course fallback(const QString& problem)
{
    return {defaultCourse(), false, problem};
}

}  // namespace

QStringList defaultCourse()
{
    return {
        QStringLiteral("Przygotowanie do jazdy i ruszenie z miejsca"),
        QStringLiteral("Jazda na wprost wzdłuż wyznaczonej linii"),
        QStringLiteral("Jazda po ósemce"),
        QStringLiteral("Slalom między pachołkami"),
        QStringLiteral("Sygnalizowanie ręką zamiaru skrętu"),
        QStringLiteral("Obejrzenie się za siebie przed manewrem"),
        QStringLiteral("Zatrzymanie się przed linią"),
    };
}

Course parseCourse(const QByteArray& bytes)
{
    QString text = db::fromUtf8OrWin1250(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QStringList names;
    int lineNumber = 0;
    for (const QString& raw : text.split(u'\n')) {
        ++lineNumber;
        const QString line = raw.simplified();  // tabs and runs of blanks become one space
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.size() > kMaxManoeuvreChars)
            return fallback(QStringLiteral("wiersz %1 jest za długi (%2 znaków, a może mieć najwyżej %3)")
                                .arg(lineNumber)
                                .arg(line.size())
                                .arg(kMaxManoeuvreChars));
        for (QChar c : line)
            if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter)
                return fallback(QStringLiteral("wiersz %1 zawiera znaki, które nie są tekstem").arg(lineNumber));
        if (names.size() == kMaxManoeuvres)
            return fallback(QStringLiteral("manewrów jest więcej niż %1").arg(kMaxManoeuvres));
        names << line;
    }
    if (names.isEmpty())
        return fallback(QStringLiteral("nie ma w nim żadnego manewru"));
    return {names, true, {}};
}

Course readCourseFile(const QString& path)
{
    const db::SmallFile file = db::readSmallFile(path, kCourseFileCap);
    QString why;
    switch (file.outcome) {
        case db::SmallFile::Outcome::Missing:
            return fallback({});
        case db::SmallFile::Outcome::Read: {
            Course course = parseCourse(file.bytes);
            if (course.problem.isEmpty())
                return course;
            why = course.problem;
            break;
        }
        case db::SmallFile::Outcome::NotRegular:
            why = QStringLiteral("nie jest zwykłym plikiem");
            break;
        case db::SmallFile::Outcome::TooBig:
            why = QStringLiteral("jest za duży (%1 KB, a może mieć najwyżej %2 KB)")
                      .arg((file.size + 1023) / 1024)
                      .arg(kCourseFileCap / 1024);
            break;
        case db::SmallFile::Outcome::Failed:
            why = QStringLiteral("nie można go odczytać: %1").arg(qt_error_string(file.error));
            break;
    }
    return fallback(QStringLiteral("Pliku manewrów „%1” nie użyto, bo %2. Oceniane są manewry domyślne.").arg(path, why));
}

}  // namespace practical
