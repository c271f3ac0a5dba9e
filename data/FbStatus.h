// Internal to the access layer: a status that throws and is always disposed, and the
// translation of the engine's exceptions into db::Error with the engine's text.
#pragma once

#include "data/Database.h"
#include "data/FbEngine.h"

#include <firebird/Interface.h>

namespace db {

struct Status {
    Firebird::ThrowStatusWrapper w{master()->getStatus()};
    ~Status() { w.dispose(); }
};

template <class F>
auto guarded(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const Firebird::FbException& e) {
        throw Error(exceptionText(e));
    }
}

}  // namespace db
