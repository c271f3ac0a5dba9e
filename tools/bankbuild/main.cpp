// bankbuild: turns the question bank text (bank/) into the question database the program
// reads, with the pictures rendered to JPEG, and marks it read-only.
//   bankbuild BANK_DIR OUT.FDB
#include "data/Database.h"
#include "data/FbEngine.h"
#include "tools/bankbuild/BankText.h"
#include "ui/Drawing.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    db::prepareEngine();
    QGuiApplication app(argc, argv);
    ui::installFontSubstitutes();
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bankbuild BANK_DIR OUT.FDB\n");
        return 2;
    }
    int status = 0;
    try {
        const bank::Bank b = bank::readBank(args[1]);
        bank::writeBank(b, args[2]);
        std::printf("bankbuild: %lld categories, %lld questions, %lld pictures -> %s\n",
                    static_cast<long long>(b.groups.size()), static_cast<long long>(b.questions.size()),
                    static_cast<long long>(b.pictures.size()), qPrintable(args[2]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bankbuild: the bank was not built:\n%s\n", e.what());
        status = 1;
    }
    // Here rather than at exit, where a shutdown slowed by a busy machine (a parallel build)
    // would be cut short after two seconds with status 1.
    db::shutdownEngine();
    return status;
}
