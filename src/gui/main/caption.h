// The caption of the window of a game (彩种); the game remembered between
// starts is core/game/choice.h's, shared with zanvelo-cli.
#pragma once

#include "core/base/text.h"
#include "core/game/game.h"

namespace zv::ui {

// The caption of MainWindow: "Zanvelo v3.2", and with the game's suffix:
// "Zanvelo v3.2 (新规则)", "Zanvelo v3.2 (排列3)", "Zanvelo v3.2 (排列5)".
QString mainWindowCaption(Game game);

} // namespace zv::ui
