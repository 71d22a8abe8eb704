// The prizes: the rank a ticket wins against a draw by its game's rule, the
// fixed prizes of the game's row, and what chance gives.
#pragma once

#include "core/base/text.h"
#include "core/game/game.h"

#include <QList>
#include <QString>
#include <array>

namespace zv {

// How a ticket is played: 直选 (the positions in order; every ticket of
// 七星彩), or 组选 (排列3: the same digits in any order).
enum class Bet { Straight, Group };

// The prize rank (1 to 6) of a classic ticket whose longest run of matching
// consecutive positions is this long; 0 below a run of 2.
int prizeRank(int longestRun);
// The prize rank of a ticket of the new game with f matching front positions
// (anywhere) and a matching back number (b): 6+1 一等奖, 6+0 二等奖, 5+1
// 三等奖, 5+0 or 4+1 四等奖, 4+0 or 3+1 五等奖, 3+0, 2+1, 1+1 or 0+1 六等奖.
int newPrizeRank(int frontMatches, bool backMatches);
// The fixed prize in yuan of a rank, from the game's row (0 for the floating
// ones and for none): 1,800, 300, 20 and 5 for 三等奖 to 六等奖 in the classic
// game; 3,000, 500, 30 and 5 in the new; 1,040 (直选), 346 (组选3) and 173
// (组选6) in 排列3; 100,000 in 排列5.
int fixedPrize(int rank, Game game);
// The longest run of consecutive positions where ticket and draw agree (a
// position without a lead agrees with nothing).
int longestRun(const std::array<char, 7>& ticket, const std::array<char, 7>& drawn);
// The prize rank of a ticket against a draw, by the game's rules ('\0' in the
// ticket matches nothing); as a straight bet, or as the bet given.
int ticketPrize(const std::array<char, 7>& ticket, const std::array<char, 7>& drawn, Game game);
int ticketPrize(const std::array<char, 7>& ticket, const std::array<char, 7>& drawn, Game game,
                Bet bet);
// A ticket's characters as the store keeps them, in the form ticketPrize takes.
std::array<char, 7> ticketOf(const Text& codes);

// Whether the game takes 组选 bets, and whether a ticket can be one (three
// equal digits cannot).
bool takesGroupBets(Game game);
bool isGroupTicket(const Text& codes);
// The ranks a ticket of the bet can win, in order: 一等奖 to 六等奖 in
// 七星彩, 直选 in 排列3 and 排列5; a 组选 ticket wins 组选3 or 组选6 by its digits.
QList<int> betRanks(Game game, Bet bet, const Text& codes);
// The chance of a rank for the ticket against a uniformly random draw.
double chanceOfRank(Game game, Bet bet, const Text& codes, int rank);
// The chance of each straight rank (index 0 for rank 1) for a uniformly
// random ticket, and the exact expected fixed winnings of one.
std::array<double, 6> chanceOfPrizes(Game game);
double chanceWinningsPerTicket(Game game);

// The ranks a bet of the game can win: 6 in 七星彩 (一等奖 to 六等奖), 3 in
// 排列3 (直选, 组选3, 组选6), 1 in 排列5 (直选).
int prizeRanks(Game game);
// Whether a rank of the game pays a floating prize (七星彩's 一等奖 and
// 二等奖); 排列3 and 排列5 pay fixed prizes alone.
bool hasFloatingPrizes(Game game);

// The name of a rank in the game: 一等奖 to 六等奖, 直选, 组选3, 组选6; 未中奖
// for 0.
QString prizeName(int rank, Game game);

// The form of three digits: 组三 (exactly two equal), 组六 (all different) or
// 豹子 (all equal).
QString formOfThree(const Text& codes);

} // namespace zv
