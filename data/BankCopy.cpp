#include "data/BankCopy.h"

#include "data/BankTables.h"
#include "data/QuestionSource.h"
#include "data/ReadWriteConnection.h"
#include "data/Statements.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace db {
namespace {

// A copy being written lies beside the copy under this suffix and a random part.
const QString kBeingWritten = QStringLiteral(".nowa-");
// How many pictures one statement brings (each up to 64 pieces of 32000 bytes).
constexpr size_t kPicturesAtOnce = 40;

using Row = std::vector<Value>;

// A column of the current row as it is: null, an integer, or the text's bytes.
Value integerAt(const Query& q, const QString& column)
{
    return q.isNull(column) ? Value::null() : Value::integer(q.asInteger(column));
}

Value textAt(const Query& q, const QString& column, int* longest)
{
    if (q.isNull(column))
        return Value::null();
    const QByteArray bytes = q.asBytes(column);
    *longest = std::max(*longest, int(bytes.size()));
    return Value::rawText(bytes);
}

void checkStop(const std::atomic<bool>* stop)
{
    if (stop && stop->load())
        throw Error(QStringLiteral("The copy of the bank was given up: the program is ending"));
}

// The first of the statements that the bank can run; `fallbacks` are for older banks. Throws
// what the last one threw; a lost connection at once.
void runFirstOf(Query& q, const std::vector<QStringList>& statements)
{
    for (size_t i = 0;; ++i) {
        try {
            q.run(statements[i]);
            return;
        } catch (const ConnectionLost&) {
            throw;
        } catch (const Error&) {
            if (i + 1 == statements.size())
                throw;
        }
    }
}

struct WholeBank {
    std::vector<Row> groups, questions, explanations;
    bool hasExplanations = false;
    BankTextSizes sizes;
};

WholeBank readTexts(Database& bank)
{
    WholeBank b;
    BankTextSizes& z = b.sizes;
    Query q(bank);
    q.run(sql::SqlCalaTabelaGrup);
    for (int r = 1; r <= q.rowCount(); ++r, q.next())
        b.groups.push_back({integerAt(q, QStringLiteral("gr_id")), textAt(q, QStringLiteral("nazwa"), &z.groupName),
                            integerAt(q, QStringLiteral("lpyt")), integerAt(q, QStringLiteral("kat"))});
    runFirstOf(q, {sql::SqlCalaTabelaPytan, sql::SqlCalaTabelaPytanBezZrodla});
    const bool withSource = q.sql() == sql::SqlCalaTabelaPytan;
    for (int r = 1; r <= q.rowCount(); ++r, q.next()) {
        Row row{integerAt(q, QStringLiteral("pyt_id")),
                integerAt(q, QStringLiteral("pyt_nr")),
                textAt(q, QStringLiteral("pyt_tresc"), &z.question),
                textAt(q, QStringLiteral("odpa_tresc"), &z.answer),
                textAt(q, QStringLiteral("odpb_tresc"), &z.answer),
                textAt(q, QStringLiteral("odpc_tresc"), &z.answer),
                integerAt(q, QStringLiteral("odpa_ok")),
                integerAt(q, QStringLiteral("odpb_ok")),
                integerAt(q, QStringLiteral("odpc_ok")),
                integerAt(q, QStringLiteral("zdjecie_id")),
                integerAt(q, QStringLiteral("gr_id")),
                integerAt(q, QStringLiteral("status")),
                textAt(q, QStringLiteral("kat"), &z.card)};
        row.push_back(withSource ? textAt(q, QStringLiteral("zrodlo"), &z.source) : Value::null());
        b.questions.push_back(std::move(row));
    }
    try {
        runFirstOf(q, {sql::SqlCalaTabelaWyjasnien, sql::SqlCalaTabelaWyjasnienBezPodstawy});
        b.hasExplanations = true;
    } catch (const ConnectionLost&) {
        throw;
    } catch (const Error&) {
        return b;  // a bank without explanations, or whose server denies them
    }
    const bool withBasis = q.sql() == sql::SqlCalaTabelaWyjasnien;
    for (int r = 1; r <= q.rowCount(); ++r, q.next())
        b.explanations.push_back({integerAt(q, QStringLiteral("pyt_id")),
                                  textAt(q, QStringLiteral("wyjasnienie"), &z.explanation),
                                  withBasis ? textAt(q, QStringLiteral("podstawa"), &z.basis) : Value::null()});
    return b;
}

// Every picture, a few dozen at a time in pieces (one too long for them, or all of them where
// the server cannot read pieces, as its BLOB), each written as it comes.
void copyPictures(Database& bank, ReadWriteConnection& copy, const std::atomic<bool>* stop)
{
    Query q(bank);
    q.run(sql::SqlIdZdjec);
    std::vector<int> ids;
    for (int r = 1; r <= q.rowCount(); ++r, q.next())
        ids.push_back(q.asInteger(QStringLiteral("zdjecie_id")));
    q.close();
    Query blob(bank);
    blob.setSql(sql::SqlZdjecie);
    bool pieces = true;
    for (size_t at = 0; at < ids.size(); at += kPicturesAtOnce) {
        checkStop(stop);
        const std::vector<int> chunk(ids.begin() + qsizetype(at),
                                     ids.begin() + qsizetype(std::min(ids.size(), at + kPicturesAtOnce)));
        QHash<int, QByteArray> whole;
        QSet<int> incomplete(chunk.begin(), chunk.end());
        if (pieces) {
            try {
                q.run(sql::SqlZdjeciaWKawalkach(chunk));
                incomplete.clear();
                whole = joinPictureRows(q, &incomplete);
            } catch (const ConnectionLost&) {
                throw;
            } catch (const Error&) {
                pieces = false;
            }
        }
        for (int id : chunk) {
            if (incomplete.contains(id)) {
                blob.setParam(QStringLiteral("zdjecie_id"), id);
                blob.open();
                insertPicture(copy, {Value::integer(id), blob.isNull(QStringLiteral("dane"))
                                                             ? Value::null()
                                                             : Value::blob(blob.asBytes(QStringLiteral("dane")))});
                blob.close();
            } else if (whole.contains(id)) {
                const QByteArray& jpeg = whole[id];
                insertPicture(copy, {Value::integer(id), jpeg.isEmpty() ? Value::null() : Value::blob(jpeg)});
            }
        }
    }
}

// What the program wrote once and died before finishing: gone after a day (a copy being written
// now by another program of the same user is younger).
void removeLeftovers(const QString& path)
{
    const QFileInfo copy(path);
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    for (const QFileInfo& f : copy.dir().entryInfoList({copy.fileName() + kBeingWritten + u'*'}, QDir::Files))
        if (f.lastModified() < dayAgo)
            QFile::remove(f.absoluteFilePath());
}

// The file's bytes on the disk before it takes the copy's name, so a power cut cannot leave a
// copy that is only partly there.
void flushToDisk(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool flushed = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!flushed)
        throw Error(QStringLiteral("The copy of the bank %1 could not be written to the disk").arg(path));
}

}  // namespace

QString bankCopyPath(const QString& serverLocation)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty())
        return {};
    const QByteArray key = QCryptographicHash::hash(serverLocation.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(cache).filePath(QStringLiteral("baza-%1.fdb").arg(QString::fromLatin1(key.left(16))));
}

QString bankFingerprint(Database& bank)
{
    Query q(bank);
    runFirstOf(q, {sql::SqlOdciskBazy(true), sql::SqlOdciskBazy(false)});
    QStringList parts;
    for (const char* column : {"pytania", "grupy", "zdjecia", "utworzona"})
        parts << q.asString(QLatin1String(column));
    try {
        runFirstOf(q, {sql::SqlOdciskWyjasnien, sql::SqlOdciskWyjasnienBezPodstawy});
        parts << q.asString(QStringLiteral("wyjasnienia"));
    } catch (const ConnectionLost&) {
        throw;
    } catch (const Error&) {
        parts << QString();  // none the program can read
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(parts.join(u'\n').toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString bankCopyFingerprint(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    try {
        Database copy({path, QStringLiteral("SYSDBA"), {}});
        Query q(copy);
        q.run({QStringLiteral("select odcisk from kopia_bazy")});
        return q.rowCount() == 1 ? q.asString(QStringLiteral("odcisk")) : QString();
    } catch (const Error&) {
        return {};  // no copy that can be read: written anew
    }
}

void writeBankCopy(Database& bank, const QString& path, const QString& fingerprint, const std::atomic<bool>* stop)
{
    const WholeBank texts = readTexts(bank);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw Error(QStringLiteral("No folder for the copy of the bank: %1").arg(path));
    removeLeftovers(path);
    const QString written =
        path + kBeingWritten + QString::number(QRandomGenerator::system()->generate64(), 36) + QStringLiteral(".fdb");
    try {
        {
            ReadWriteConnection copy(written, ReadWriteConnection::Mode::Create);
            createBankTables(copy, texts.sizes);
            if (texts.hasExplanations)
                createExplanationTable(copy, texts.sizes);
            copy.execute(QStringLiteral("CREATE TABLE kopia_bazy (odcisk VARCHAR(100) CHARACTER SET NONE)"));
            copy.execute(QStringLiteral("GRANT SELECT ON kopia_bazy TO PUBLIC"));
            copy.commit();
            copy.execute(QStringLiteral("insert into kopia_bazy (odcisk) values (?)"),
                         {Value::rawText(fingerprint.toLatin1())});
            for (const Row& row : texts.groups)
                insertGroup(copy, row);
            for (const Row& row : texts.questions)
                insertQuestion(copy, row);
            for (const Row& row : texts.explanations)
                insertExplanation(copy, row);
            copyPictures(bank, copy, stop);
            checkStop(stop);
            copy.finish(true);
        }
        flushToDisk(written);
        // In the copy's place at once: whoever opens the copy now opens the new file, and whoever
        // had the old one open goes on reading it.
        if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()) != 0)
            throw Error(QStringLiteral("The copy of the bank could not be put in place: %1").arg(path));
    } catch (...) {
        QFile::remove(written);
        throw;
    }
}

CopyCheck refreshBankCopy(const ConnectionSettings& server, const QString& path, const std::atomic<bool>* stop)
{
    if (path.isEmpty())
        return CopyCheck::Failed;
    try {
        Database bank(server);
        const QString fingerprint = bankFingerprint(bank);
        if (fingerprint == bankCopyFingerprint(path))
            return CopyCheck::Current;
        writeBankCopy(bank, path, fingerprint, stop);
        return CopyCheck::Renewed;
    } catch (const ConnectionLost&) {
        return CopyCheck::Unreachable;
    } catch (const Error&) {
        return CopyCheck::Failed;
    }
}

}  // namespace db
