#include "data/QuestionSource.h"

#include "data/Statements.h"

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

QuestionSource::QuestionSource(const ConnectionSettings& settings)
    : database_(settings), question_(database_), picture_(database_), list_(database_), explanation_(database_)
{
    question_.setSql(sql::SqlPytanie);
    picture_.setSql(sql::SqlZdjecie);
}

// The queries go before the connection they were prepared on.
QuestionSource::~QuestionSource()
{
    for (Query* q : {&question_, &picture_, &list_, &explanation_})
        q->close();
}

Question QuestionSource::question(int pytId)
{
    question_.setParam(QStringLiteral("parNRPYT"), pytId);
    question_.open();
    Question q = fromRow(question_);  // a question not in the bank has no row to read: an error
    question_.close();
    readPicture(q);
    return q;
}

void QuestionSource::readPicture(Question& q)
{
    q.hasPicture = false;
    q.jpeg.clear();
    if (q.pictureId == 0)
        return;
    picture_.setParam(QStringLiteral("zdjecie_id"), q.pictureId);
    picture_.open();
    q.hasPicture = picture_.rowCount() >= 1 && picture_.asInteger(QStringLiteral("zdjecie_id")) != 0;
    if (q.hasPicture)
        q.jpeg = picture_.asBytes(QStringLiteral("DANE"));
    picture_.close();
}

std::vector<Question> QuestionSource::everyQuestion()
{
    list_.setSql(sql::SqlWszystkiePytania);
    return learningList(list_);
}

std::vector<LearningGroup> QuestionSource::learningGroups(int cardNumber)
{
    list_.run(sql::SqlGrupyNauki(cardNumber));
    std::vector<LearningGroup> groups;
    groups.reserve(size_t(list_.rowCount()));
    for (int r = 1; r <= list_.rowCount(); ++r, list_.next())
        groups.push_back({list_.asString(QStringLiteral("GRUPA")), list_.asInteger(QStringLiteral("COUNT"))});
    list_.close();
    return groups;
}

std::vector<Question> QuestionSource::learningList(Query& q)
{
    q.open();
    std::vector<Question> list;
    list.reserve(size_t(q.rowCount()));
    for (int r = 1; r <= q.rowCount(); ++r, q.next())
        list.push_back(fromRow(q));
    q.close();
    return list;
}

std::vector<Question> QuestionSource::learningAll()
{
    list_.setSql(sql::SqlPytaniaNauki);
    return learningList(list_);
}

// The name goes in only as a parameter.
std::vector<Question> QuestionSource::learningGroup(const QString& name)
{
    list_.setSql(sql::SqlPytaniaNaukiGrupy);
    list_.setParam(QStringLiteral("parNAZWA"), name);
    return learningList(list_);
}

std::vector<Question> QuestionSource::learningChosen(const std::vector<int>& pytIds)
{
    list_.setSql(sql::SqlPytaniaNaukiWybrane(pytIds));
    return learningList(list_);
}

Explanation QuestionSource::explanation(int pytId)
{
    Explanation e;
    while (explanationColumns_ != ExplanationColumns::None) {
        try {
            explanation_.setSql(explanationColumns_ == ExplanationColumns::WithBasis ? sql::SqlWyjasnienie
                                                                                    : sql::SqlWyjasnienieBezPodstawy);
            explanation_.setParam(QStringLiteral("pyt_id"), pytId);
            explanation_.open();
            if (explanation_.rowCount() >= 1) {
                e.text = explanation_.asString(QStringLiteral("wyjasnienie"));
                e.source = explanation_.asString(QStringLiteral("zrodlo"));
            }
            explanation_.close();
            return e;
        } catch (const ConnectionLost&) {
            throw;
        } catch (const Error&) {
            // A bank written before the pupil's basis: its source as written. One written before
            // explanations existed, or one whose server denies them: none. Neither is asked again.
            explanation_.close();
            explanationColumns_ = explanationColumns_ == ExplanationColumns::WithBasis ? ExplanationColumns::WithoutBasis
                                                                                       : ExplanationColumns::None;
        }
    }
    return e;
}

QHash<int, QString> QuestionSource::categoryNames()
{
    list_.run(sql::SqlKategoriePytan);
    QHash<int, QString> out;
    for (int r = 1; r <= list_.rowCount(); ++r, list_.next())
        out.insert(list_.asInteger(QStringLiteral("pyt_id")), list_.asString(QStringLiteral("nazwa")));
    list_.close();
    return out;
}

}  // namespace db
