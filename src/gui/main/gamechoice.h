// The game the window works on (彩种): one of the rows of the game table,
// remembered between starts.
#pragma once

#include "core/base/text.h"
#include "core/game/game.h"

namespace zv::ui {

// The game the window starts in before any choice: 七星彩 as it is drawn today.
inline constexpr Game FirstStartGame = Game::New;
// The game remembered between starts; FirstStartGame until one is chosen.
Game savedGame();
void saveGame(Game game);
// The caption of MainWindow: "Zanvelo v3.2", and with the game's suffix:
// "Zanvelo v3.2 (新规则)", "Zanvelo v3.2 (排列3)", "Zanvelo v3.2 (排列5)".
QString mainWindowCaption(Game game);

} // namespace zv::ui
