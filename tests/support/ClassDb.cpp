#include "support/ClassDb.h"

#include "data/ReadWriteConnection.h"

#include <QStringList>

namespace classdb {

std::vector<school::AnswerKey> keys()
{
    std::vector<school::AnswerKey> out;
    for (int id = 101; id <= 120; ++id)
        out.push_back({id, 'R', 1, 0, 0});
    for (int id = 201; id <= 205; ++id)
        out.push_back({id, 'M', 1, 1, 0});
    return out;
}

int openExamAt(const db::ConnectionSettings& owner, const QString& className, const QDateTime& from,
               const QDateTime& until, std::optional<exam::Card> card)
{
    db::ReadWriteConnection w(owner, db::ReadWriteConnection::Mode::Open);
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    w.execute(
        QStringLiteral("INSERT INTO OTWARTE_EGZAMINY (KLASA, KARTA, OTWARTY_OD, OTWARTY_DO, OTWORZYL)"
                       " VALUES (?, ?, ?, ?, 'TEST')"),
        {db::Value::rawText(className.toUtf8()), card ? db::Value::integer(exam::cardNumber(*card)) : db::Value::null(),
         db::Value::text(from.toString(format)), db::Value::text(until.toString(format))});
    const int id = int(w.selectInteger(QStringLiteral("SELECT MAX(EGZAMIN_KLASY_ID) FROM OTWARTE_EGZAMINY")));
    w.finish(false);
    return id;
}

void storeAsOwner(const db::ConnectionSettings& owner, const school::ClassResult& r)
{
    db::ReadWriteConnection w(owner, db::ReadWriteConnection::Mode::Open);
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const auto utf8 = [](const QString& s) { return db::Value::rawText(s.toUtf8()); };
    w.execute(QStringLiteral("INSERT INTO EGZAMINY (EGZAMIN_ID, KLASA, UCZEN, KARTA, POCZATEK, KIEDY, PYTANIA, BLEDY,"
                             " ZALICZONY, DOPUSZCZALNE, ODPOWIEDZI, WERSJA_PROGRAMU, KOMPUTER)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {utf8(r.id), utf8(r.className), utf8(r.pupilName), db::Value::integer(exam::cardNumber(r.card)),
               db::Value::text((r.started.isValid() ? r.started : r.when.addSecs(-600)).toString(format)),
               db::Value::text(r.when.toString(format)), db::Value::integer(r.questions), db::Value::integer(r.errors),
               db::Value::integer(r.passed ? 1 : 0), db::Value::integer(r.allowedErrors), utf8(r.answers),
               utf8(r.version), utf8(r.computer)});
    w.finish(false);
}

school::ClassResult result(const QString& className, const QString& pupilName, int errors, const QDateTime& when,
                           exam::Card card)
{
    school::ClassResult r;
    r.id = school::newResultId();
    r.className = className;
    r.pupilName = pupilName;
    r.card = card;
    r.when = when;
    r.started = when.addSecs(-600);
    r.questions = exam::questionCount(card);
    QStringList answers;
    for (int i = 1; i <= r.questions; ++i) {
        const bool moped = i > 15;
        const QString correct = moped ? QStringLiteral("AB") : QStringLiteral("A");
        const QString given = i <= errors ? QStringLiteral("C") : correct;
        answers << QStringLiteral("%1:%2:%3").arg(moped ? 200 + i - 15 : 100 + i).arg(given, correct);
    }
    r.answers = answers.join(u';');
    r.errors = errors;
    r.allowedErrors = 2;
    r.passed = errors <= 2;
    r.version = QStringLiteral("1.0.0");
    r.computer = QStringLiteral("pracownia-07");
    return r;
}

}  // namespace classdb
