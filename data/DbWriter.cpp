#include "data/DbWriter.h"

#include "data/AttachWatch.h"
#include "data/Database.h"
#include "data/FbEngine.h"
#include "data/FbHandle.h"
#include "data/FbMessage.h"
#include "data/FbStatus.h"
#include "data/Win1250.h"

#include <QFileInfo>

#include <cstring>
#include <unordered_map>
#include <vector>

#include <firebird/Interface.h>

using namespace Firebird;

namespace db {
namespace {

// Embedded attachments check no password; SYSDBA owns what it creates.
const char kOwner[] = "SYSDBA";

FbHandle<IAttachment> attachWith(const ConnectionSettings& login, bool create, bool readOnly, bool forcedWrites = false)
{
    return guarded([&] {
        Status st;
        FbHandle<IXpbBuilder> dpb(util()->getXpbBuilder(&st.w, IXpbBuilder::DPB, nullptr, 0));
        FbHandle<IProvider> provider(master()->getDispatcher());
        dpb->insertString(&st.w, isc_dpb_user_name,
                          login.userName.isEmpty() ? kOwner : login.userName.toUtf8().constData());
        if (!login.password.isEmpty())
            dpb->insertString(&st.w, isc_dpb_password, login.password.toUtf8().constData());
        if (!login.role.isEmpty())
            dpb->insertString(&st.w, isc_dpb_sql_role_name, login.role.toUtf8().constData());
        dpb->insertInt(&st.w, isc_dpb_sql_dialect, 3);
        // A server that accepts the connection and then says nothing is given up as well.
        if (isServerLocation(login.location))
            dpb->insertInt(&st.w, isc_dpb_connect_timeout, kConnectTimeoutSeconds);
        const QByteArray file = login.location.toLocal8Bit();
        const AttachWatch watch(isServerLocation(login.location));  // a quit does not wait for the connect timeout
        if (create) {
            dpb->insertInt(&st.w, isc_dpb_page_size, 8192);
            dpb->insertInt(&st.w, isc_dpb_force_write, 0);  // built in one go: speed
            return FbHandle<IAttachment>(
                provider->createDatabase(&st.w, file.constData(), dpb->getBufferLength(&st.w), dpb->getBuffer(&st.w)));
        }
        if (readOnly)
            dpb->insertInt(&st.w, isc_dpb_set_db_readonly, 1);
        if (forcedWrites)
            dpb->insertInt(&st.w, isc_dpb_force_write, 1);
        return FbHandle<IAttachment>(
            provider->attachDatabase(&st.w, file.constData(), dpb->getBufferLength(&st.w), dpb->getBuffer(&st.w)));
    });
}

}  // namespace

DbWriter::DbWriter(const QString& path, Mode mode) : DbWriter(ConnectionSettings{path, {}, {}, {}}, mode) {}

struct DbWriter::Handles {
    FbHandle<IAttachment> attachment;
    FbHandle<ITransaction> transaction;
    std::unordered_map<QString, FbHandle<IStatement>> statements;
};

DbWriter::DbWriter(const ConnectionSettings& login, Mode mode)
    : path_(login.location), login_(login), h_(std::make_unique<Handles>())
{
    if (mode == Mode::Open) {
        h_->attachment = attachWith(login_, false, false);
        return;
    }
    // A server refuses to create over an existing file itself; a local one is checked here.
    if (!isServerLocation(path_) && QFileInfo::exists(path_))
        throw Error(QStringLiteral("The database %1 exists already").arg(path_));
    h_->attachment = attachWith(login_, true, false);
    durable_ = mode == Mode::CreateDurable;
}

DbWriter::~DbWriter()
{
    closeAll();
}

// Frees, rolls back and detaches the engine's way; whatever refuses is dropped.
void DbWriter::closeAll()
{
    Status st;
    auto quietly = [](auto&& end) {
        try {
            end();
        } catch (const FbException&) {
        }
    };
    for (auto& [sql, statement] : h_->statements)
        quietly([&] { statement.end([&](IStatement* s) { s->free(&st.w); }); });
    h_->statements.clear();
    quietly([&] { h_->transaction.end([&](ITransaction* t) { t->rollback(&st.w); }); });
    quietly([&] { h_->attachment.end([&](IAttachment* a) { a->detach(&st.w); }); });
}

ITransaction* DbWriter::transaction()
{
    if (!h_->attachment)
        throw Error(QStringLiteral("The database %1 is finished").arg(path_));
    if (!h_->transaction)
        h_->transaction = guarded([&] {
            Status st;
            return FbHandle<ITransaction>(h_->attachment->startTransaction(&st.w, 0, nullptr));
        });
    return h_->transaction.get();
}

IStatement* DbWriter::statement(const QString& sql)
{
    if (auto it = h_->statements.find(sql); it != h_->statements.end())
        return it->second.get();
    ITransaction* tra = transaction();
    FbHandle<IStatement> s = guarded([&] {
        Status st;
        return FbHandle<IStatement>(h_->attachment->prepare(&st.w, tra, 0, toWin1250(sql).constData(), 3, 0));
    });
    return h_->statements.emplace(sql, std::move(s)).first->second.get();
}

void DbWriter::execute(const QString& sql, const std::vector<Value>& params)
{
    ITransaction* tra = transaction();
    if (params.empty()) {
        guarded([&] {
            Status st;
            h_->attachment->execute(&st.w, tra, 0, toWin1250(sql).constData(), 3, nullptr, nullptr, nullptr, nullptr);
        });
        return;
    }
    IStatement* s = statement(sql);
    guarded([&] {
        Status st;
        InputMessage in(&st.w, params, h_->attachment.get(), tra);
        s->execute(&st.w, tra, in.metadata(), in.buffer(), nullptr, nullptr);
    });
}

qint64 DbWriter::selectInteger(const QString& sql)
{
    ITransaction* tra = transaction();
    return guarded([&] {
        Status st;
        FbHandle<IMetadataBuilder> b(master()->getMetadataBuilder(&st.w, 1));
        b->setType(&st.w, 0, SQL_INT64 + 1);
        b->setLength(&st.w, 0, sizeof(ISC_INT64));
        b->setScale(&st.w, 0, 0);
        FbHandle<IMessageMetadata> meta(b->getMetadata(&st.w));
        std::vector<unsigned char> buf(meta->getMessageLength(&st.w), 0);
        h_->attachment->execute(&st.w, tra, 0, toWin1250(sql).constData(), 3, nullptr, nullptr, meta.get(), buf.data());
        ISC_INT64 v = 0;
        short null = 0;
        std::memcpy(&null, buf.data() + meta->getNullOffset(&st.w, 0), sizeof null);
        std::memcpy(&v, buf.data() + meta->getOffset(&st.w, 0), sizeof v);
        if (null)
            throw Error(QStringLiteral("The statement gave no value: %1").arg(sql));
        return qint64(v);
    });
}

std::vector<std::optional<qint64>> DbWriter::selectIntegers(const QString& sql, const std::vector<Value>& params,
                                                            int columns)
{
    IStatement* s = statement(sql);
    ITransaction* tra = transaction();
    return guarded([&] {
        Status st;
        FbHandle<IMetadataBuilder> b(master()->getMetadataBuilder(&st.w, unsigned(columns)));
        for (unsigned c = 0; c < unsigned(columns); ++c) {
            b->setType(&st.w, c, SQL_INT64 + 1);
            b->setLength(&st.w, c, sizeof(ISC_INT64));
            b->setScale(&st.w, c, 0);
        }
        FbHandle<IMessageMetadata> meta(b->getMetadata(&st.w));
        std::vector<unsigned char> buf(meta->getMessageLength(&st.w), 0);
        InputMessage in(&st.w, params, h_->attachment.get(), tra);
        s->execute(&st.w, tra, in.metadata(), in.buffer(), meta.get(), buf.data());
        std::vector<std::optional<qint64>> out;
        for (unsigned c = 0; c < unsigned(columns); ++c) {
            ISC_INT64 v = 0;
            short null = 0;
            std::memcpy(&null, buf.data() + meta->getNullOffset(&st.w, c), sizeof null);
            std::memcpy(&v, buf.data() + meta->getOffset(&st.w, c), sizeof v);
            out.push_back(null ? std::nullopt : std::optional<qint64>(v));
        }
        return out;
    });
}

void DbWriter::executeBytes(const QByteArray& sql)
{
    ITransaction* tra = transaction();
    guarded([&] {
        Status st;
        h_->attachment->execute(&st.w, tra, 0, sql.constData(), 3, nullptr, nullptr, nullptr, nullptr);
    });
}

void DbWriter::commit()
{
    guarded([&] {
        Status st;
        h_->transaction.end([&](ITransaction* t) { t->commit(&st.w); });
    });
}

void DbWriter::createSchema(TextColumns columns)
{
    const QString cs = columns == TextColumns::Win1250 ? QStringLiteral(" CHARACTER SET WIN1250")
                                                       : QStringLiteral(" CHARACTER SET NONE");
    execute(QStringLiteral("CREATE TABLE grupy (gr_id INTEGER NOT NULL PRIMARY KEY, nazwa VARCHAR(200)%1,"
                           " lpyt INTEGER, kat INTEGER)")
                .arg(cs));
    execute(
        QStringLiteral("CREATE TABLE zdjecia (zdjecie_id INTEGER NOT NULL PRIMARY KEY,"
                       " dane BLOB SUB_TYPE 0 SEGMENT SIZE 16384)"));
    execute(QStringLiteral("CREATE TABLE pytania (pyt_id INTEGER NOT NULL PRIMARY KEY, pyt_nr INTEGER,"
                           " pyt_tresc VARCHAR(1000)%1, odpa_tresc VARCHAR(500)%1, odpb_tresc VARCHAR(500)%1,"
                           " odpc_tresc VARCHAR(500)%1, odpa_ok INTEGER, odpb_ok INTEGER, odpc_ok INTEGER,"
                           " zdjecie_id INTEGER, gr_id INTEGER, status INTEGER, kat CHAR(1)%1,"
                           " zrodlo VARCHAR(400)%1)")
                .arg(cs));
    execute(QStringLiteral("CREATE INDEX pytania_gr ON pytania (gr_id)"));
    execute(QStringLiteral("CREATE INDEX pytania_nr ON pytania (pyt_nr)"));
    // Embedded attachments enforce SQL rights for the user they name; let every user read.
    for (const char* table : {"pytania", "grupy", "zdjecia"})
        execute(QStringLiteral("GRANT SELECT ON %1 TO PUBLIC").arg(QLatin1String(table)));
    commit();
}

void DbWriter::addGroup(const GroupRow& g)
{
    execute(QStringLiteral("insert into grupy (gr_id, nazwa, lpyt, kat) values (?, ?, ?, ?)"),
            {Value::integer(g.grId), Value::text(g.nazwa), Value::optInt(g.lpyt), Value::integer(g.kat)});
}

void DbWriter::addQuestion(const QuestionRow& q)
{
    execute(QStringLiteral("insert into pytania (pyt_id, pyt_nr, pyt_tresc, odpa_tresc, odpb_tresc, odpc_tresc,"
                           " odpa_ok, odpb_ok, odpc_ok, zdjecie_id, gr_id, status, kat, zrodlo)"
                           " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {Value::integer(q.pytId), Value::integer(q.pytNr.value_or(q.pytId)), Value::text(q.tresc),
             Value::text(q.odpA), Value::text(q.odpB), Value::text(q.odpC), Value::optInt(q.okA), Value::optInt(q.okB),
             Value::optInt(q.okC), Value::optInt(q.zdjecieId), Value::optInt(q.grId), Value::integer(q.status),
             Value::text(q.kat), Value::text(q.zrodlo)});
}

void DbWriter::addPicture(int id, const QByteArray& jpeg)
{
    execute(QStringLiteral("insert into zdjecia (zdjecie_id, dane) values (?, ?)"),
            {Value::integer(id), Value::blob(jpeg)});
}

void DbWriter::addPicture(int id, std::nullptr_t)
{
    execute(QStringLiteral("insert into zdjecia (zdjecie_id, dane) values (?, ?)"),
            {Value::integer(id), Value::null()});
}

void DbWriter::createExplanations()
{
    execute(
        QStringLiteral("CREATE TABLE wyjasnienia (pyt_id INTEGER NOT NULL PRIMARY KEY,"
                       " wyjasnienie VARCHAR(2000) CHARACTER SET NONE, podstawa VARCHAR(1000) CHARACTER SET NONE)"));
    execute(QStringLiteral("GRANT SELECT ON wyjasnienia TO PUBLIC"));
    commit();
}

void DbWriter::addExplanation(int pytId, const QString& text, const QString& basis)
{
    execute(QStringLiteral("insert into wyjasnienia (pyt_id, wyjasnienie, podstawa) values (?, ?, ?)"),
            {Value::integer(pytId), Value::text(text), basis.isEmpty() ? Value::null() : Value::text(basis)});
}

void DbWriter::finish(bool markReadOnly)
{
    commit();
    closeAll();
    if (markReadOnly || durable_) {
        FbHandle<IAttachment> att = attachWith(login_, false, markReadOnly, durable_);
        guarded([&] {
            Status st;
            att.end([&](IAttachment* a) { a->detach(&st.w); });
        });
    }
}

}  // namespace db
