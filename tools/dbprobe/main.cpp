// dbprobe: opens a question database the way the program does (same engine set-up, same
// settings) and prints how many questions it holds. Used by the scripted checks of sharing
// and read-only media, and handy for a school's administrator.
//   dbprobe [DATABASE] [--hold SECONDS]
#include "data/Database.h"
#include "data/FbEngine.h"
#include "data/Settings.h"
#include "data/Statements.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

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
    const auto& s = trasolin::settings();
    db::Database database(
        db::ConnectionSettings{args.isEmpty() ? s.databaseLocation : args[0], s.userName, s.password});
    db::Transaction transaction(database);
    database.setDefaultTransaction(&transaction);
    try {
        db::Query q(database);
        q.setSql(sql::SqlWszystkiePytania);
        q.open();
        std::printf("%d\n", q.rowCount());
        std::fflush(stdout);
        if (hold > 0)
            QThread::sleep(unsigned(hold));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dbprobe: %s\n", e.what());
        return 1;
    }
}
