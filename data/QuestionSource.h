// The question bank as values: one question (its texts, correct-answer flags and picture) for
// an id, the learning screen's categories and lists, and a question's explanation. It runs the
// program's statements on the bank's one connection and transaction, which it owns; the screens
// see questions, never a query.
#pragma once

#include "data/Database.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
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

class QuestionSource {
public:
    explicit QuestionSource(const ConnectionSettings& settings);
    ~QuestionSource();
    QuestionSource(const QuestionSource&) = delete;
    QuestionSource& operator=(const QuestionSource&) = delete;

    // The connection (closed until the first statement) for the draw's statements and tests.
    Database& database() { return database_; }

    // A question with its picture read (SqlPytanie, SqlZdjecie). A question that is not in the
    // bank is an error, as reading a row that is not there is.
    Question question(int pytId);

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
    // The picture of a question of a learning list, read into it (SqlZdjecie).
    void readPicture(Question& q);

    // The explanation of a question and the legal basis the pupil reads (the source itself from a
    // bank written before the pupil's basis); empty where the bank holds none or cannot be read
    // for them (a bank without the explanations' table, or without the right to read it).
    Explanation explanation(int pytId);

    // The category name of every question (SqlKategoriePytan), for the progress screen.
    QHash<int, QString> categoryNames();

private:
    std::vector<Question> learningList(Query& q);

    Database database_;
    Query question_;  // prepared once, run for every question shown
    Query picture_;
    Query list_;
    Query explanation_;
    // What the bank's explanations can be read with, found at the first explanation read.
    enum class ExplanationColumns { WithBasis, WithoutBasis, None };
    ExplanationColumns explanationColumns_ = ExplanationColumns::WithBasis;
};

}  // namespace db
