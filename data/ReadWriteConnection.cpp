#include "data/ReadWriteConnection.h"

#include "data/FbEngine.h"
#include "data/FbHandle.h"
#include "data/FbMessage.h"
#include "data/FbStatus.h"
#include "data/Win1250.h"

#include <QFileInfo>

#include <cstring>
#include <unordered_map>

#include <firebird/Interface.h>

using namespace Firebird;

namespace db {
namespace {

// Embedded attachments check no password; SYSDBA owns what it creates.
ConnectionSettings ownedBySysdbaWhenUnnamed(ConnectionSettings login)
{
    if (login.userName.isEmpty())
        login.userName = QStringLiteral("SYSDBA");
    return login;
}

}  // namespace

struct ReadWriteConnection::Statements {
    int generation = -1;  // the attachment they were prepared on
    std::unordered_map<QString, FbHandle<IStatement>> prepared;
};

ReadWriteConnection::ReadWriteConnection(const QString& path, Mode mode)
    : ReadWriteConnection(ConnectionSettings{path, {}, {}, {}}, mode)
{
}

ReadWriteConnection::ReadWriteConnection(const ConnectionSettings& login, Mode mode)
    : Connection(ownedBySysdbaWhenUnnamed(login), Access::ReadWrite, false),
      durable_(mode == Mode::CreateDurable),
      statements_(std::make_unique<Statements>())
{
    if (mode == Mode::Open) {
        attach({});
        return;
    }
    // A server refuses to create over an existing file itself; a local one is checked here.
    if (!isServerLocation(path()) && QFileInfo::exists(path()))
        throw Error(QStringLiteral("The database %1 exists already").arg(path()));
    attach({.create = true});
}

ReadWriteConnection::~ReadWriteConnection()
{
    closeAll();
}

// Frees, rolls back and detaches the engine's way; whatever refuses is dropped. Statements of an
// attachment that was dropped can only be given back, not freed.
void ReadWriteConnection::closeAll() noexcept
{
    const bool freeable = connected() && statements_->generation == generation();
    for (auto& [sql, statement] : statements_->prepared) {
        try {
            if (freeable)
                call([&] {
                    Status st;
                    statement.end([&](IStatement* s) { s->free(&st.w); });
                });
        } catch (const Error&) {
        }
    }
    statements_->prepared.clear();
    try {
        endTransaction(false);
    } catch (const Error&) {
    }
    try {
        detach();
    } catch (const Error&) {
    }
}

IStatement* ReadWriteConnection::statement(const QString& sql)
{
    ITransaction* tra = transaction();
    if (statements_->generation != generation()) {
        statements_->prepared.clear();
        statements_->generation = generation();
    }
    if (auto it = statements_->prepared.find(sql); it != statements_->prepared.end())
        return it->second.get();
    FbHandle<IStatement> s = call([&] {
        Status st;
        return FbHandle<IStatement>(handle()->prepare(&st.w, tra, 0, toWin1250(sql).constData(), 3, 0));
    });
    return statements_->prepared.emplace(sql, std::move(s)).first->second.get();
}

void ReadWriteConnection::execute(const QString& sql, const std::vector<Value>& params)
{
    ITransaction* tra = transaction();
    if (params.empty()) {
        call([&] {
            Status st;
            handle()->execute(&st.w, tra, 0, toWin1250(sql).constData(), 3, nullptr, nullptr, nullptr, nullptr);
        });
        return;
    }
    IStatement* s = statement(sql);
    call([&] {
        Status st;
        InputMessage in(&st.w, params, handle(), tra);
        s->execute(&st.w, tra, in.metadata(), in.buffer(), nullptr, nullptr);
    });
}

qint64 ReadWriteConnection::selectInteger(const QString& sql)
{
    ITransaction* tra = transaction();
    return call([&] {
        Status st;
        FbHandle<IMetadataBuilder> b(master()->getMetadataBuilder(&st.w, 1));
        b->setType(&st.w, 0, SQL_INT64 + 1);
        b->setLength(&st.w, 0, sizeof(ISC_INT64));
        b->setScale(&st.w, 0, 0);
        FbHandle<IMessageMetadata> meta(b->getMetadata(&st.w));
        std::vector<unsigned char> buf(meta->getMessageLength(&st.w), 0);
        handle()->execute(&st.w, tra, 0, toWin1250(sql).constData(), 3, nullptr, nullptr, meta.get(), buf.data());
        ISC_INT64 v = 0;
        short null = 0;
        std::memcpy(&null, buf.data() + meta->getNullOffset(&st.w, 0), sizeof null);
        std::memcpy(&v, buf.data() + meta->getOffset(&st.w, 0), sizeof v);
        if (null)
            throw Error(QStringLiteral("The statement gave no value: %1").arg(sql));
        return qint64(v);
    });
}

std::vector<std::optional<qint64>> ReadWriteConnection::selectIntegers(const QString& sql,
                                                                       const std::vector<Value>& params, int columns)
{
    IStatement* s = statement(sql);
    ITransaction* tra = transaction();
    return call([&] {
        Status st;
        FbHandle<IMetadataBuilder> b(master()->getMetadataBuilder(&st.w, unsigned(columns)));
        for (unsigned c = 0; c < unsigned(columns); ++c) {
            b->setType(&st.w, c, SQL_INT64 + 1);
            b->setLength(&st.w, c, sizeof(ISC_INT64));
            b->setScale(&st.w, c, 0);
        }
        FbHandle<IMessageMetadata> meta(b->getMetadata(&st.w));
        std::vector<unsigned char> buf(meta->getMessageLength(&st.w), 0);
        InputMessage in(&st.w, params, handle(), tra);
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

void ReadWriteConnection::executeBytes(const QByteArray& sql)
{
    ITransaction* tra = transaction();
    call([&] {
        Status st;
        handle()->execute(&st.w, tra, 0, sql.constData(), 3, nullptr, nullptr, nullptr, nullptr);
    });
}

void ReadWriteConnection::commit()
{
    endTransaction(true);
}

void ReadWriteConnection::finish(bool markReadOnly)
{
    commit();
    closeAll();
    if (markReadOnly || durable_) {
        attach({.markReadOnly = markReadOnly, .forcedWrites = durable_});
        detach();
    }
}

}  // namespace db
