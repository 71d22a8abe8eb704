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

// The body of an HTTP/1.0 GET of the address, whatever the status; empty on
// any failure. The caller waits for the end of the transfer: the windows call
// it on a worker thread, never on theirs.
Bytes fetchUrl(const Text& url);
Bytes fetchUrl(const Text& url, const FetchLimits& limits);

// Requests the address in the background and drops the answer; returns at once.
void requestInBackground(const Text& url);

} // namespace zv
