// Network services: a plain synchronous HTTP GET and opening addresses.
#pragma once

#include "core/base/text.h"

namespace zv {

// Bounds of one request; a silent or hostile host must not hang or flood the program.
struct FetchLimits {
    long connectTimeoutMs = 10'000;
    long totalTimeoutMs = 30'000;
    long long maxBodyBytes = 16LL * 1024 * 1024;
};

// What a GET brought: the body, whatever the HTTP status, or how it failed.
// A body alone converts to an answer that came.
struct FetchAnswer {
    enum Failure {
        None,
        Unreachable, // no connection: the name did not resolve, or nobody answered
        Cut,         // connected, but the answer did not come whole (a timeout,
                     // a broken connection, a body over the limit)
    };
    Bytes body;
    Failure failure = None;
    FetchAnswer(Bytes b = {}, Failure f = None) : body(std::move(b)), failure(f) {}
};
FetchAnswer fetchAnswer(const Text& url, const FetchLimits& limits = {});

// The body of an HTTP/1.0 GET of the address, whatever the status; empty on
// any failure. The caller waits for the end of the transfer: the windows call
// it on a worker thread, never on theirs.
Bytes fetchUrl(const Text& url);
Bytes fetchUrl(const Text& url, const FetchLimits& limits);

// Requests the address in the background and drops the answer; returns at once.
void requestInBackground(const Text& url);

} // namespace zv
