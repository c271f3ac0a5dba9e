// The local copy of a school server's question bank: a read-only Firebird file in the user's
// cache folder, one per server location, which the program reads when the server cannot be
// reached. The program writes it itself from what it reads of the server's bank, whole or not at
// all, at the first start that reaches the server, and anew when the server's bank has changed:
// a fingerprint the server works out says so cheaply.
#pragma once

#include "data/Database.h"

#include <QString>

#include <atomic>

namespace db {

// Where the copy of the bank at this server location is kept; empty when the user has no
// cache folder.
QString bankCopyPath(const QString& serverLocation);

// The fingerprint of a bank as the program reads it (SHA-256, hex): the same for the same bank,
// another once a question, answer, flag, category, picture (by its length) or explanation has
// changed or the bank has been built anew. The engine works it out; from a server only its row
// comes back. Throws as statements do.
QString bankFingerprint(Database& bank);

// The fingerprint of the bank the copy at `path` was written from; empty when there is no copy
// that can be read.
QString bankCopyFingerprint(const QString& path);

// Reads the whole of `bank` and writes it as a read-only database at `path`, with `fingerprint`:
// written beside it and then put in its place, so a reader finds the old copy or the new one and
// a failure leaves the old one as it was. Once `stop` is set (from another thread) the writing
// gives up before its next statement, with an Error.
void writeBankCopy(Database& bank, const QString& path, const QString& fingerprint,
                   const std::atomic<bool>* stop = nullptr);

enum class CopyCheck {
    Unreachable,  // the server could not be reached: the copy, if there is one, is the bank
    Current,      // the copy holds the server's bank as it is
    Renewed,      // the copy was written anew (there was none, or the server's bank changed)
    Failed,       // the server answered, but the copy could not be made; an old one stays
};

// The check at start, on a connection of its own: the server's fingerprint against the copy's,
// and the copy written anew when they differ.
CopyCheck refreshBankCopy(const ConnectionSettings& server, const QString& path,
                          const std::atomic<bool>* stop = nullptr);

}  // namespace db
