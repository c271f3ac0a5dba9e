#include "progress/ProgressStore.h"

#include "data/Database.h"
#include "data/DbWriter.h"
#include "exam/Rules.h"
#include "exam/UProc.h"
#include "ui/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>

namespace progress {
namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Embedded attachments check no password; the file's owner is the user named here.
const QString kUser = QStringLiteral("SYSDBA");

const char* const kSchema[] = {
    "CREATE SEQUENCE postepy_seq",
    "CREATE TABLE egzaminy (egz_id BIGINT NOT NULL PRIMARY KEY, kiedy TIMESTAMP NOT NULL,"
    " karta SMALLINT NOT NULL, liczba_pytan SMALLINT NOT NULL, bledy SMALLINT NOT NULL,"
    " zaliczony SMALLINT NOT NULL, dozwolone_bledy SMALLINT NOT NULL)",
    // egz_id is null for a check made while learning.
    "CREATE TABLE odpowiedzi (odp_id BIGINT NOT NULL PRIMARY KEY, egz_id BIGINT, nr SMALLINT,"
    " karta SMALLINT NOT NULL, pyt_id INTEGER NOT NULL, udzielona VARCHAR(8) CHARACTER SET NONE,"
    " prawidlowa VARCHAR(8) CHARACTER SET NONE, dobrze SMALLINT NOT NULL, kiedy TIMESTAMP NOT NULL)",
    "CREATE INDEX odpowiedzi_karta_pyt ON odpowiedzi (karta, pyt_id)",
    "CREATE INDEX odpowiedzi_egz ON odpowiedzi (egz_id)",
};

QDateTime parseTime(const QString& text)
{
    return QDateTime::fromString(text.left(19), kTimeFormat);
}

}  // namespace

Store::Store(QString path) : path_(std::move(path)) {}

Store::~Store()
{
    dropConnections();
}

void Store::dropConnections()
{
    readTx_.reset();
    reader_.reset();
    writer_.reset();  // an unfinished transaction rolls back
}

// The file is built under a name of its own and moved into place only when complete, so a
// second copy starting at the same moment never opens half a database; whoever comes second
// keeps the first one's file.
void Store::ensureFile()
{
    if (QFileInfo::exists(path_))
        return;
    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath()))
        throw db::Error(QStringLiteral("Nie można utworzyć folderu %1").arg(info.absolutePath()));
    const QString building =
        path_ + QStringLiteral(".%1.nowy").arg(QCoreApplication::applicationPid());
    QFile::remove(building);
    try {
        db::DbWriter w(building, db::DbWriter::Mode::CreateDurable);
        for (const char* statement : kSchema)
            w.execute(QString::fromLatin1(statement));
        w.finish(false);
    } catch (...) {
        QFile::remove(building);
        throw;
    }
    if (!QFile::rename(building, path_)) {
        QFile::remove(building);
        if (!QFileInfo::exists(path_))
            throw db::Error(QStringLiteral("Nie można utworzyć pliku %1").arg(path_));
    }
}

db::DbWriter& Store::writer()
{
    if (!writer_) {
        ensureFile();
        writer_ = std::make_unique<db::DbWriter>(path_, db::DbWriter::Mode::Open);
    }
    return *writer_;
}

db::Database& Store::reader()
{
    if (!reader_) {
        ensureFile();
        reader_ = std::make_unique<db::Database>(db::ConnectionSettings{path_, kUser, QString()});
        readTx_ = std::make_unique<db::Transaction>(*reader_);
        reader_->setDefaultTransaction(readTx_.get());
    }
    return *reader_;
}

// A failed write forgets both connections (rolling back what it began), so the next call
// starts afresh, e.g. once the disk has room again.
template <class F>
auto Store::guardedWrite(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (...) {
        dropConnections();
        throw;
    }
}

void Store::recordExam(const ExamRecord& exam)
{
    guardedWrite([&] {
        db::DbWriter& w = writer();
        const qint64 id = w.selectInteger(QStringLiteral("select next value for postepy_seq from rdb$database"));
        const db::Value when = db::Value::text(exam.when.toString(kTimeFormat));
        w.execute(QStringLiteral("insert into egzaminy (egz_id, kiedy, karta, liczba_pytan, bledy, zaliczony,"
                                 " dozwolone_bledy) values (?, ?, ?, ?, ?, ?, ?)"),
                  {db::Value::integer(id), when, db::Value::integer(exam.card), db::Value::integer(exam.questions),
                   db::Value::integer(exam.errors), db::Value::integer(exam.passed ? 1 : 0),
                   db::Value::integer(exam.allowedErrors)});
        for (const ExamAnswer& a : exam.answers)
            w.execute(QStringLiteral("insert into odpowiedzi (odp_id, egz_id, nr, karta, pyt_id, udzielona, prawidlowa,"
                                     " dobrze, kiedy) values (next value for postepy_seq, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {db::Value::integer(id), db::Value::integer(a.position), db::Value::integer(exam.card),
                       db::Value::integer(a.pytId), db::Value::text(a.given), db::Value::text(a.correct),
                       db::Value::integer(a.right ? 1 : 0), when});
        w.commit();
    });
}

void Store::recordCheck(const CheckRecord& check)
{
    guardedWrite([&] {
        db::DbWriter& w = writer();
        w.execute(QStringLiteral("insert into odpowiedzi (odp_id, egz_id, nr, karta, pyt_id, udzielona, prawidlowa,"
                                 " dobrze, kiedy) values (next value for postepy_seq, null, null, ?, ?, ?, ?, ?, ?)"),
                  {db::Value::integer(check.card), db::Value::integer(check.pytId), db::Value::text(check.given),
                   db::Value::text(check.correct), db::Value::integer(check.right ? 1 : 0),
                   db::Value::text(check.when.toString(kTimeFormat))});
        w.commit();
    });
}

void Store::clear()
{
    guardedWrite([&] {
        db::DbWriter& w = writer();
        w.execute(QStringLiteral("delete from odpowiedzi"));
        w.execute(QStringLiteral("delete from egzaminy"));
        w.commit();
    });
}

std::vector<ExamRecord> Store::exams(int limit)
{
    return guardedWrite([&] {
        db::Query q(reader());
        q.setSql({QStringLiteral("select %1 egz_id, cast(kiedy as varchar(24)) as kiedy, karta, liczba_pytan, bledy,")
                      .arg(limit > 0 ? QStringLiteral("first %1").arg(limit) : QString()),
                  QStringLiteral("zaliczony, dozwolone_bledy from egzaminy order by egz_id desc")});
        q.open();
        std::vector<ExamRecord> out;
        std::map<qint64, size_t> index;
        for (int r = 1; r <= q.rowCount(); ++r) {
            q.moveTo(r);
            ExamRecord e;
            e.id = q.asInteger(QStringLiteral("egz_id"));
            e.when = parseTime(q.asString(QStringLiteral("kiedy")));
            e.card = q.asInteger(QStringLiteral("karta"));
            e.questions = q.asInteger(QStringLiteral("liczba_pytan"));
            e.errors = q.asInteger(QStringLiteral("bledy"));
            e.passed = q.asInteger(QStringLiteral("zaliczony")) != 0;
            e.allowedErrors = q.asInteger(QStringLiteral("dozwolone_bledy"));
            index[e.id] = out.size();
            out.push_back(std::move(e));
        }
        if (out.empty())
            return out;
        db::Query a(reader());
        a.setSql({QStringLiteral("select egz_id, nr, pyt_id, udzielona, prawidlowa, dobrze from odpowiedzi"),
                  QStringLiteral("where egz_id >= :od order by egz_id, nr")});
        a.setParam(QStringLiteral("od"), int(out.back().id));
        a.open();
        for (int r = 1; r <= a.rowCount(); ++r) {
            a.moveTo(r);
            auto it = index.find(a.asInteger(QStringLiteral("egz_id")));
            if (it == index.end())
                continue;
            ExamAnswer ans;
            ans.position = a.asInteger(QStringLiteral("nr"));
            ans.pytId = a.asInteger(QStringLiteral("pyt_id"));
            ans.given = a.asString(QStringLiteral("udzielona"));
            ans.correct = a.asString(QStringLiteral("prawidlowa"));
            ans.right = a.asInteger(QStringLiteral("dobrze")) != 0;
            out[it->second].answers.push_back(ans);
        }
        return out;
    });
}

std::vector<AnswerEvent> Store::answers()
{
    return guardedWrite([&] {
        db::Query q(reader());
        q.setSql({QStringLiteral("select odp_id, karta, pyt_id, dobrze from odpowiedzi order by odp_id")});
        q.open();
        std::vector<AnswerEvent> out;
        out.reserve(size_t(q.rowCount()));
        for (int r = 1; r <= q.rowCount(); ++r) {
            q.moveTo(r);
            out.push_back({q.asInteger(QStringLiteral("odp_id")), q.asInteger(QStringLiteral("karta")),
                           q.asInteger(QStringLiteral("pyt_id")), q.asInteger(QStringLiteral("dobrze")) != 0});
        }
        return out;
    });
}

std::vector<int> Store::mistakes(int card)
{
    return guardedWrite([&] {
        db::Query q(reader());
        q.setSql({QStringLiteral("select o.pyt_id from odpowiedzi o where o.karta = :karta and o.dobrze = 0"),
                  QStringLiteral("and o.odp_id = (select max(p.odp_id) from odpowiedzi p"),
                  QStringLiteral("where p.karta = :karta and p.pyt_id = o.pyt_id) order by o.pyt_id")});
        q.setParam(QStringLiteral("karta"), card);
        q.open();
        std::vector<int> out;
        for (int r = 1; r <= q.rowCount(); ++r) {
            q.moveTo(r);
            out.push_back(q.asInteger(QStringLiteral("pyt_id")));
        }
        return out;
    });
}

// ---------------------------------------------------------------------------------------------

QString defaultPath()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Trasolin/postepy.fdb");
}

namespace {
std::unique_ptr<Store> g_store;
bool g_reported = false;
}  // namespace

Store& store()
{
    if (!g_store)
        g_store = std::make_unique<Store>(defaultPath());
    return *g_store;
}

void resetStore()
{
    g_store.reset();
    g_reported = false;
}

const char* const kNotSavedMessage =
    "Postępy nie są zapisywane: nie można otworzyć ani zapisać pliku\n%1\n"
    "Egzamin, wyniki i nauka działają normalnie, ale historia egzaminów i lista błędów z tego "
    "uruchomienia nie zostaną zapamiętane.\n\nPowód: %2";

void reportNotSaved(const QString& reason)
{
    if (g_reported)
        return;
    g_reported = true;
    ui::platform().message(QString::fromUtf8(kNotSavedMessage).arg(store().path(), reason));
}

int cardIndex(int rodzajTestu)
{
    return rules::cardOf(rodzajTestu) == rules::Card::Bicycle ? 0 : 1;
}

ExamRecord examFromState(const TExamState& state, int allowedErrors)
{
    ExamRecord e;
    e.when = QDateTime::currentDateTime();
    e.card = cardIndex(state.RodzajTestu);
    e.questions = std::clamp(state.LiczbaPytan, 0, TLosowanieTable::Size);
    for (int n = 1; n <= e.questions; ++n) {
        const TLosowanie& p = state.Losowanie[n];
        const bool right = rules::answeredRight(p.Udzielona, p.Prawidlowa);
        e.answers.push_back({n, p.PytId, p.Udzielona, p.Prawidlowa, right});
        if (!right)
            ++e.errors;
    }
    e.allowedErrors = allowedErrors;
    e.passed = rules::passed(e.errors, allowedErrors);
    return e;
}

namespace {

template <class F, class T>
T guardedUse(F&& f, T fallback)
{
    try {
        return f();
    } catch (const std::exception& e) {
        reportNotSaved(QString::fromStdString(e.what()));
        return fallback;
    }
}

}  // namespace

bool saveExam(const ExamRecord& exam)
{
    if (exam.questions <= 0)
        return true;  // nothing was drawn, so there is no exam to keep
    return guardedUse([&] { store().recordExam(exam); return true; }, false);
}

bool saveCheck(const CheckRecord& check)
{
    return guardedUse([&] { store().recordCheck(check); return true; }, false);
}

std::vector<ExamRecord> loadExams(int limit)
{
    return guardedUse([&] { return store().exams(limit); }, std::vector<ExamRecord>{});
}

std::vector<AnswerEvent> loadAnswers()
{
    return guardedUse([&] { return store().answers(); }, std::vector<AnswerEvent>{});
}

std::vector<int> loadMistakes(int card)
{
    return guardedUse([&] { return store().mistakes(card); }, std::vector<int>{});
}

}  // namespace progress
