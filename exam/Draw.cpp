#include "exam/Draw.h"

#include "data/Statements.h"
#include "exam/Rules.h"

#include <QSet>

#include <optional>
#include <set>
#include <vector>

namespace exam {
namespace {

// The moped exam ends with this many questions of card 'M'.
constexpr int PytaniaKartyM = 5;

// The working values of one draw.
struct Przebieg {
    Card karta = Card::Bicycle;
    int liczbaPytan = 0;  // questions of the card's exam
    std::mt19937* generator = nullptr;
    bool wynik = true;
    int n = 0;                // questions drawn so far
    std::set<int> pominiete;  // questions left out for want of a correct answer
    QString wylosowaneId;     // "[id]" of every question drawn, so none is drawn twice
    std::vector<DrawnQuestion> pytania;
    QString bledy;  // the problems, a line each ending in CR

    // A problem: its message goes after the earlier ones, and the draw can no longer succeed.
    void Blad(const QString& tekst)
    {
        bledy += tekst + QChar(13);
        wynik = false;
    }

    // A failed draw also says which questions it left out: they may be what it lacked.
    void Podsumuj(bool udane)
    {
        if (udane || pominiete.empty())
            return;
        QStringList id;
        for (int pytId : pominiete) {
            if (id.size() == 10) {
                id << QStringLiteral("…");
                break;
            }
            id << QString::number(pytId);
        }
        bledy += QStringLiteral("Pytania bez prawidłowej odpowiedzi pominięte w losowaniu: %1 (id %2)")
                     .arg(pominiete.size())
                     .arg(id.join(QStringLiteral(", ")))
                 + QChar(13);
    }
};

QString Znacznik(int pytId)
{
    return QLatin1Char('[') + QString::number(pytId) + QLatin1Char(']');
}

// Correct letters of the pool's current row, by the rule of the card.
QString Prawidlowa(const db::Query& q, Card karta)
{
    return rules::correctLetters(karta, q.asInteger(QStringLiteral("odpa_ok")), q.asInteger(QStringLiteral("odpb_ok")),
                                 q.asInteger(QStringLiteral("odpc_ok")));
}

// A pool of questions in one of the draw's queries, and the rows it can draw from. A question
// with no correct answer would pass unanswered, so it is left out (and noted in the draw).
struct Pula {
    db::Query& q;
    std::vector<int> wiersze;
    int rozmiar() const { return int(wiersze.size()); }
};

Pula Przygotuj(db::Query& q, const QStringList& linie, Przebieg& p)
{
    q.run(linie);
    Pula pula{q, {}};
    pula.wiersze.reserve(size_t(q.rowCount()));
    for (int r = 1; r <= q.rowCount(); ++r) {
        q.moveTo(r);
        if (Prawidlowa(q, p.karta).isEmpty())
            p.pominiete.insert(q.asInteger(QStringLiteral("pyt_id")));
        else
            pula.wiersze.push_back(r);
    }
    return pula;
}

// Row numbers uniform over 1..C, from one generator seeded once for the pick (not per attempt).
class LosowyWiersz {
public:
    LosowyWiersz(int c, std::mt19937* dany) : wiersze_(1, c), dany_(dany)
    {
        if (!dany_) {
            static std::random_device entropia;
            wlasny_.emplace(entropia());
        }
    }
    int operator()() { return wiersze_(dany_ ? *dany_ : *wlasny_); }

private:
    std::uniform_int_distribution<int> wiersze_;
    std::mt19937* dany_;
    std::optional<std::mt19937> wlasny_;
};

// One question not drawn yet, from the pool's rows, into the next position. The callers make
// sure an undrawn one exists, so the retries end.
void Wylosuj(Pula& pula, Przebieg& p)
{
    LosowyWiersz losuj(pula.rozmiar(), p.generator);
    for (;;) {
        pula.q.moveTo(pula.wiersze[size_t(losuj() - 1)]);
        const int pytId = pula.q.asInteger(QStringLiteral("pyt_id"));
        const QString znacznik = Znacznik(pytId);
        if (p.wylosowaneId.contains(znacznik))
            continue;
        ++p.n;
        p.pytania.push_back({pytId, Prawidlowa(pula.q, p.karta), QString()});
        p.wylosowaneId += znacznik;
        return;
    }
}

// How many different questions of the pool are not drawn yet, counting up to `dosc` only.
int Niewylosowane(Pula& pula, int dosc, const Przebieg& p)
{
    QSet<int> wolne;
    for (size_t i = 0; i < pula.wiersze.size() && wolne.size() < dosc; ++i) {
        pula.q.moveTo(pula.wiersze[i]);
        const int pytId = pula.q.asInteger(QStringLiteral("pyt_id"));
        if (!p.wylosowaneId.contains(Znacznik(pytId)))
            wolne.insert(pytId);
    }
    return int(wolne.size());
}

// The quotas of the groups of card 'R', in the order the statement gives the groups. At most
// `pojemnosc` questions may be stored; returns false when the draw must stop here.
bool FazaGrup(Przebieg& p, int pojemnosc, db::Query& grupy, db::Query& pule)
{
    grupy.run(sql::SqlGrupyLosowania);
    const int liczbaGrup = grupy.rowCount();
    if (liczbaGrup == 0) {
        p.Blad(QStringLiteral("Brak pytań w bazie"));
        return false;
    }
    for (int g = 1; g <= liczbaGrup; ++g) {
        grupy.moveTo(g);
        const int limitKategorii = grupy.asInteger(QStringLiteral("LLOSWKAT"));
        const int grId = grupy.asInteger(QStringLiteral("gr_id"));
        Pula pula = Przygotuj(pule, sql::SqlPytaniaGrupy(grId), p);
        if (pula.rozmiar() < limitKategorii) {
            p.Blad(QStringLiteral("Zbyt mala ilosc pytan w kategorii nr ") + QString::number(grId));
            continue;
        }
        // An exam has room for 20; quotas beyond it are a fault of the database.
        if (p.n + limitKategorii > pojemnosc) {
            p.Blad(QStringLiteral("Suma limitów kategorii przekracza %1 pytań (kategoria nr %2)")
                       .arg(pojemnosc)
                       .arg(grId));
            return false;
        }
        for (int i = 0; i < limitKategorii; ++i)
            Wylosuj(pula, p);
    }
    return true;
}

bool LosowanieRowerowe(Przebieg& p, db::Query& grupy, db::Query& pule)
{
    if (!FazaGrup(p, kMaxQuestions, grupy, pule))
        return false;
    if (p.n >= p.liczbaPytan)
        return p.wynik;
    const int m = p.liczbaPytan - p.n;
    Pula pula = Przygotuj(pule, sql::SqlPytaniaR, p);
    if (pula.rozmiar() < p.liczbaPytan) {
        p.Blad(QStringLiteral("Zbyt mala liczba pytań"));
        return false;
    }
    for (int i = 0; i < m; ++i)
        Wylosuj(pula, p);
    return p.wynik;
}

bool LosowanieMotorowerowe(Przebieg& p, db::Query& grupy, db::Query& pule)
{
    if (!FazaGrup(p, kMaxQuestions - PytaniaKartyM, grupy, pule))
        return false;
    if (p.n < p.liczbaPytan - PytaniaKartyM) {
        const int m = p.liczbaPytan - PytaniaKartyM - p.n;
        Pula pula = Przygotuj(pule, sql::SqlPytaniaR, p);
        // Checked against the whole exam, although this step fills at most 15.
        if (pula.rozmiar() < p.liczbaPytan) {
            p.Blad(QStringLiteral("Zbyt mala liczba pytań"));
        } else {
            for (int i = 0; i < m; ++i)
                Wylosuj(pula, p);
        }
    }
    Pula pula = Przygotuj(pule, sql::SqlPytaniaM, p);
    // Draw what there is rather than wait for questions that do not exist.
    const int k = Niewylosowane(pula, PytaniaKartyM, p);
    for (int i = 0; i < k; ++i)
        Wylosuj(pula, p);
    if (k < PytaniaKartyM)
        p.Blad(QStringLiteral("Zbyt mało pytań na kartę motorowerową: wylosowano %1 z %2").arg(k).arg(PytaniaKartyM));
    return p.wynik;
}

}  // namespace

Draw::Draw(db::Database& bank) : groups_(bank), pool_(bank) {}

Draw::Draw(db::QuestionSource& source) : source_(&source), groups_(source.database()), pool_(source.database()) {}

DrawResult Draw::operator()(Card card)
{
    return source_ ? source_->reading([&] { return draw(card); }) : draw(card);
}

DrawResult Draw::draw(Card card)
{
    Przebieg p;
    p.karta = card;
    p.liczbaPytan = questionCount(card);
    p.generator = generator_;
    const bool udane =
        card == Card::Bicycle ? LosowanieRowerowe(p, groups_, pool_) : LosowanieMotorowerowe(p, groups_, pool_);
    p.Podsumuj(udane);
    return {udane, std::move(p.pytania), p.bledy};
}

}  // namespace exam
