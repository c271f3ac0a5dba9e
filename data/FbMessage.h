// Internal to the access layer: builds a Firebird input message from parameter values.
#pragma once

#include "data/Value.h"

#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IMessageMetadata;
class ThrowStatusWrapper;
}  // namespace Firebird

namespace db {

// Integers go as BIGINT, texts as VARCHAR in character set NONE (the bytes pass unchanged),
// BLOBs are written first and go by their id, nulls as null INTEGER.
class InputMessage {
public:
    InputMessage(Firebird::ThrowStatusWrapper* st, const std::vector<Value>& values,
                 Firebird::IAttachment* att, Firebird::ITransaction* tra);
    ~InputMessage();
    InputMessage(const InputMessage&) = delete;
    InputMessage& operator=(const InputMessage&) = delete;

    Firebird::IMessageMetadata* metadata() const { return meta_; }
    void* buffer() { return buf_.empty() ? nullptr : buf_.data(); }

private:
    Firebird::IMessageMetadata* meta_ = nullptr;
    std::vector<unsigned char> buf_;
};

}  // namespace db
