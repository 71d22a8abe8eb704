// The version check, the product page and the links to the maker's site.
#pragma once

#include "core/base/text.h"

#include <QList>

namespace zv::help {

// What the version file says of this version: a newer one is out, this one
// is the newest, or the file says nothing the program can read (it could not
// be fetched, or it has no version marker).
enum class VersionFinding { Newer, UpToDate, Unreadable };

// What a version text announces.
struct VersionNotice {
    VersionFinding finding = VersionFinding::Unreadable;
    float announced = 0.0f;
    Text downloadLink;       // the last "http://" address to the end, trailing white space cut
    bool linkUsable = false; // a well-formed http:// address
};
// Reads a version text: the marker ProductName + "v" (any ASCII case), the
// three bytes after it as a number (Newer when above ProductVersion, else
// UpToDate); the download link. A text without the marker is Unreadable.
VersionNotice readVersionText(const Text& versionText);
// True for a well-formed http:// address: printable ASCII with a host.
bool isHttpAddress(const Text& address);
// The addresses that taking a newer version opens, in order: its download
// link where that is usable, then the maker's home page.
QList<Text> updateAddresses(const VersionNotice& notice);

// Asks for the product page of this version in the background and drops the answer.
void requestProductPage();
// Opens the maker's home page.
void openMakerSite();
// Opens the maker's instant-messaging contact link.
void openContactLink();

Text versionFileAddress();
Text productPageAddress();
Text contactLink();

} // namespace zv::help
