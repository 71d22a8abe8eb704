// The window's ways to real draws: the built-in history and the update from
// the public results sources (号库 menu), and the offer of the history when
// the window starts with an empty pool.
#pragma once

namespace zv::pool {

// 载入内置历史号码: replaces the pool of the current game by its built-in
// history, after asking when the pool holds draws (a backup set is kept).
void loadBuiltinHistory();
// 更新到最新一期: appends the draws newer than the pool's newest from both
// sources, each checked first, and says what came or why nothing did.
void updateToNewest();
// When the current game's pool is empty (and readable), offers its built-in
// history once, beside the window: declining changes nothing and is not asked
// again for that game.
void offerBuiltinHistory();

} // namespace zv::pool
