// Test fixtures: real embedded Firebird databases written by the program's own writer in a
// temporary folder, a run of the screens on them, a run folder with the picture files, and a
// clean platform for every test.
#pragma once

#include "app/Run.h"
#include "data/Settings.h"
#include "support/RecordingSpeaker.h"
#include "tools/bankbuild/BankWriter.h"

#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class QWidget;

// A new database in a temporary folder, with the program's tables (texts in character set
// NONE unless asked otherwise). Rows go in through writer(); finish() commits and detaches.
class TempBank {
public:
    explicit TempBank(bank::TextColumns columns = bank::TextColumns::None);
    ~TempBank();

    bank::BankWriter& writer() { return *writer_; }
    QString path() const { return path_; }
    QString dir() const { return dir_.path(); }
    void finish(bool readOnly = false);

    void group(int grId, const QString& nazwa, std::optional<int> lpyt, int kat = 0);
    // A question with texts derived from its id; `ok` holds the flagged letters.
    void question(int pytId, const QString& kat, std::optional<int> grId, const QString& ok = QStringLiteral("A"),
                  int status = 1, int zdjecieId = 0);
    void picture(int id, const QByteArray& jpeg);

private:
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<bank::BankWriter> writer_;
};

// A run of the screens on a database, as the program makes one: the given settings (the
// defaults otherwise) with the database location and the program's login, the pupil's
// progress store in a temporary folder of its own, and a recording speaker (no speech engine
// until the test makes it available).
class TestRun {
public:
    explicit TestRun(const QString& databasePath, trasolin::Settings settings = trasolin::Settings::defaults());
    // A login of the test's own (a server, another user).
    explicit TestRun(const db::ConnectionSettings& login, trasolin::Settings settings = trasolin::Settings::defaults());
    ~TestRun();

    trasolin::Run& operator*() { return *run_; }
    trasolin::Run* operator->() { return run_.get(); }
    screens::Context& context() { return run_->context(); }
    RecordingSpeaker& speaker() { return *speaker_; }
    db::Database& database() { return run_->questions().database(); }
    QString progressFile() const;

private:
    QTemporaryDir dir_;
    RecordingSpeaker* speaker_ = nullptr;  // owned by run_
    std::unique_ptr<trasolin::Run> run_;
};

// A working directory holding Grafika/ (the shipped picture files) for the test's lifetime.
class ScopedRunFolder {
public:
    ScopedRunFolder();
    ~ScopedRunFolder();
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// A real JPEG of the given size and colour, encoded by libjpeg-turbo.
QByteArray makeJpeg(int width, int height, const QColor& color);

// The source tree (for assets and the bank).
QString sourceDir();
// The shipped question database the build assembled in the run folder.
QString shippedBank();

// Base for tests: resets the exam state and the recording platform before each test.
class TrasolinTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// A left click at a position of the form's window, as a pointer gives it: the window finds the
// widget there (the pointer moves there first, so hovers happen too).
void clickAt(QWidget& form, QPoint pos);

// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
