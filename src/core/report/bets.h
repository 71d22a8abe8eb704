// The book of bets as zanvelo-cli and the window show it (我的投注).
#pragma once

#include "core/book/check.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zv::report {

// A bet's result in words: 待开奖, 未中奖, 中 五等奖 1 注，30 元, or 中
// 一等奖 1 注（浮动奖金，待记入） (or 已记 N 元): never 0 元 for a floating
// prize; an amount recorded for a draw since corrected is said to differ.
QString betResultText(const book::Bet& bet, const book::BetResult& result, Game game);
// A bet's tickets as shown: its play's name before them, but for 直选.
QString betTickets(const book::Bet& bet);
// bets list: a line a bet; bets check adds the totals beside chance.
QString betsList(const book::Check& check);
// (The floating prizes only where the game has them.)
QString betsTotals(const book::Totals& totals, Game game);
// bets list --json and bets check --json.
QByteArray betsJson(const book::Check& check);
// 导出 CSV: the Chinese header, then a row a bet (number, period, play, tickets,
// times, cost, result, fixed prizes, amount entered, note, time entered).
QByteArray betsCsv(const book::Check& check);
// What the drawn bets of a check won, a line each: 第26114期：投注 #3 中
// 五等奖 1 注，30 元 (of book::newlyDrawn: what a change of the pool brought).
QStringList drawNotices(const book::Check& check);

} // namespace zv::report
