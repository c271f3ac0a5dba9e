// The exam state: the program-wide variables through which the screens hand data to one
// another, and the question draw that fills the table of drawn questions.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <random>
#include <stdexcept>

// One drawn exam question.
struct TLosowanie {
    int PytId = 0;
    QString Prawidlowa;  // correct letters, in the order A, B, C
    QString Udzielona;   // letters the examinee marked, "" while unanswered
};

// Positions 1 to 20; any other position is a fault of the caller and throws.
class TLosowanieTable {
public:
    static constexpr int Size = 20;
    TLosowanie& operator[](int pos) { return rows_.at(index(pos)); }
    const TLosowanie& operator[](int pos) const { return rows_.at(index(pos)); }

private:
    static size_t index(int pos)
    {
        if (pos < 1 || pos > Size)
            throw std::out_of_range("Losowanie: position " + std::to_string(pos) + " is outside 1..20");
        return size_t(pos - 1);
    }
    std::array<TLosowanie, Size> rows_{};
};

using TColor = std::uint32_t;  // 0x00BBGGRR

// Exam time in seconds (25 minutes).
constexpr int CzasTestu = 1500;

struct TExamState {
    TColor KolorLitery = 0;
    TColor KolorWskazania = 0;
    TColor KolorPytania = 0;
    TColor KolorOdpowiedzi = 0;
    int NrRekordu = 0;
    int LiczbaRekordow = 0;
    bool NaukaGotowa = false;
    int LimitKategorii = 0;
    int LiczbaPytan = 0;
    QString OdpZaznaczona;
    QString OdpPrawidlowa;
    TLosowanieTable Losowanie;
    QStringList NazwyGrup;
    QString WylosowaneId;
    QString BledyLosowania;
    int RodzajTestu = 0;  // 0 bicycle card; every other value the moped card
    int LiczbaPrawidlowych = 0;
    int LiczbaBledow = 0;
    int PozostaloSekund = 0;
};

// The one exam state of the program.
extern TExamState Proc;

// Back to the state at program start (zero, false, empty); for tests.
void ResetExamState();

// The question draw of each card: fills Losowanie from position 1 for LiczbaPytan questions;
// true when the draw is complete. A question without a correct answer is never drawn. Problems
// are appended to BledyLosowania, a failed draw's with the questions it left out; database
// errors reach the caller.
bool LosujRowerowy();
bool LosujMotorowerowy();

// The random source of the draws. By default every pick takes a generator freshly seeded from
// the system's entropy source; a test hands in one seeded generator to make draws repeatable
// (nullptr restores the default). The generator must outlive the draws that use it.
void SetDrawGenerator(std::mt19937* generator);
