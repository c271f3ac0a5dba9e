// Internal to the access layer: a status that throws and is always disposed, and the
// translation of the engine's exceptions into db::Error with the engine's text.
#pragma once

#include "data/Connection.h"
#include "data/FbEngine.h"

#include <firebird/Interface.h>

namespace db {

struct Status {
    Firebird::ThrowStatusWrapper w{master()->getStatus()};
    ~Status() { w.dispose(); }
};

// True when the status says the connection to the server is gone (network errors, a server
// or connection shut down).
bool connectionBroken(Firebird::IStatus* status);

class Connection::CallScope {
public:
    explicit CallScope(Connection& db) : db_(db) { db_.beginCall(); }
    ~CallScope() { end(); }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
    bool end()
    {
        if (!ended_) {
            ended_ = true;
            givenUp_ = db_.endCall();
        }
        return givenUp_;
    }

private:
    Connection& db_;
    bool ended_ = false;
    bool givenUp_ = false;
};

template <class F>
auto Connection::call(F&& f) -> decltype(f())
{
    CallScope scope(*this);
    try {
        return f();
    } catch (const Firebird::FbException& e) {
        const bool givenUp = scope.end();
        callFailed(exceptionText(e), connectionBroken(e.getStatus()), givenUp);
    }
}

}  // namespace db
