// The game the window works on (彩种): one of the rows of the game table,
// remembered between starts.
#pragma once

#include "core/base/text.h"
#include "core/game/choice.h"

namespace zv::ui {

// The game remembered between starts (shared with zanvelo-cli); FirstStartGame
// until one is chosen.
Game savedGame();
void saveGame(Game game);
// The caption of MainWindow: "Zanvelo v3.2", and with the game's suffix:
// "Zanvelo v3.2 (新规则)", "Zanvelo v3.2 (排列3)", "Zanvelo v3.2 (排列5)".
QString mainWindowCaption(Game game);

} // namespace zv::ui
