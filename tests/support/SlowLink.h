// A slow network between the program and a server, on loopback: a TCP relay that holds every
// turn (a request sent after the last answer came back) for a set delay before passing it on,
// as a school's Wi-Fi or a link across the yard does, and counts the turns. A test can also
// hold all traffic (a link that stalls) and cut every connection (a cable pulled). It runs on a
// thread of its own, so it works under any event loop or none.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class SlowLink {
public:
    // Listens on a free port of 127.0.0.1 and relays to 127.0.0.1:targetPort. Throws
    // std::runtime_error when it cannot listen.
    SlowLink(int targetPort, std::chrono::milliseconds delay);
    ~SlowLink();
    SlowLink(const SlowLink&) = delete;
    SlowLink& operator=(const SlowLink&) = delete;

    int port() const { return port_; }

    // Turns relayed since the start or the last reset; a turn is counted when its request is
    // passed on.
    int turns() const { return turns_.load(); }
    void resetTurns() { turns_ = 0; }
    // Connections taken since the start.
    int connections() const { return connections_.load(); }

    void setDelay(std::chrono::milliseconds delay);
    // While held nothing is passed on in either direction; what arrives waits and goes on in
    // order once released. In force when the call returns.
    void hold(bool held);
    // Closes every connection open now; new ones are taken as before. Done when the call returns.
    void cutAll();

    // Connections from the n-th on (counting from 1) are taken and held: nothing passes either
    // way, and the server does not hear of them, until release(). So a test knows that work is
    // on its way at the moment it kills the server, rather than hoping it is.
    void holdFrom(int n);
    // Waits until `count` connections are held; false when `timeout` passed first.
    bool waitHeld(int count, std::chrono::milliseconds timeout);
    // The held connections go on to the server, as every new one does from now on; where nothing
    // listens there any more, they are closed, as the server's end of a dead link would be.
    void release();

private:
    void run();
    void changeAndWait(const std::function<void()>& change);

    int port_ = 0;
    int targetPort_ = 0;
    int listener_ = -1;
    int wake_[2] = {-1, -1};  // a pipe that wakes the thread for a change of settings or the end
    std::atomic<int> turns_{0};
    std::atomic<int> connections_{0};
    std::mutex mutex_;
    std::chrono::milliseconds delay_;
    bool held_ = false;
    bool cut_ = false;
    int holdFrom_ = 0;  // 0: no connection is held
    int heldConnections_ = 0;
    bool release_ = false;
    bool stop_ = false;
    unsigned asked_ = 0;  // changes asked for, and seen by the thread
    unsigned seen_ = 0;
    std::condition_variable seenChange_;
    std::thread thread_;
};
