// The prizes: the rank a ticket wins against a draw by its game's rule, the
// fixed prizes of the game's row, and what chance gives.
#pragma once

#include "core/game/game.h"

#include <QString>
#include <array>

namespace zv {

// The prize rank (1 to 6) of a classic ticket whose longest run of matching
// consecutive positions is this long; 0 below a run of 2.
int prizeRank(int longestRun);
// The prize rank of a ticket of the new game with f matching front positions
// (anywhere) and a matching back number (b): 6+1 一等奖, 6+0 二等奖, 5+1
// 三等奖, 5+0 or 4+1 四等奖, 4+0 or 3+1 五等奖, 3+0, 2+1, 1+1 or 0+1 六等奖.
int newPrizeRank(int frontMatches, bool backMatches);
// The fixed prize in yuan of a rank (三等奖 to 六等奖; 0 for the floating ones),
// from the game's row: 1,800, 300, 20 and 5 in the classic game; 3,000, 500,
// 30 and 5 in the new.
int fixedPrize(int rank, Game game);
// The longest run of consecutive positions where ticket and draw agree (a
// position without a lead agrees with nothing).
int longestRun(const std::array<char, 7>& ticket, const std::array<char, 7>& drawn);
// The prize rank of a ticket against a draw, by the game's rules ('\0' in the
// ticket matches nothing).
int ticketPrize(const std::array<char, 7>& ticket, const std::array<char, 7>& drawn, Game game);
// The chance of each rank (index 0 for 一等奖) for a uniformly random ticket,
// and the exact expected fixed winnings of one.
std::array<double, 6> chanceOfPrizes(Game game);
double chanceWinningsPerTicket(Game game);

// 一等奖 to 六等奖 for rank 1 to 6, 未中奖 for 0.
QString prizeName(int rank);

} // namespace zv
