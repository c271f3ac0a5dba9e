// Access to Firebird's master interface, and the set-up that lets the embedded engine serve a
// school computer: several copies of the program on one database, several OS users one after
// another, and a database on read-only media.
#pragma once

#include <QString>

namespace Firebird {
class IMaster;
class IUtil;
class IStatus;
class FbException;
}  // namespace Firebird

namespace db {

// Points the engine at a private configuration (SuperClassic, so that more than one process
// can open the same file) and a per-user lock folder, unless FIREBIRD / FIREBIRD_LOCK are set.
// Must run before the first use of the client library; later calls do nothing.
void prepareEngine();

Firebird::IMaster* master();
Firebird::IUtil* util();

// The engine's text for a status vector or a Firebird exception.
QString statusText(Firebird::IStatus* status);
QString exceptionText(const Firebird::FbException& e);

}  // namespace db
