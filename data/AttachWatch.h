// Opening a connection to a Firebird server cannot be cancelled through the engine: until the
// attach returns there is no attachment to cancel, and a server that has stopped answering holds
// it for the whole connect timeout. A quit asked for by a signal (db::abandonServerCalls) must
// not wait that long, so while an attach is under way a watch shuts the network sockets the
// process opened since it began; the attach then fails at once with a network error.
#pragma once

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <sys/types.h>

namespace db {

class AttachWatch {
public:
    // Notes the sockets the process has now and watches until destroyed; does nothing when
    // `server` is false (an embedded file has no socket to wait on).
    explicit AttachWatch(bool server);
    ~AttachWatch();
    AttachWatch(const AttachWatch&) = delete;
    AttachWatch& operator=(const AttachWatch&) = delete;

private:
    void run();

    std::set<ino_t> before_;  // the sockets that were there already: never touched
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;  // last: starts once the rest is ready
};

}  // namespace db
