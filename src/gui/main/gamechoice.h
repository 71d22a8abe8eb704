// The game the window works on (彩种): the classic 七星彩 or the one drawn
// since period 20100, remembered between starts.
#pragma once

#include "core/base/text.h"
#include "core/game/game.h"

namespace zv::ui {

// The game remembered between starts; classic unless another was chosen.
Game savedGame();
void saveGame(Game game);
// The caption of MainWindow: "Zanvelo v3.2", and "Zanvelo v3.2 (新规则)" in
// the new game.
QString mainWindowCaption(Game game);

} // namespace zv::ui
