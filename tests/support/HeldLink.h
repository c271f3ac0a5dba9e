// A link on loopback between a client and a server that a test holds: it passes every TCP
// connection through to the server's port, except that from a chosen connection on it takes
// them and holds them, sending nothing either way, until the test lets them go. So a test knows
// that work is on its way at the moment it kills the server, rather than hoping it is.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class HeldLink {
public:
    explicit HeldLink(int serverPort);  // throws std::runtime_error when it cannot listen
    ~HeldLink();
    HeldLink(const HeldLink&) = delete;
    HeldLink& operator=(const HeldLink&) = delete;

    // The port of 127.0.0.1 that clients connect to instead of the server's.
    int port() const { return port_; }
    // Connections from the n-th on (counting from 1) are taken and held.
    void holdFrom(int n);
    // Waits until `count` connections are held; false when `timeout` passed first.
    bool waitHeld(int count, std::chrono::milliseconds timeout);
    // The held connections go on to the server's port, as every new one does; where nothing
    // listens there any more, they are closed, as the server's end of a dead link would be.
    void release();

private:
    void acceptLoop();
    void pass(int client, bool held);

    int serverPort_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};  // written to when the link closes: every wait below returns
    std::mutex mutex_;
    std::condition_variable changed_;
    int accepted_ = 0;
    int holdFrom_ = 0;  // 0: none held
    int held_ = 0;
    bool released_ = false;
    bool closing_ = false;
    std::vector<std::thread> threads_;
    std::thread acceptor_;
};
