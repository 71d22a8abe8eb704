// What the window says of the version file: the offer of a newer version,
// and for a check the player asked for, that this version is the newest or
// that the file could not be read.
#pragma once

#include "core/base/text.h"

#include <functional>

class QObject;

namespace zv::help {

// At start-up (asked false) only a newer version is shown; 检查更新 and
// 软件升级 (asked true) always say what was found.
void tellVersionFinding(const Text& versionText, bool asked);

// 检查更新 and 软件升级: what the version file read at start says; when it
// could not be read (offline at start), it is fetched again off this thread,
// and told when it comes: a check can be tried again without a restart. One
// fetch at a time; `fetch` gives the file (the maker's, by default).
void checkVersionAsked(QObject* context, std::function<Bytes()> fetch = {});

} // namespace zv::help
