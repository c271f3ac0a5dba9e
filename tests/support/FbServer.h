// A private Firebird server for tests: Debian's firebird3.0-server run from a temporary folder
// with its own configuration, security database and lock folder, on a free port of 127.0.0.1
// only, so a system Firebird service and other test runs are left alone (as
// tests/scripts/fbserver.sh does it). A test stops it, freezes it and starts it again; it never
// outlives the test process, and the destructor always ends it.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/types.h>

class FbServer {
public:
    // The server and its security script are installed.
    static bool available();

    FbServer();  // throws std::runtime_error saying why it could not start
    ~FbServer();
    FbServer(const FbServer&) = delete;
    FbServer& operator=(const FbServer&) = delete;

    // The location of a database file on this server: "127.0.0.1/<port>:<path>".
    QString location(const QString& databasePath) const;
    // The port of 127.0.0.1 it listens on, the same after start().
    int port() const { return port_; }
    // SYSDBA's password, made up for this server.
    const QString& password() const { return password_; }

    // Kills the server, as a crash would; its port closes.
    void stop();
    // Starts it again on the same port.
    void start();
    // Stops the server's process (SIGSTOP): its connections stay open and nothing answers, as
    // with a pulled cable. Should the test hang on it, it is thawed after `guard` all the same.
    void freeze(std::chrono::seconds guard = std::chrono::seconds(30));
    void thaw();
    bool frozen();

private:
    void configure(int port);
    bool launch();

    QTemporaryDir dir_;
    QString password_;
    int port_ = 0;
    QProcess process_;
    pid_t pid_ = 0;  // the server's, also for the guard's thread
    std::mutex mutex_;
    std::condition_variable thawed_;
    bool frozen_ = false;
    std::thread guard_;
};
