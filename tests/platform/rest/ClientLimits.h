#pragma once
// Shortened limits of a REST client for one case. The client's defaults come back when the guard
// goes out of scope, so the calls that must succeed after a "hang" case run under the limits the
// tool runs with, not under a fraction of a second that a busy machine can overrun.
#include "RestClient.h"

#include <cstddef>

namespace resttest {

class ShortTimeouts {
public:
    ShortTimeouts(wik::rest::RestClient &client, const wik::rest::RestClient::Timeouts &timeouts)
        : client_(client) {
        client_.setTimeouts(timeouts);
    }
    ~ShortTimeouts() { client_.setTimeouts(wik::rest::RestClient::Timeouts{}); }
    ShortTimeouts(const ShortTimeouts &) = delete;
    ShortTimeouts &operator=(const ShortTimeouts &) = delete;

private:
    wik::rest::RestClient &client_;
};

class SmallAnswerLimit {
public:
    SmallAnswerLimit(wik::rest::RestClient &client, std::size_t bytes) : client_(client) {
        client_.setAnswerLimit(bytes);
    }
    ~SmallAnswerLimit() { client_.setAnswerLimit(wik::rest::RestClient::kDefaultAnswerLimit); }
    SmallAnswerLimit(const SmallAnswerLimit &) = delete;
    SmallAnswerLimit &operator=(const SmallAnswerLimit &) = delete;

private:
    wik::rest::RestClient &client_;
};

} // namespace resttest
