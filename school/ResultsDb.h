// The class results database: one Firebird database (a file for one computer, or "host:/path"
// on the school's server) where every pupil's finished exam lands, and the class lists the
// teacher imports. Pupils' computers log in with a role that may only record an exam through
// one stored procedure, ask whether their class has an exam open and read the names of a class
// for the chooser; the teacher's role reads, imports, opens and closes exams, voids results and
// deletes classes (the last two through procedures that log who and when). The database scores
// every exam itself from its copy of the bank's answer keys and records it only inside an exam
// the teacher opened. Texts are UTF-8 bytes. No widgets.
#pragma once

#include "data/Database.h"
#include "data/Settings.h"
#include "exam/Exam.h"
#include "school/AnswerKeys.h"
#include "school/ClassList.h"
#include "school/ClassResult.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace school {

constexpr int kSchemaVersion = 2;
inline const char* const kPupilRole = "TRASOLIN_UCZEN";
inline const char* const kTeacherRole = "TRASOLIN_NAUCZYCIEL";
// How far a pupil's computer's clock may be from the database's: an exam may end this much in
// the database's future, and one that waited to be sent lie this much outside the open exam's
// time (by its own clock).
constexpr int kClockSkewMinutes = 5;
// An exam sent as it ended is timed by the database's clock: ended when it arrived, begun as long
// before as it took; it may lie this much outside the open exam's time (the sending's delay).
constexpr int kSendingSeconds = 60;
// How much longer than the exam's clock an exam may take from its start to its finish (the
// question before finishing, a slow computer).
constexpr int kExamGraceSeconds = 120;

// A pupil as the chooser and the teacher's screen see the class list.
struct ListedPupil {
    int id = 0;
    Pupil pupil;
};

// What a new database, or one upgraded, starts with.
struct SchemaSetup {
    int allowedErrors = 2;  // the school's pass rule, until the teacher sets it
};

// Creates the database at admin.location with the schema of `version` (kSchemaVersion but in
// the upgrade's tests), the two roles granted to the given users (names of letters, digits and
// '_', as SQL identifiers; a server's administrator creates the users themselves). `admin` logs
// in as the database's owner (SYSDBA on a server). The answer keys are loaded apart
// (loadAnswerKeys).
void createResultsDatabase(const db::ConnectionSettings& admin, const QString& pupilUser, const QString& teacherUser,
                           const SchemaSetup& setup = {}, int version = kSchemaVersion);

// Takes the database from its version to kSchemaVersion in place, one step (version n to n+1)
// at a time, each step in one transaction: a step that fails leaves the database at the version
// before it. The login needs the rights to change the schema: the database's owner, a server's
// administrator, or (from version 2 on) the teacher's role. Returns the version it found.
int upgradeResultsDatabase(const db::ConnectionSettings& login, const SchemaSetup& setup = {});

// True when the database refused an error's statement for want of rights (a login that may not
// change the schema, a role that may not read a table).
bool refusedForRights(const db::Error& e);

// The keys replace the database's copy in one transaction, with their fingerprint.
void loadAnswerKeys(const db::ConnectionSettings& login, const std::vector<AnswerKey>& keys);

// A user name that can be named in a GRANT: 1 to 31 letters, digits and '_', starting with a
// letter.
bool validUserName(const QString& name);

// The class database could not be reached: no connection could be made (no server, no file, a
// login refused), or the connection broke during the call. A result being recorded may or may
// not have been kept; sending it again is harmless.
class NotReached : public db::Error {
public:
    using db::Error::Error;
};

// The class had no exam open for the card at the result's times: a practice exam, which the
// class record does not take (sending it again gets the same answer).
class OutsideOpenExam : public db::Error {
public:
    using db::Error::Error;
};

// The class database's own count and verdict of a result it recorded.
struct ServerVerdict {
    int errors = 0;
    int allowedErrors = 0;
    bool passed = false;
    int attempt = 1;  // 2 and more: a later attempt in the same open exam, which does not count
};

// An exam the teacher opened for a class: results of the class's pupils on its card (either card
// when none is named) whose times lie in it are recorded.
struct OpenExam {
    int id = 0;
    QString className;
    std::optional<exam::Card> card;  // none: both cards
    QDateTime from, until;
    QDateTime closed;  // when closed early; invalid otherwise
    QString openedBy;
    QDateTime end() const { return closed.isValid() ? closed : until; }
};

// One line of the log of voids and deletions, which nobody but the database's administrator can
// change.
struct LoggedChange {
    QDateTime when;
    QString who;
    QString what;  // "UNIEWAZNIENIE" or "USUNIECIE_KLASY"
    QString className;
    QString resultId;  // of a void
    int results = 0;   // of a deletion: how many results went
    int pupils = 0;    // and how many pupils of the list
    QString reason;
};

// The logins of the settings: the pupils' (results/location, results/user_name,
// results/password) and the teacher's, whose password is typed on the teacher's screen.
db::ConnectionSettings pupilLogin(const trasolin::Settings& settings);
db::ConnectionSettings teacherLogin(const trasolin::Settings& settings, const QString& password);

// The pupil's computer. Every call connects for itself and leaves nothing open; errors are
// db::Error with the engine's text.
class PupilLink {
public:
    explicit PupilLink(db::ConnectionSettings login);  // the pupil role is taken on here

    // One transaction; a result whose id is there already is left as it is (sent twice, kept
    // once) and its verdict given again. NotReached when the database could not be reached;
    // OutsideOpenExam for a practice exam; any other db::Error means the database refused this
    // result (its exception says why, in Polish).
    ServerVerdict record(const ClassResult& result);
    QStringList classes();
    std::vector<ListedPupil> pupils(const QString& className);  // names and birth dates only
    // Until when the class has an exam open now for the card; none when it has none.
    std::optional<QDateTime> openUntil(const QString& className, exam::Card card);

private:
    db::ConnectionSettings login_;
};

// The teacher's screen.
class TeacherLink {
public:
    explicit TeacherLink(db::ConnectionSettings login);  // the teacher role is taken on here

    const db::ConnectionSettings& login() const { return login_; }
    int schemaVersion();
    QString ownerName();  // the user who owns the database's tables
    QStringList classes();
    std::vector<ListedPupil> pupils(const QString& className);  // with birth dates and addresses
    // The class's list replaced by these pupils, in one transaction; results stay.
    void replaceClassList(const QString& className, const std::vector<Pupil>& pupils);
    // The class's results, oldest first, voided ones too.
    std::vector<ClassResult> results(const QString& className);

    // The fingerprint of the keys the database scores with; empty when it has none.
    QString keysFingerprint();
    void loadKeys(const std::vector<AnswerKey>& keys) { loadAnswerKeys(login_, keys); }
    // The school's pass rule for the exams recorded from now on.
    int allowedErrors();
    void setAllowedErrors(int errors);

    // The class's exam open now (by the database's clock); none when it has none.
    std::optional<OpenExam> currentExam(const QString& className);
    // The class's exams, the latest opened first.
    std::vector<OpenExam> exams(const QString& className);
    // Opens an exam for the class from now for `minutes`; refused while the class has one open.
    int openExam(const QString& className, std::optional<exam::Card> card, int minutes);
    void closeExam(int examId);

    // The result stays, left out of the record and the certificates; the reason is required.
    void voidResult(const QString& resultId, const QString& reason);
    // The class's list and its results; `results` is how many the teacher was told it has, and
    // a class that has another number by now is left as it is (refused).
    void deleteClass(const QString& className, int results);
    std::vector<LoggedChange> changes();  // oldest first

private:
    db::ConnectionSettings login_;
};

}  // namespace school
