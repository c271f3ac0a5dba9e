#include "tools/analysisshot/ExampleClass.h"

#include "data/QuestionSource.h"
#include "data/ReadWriteConnection.h"
#include "exam/Draw.h"
#include "exam/Rules.h"
#include "school/ResultsDb.h"

#include <random>

namespace tools {
namespace {

const char* const kPupils[] = {
    "Adamczyk Zofia",  "Baran Jan",      "Czarnecka Maja", "Dąbrowski Igor", "Elert Nina",       "Fijałkowski Ola",
    "Górska Lena",     "Hajduk Tymon",   "Iwańska Julia",  "Jasiński Borys", "Kowalczyk Amelia", "Lewandowski Leon",
    "Michalska Hanna", "Nowicki Kacper", "Ostrowska Pola", "Pawlak Antoni",  "Rutkowska Iga",    "Sikora Franciszek",
    "Tomaszewska Ewa", "Urban Wiktor",   "Wróbel Alicja",  "Zając Szymon",   "Żak Laura",        "Łuczak Mikołaj"};

}  // namespace

void fillExampleClass(const trasolin::Settings& s, trasolin::Run& run)
{
    const db::ConnectionSettings owner{s.resultsLocation, QStringLiteral("SYSDBA"), {}, {}};
    school::createResultsDatabase(owner, QStringLiteral("UCZEN"), QStringLiteral("NAUCZYCIEL"));
    school::loadAnswerKeys(owner, school::readAnswerKeys(run.questions().database()));
    {
        db::ReadWriteConnection w(owner, db::ReadWriteConnection::Mode::Open);  // opened back then: only the owner may
        for (const char* day : {"2026-06-01", "2026-06-02"})
            w.execute(QStringLiteral("INSERT INTO OTWARTE_EGZAMINY (KLASA, OTWARTY_OD, OTWARTY_DO, OTWORZYL)"
                                     " VALUES ('4a', '%1 08:00:00', '%1 12:00:00', 'NAUCZYCIEL')")
                          .arg(QLatin1String(day)));
        w.finish(false);
    }
    std::vector<school::Pupil> list;
    for (const char* name : kPupils) {
        const QStringList parts = QString::fromUtf8(name).split(u' ');
        list.push_back({parts[1], parts[0], QDate(2015, 3, 1), QStringLiteral("Łódź"), parts[1].endsWith(u'a')});
    }
    school::TeacherLink(school::teacherLogin(s, {})).replaceClassList(QStringLiteral("4a"), list);

    std::mt19937 random(38);
    run.draw().setGenerator(&random);
    std::uniform_real_distribution<double> chance(0, 1);
    school::PupilLink pupils(school::pupilLogin(s));
    int n = 0;
    for (const char* name : kPupils) {
        for (const exam::Card card : {exam::Card::Bicycle, exam::Card::Moped}) {
            if (card == exam::Card::Moped && n % 4 != 0)
                continue;
            school::ClassResult r;
            r.id = school::newResultId();
            r.className = QStringLiteral("4a");
            r.pupilName = QString::fromUtf8(name);
            r.card = card;
            r.when = QDateTime(QDate(2026, 6, card == exam::Card::Bicycle ? 1 : 2), QTime(9, 20 + n));
            r.started = r.when.addSecs(-900);
            QStringList answers;
            int errors = 0;
            for (const exam::DrawnQuestion& q : run.draw()(card).questions) {
                const int group = run.questions().question(q.pytId).groupId;
                QString given = q.correct;
                if (chance(random) < 0.05 * (group % 7))
                    given =
                        chance(random) < 0.2 ? QString() : rules::letter((q.correct.back().unicode() - 'A' + 1) % 3);
                errors += rules::answeredRight(given, q.correct) ? 0 : 1;
                answers << QStringLiteral("%1:%2:%3").arg(q.pytId).arg(given, q.correct);
                if (answers.size() == exam::questionCount(card))
                    break;
            }
            r.answers = answers.join(u';');
            r.questions = int(answers.size());
            r.errors = errors;
            r.passed = errors <= 2;
            r.version = QStringLiteral("1.0.0");
            r.computer = QStringLiteral("pracownia-%1").arg(n % 12 + 1, 2, 10, QChar(u'0'));
            pupils.record(r);
        }
        ++n;
    }
    run.draw().setGenerator(nullptr);
}

}  // namespace tools
