// The program's settings: the database login and location, the class results database, the
// results screen's addresses, the credit texts and the school data file. Stored with QSettings (INI) in the user's
// configuration folder; the login may also come from the environment.
#pragma once

#include "data/Database.h"

#include <QString>
#include <QStringList>

namespace trasolin {

struct Settings {
    QString databaseLocation;  // file path (embedded engine) or "host:/path" (Firebird server)
    QString userName;
    QString password;  // never logged or shown
    // The class results database: empty when there is none (then nothing of it is used); a file
    // path or "host:/path". The pupils' login; the teacher's password is typed, never stored.
    QString resultsLocation;
    QString resultsUserName;
    QString resultsPassword;  // never logged or shown
    QString teacherName;
    QString webAddress;
    QString mailAddress;
    QStringList creditLines;  // the results screen's credit, line by line
    QString copyright;
    QString certificateCredit1;
    QString certificateCredit2;
    QString schoolFile;
    QString manoeuvresFile;  // the school's course for the practical part; none there: the default course
    QString archiveFolder;           // where printed certificates are kept; empty: nowhere
    int allowedErrors = 2;           // the pass rule: at most this many wrong answers
    double displayScale = 1.0;       // 1, 1.25, 1.5 or 2: every screen enlarged by this factor
    bool readAutomatically = false;  // every question read aloud when it appears (with a speech engine)
    // Numeric and yes/no settings whose value was refused (the default is used instead), one line each,
    // for the one message at start; empty when every value was taken.
    QStringList refused;

    // The allowed values of the numeric settings. A pass rule must fail an exam with every
    // answer wrong on either card, so it stays below the bicycle exam's 15 questions.
    static constexpr int kMaxAllowedErrors = 14;
    static constexpr double kDisplayScales[] = {1.0, 1.25, 1.5, 2.0};

    // Defaults, then the settings file, then TRASOLIN_DATABASE / TRASOLIN_USER /
    // TRASOLIN_PASSWORD (ISC_USER / ISC_PASSWORD are honoured too) and
    // TRASOLIN_RESULTS_PASSWORD.
    static Settings load();
    static Settings defaults();

    // The question bank's login and location.
    db::ConnectionSettings bankConnection() const { return {databaseLocation, userName, password, {}}; }
};

// The message shown once at start when a setting was refused; empty when there is none.
QString refusedSettingsMessage(const Settings& s);

}  // namespace trasolin
