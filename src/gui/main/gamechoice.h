// The game the window works on (彩种): the classic 七星彩 or the one drawn
// since period 20100, remembered between starts.
#pragma once

#include "core/base/text.h"
#include "core/game/game.h"

namespace zv::ui {

// The game remembered between starts; classic unless the new one was chosen.
Game savedGame();
// The caption of MainWindow: "Zanvelo v3.2", and "Zanvelo v3.2 (新规则)" in
// the new game.
Text mainWindowCaption();
// The window as the current game has it: the caption, row 7's name (第七位：
// or 后区), the number box's length (7, or 8 for a two-digit back number)
// and, in the new game, row 7's cells and 上期号码 fitted to their texts, so
// that a back number of two digits is never cut off (in the classic game they
// keep their own font).
void showGame();
// 彩种: the game becomes the current one and is remembered; the results grid
// is cleared, and the display, the list and the open analysis windows are
// read anew from that game's pool. False (after saying so) while a change of
// the pool is under way: the game stays.
bool chooseGame(Game game);

} // namespace zv::ui
