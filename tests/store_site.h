// The store site the tests work on: a game's pool in the store folder that
// the test set (setRunDirectory) under the test's InstallationId, taken when
// it is asked for.
#pragma once

#include "core/store/journal.h"
#include "folder_files.h"
#include "store_texts.h"

inline zv::store::StoreSite testSite(zv::Game game = zv::Game::Classic) {
    return zv::store::storeSite(game);
}
