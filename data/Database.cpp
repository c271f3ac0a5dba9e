#include "data/Database.h"

#include "data/FbEngine.h"
#include "data/FbHandle.h"
#include "data/FbMessage.h"
#include "data/FbStatus.h"
#include "data/Win1250.h"

#include <firebird/Interface.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

using namespace Firebird;

namespace db {
namespace {

unsigned baseType(unsigned t)
{
    return t & ~1u;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Database

Database::Database(ConnectionSettings settings) : Connection(std::move(settings), Access::ReadOnly, true) {}

Database::~Database()
{
    try {
        close();
    } catch (const Error&) {
        // The program is ending; an engine that refuses to detach cannot be helped now.
    }
}

void Database::open()
{
    if (!connected())
        attach({});
}

void Database::close()
{
    detach();
}

IAttachment* Database::attachment()
{
    open();
    return handle();
}

ITransaction* Database::transaction()
{
    open();
    return Connection::transaction();
}

// ---------------------------------------------------------------------------------------------
// Query

struct Query::Column {
    QString name;
    unsigned type = 0;  // without the nullable bit
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

struct Query::Handles {
    FbHandle<IStatement> statement;
    FbHandle<IMessageMetadata> outMeta;
};

Query::Query(Database& database) : database_(database), h_(std::make_unique<Handles>()) {}

Query::~Query()
{
    releaseStatement();
}

void Query::setSql(const QStringList& lines)
{
    close();
    lines_ = lines;
}

void Query::setParam(const QString& name, int value)
{
    params_.insert(name.toUpper(), Value::integer(value));
}

void Query::setParam(const QString& name, const QString& value)
{
    params_.insert(name.toUpper(), Value::rawText(toWin1250(value)));
}

void Query::setParamBytes(const QString& name, const QByteArray& text)
{
    params_.insert(name.toUpper(), Value::rawText(text));
}

void Query::releaseStatement()
{
    h_->outMeta.reset();
    // A statement of a connection that is gone can only be given back, not freed.
    if (h_->statement && database_.connected() && preparedGeneration_ == database_.generation()) {
        try {
            database_.call([&] {
                Status st;
                h_->statement.end([&](IStatement* s) { s->free(&st.w); });
            });
        } catch (const Error&) {
            // Given back all the same; a query being replaced or destroyed has no one to tell.
        }
    }
    h_->statement.reset();
    preparedText_.clear();
    columns_.clear();
    columnIndex_.clear();
    paramNames_.clear();
    messageLength_ = 0;
}

void Query::prepare()
{
    const QString text = lines_.join(QLatin1Char('\n'));
    if (h_->statement && text == preparedText_ && database_.connected()
        && preparedGeneration_ == database_.generation())
        return;
    releaseStatement();
    QStringList names;
    const QByteArray sql = toWin1250(translateNamedParameters(text, &names));
    ITransaction* tra = database_.transaction();
    IAttachment* att = database_.attachment();
    database_.call([&] {
        Status st;
        FbHandle<IStatement> statement(
            att->prepare(&st.w, tra, 0, sql.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA));
        FbHandle<IMessageMetadata> meta(statement->getOutputMetadata(&st.w));
        const unsigned count = meta->getCount(&st.w);
        columns_.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            Column& c = columns_[i];
            c.name = QString::fromUtf8(meta->getAlias(&st.w, i)).trimmed().toUpper();
            if (c.name.isEmpty())
                c.name = QString::fromUtf8(meta->getField(&st.w, i)).trimmed().toUpper();
            c.type = baseType(meta->getType(&st.w, i));
            c.subType = meta->getSubType(&st.w, i);
            c.scale = meta->getScale(&st.w, i);
            c.length = meta->getLength(&st.w, i);
            c.offset = meta->getOffset(&st.w, i);
            c.nullOffset = meta->getNullOffset(&st.w, i);
            if (!columnIndex_.contains(c.name)) {
                columnIndex_.insert(c.name, int(i));
                // The program names columns in lower case: found without upper-casing each time.
                const QString lower = c.name.toLower();
                if (!columnIndex_.contains(lower))
                    columnIndex_.insert(lower, int(i));
            }
        }
        messageLength_ = meta->getMessageLength(&st.w);
        h_->statement = std::move(statement);
        h_->outMeta = std::move(meta);
    });
    paramNames_ = names;
    preparedText_ = text;
    preparedGeneration_ = database_.generation();
}

void Query::open()
{
    close();
    const bool wasConnected = database_.connected();
    try {
        execute();
    } catch (const ConnectionLost& e) {
        // A connection that broke while unused (the server restarted meanwhile) shows only
        // now: the statement runs once more, on a new connection. One that stopped answering
        // is not waited on twice, nor is a connection this very run had opened.
        if (e.noAnswer() || !wasConnected)
            throw;
        execute();
    }
    active_ = true;
    current_ = rows_ > 0 ? 0 : -1;
}

void Query::run(const QStringList& lines)
{
    setSql(lines);
    open();
}

void Query::execute()
{
    prepare();
    ITransaction* tra = database_.transaction();

    // A parameter not set is null.
    std::vector<Value> values;
    values.reserve(size_t(paramNames_.size()));
    for (const QString& name : paramNames_)
        values.push_back(params_.value(name));

    IAttachment* att = database_.attachment();
    database_.call([&] {
        Status st;
        InputMessage in(&st.w, values, att, tra);
        FbHandle<IResultSet> rs(
            h_->statement->openCursor(&st.w, tra, in.metadata(), in.buffer(), h_->outMeta.get(), 0));
        int rows = 0;  // rows_ stays 0 unless every row came
        size_t capacity = 0;
        for (;;) {
            if (size_t(rows + 1) * messageLength_ > capacity) {
                capacity = std::max<size_t>(size_t(messageLength_) * 64, capacity * 2);
                data_.resize(capacity);
            }
            database_.heartbeat();
            if (rs->fetchNext(&st.w, data_.data() + size_t(rows) * messageLength_) != IStatus::RESULT_OK)
                break;
            ++rows;
        }
        rs.end([&](IResultSet* r) { r->close(&st.w); });
        rows_ = rows;
    });
}

void Query::close()
{
    active_ = false;
    rows_ = 0;
    current_ = -1;
}

void Query::moveTo(int row)
{
    if (active_ && rows_ > 0)
        current_ = std::clamp(row, 1, rows_) - 1;
}

void Query::next()
{
    if (active_ && current_ + 1 < rows_)
        ++current_;
}

const Query::Column& Query::column(const QString& name) const
{
    auto it = columnIndex_.constFind(name);
    if (it == columnIndex_.constEnd())
        it = columnIndex_.constFind(name.toUpper());
    if (it == columnIndex_.constEnd())
        throw Error(QStringLiteral("Column %1 not found").arg(name));
    return columns_[size_t(*it)];
}

const unsigned char* Query::currentRow() const
{
    return data_.data() + size_t(current_) * messageLength_;
}

void Query::requireRow(const QString& column) const
{
    if (!active_)
        throw Error(QStringLiteral("Dataset not open (reading %1)").arg(column));
    if (current_ < 0)
        throw Error(QStringLiteral("No current record (reading %1)").arg(column));
}

bool Query::isNull(const QString& name) const
{
    requireRow(name);
    return isNull(column(name));
}

QByteArrayView Query::inlineText(const Column& c) const
{
    const unsigned char* p = currentRow() + c.offset;
    if (c.type == SQL_TEXT)
        return QByteArrayView(reinterpret_cast<const char*>(p), c.length);
    ISC_USHORT len;
    std::memcpy(&len, p, sizeof len);
    return QByteArrayView(reinterpret_cast<const char*>(p + sizeof len), len);
}

bool Query::isNull(const Column& c) const
{
    short flag;
    std::memcpy(&flag, currentRow() + c.nullOffset, sizeof flag);
    return flag != 0;
}

int Query::asInteger(const QString& name) const
{
    requireRow(name);
    const Column& c = column(name);
    if (isNull(c))
        return 0;
    const unsigned char* p = currentRow() + c.offset;
    auto scaled = [&](long double v) {
        for (int s = c.scale; s < 0; ++s)
            v /= 10;
        return int(std::llround(v));
    };
    switch (c.type) {
        case SQL_SHORT: {
            ISC_SHORT v;
            std::memcpy(&v, p, sizeof v);
            return c.scale ? scaled(v) : v;
        }
        case SQL_LONG: {
            ISC_LONG v;
            std::memcpy(&v, p, sizeof v);
            return c.scale ? scaled(v) : v;
        }
        case SQL_INT64: {
            ISC_INT64 v;
            std::memcpy(&v, p, sizeof v);
            return c.scale ? scaled(static_cast<long double>(v)) : int(v);
        }
        case SQL_FLOAT: {
            float v;
            std::memcpy(&v, p, sizeof v);
            return int(std::lround(v));
        }
        case SQL_DOUBLE: {
            double v;
            std::memcpy(&v, p, sizeof v);
            return int(std::llround(v));
        }
        case SQL_BOOLEAN:
            return *p ? 1 : 0;
        default: {
            bool ok = false;
            const QString s = asString(name).trimmed();
            const int v = s.toInt(&ok);
            if (!ok)
                throw Error(QStringLiteral("'%1' is not a valid integer value").arg(s));
            return v;
        }
    }
}

QByteArray Query::asBytes(const QString& name) const
{
    requireRow(name);
    const Column& c = column(name);
    if (isNull(c))
        return {};
    const unsigned char* p = currentRow() + c.offset;
    switch (c.type) {
        case SQL_TEXT:
        case SQL_VARYING:
            return inlineText(c).toByteArray();
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, p, sizeof id);
            QByteArray out;
            ITransaction* tra = database_.transaction();
            IAttachment* att = database_.attachment();
            database_.call([&] {
                Status st;
                FbHandle<IBlob> blob(att->openBlob(&st.w, tra, &id, 0, nullptr));
                char buf[32768];
                for (;;) {
                    unsigned got = 0;
                    database_.heartbeat();
                    const int r = blob->getSegment(&st.w, sizeof buf, buf, &got);
                    if (r == IStatus::RESULT_NO_DATA)
                        break;
                    out.append(buf, int(got));
                }
                blob.end([&](IBlob* b) { b->close(&st.w); });
            });
            return out;
        }
        default:
            return asString(name).toLatin1();
    }
}

QString Query::asString(const QString& name) const
{
    requireRow(name);
    const Column& c = column(name);
    if (isNull(c))
        return {};
    switch (c.type) {
        case SQL_TEXT:
        case SQL_VARYING:
            return fromWin1250(inlineText(c));
        case SQL_BLOB:
            return fromWin1250(asBytes(name));
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            if (c.scale == 0)
                return QString::number(asInteger(name));
            [[fallthrough]];
        default: {
            const unsigned char* p = currentRow() + c.offset;
            if (c.type == SQL_DOUBLE) {
                double v;
                std::memcpy(&v, p, sizeof v);
                return QString::number(v);
            }
            if (c.type == SQL_FLOAT) {
                float v;
                std::memcpy(&v, p, sizeof v);
                return QString::number(v);
            }
            if (c.type == SQL_INT64 || c.type == SQL_LONG || c.type == SQL_SHORT) {
                ISC_INT64 v = 0;
                if (c.type == SQL_INT64)
                    std::memcpy(&v, p, sizeof v);
                else if (c.type == SQL_LONG) {
                    ISC_LONG l;
                    std::memcpy(&l, p, sizeof l);
                    v = l;
                } else {
                    ISC_SHORT s;
                    std::memcpy(&s, p, sizeof s);
                    v = s;
                }
                long double d = static_cast<long double>(v);
                for (int s = c.scale; s < 0; ++s)
                    d /= 10;
                return QString::number(double(d), 'f', -c.scale);
            }
            if (c.type == SQL_BOOLEAN)
                return *p ? QStringLiteral("True") : QStringLiteral("False");
            throw Error(QStringLiteral("Column %1 cannot be read as text").arg(name));
        }
    }
}

// ---------------------------------------------------------------------------------------------

QString translateNamedParameters(const QString& text, QStringList* names)
{
    QString out;
    out.reserve(text.size());
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (!quote.isNull()) {
            out += ch;
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == u'\'' || ch == u'"') {
            quote = ch;
            out += ch;
            continue;
        }
        if (ch == u':' && i + 1 < text.size() && (text.at(i + 1).isLetter() || text.at(i + 1) == u'_')) {
            qsizetype j = i + 1;
            while (j < text.size() && (text.at(j).isLetterOrNumber() || text.at(j) == u'_' || text.at(j) == u'$'))
                ++j;
            names->append(text.mid(i + 1, j - i - 1).toUpper());
            out += u'?';
            i = j - 1;
            continue;
        }
        out += ch;
    }
    return out;
}

}  // namespace db
