// What the window says of the version file: the offer of a newer version,
// and for a check the player asked for, that this version is the newest or
// that the file could not be read.
#pragma once

#include "core/base/text.h"

namespace zv::help {

// At start-up (asked false) only a newer version is shown; 检查更新 and
// 软件升级 (asked true) always say what was found.
void tellVersionFinding(const Text& versionText, bool asked);

} // namespace zv::help
