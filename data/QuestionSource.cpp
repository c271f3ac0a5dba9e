#include "data/QuestionSource.h"

#include "data/Statements.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <utility>

namespace db {
namespace {

Question fromRow(const Query& q)
{
    Question r;
    r.id = q.asInteger(QStringLiteral("pyt_id"));
    r.nr = q.asInteger(QStringLiteral("pyt_nr"));
    r.groupId = q.asInteger(QStringLiteral("gr_id"));
    r.text = q.asString(QStringLiteral("pyt_tresc"));
    r.answers = {q.asString(QStringLiteral("odpa_tresc")), q.asString(QStringLiteral("odpb_tresc")),
                 q.asString(QStringLiteral("odpc_tresc"))};
    r.flags = {q.asInteger(QStringLiteral("odpa_ok")), q.asInteger(QStringLiteral("odpb_ok")),
               q.asInteger(QStringLiteral("odpc_ok"))};
    r.pictureId = q.asInteger(QStringLiteral("zdjecie_id"));
    return r;
}

}  // namespace

QHash<int, QByteArray> joinPictureRows(Query& q, QSet<int>* incomplete)
{
    QHash<int, QByteArray> whole;
    QHash<int, qint64> lengths;
    for (int r = 1; r <= q.rowCount(); ++r, q.next()) {
        const int id = q.asInteger(QStringLiteral("zdjecie_id"));
        lengths[id] = q.asInteger(QStringLiteral("dlugosc"));  // 0 for a null dane
        whole[id] += q.asBytes(QStringLiteral("kawalek"));
    }
    q.close();
    for (auto it = whole.begin(); it != whole.end();) {
        if (it->size() == lengths.value(it.key())) {
            ++it;
        } else {
            incomplete->insert(it.key());
            it = whole.erase(it);
        }
    }
    return whole;
}

QuestionSource::QuestionSource(const ConnectionSettings& settings, QString copy)
    : database_(settings),
      copy_(std::move(copy)),
      question_(database_),
      picture_(database_),
      pieces_(database_),
      groups_(database_),
      group_(database_),
      list_(database_),
      explanation_(database_)
{
    question_.setSql(sql::SqlPytanie);
    picture_.setSql(sql::SqlZdjecie);
    pieces_.setSql(sql::SqlZdjecieWKawalkach);
    group_.setSql(sql::SqlPytaniaNaukiGrupy);
}

// The queries go before the connection they were prepared on.
QuestionSource::~QuestionSource()
{
    for (Query* q : {&question_, &picture_, &pieces_, &groups_, &group_, &list_, &explanation_})
        q->close();
}

void QuestionSource::open()
{
    reading([&] { database_.open(); });
}

// The connection to the server is dropped without waiting on it; the queries prepare again on the
// copy's connection. The copy has every table the server's bank had, so its explanations are
// looked for anew.
bool QuestionSource::useCopy()
{
    if (onCopy_)
        return true;
    if (copy_.isEmpty() || !QFileInfo(copy_).isFile())
        return false;
    try {
        database_.close();
    } catch (const Error&) {
        // Gone either way.
    }
    ConnectionSettings login = database_.settings();
    login.location = copy_;
    login.userName = QStringLiteral("SYSDBA");
    login.password.clear();
    login.role.clear();
    database_.setSettings(login);
    onCopy_ = true;
    explanationColumns_ = ExplanationColumns::WithBasis;
    piecesRead_ = true;
    if (copyListener_)
        copyListener_();
    return true;
}

void QuestionSource::keepQuestion(const Question& q)
{
    Question kept = q;
    kept.hasPicture = false;
    kept.jpeg.clear();
    questions_.put(q.id, std::move(kept));
}

Question QuestionSource::question(int pytId)
{
    return reading([&] {
        Question q;
        if (const Question* kept = questions_.find(pytId)) {
            q = *kept;
        } else {
            question_.setParam(QStringLiteral("parNRPYT"), pytId);
            question_.open();
            q = fromRow(question_);  // a question not in the bank has no row to read: an error
            question_.close();
            keepQuestion(q);
        }
        readPicture(q);
        return q;
    });
}

void QuestionSource::readPicture(Question& q)
{
    q.hasPicture = false;
    q.jpeg.clear();
    if (q.pictureId == 0)
        return;
    const Picture p = reading([&] { return picture(q.pictureId); });
    q.hasPicture = p.present;
    q.jpeg = p.jpeg;
}

QuestionSource::Picture QuestionSource::picture(int zdjecieId)
{
    if (const Picture* kept = pictures_.find(zdjecieId))
        return *kept;
    Picture p = readOnePicture(zdjecieId);
    pictures_.put(zdjecieId, p);
    return p;
}

// On a server in pieces, in one turn; on a file, or where the server cannot read pieces (or the
// picture is too long for them), as the BLOB it is (SqlZdjecie).
QuestionSource::Picture QuestionSource::readOnePicture(int zdjecieId)
{
    if (database_.onServer() && piecesRead_) {
        try {
            pieces_.setParam(QStringLiteral("zdjecie_id"), zdjecieId);
            pieces_.open();
            QSet<int> incomplete;
            const QHash<int, QByteArray> whole = joinPictureRows(pieces_, &incomplete);
            if (!incomplete.contains(zdjecieId))
                return {whole.contains(zdjecieId), whole.value(zdjecieId)};  // none without a row
        } catch (const ConnectionLost&) {
            throw;
        } catch (const Error&) {
            pieces_.close();
            piecesRead_ = false;
        }
    }
    picture_.setParam(QStringLiteral("zdjecie_id"), zdjecieId);
    picture_.open();
    Picture p;
    p.present = picture_.rowCount() >= 1 && picture_.asInteger(QStringLiteral("zdjecie_id")) != 0;
    if (p.present)
        p.jpeg = picture_.asBytes(QStringLiteral("DANE"));
    picture_.close();
    return p;
}

// On a file each question is read as it is shown, by the single statements: that is as
// fast as reading ahead, and a file does not go away.
std::exception_ptr QuestionSource::readExam(const std::vector<int>& pytIds)
{
    return reading([&]() -> std::exception_ptr {
        if (!database_.onServer())
            return nullptr;
        readExamOnServer(pytIds);
        return readExamPictures(pytIds);
    });
}

// The questions not read yet, then their explanations, each in one statement.
void QuestionSource::readExamOnServer(const std::vector<int>& pytIds)
{
    std::vector<int> missing;
    for (int id : pytIds)
        if (!questions_.contains(id))
            missing.push_back(id);
    if (!missing.empty()) {
        list_.run(sql::SqlPytaniaEgzaminu(missing));
        for (int r = 1; r <= list_.rowCount(); ++r, list_.next())
            keepQuestion(fromRow(list_));
        list_.close();
    }
    missing.clear();
    for (int id : pytIds)
        if (!explanations_.contains(id))
            missing.push_back(id);
    if (missing.empty())
        return;
    QHash<int, Explanation> read;
    withExplanationColumns([&] {
        read.clear();
        list_.run(explanationColumns_ == ExplanationColumns::WithBasis ? sql::SqlWyjasnieniaPytan(missing)
                                                                       : sql::SqlWyjasnieniaPytanBezPodstawy(missing));
        for (int r = 1; r <= list_.rowCount(); ++r, list_.next())
            read.insert(list_.asInteger(QStringLiteral("pyt_id")),
                        {list_.asString(QStringLiteral("wyjasnienie")), list_.asString(QStringLiteral("zrodlo"))});
        list_.close();
    });
    for (int id : missing)
        explanations_.put(id, read.value(id));
}

// The pictures of the exam's questions not read yet, in one statement, in pieces (one too long
// for them, or all where the server cannot read pieces, alone).
std::exception_ptr QuestionSource::readExamPictures(const std::vector<int>& pytIds)
{
    std::vector<int> missing;
    for (int id : pytIds)
        if (const Question* q = questions_.find(id);
            q && q->pictureId != 0 && !pictures_.contains(q->pictureId)
            && std::find(missing.begin(), missing.end(), q->pictureId) == missing.end())
            missing.push_back(q->pictureId);
    if (missing.empty())
        return nullptr;
    if (piecesRead_) {
        try {
            list_.run(sql::SqlZdjeciaWKawalkach(missing));
            QSet<int> incomplete;
            const QHash<int, QByteArray> whole = joinPictureRows(list_, &incomplete);
            for (int id : missing)
                if (!incomplete.contains(id))
                    pictures_.put(id, {whole.contains(id), whole.value(id)});  // none without a row
        } catch (const ConnectionLost&) {
            throw;
        } catch (const Error&) {
            list_.close();
            piecesRead_ = false;
        }
    }
    std::exception_ptr failed;
    for (int id : missing) {
        if (pictures_.contains(id))
            continue;
        try {
            pictures_.put(id, readOnePicture(id));
        } catch (const ConnectionLost&) {
            throw;
        } catch (const Error&) {
            pictures_.put(id, {});  // told once, here; the exam goes on without it
            if (!failed)
                failed = std::current_exception();
        }
    }
    return failed;
}

std::vector<Question> QuestionSource::everyQuestion()
{
    list_.setSql(sql::SqlWszystkiePytania);
    return learningList(list_);
}

std::vector<LearningGroup> QuestionSource::learningGroups(int cardNumber)
{
    return reading([&] {
        groups_.run(sql::SqlGrupyNauki(cardNumber));
        std::vector<LearningGroup> groups;
        groups.reserve(size_t(groups_.rowCount()));
        for (int r = 1; r <= groups_.rowCount(); ++r, groups_.next())
            groups.push_back({groups_.asString(QStringLiteral("GRUPA")), groups_.asInteger(QStringLiteral("COUNT"))});
        groups_.close();
        return groups;
    });
}

std::vector<Question> QuestionSource::learningList(Query& q)
{
    return reading([&] {
        q.open();
        std::vector<Question> list;
        list.reserve(size_t(q.rowCount()));
        for (int r = 1; r <= q.rowCount(); ++r, q.next())
            list.push_back(fromRow(q));
        q.close();
        return list;
    });
}

std::vector<Question> QuestionSource::learningAll()
{
    list_.setSql(sql::SqlPytaniaNauki);
    return learningList(list_);
}

// The name goes in only as a parameter; the statement stays prepared from category to category.
std::vector<Question> QuestionSource::learningGroup(const QString& name)
{
    group_.setParam(QStringLiteral("parNAZWA"), name);
    return learningList(group_);
}

std::vector<Question> QuestionSource::learningChosen(const std::vector<int>& pytIds)
{
    list_.setSql(sql::SqlPytaniaNaukiWybrane(pytIds));
    return learningList(list_);
}

template <class F>
bool QuestionSource::withExplanationColumns(F&& read)
{
    while (explanationColumns_ != ExplanationColumns::None) {
        try {
            read();
            return true;
        } catch (const ConnectionLost&) {
            throw;
        } catch (const Error&) {
            // A bank written before the pupil's basis: its source as written. One written before
            // explanations existed, or one whose server denies them: none. Neither is asked again.
            explanation_.close();
            list_.close();
            explanationColumns_ = explanationColumns_ == ExplanationColumns::WithBasis ? ExplanationColumns::WithoutBasis
                                                                                       : ExplanationColumns::None;
        }
    }
    return false;
}

Explanation QuestionSource::explanation(int pytId)
{
    if (const Explanation* kept = explanations_.find(pytId))
        return *kept;
    return reading([&] {
        Explanation e;
        const bool read = withExplanationColumns([&] {
            explanation_.setSql(explanationColumns_ == ExplanationColumns::WithBasis ? sql::SqlWyjasnienie
                                                                                     : sql::SqlWyjasnienieBezPodstawy);
            explanation_.setParam(QStringLiteral("pyt_id"), pytId);
            explanation_.open();
            if (explanation_.rowCount() >= 1) {
                e.text = explanation_.asString(QStringLiteral("wyjasnienie"));
                e.source = explanation_.asString(QStringLiteral("zrodlo"));
            }
            explanation_.close();
        });
        if (read)
            explanations_.put(pytId, e);
        return e;
    });
}

QHash<int, QString> QuestionSource::categoryNames()
{
    return reading([&] {
        list_.run(sql::SqlKategoriePytan);
        QHash<int, QString> out;
        for (int r = 1; r <= list_.rowCount(); ++r, list_.next())
            out.insert(list_.asInteger(QStringLiteral("pyt_id")), list_.asString(QStringLiteral("nazwa")));
        list_.close();
        return out;
    });
}

}  // namespace db
