#include "screens/ExamScreen.h"

#include "data/QuestionSource.h"
#include "data/Settings.h"
#include "exam/Rules.h"
#include "screens/ResultsScreen.h"
#include "ui/Art.h"
#include "ui/Drawing.h"
#include "ui/ErrorReport.h"
#include "ui/Platform.h"

#include <QMetaObject>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

TfrmTest::TfrmTest(screens::Context& context, exam::Exam& exam)
    : screens::QuestionScreen(context), tiles(this), exam_(exam)
{
    const char* const ramki[3] = {"zwykly", "biezacy", "odpowiedziany"};
    for (int n = 1; n <= ui::TileGrid::kTiles; ++n) {
        for (int k = 0; k < 3; ++k)
            kafelki_[n][k] = ui::art::tile(QString::fromLatin1(ramki[k]), n, ui::art::kGold);
        tiles.set(n, kafelki_[n][kZwykly], QStringLiteral("bez odpowiedzi"));
    }
    for (int n = 1; n <= ui::TileGrid::kTiles; ++n) {
        JvImage[n] = new ui::PictureBox(this, tiles.tile(n)->geometry());
        JvImage[n]->setMouseEnabled(false);
    }
    JvImage21 = new ui::PictureBox(this, QRect(816, 8, 73, 50));
    JvImage21->setPicture(ui::art::picture(QStringLiteral("exam/klepsydra"), QSize(73, 50)));
    JvImage21->setMouseEnabled(false);

    lblKomunikat =
        new ui::FixedLabel(this, QRect(888, 4, 121, 49), ui::designFont(QStringLiteral("Times New Roman"), 51));
    lblKomunikat->setColor(Qt::white);
    lblKomunikat->setAccessibleDescription(QStringLiteral("Pozostały czas"));
    JvImage21->setAccessibleName(QStringLiteral("Klepsydra"));
    lblOpis = new ui::FixedLabel(this, QRect(575, 212, 426, 93), ui::designFont(QStringLiteral("Times New Roman"), 19));
    lblOpis->setColor(Qt::white);

    timCzas = new QTimer(this);
    timCzas->setInterval(1000);
    on(timCzas, &QTimer::timeout, [this] { timCzasTimer(); });
    timCzas->start();
}

// A start that stopped on an error before the draw returned closes the screen after the report,
// so no handler can reach the exam without a question on screen. The countdown stops first: the
// report's message box runs its own event loop, in which no tick may finish an exam never begun.
// Once the draw has filled the exam, an exam drawn on a server is read whole (so no step and no
// review waits on the server, and a server lost now changes nothing); an error then, or while
// question 1 loads, is reported like one on any later question, and the exam goes on. A picture
// that could not be read is reported once question 1 is on screen; its question shows none.
void TfrmTest::FormShow()
{
    bool przerwany = true;
    bool wylosowane = false;
    ui::guard([&] {
        try {
            wylosowane = RozpocznijTest();
            przerwany = false;
        } catch (...) {
            timCzas->stop();
            throw;
        }
    });
    if (przerwany)
        ZamknijPozniej();
    else if (wylosowane)
        ui::guard([this] {
            std::vector<int> pytania;
            for (int n = 1; n <= exam_.count(); ++n)
                pytania.push_back(exam_.at(n).pytId);
            const std::exception_ptr zdjecie = context_.questions.readExam(pytania);
            moveTo(1);  // a first question that cannot be read: none on screen
            if (zdjecie)
                std::rethrow_exception(zdjecie);
        });
    takt_.start();
}

// True when the draw filled the exam; false when it failed and the program is ending.
bool TfrmTest::RozpocznijTest()
{
    PokazCzas();
    tiles.showCount(exam_.count());
    for (int n = 1; n <= ui::TileGrid::kTiles; ++n)
        JvImage[n]->setVisible(n <= exam_.count());
    lblOpis->setText(rules::instruction(exam_.card()));
    exam::DrawResult wynik = Losuj ? Losuj(exam_.card()) : context_.draw(exam_.card());
    if (!wynik.complete) {
        // The program is ending; no tick may finish an exam that has no questions.
        timCzas->stop();
        ui::platform().message(wynik.problems);
        ui::platform().requestQuit();
        return false;
    }
    exam_.setQuestions(std::move(wynik.questions));
    return true;
}

// Closing from inside the show itself would leave the window half shown; the close waits for
// the screen's modal loop.
void TfrmTest::ZamknijPozniej()
{
    QMetaObject::invokeMethod(
        this, [this] { closeForm(); }, Qt::QueuedConnection);
}

// The question is read before anything changes: when that fails (the server gone, the row gone)
// the exam stays wholly on the question shown, so no answer can go to a question never seen.
// Once read, the move completes; the marks come last, as the marker file that may fail to load
// is the one thing left (then the move stands with the letters unmarked).
void TfrmTest::moveTo(int pos)
{
    const db::Question pytanie = context_.questions.question(exam_.at(pos).pytId);
    if (NrPytania >= 1)
        UstawKafelek(false);
    NrPytania = pos;
    panel->show(pytanie);
    questionShown();
    showNavigation();
    panel->imgZakoncz->setVisible(true);
    UstawKafelek(true);
    panel->showMarks(exam_.at(NrPytania).given);
    panel->reportPictureError();
}

// The marks shown are the state: the click applies the card's rule to them, and the answer
// recorded is what is then shown.
void TfrmTest::answerClicked(int answer)
{
    if (NrPytania < 1)
        return;  // no question on screen
    const QString udzielona = rules::toggleMark(exam_.card(), panel->marks(), answer);
    panel->showMarks(udzielona);
    exam_.at(NrPytania).given = udzielona;
}

bool TfrmTest::screenKey(int key)
{
    // No single accidental key may end an exam: finishing by keyboard asks first.
    if (key == Qt::Key_Z && panel->imgZakoncz->isVisibleTo(this)
        && ui::platform().confirm(QStringLiteral("Czy na pewno zakończyć egzamin?")))
        ZakonczTest();
    return key == Qt::Key_Z;
}

void TfrmTest::UstawKafelek(bool biezacy)
{
    const Kafelek k = biezacy ? kBiezacy : exam_.at(NrPytania).given.isEmpty() ? kZwykly : kOdpowiedziany;
    static const QString opis[3] = {QStringLiteral("bez odpowiedzi"), QStringLiteral("bieżące pytanie"),
                                    QStringLiteral("z odpowiedzią")};
    tiles.set(NrPytania, kafelki_[NrPytania][k], opis[k]);
}

// One second a tick. A tick held up (the screen waiting for a server that does not answer)
// takes off every whole second since the last one, so the clock keeps its time.
void TfrmTest::timCzasTimer()
{
    const int sekundy = takt_.isValid() ? int(std::max<qint64>(1, takt_.elapsed() / 1000)) : 1;
    takt_.start();
    if (exam_.countDown(sekundy) == 0) {
        PokazCzas();
        timCzas->stop();
        ui::platform().message(QStringLiteral("Czas test dobiegł końca"));
        ZakonczTest();
    }
    PokazCzas();
}

void TfrmTest::PokazCzas()
{
    lblKomunikat->setText(rules::clockText(exam_.secondsLeft()));
}

// The countdown stops before any window opens, so the exam is finished exactly once: it is
// judged here, by the pass rule of the run. The exam screen closes even when the results
// screen's show fails: hidden and still modal, it would leave nothing on screen to end it with.
void TfrmTest::ZakonczTest()
{
    timCzas->stop();
    exam_.finish(context_.settings.allowedErrors);
    auto frmWyniki = std::make_unique<TfrmWyniki>(context_, exam_, taker);
    try {
        hide();
        ui::platform().showModal(*frmWyniki);
    } catch (...) {
        closeForm();
        throw;
    }
    closeForm();
}
