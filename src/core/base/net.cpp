#include "core/base/net.h"

#include "core/base/system.h"

// Only the types and constants: the functions come from the library loaded
// at the first transfer (see Curl below).
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <thread>

namespace zv {

namespace {

struct Transfer {
    Bytes body;
    long long maxBodyBytes = 0;
    bool tooLarge = false;
};

size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (transfer->body.size() + (long long)n > transfer->maxBodyBytes) {
        transfer->tooLarge = true;
        return 0; // ends the transfer with an error
    }
    transfer->body.append(data, qsizetype(n));
    return n;
}

// libcurl, loaded at the first transfer rather than with the program: with
// the libraries it brings (TLS, HTTP/2, IDN, Kerberos, LDAP, ...) it would add
// about 5 ms to every start, before the first window shows.
struct Curl {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
    bool loaded = false;
};

template <typename F> bool resolve(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(librarySymbol(library, name));
    return function != nullptr;
}

// The loaded library, or nullptr when it is not there (every transfer then fails).
const Curl* curl() {
    static const Curl loaded = [] {
        Curl c;
#ifdef Q_OS_WIN
        void* library = loadLibrary("libcurl.dll");
#else
        void* library = loadLibrary("libcurl.so.4");
#endif
        if (!library)
            return c;
        c.loaded = resolve(library, "curl_global_init", c.globalInit) &&
                   resolve(library, "curl_easy_init", c.easyInit) &&
                   resolve(library, "curl_easy_setopt", c.easySetopt) &&
                   resolve(library, "curl_easy_perform", c.easyPerform) &&
                   resolve(library, "curl_easy_cleanup", c.easyCleanup) &&
                   resolve(library, "curl_slist_append", c.slistAppend) &&
                   resolve(library, "curl_slist_free_all", c.slistFreeAll) &&
                   c.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return c;
    }();
    return loaded.loaded ? &loaded : nullptr;
}

} // namespace

Bytes fetchUrl(const Text& url) {
    return fetchUrl(url, FetchLimits{});
}

namespace {

FetchAnswer runTransfer(const Text& url, const FetchLimits& limits) {
    const Curl* lib = curl();
    CURL* curl = lib ? lib->easyInit() : nullptr;
    if (!curl)
        return {{}, FetchAnswer::Unreachable};
    Transfer transfer;
    transfer.maxBodyBytes = limits.maxBodyBytes;
    const Text address = url; // keeps the bytes alive for the transfer
    curl_slist* headers = nullptr;
    headers = lib->slistAppend(headers, "Accept: */*");
    headers = lib->slistAppend(headers, "Pragma: no-cache");
    headers = lib->slistAppend(headers, "Cache-Control: no-cache");

    lib->easySetopt(curl, CURLOPT_URL, address.constData());
    lib->easySetopt(curl, CURLOPT_HTTPGET, 1L);
    lib->easySetopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    lib->easySetopt(curl, CURLOPT_HTTPHEADER, headers);
    lib->easySetopt(curl, CURLOPT_USERAGENT, "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
    lib->easySetopt(curl, CURLOPT_PROXY, ""); // direct connection, whatever the environment says
    lib->easySetopt(curl, CURLOPT_NOPROXY, "*");
    lib->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib->easySetopt(curl, CURLOPT_MAXREDIRS, 10L);
    lib->easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    lib->easySetopt(curl, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    lib->easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBodyBytes));
    lib->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    lib->easySetopt(curl, CURLOPT_WRITEDATA, &transfer);

    const CURLcode result = lib->easyPerform(curl);
    lib->slistFreeAll(headers);
    lib->easyCleanup(curl);
    if (result == CURLE_COULDNT_RESOLVE_HOST || result == CURLE_COULDNT_RESOLVE_PROXY ||
        result == CURLE_COULDNT_CONNECT)
        return {{}, FetchAnswer::Unreachable};
    if (result != CURLE_OK || transfer.tooLarge)
        return {{}, FetchAnswer::Cut};
    return transfer.body;
}

} // namespace

FetchAnswer fetchAnswer(const Text& url, const FetchLimits& limits) {
    if (url.isEmpty())
        return {{}, FetchAnswer::Unreachable};
    return runTransfer(url, limits);
}

Bytes fetchUrl(const Text& url, const FetchLimits& limits) {
    return fetchAnswer(url, limits).body;
}

void requestInBackground(const Text& url) {
    if (url.isEmpty())
        return;
    std::thread([url] { runTransfer(url, FetchLimits{}); }).detach();
}

} // namespace zv
