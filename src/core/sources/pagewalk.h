// Reading past draws off the results service's yearly listing pages.
#pragma once

#include "core/base/text.h"
#include "core/game/history.h"

#include <QList>

#include <functional>

namespace zv::pool {

inline constexpr int FetchLimit = 280;
inline constexpr int LowestYear = 2004;

// The address of the listing page of a year.
Text pageAddress(const Text& serviceBase, int year);

struct PageWalk {
    QList<DrawRecord> draws; // the draws read, oldest first
    int count = 0;           // complete draws
    int pagesRequested = 0;
    // The pool they make (of the classic game, whose pages these are).
    History history() const { return History::of(Game::Classic, draws); }
};

// The draw read last: the oldest one so far, at the front.
DrawRecord drawJustRead(const PageWalk& walk);

// Walks the years from `year` down to 2004, one page each, reading draws
// (newest first on every page) until 280 are complete. `fetchPage` gives a
// year's page (empty when it could not be had); `drawRead` runs after each
// complete draw with the walk so far.
//
// A draw's entry starts at "bgcolor"; the 5 bytes before the next "</a>" are
// its period; each following <span class="ball_1"> is followed by one digit.
// The markers are found as bytes, so a page in UTF-8 reads as the same page
// in GBK. A page without "bgcolor" gives nothing. A marker missing where a
// draw needs it, or a draw that is not a period of five digits and seven
// digits 0 to 9, ends that page and drops the unfinished draw.
PageWalk walkPages(int year, const std::function<Bytes(int year)>& fetchPage,
                   const std::function<void(const PageWalk&)>& drawRead = {});

} // namespace zv::pool
