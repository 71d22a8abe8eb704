// Entry, deletion and display of past draws in the main window.
#pragma once

#include "core/store/historystore.h"

namespace zv::pool {

// The outer widths of the main window: narrow, and wide with the pool list.
inline constexpr int NarrowWidth = 648;
inline constexpr int WideWidth = 808;

// Shows the pool size and the newest draw, from one read of the pool.
void refreshPoolDisplay();
void showPoolDisplay(const store::PoolRead& read);
// At start: a pool that cannot be read is said once, in a message.
void reportUnreadablePool();
// 编辑框2 changed: at five characters the focus moves to 编辑框1.
void periodBoxChanged();
// 按钮2, or Enter in 编辑框1: adds the typed draw.
void confirmEntry();
// 按钮3: asks, then removes the newest draw.
void deleteLastEntry();
// 按钮5: widens the window and lists the pool, or narrows it.
void togglePanel();
// Clears 列表框1 and lists the stored draws, newest first; stops when the
// panel is narrowed meanwhile.
void fillPoolList();

// Before a replacement of the whole pool that would leave fewer draws than it
// holds: asks, and true when the user agrees (or the pool does not shrink).
bool confirmReplacement(int newDraws);
// After a replacement: the display and, when it shows, the list anew.
void showReplacedPool();
// 恢复上一个号库: puts the backup set in the place of the pool (asking first
// when that leaves fewer draws).
void restorePreviousPool();

} // namespace zv::pool
