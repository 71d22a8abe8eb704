// Arbitrary bytes as the version file: the finding never crashes, is Newer
// only for a version above 3.2, and a newer version opens nothing but the
// maker's home page, last, and well-formed http:// addresses.
#include "core/base/globals.h"
#include "core/help/links.h"

#include <cstdint>
#include <cstdlib>

using namespace zv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setProductGlobals();
    const QByteArray versionText(reinterpret_cast<const char*>(data), qsizetype(size));
    const help::VersionNotice notice = help::readVersionText(versionText);
    if ((notice.finding == help::VersionFinding::Newer) != (notice.announced > ProductVersion) &&
        notice.finding != help::VersionFinding::Unreadable)
        std::abort();
    const QList<Text> opened = help::updateAddresses(notice);
    for (const Text& address : opened) {
        if (address == makerSite())
            continue;
        if (!address.toLower().startsWith("http://") || !help::isHttpAddress(address))
            std::abort();
        for (char c : address)
            if (static_cast<unsigned char>(c) <= 0x20)
                std::abort();
    }
    if (opened.isEmpty() || opened.last() != makerSite())
        std::abort(); // the home page always comes last
    return 0;
}
