// The question bank as values: one question (its texts, correct-answer flags and picture) for
// an id, the learning screen's categories and lists, and a question's explanation. It runs the
// program's statements on the bank's one connection and transaction, which it owns; the screens
// see questions, never a query. The bank is read-only, so what a run has read (questions,
// pictures, explanations) is kept for the run, within bounds, and not read again; an exam is
// read whole once it is drawn. A school server's bank may have a local copy (BankCopy.h), which
// takes the server's place once the server cannot be reached.
#pragma once

#include "data/Database.h"
#include "data/RunCache.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <array>
#include <exception>
#include <functional>
#include <vector>

namespace db {

struct Question {
    int id = 0;  // pyt_id
    int nr = 0;  // pyt_nr
    int groupId = 0;
    QString text;                    // pyt_tresc, with its line breaks
    std::array<QString, 3> answers;  // odpa_tresc .. odpc_tresc
    std::array<int, 3> flags{};      // odpa_ok .. odpc_ok as stored (1 marks a correct answer)
    int pictureId = 0;               // zdjecie_id; 0 for none
    // The picture as read: a row of zdjecia for a picture id other than 0, and its JPEG bytes.
    bool hasPicture = false;
    QByteArray jpeg;
};

// The learning screen's category of the card: its name and how many active questions it holds.
struct LearningGroup {
    QString name;
    int count = 0;
};

// Why a question's right answer is right, and the provision it rests on; empty texts where the
// bank has none (an older bank has neither).
struct Explanation {
    QString text;
    QString source;
    bool empty() const { return text.isEmpty(); }
};

// The pictures of the rows of SqlZdjeciaWKawalkach made whole, by id (a picture whose dane is
// null or empty has no bytes); a picture whose pieces are not all there (one too long for them)
// is left out and named in `incomplete`. Closes the query.
QHash<int, QByteArray> joinPictureRows(Query& q, QSet<int>* incomplete);

class QuestionSource {
public:
    // `copy`: the local copy of the server's bank, a file that may not exist (yet); empty for none.
    explicit QuestionSource(const ConnectionSettings& settings, QString copy = {});
    ~QuestionSource();
    QuestionSource(const QuestionSource&) = delete;
    QuestionSource& operator=(const QuestionSource&) = delete;

    // The connection (closed until the first statement) for the draw's statements and tests.
    Database& database() { return database_; }
    // Connects now (a no-op when connected), the copy when the server cannot be reached.
    void open();

    // Runs `read`, statements on database(); when it finds the server out of reach and there is
    // a copy, the bank becomes the copy for the rest of the run and `read` runs again, on it.
    template <class F>
    auto reading(F&& read) -> decltype(read());
    // The bank is the local copy now (the server could not be reached).
    bool onCopy() const { return onCopy_; }
    // Makes the copy the bank, when there is one; true when the bank is the copy now.
    bool useCopy();
    // Called when the bank becomes the copy (on the thread that reads).
    void setCopyListener(std::function<void()> listener) { copyListener_ = std::move(listener); }

    // A question with its picture read (SqlPytanie, SqlZdjecie), from memory when read before.
    // A question that is not in the bank is an error, as reading a row that is not there is.
    Question question(int pytId);

    // On a server: the questions of a drawn exam with their pictures and explanations, read into
    // memory now in three statements, so that question() and explanation() need no statement for
    // them. A picture that cannot be read is left out (its question shows none in this run) and
    // the first such failure is returned, for the caller to report once the exam is on screen;
    // any other failure is thrown. On a file it reads nothing: each question is read when shown.
    std::exception_ptr readExam(const std::vector<int>& pytIds);

    // Every question of the bank, retired ones too, by pyt_nr, without pictures
    // (SqlWszystkiePytania): the learning screen's first selection.
    std::vector<Question> everyQuestion();
    int countAll() { return int(everyQuestion().size()); }
    // SqlGrupyNauki: the card's categories (0 the bicycle card, otherwise every category).
    std::vector<LearningGroup> learningGroups(int cardNumber);
    // The active questions, by pyt_nr, without their pictures: all of them (SqlPytaniaNauki),
    // every category of one name (SqlPytaniaNaukiGrupy) or the chosen ids
    // (SqlPytaniaNaukiWybrane).
    std::vector<Question> learningAll();
    std::vector<Question> learningGroup(const QString& name);
    std::vector<Question> learningChosen(const std::vector<int>& pytIds);
    // The picture of a question of a learning list, read into it (SqlZdjecie; from a server in
    // one turn), from memory when read before.
    void readPicture(Question& q);

    // The explanation of a question and the legal basis the pupil reads (the source itself from a
    // bank written before the pupil's basis); empty where the bank holds none or cannot be read
    // for them (a bank without the explanations' table, or without the right to read it).
    Explanation explanation(int pytId);

    // The category name of every question (SqlKategoriePytan), for the progress screen.
    QHash<int, QString> categoryNames();

private:
    // A row of zdjecia as read: whether there is one, and its JPEG bytes.
    struct Picture {
        bool present = false;
        QByteArray jpeg;
    };
    // What the bank's explanations can be read with, found at the first explanation read.
    enum class ExplanationColumns { WithBasis, WithoutBasis, None };

    std::vector<Question> learningList(Query& q);
    void keepQuestion(const Question& q);
    Picture picture(int zdjecieId);
    Picture readOnePicture(int zdjecieId);
    void readExamOnServer(const std::vector<int>& pytIds);
    std::exception_ptr readExamPictures(const std::vector<int>& pytIds);
    // Runs `read` with the statement of the explanations' columns, falling back to those of an
    // older bank; false when the bank has none that can be read.
    template <class F>
    bool withExplanationColumns(F&& read);

    Database database_;
    QString copy_;
    bool onCopy_ = false;
    std::function<void()> copyListener_;
    Query question_;  // prepared once, run for every question shown
    Query picture_;
    Query pieces_;
    Query groups_;
    Query group_;
    Query list_;
    Query explanation_;
    ExplanationColumns explanationColumns_ = ExplanationColumns::WithBasis;
    bool piecesRead_ = true;  // the server reads pictures in pieces (else SqlZdjecie)

    RunCache<Question> questions_{4096};
    RunCache<Picture> pictures_{32 << 20, [](const Picture& p) -> qsizetype { return p.jpeg.size() + 64; }};
    RunCache<Explanation> explanations_{4096};
};

template <class F>
auto QuestionSource::reading(F&& read) -> decltype(read())
{
    try {
        return read();
    } catch (const ConnectionLost&) {
        if (onCopy_ || !useCopy())
            throw;
    }
    return read();
}

}  // namespace db
