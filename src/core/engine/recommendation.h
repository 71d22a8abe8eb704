// The recommendation of a whole pool: each of its game's positions analysed,
// the recommended number and a random one. Shared by the window and zanvelo-cli.
#pragma once

#include "core/engine/analysis.h"
#include "core/game/game.h"
#include "core/game/history.h"

#include <QList>

namespace zv::engine {

QString shortPoolMessage(); // 号库不足：请按先后顺序依次存入最近开出至少三十期的号码。
QString shortPoolCaption(); // 无法荐号：
const char* colourName(CellColour colour);

// Seeds the generator from the tick count and draws a value for each of the
// game's positions: digits 0 to 9, and for the new game a back number 0 to 14
// (as its character).
Text randomNumber(Game game);

struct Recommendation {
    Game game = Game::Classic;
    int poolSize = 0;
    QList<PositionAnalysis> positions; // empty when the pool is too small
    Text recommended;                  // the first character of each position's selection
    Text random;
};
// The whole recommendation from the pool, each position analysed over its
// game's values.
Recommendation recommend(const History& history);

// A result text as the window and the table show it: digits as they are
// (2568904); the values of the back number (A = 15) as numbers separated by
// spaces, so that 1 and 12 never read as 112.
QString valuesText(const Text& codes, int alphabet);
// The selection of a position as shown: the classic "2 64" (the lead, a
// space, the other candidates); for the back number the lead set off by a
// wider gap ("12   3 5").
QString selectionText(const Selection& s, int alphabet);
// The lead of a selection, -1 when it has none (no candidate qualified, or
// the grey fallback).
int selectionLead(const Selection& s, int alphabet);
// A position's values in the order the recommendation ranks them: its
// selection (精选推荐), then the rest of its priority list, then the other
// values in the scan order 1, 2, ..., A - 1, 0; as the store's characters.
ShortText valueOrder(const PositionAnalysis& analysis, int alphabet);
// The recommended number's characters: as they are in a game without a back
// number; with one, the front characters (blanks for positions without a
// selection) and the back number's.
Text recommendedCodes(const Recommendation& r);

} // namespace zv::engine
