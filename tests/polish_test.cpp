// Qt's own texts in Polish whatever the locale the program is started with (the tests run in C):
// real file dialogs of Qt's, as the class list's import and the record's PDF open them.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include "support/Fixture.h"

#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::IsSupersetOf;
using ::testing::Not;

namespace {

QStringList texts(const QWidget& dialog)
{
    QStringList out;
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
        out << b->text();
    for (const QLabel* l : dialog.findChildren<QLabel*>())
        out << l->text();
    return out;
}

TEST(Polish, QtsFileDialogsSpeakPolish)
{
    QFileDialog open(nullptr, QStringLiteral("Lista klasy 4a"));
    open.setAcceptMode(QFileDialog::AcceptOpen);
    open.setOption(QFileDialog::DontUseNativeDialog);  // what the offscreen and a bare X11 desktop show
    open.show();
    QApplication::processEvents();
    const QStringList shown = texts(open);
    EXPECT_THAT(shown, IsSupersetOf({QStringLiteral("&Otwórz"), QStringLiteral("Anuluj"),
                                     QStringLiteral("Szukaj w:"), QStringLiteral("Nazwa &pliku:")}))
        << shown.join(QStringLiteral(" | ")).toStdString();
    for (const char* english : {"&Open", "Cancel", "Look in:", "File &name:"})
        EXPECT_THAT(shown, Not(Contains(QString::fromLatin1(english))));

    QFileDialog save(nullptr, QStringLiteral("Protokół jako PDF"));
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.show();
    QApplication::processEvents();
    EXPECT_THAT(texts(save), Contains(QStringLiteral("&Zachowaj")));
}

}  // namespace
