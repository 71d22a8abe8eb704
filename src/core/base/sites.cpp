// The built-in addresses of the maker's site and of the results service,
// fixed when the program is built.
#include "core/base/globals.h"
#include "zanvelo_config.h"

// The public results sources' own addresses (pool/update.h), unless the build
// points both elsewhere (the start-up test's program: its loopback server).
#ifndef ZANVELO_RESULTS_SOURCES
#define ZANVELO_RESULTS_SOURCES ""
#endif

namespace zv {

namespace {
Text& resultsServiceOverride() {
    static Text address;
    return address;
}
Text& resultsSourcesOverride() {
    static Text address;
    return address;
}
} // namespace

Text makerSite() {
    return ZANVELO_MAKER_SITE;
}

Text resultsService() {
    return resultsServiceOverride().isEmpty() ? Text(ZANVELO_RESULTS_SERVICE)
                                              : resultsServiceOverride();
}

void overrideResultsService(const Text& address) {
    resultsServiceOverride() = address;
}

Text resultsSourcesBase() {
    return resultsSourcesOverride().isEmpty() ? Text(ZANVELO_RESULTS_SOURCES)
                                              : resultsSourcesOverride();
}

void overrideResultsSources(const Text& address) {
    resultsSourcesOverride() = address;
}

} // namespace zv
