// dbprobe: opens a question database the way the program does (same engine set-up, same
// settings) and prints how many questions it holds. Used by the scripted checks of sharing,
// read-only media and a Firebird server, and handy for a school's administrator.
//   dbprobe [DATABASE] [--hold SECONDS] [--draw]
// --draw also runs both cards' exam draws and decodes the picture of a drawn question, the
// reads an exam makes, and prints what it got. Errors print the engine's text, never the
// password.
#include "data/Database.h"
#include "data/FbEngine.h"
#include "data/Jpeg.h"
#include "data/Settings.h"
#include "data/Statements.h"
#include "data/UDataMod.h"
#include "exam/UProc.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

namespace {

// The picture of the first drawn question that has one, decoded; an empty size when none has.
QSize firstPicture(db::Database& database)
{
    db::Query question(database), picture(database);
    question.setSql(sql::SqlPytanie);
    picture.setSql(sql::SqlZdjecie);
    for (int pos = 1; pos <= Proc.LiczbaPytan; ++pos) {
        question.close();
        question.setParam(QStringLiteral("parNRPYT"), Proc.Losowanie[pos].PytId);
        question.open();
        const int id = question.asInteger(QStringLiteral("zdjecie_id"));
        if (id <= 0)
            continue;
        picture.close();
        picture.setParam(QStringLiteral("zdjecie_id"), id);
        picture.open();
        return db::decodeJpeg(picture.asBytes(QStringLiteral("dane"))).size();
    }
    return {};
}

bool draw(const char* card, int rodzajTestu, int liczbaPytan, bool (*losuj)())
{
    Proc.RodzajTestu = rodzajTestu;
    Proc.LiczbaPytan = liczbaPytan;
    Proc.BledyLosowania.clear();
    if (!losuj()) {
        std::fprintf(stderr, "dbprobe: %s draw incomplete: %s\n", card, qPrintable(Proc.BledyLosowania));
        return false;
    }
    std::printf("%s draw %d\n", card, Proc.LiczbaPytan);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    db::prepareEngine();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int hold = 0;
    if (int i = args.indexOf(QStringLiteral("--hold")); i >= 0 && i + 1 < args.size()) {
        hold = args[i + 1].toInt();
        args.remove(i, 2);
    }
    const bool drawToo = args.removeAll(QStringLiteral("--draw")) > 0;
    const auto& s = trasolin::settings();
    TDataMod dataMod(db::ConnectionSettings{args.isEmpty() ? s.databaseLocation : args[0], s.userName, s.password});
    DataMod = &dataMod;
    db::Database& database = dataMod.ibDB;
    try {
        db::Query q(database);
        q.setSql(sql::SqlWszystkiePytania);
        q.open();
        std::printf(drawToo ? "questions %d\n" : "%d\n", q.rowCount());
        std::fflush(stdout);
        if (drawToo) {
            if (!draw("bicycle", 0, 15, LosujRowerowy))
                return 1;
            const QSize size = firstPicture(database);
            std::printf("picture %dx%d\n", size.width(), size.height());
            if (!draw("moped", 1, 20, LosujMotorowerowy))
                return 1;
            std::fflush(stdout);
        }
        if (hold > 0)
            QThread::sleep(unsigned(hold));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dbprobe: %s\n", e.what());
        return 1;
    }
}
