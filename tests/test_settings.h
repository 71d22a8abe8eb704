// Every test process has settings of its own from its start, never those of
// the one who runs the tests: an INI file in a folder of its own, in which
// the game chosen last is the classic one (the commands without --game of
// the tests written before zanvelo-cli followed the window's choice). A
// test of the choice itself, or a window's fixture, sets a folder of its own
// and comes back to this one after.
#pragma once

#include "core/base/settings.h"
#include "core/game/choice.h"

#include <QTemporaryDir>

// Settings in a folder: an INI file on every system, never the registry.
inline void useSettingsIn(const QString& folder) {
    zv::settings::useFolder(folder);
}

// The process's own settings again.
inline void useProcessSettings() {
    static QTemporaryDir folder;
    useSettingsIn(folder.path());
    zv::saveChosenGame(zv::Game::Classic);
}

inline const bool ProcessSettingsInUse = [] {
    useProcessSettings();
    return true;
}();
