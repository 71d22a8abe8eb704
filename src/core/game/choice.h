// The game the player works in (彩种), remembered between starts in the
// settings that the window and zanvelo-cli share.
#pragma once

#include "core/game/game.h"

namespace zv {

// The game before any choice: 七星彩 as it is drawn today.
inline constexpr Game FirstStartGame = Game::New;
// The game chosen last, in the window or elsewhere; FirstStartGame until one is.
Game chosenGame();
void saveChosenGame(Game game);
// Where the settings are kept: the organisation and program names, set on
// the application (the window sets them at its start; QSettings() then
// finds the same place).
void nameProgramSettings();

} // namespace zv
