#include "core/help/links.h"

#include "core/base/globals.h"
#include "core/base/interaction.h"
#include "core/base/net.h"
#include "core/base/number.h"

#include <QUrl>

namespace zv::help {

Text versionFileAddress() {
    return makerSite() + SitePath + "bbxx.txt";
}

Text productPageAddress() {
    return makerSite() + SitePath + SiteCode + productVersionText() + ".html";
}

Text contactLink() {
    return "korvane-im://chat/?Uin=80008888&Site=korvane&Menu=yes";
}

bool isHttpAddress(const Text& address) {
    if (!address.toLower().startsWith("http://"))
        return false;
    // An address is printable ASCII: no white space, controls or raw bytes of
    // other characters.
    for (char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            return false;
    const QUrl url = QUrl::fromEncoded(address, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("http") && !url.host().isEmpty();
}

VersionNotice readVersionText(const Text& v) {
    VersionNotice notice;
    const Text marker = ProductName + "v";
    const int m = findText(v, marker, 1, true);
    if (m < 0)
        return notice;
    notice.announced = toFloat(textMid(v, m + textLength(marker), 3));
    notice.finding =
        notice.announced > ProductVersion ? VersionFinding::Newer : VersionFinding::UpToDate;
    const int l = findTextReverse(v, "http://", WholeText, true);
    if (l > 0) {
        // To the end of the text, less the white space that follows the address.
        notice.downloadLink = textRight(v, textLength(v) - l + 1).trimmed();
        notice.linkUsable = isHttpAddress(notice.downloadLink);
    }
    return notice;
}

QList<Text> updateAddresses(const VersionNotice& notice) {
    QList<Text> addresses;
    if (notice.linkUsable)
        addresses << notice.downloadLink;
    return addresses << makerSite();
}

void requestProductPage() {
    // A plain GET off the GUI thread; nothing waits for it or reads it.
    requestInBackground(productPageAddress());
}

void openMakerSite() {
    openUrl(makerSite());
}

void openContactLink() {
    openUrl(contactLink());
}

} // namespace zv::help
