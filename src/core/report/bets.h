// The book of bets as zanvelo-cli and the window show it (我的投注).
#pragma once

#include "core/book/check.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zv::report {

// A bet's result in words: 待开奖, 未中奖, or 中 五等奖 1 注，30 元 (and its
// floating prizes, with the yuan recorded for them).
QString betResultText(const book::Bet& bet, const book::BetResult& result, Game game);
// A bet's tickets as shown: its play's name before them, but for 直选.
QString betTickets(const book::Bet& bet);
// bets list: a line a bet; bets check adds the totals beside chance.
QString betsList(const book::Check& check);
QString betsTotals(const book::Totals& totals);
// bets list --json and bets check --json.
QByteArray betsJson(const book::Check& check);
// 导出 CSV: the Chinese header, then a row a bet (number, period, play, tickets,
// times, cost, result, fixed prizes, amount entered, note, time entered).
QByteArray betsCsv(const book::Check& check);
// What the drawn bets of a check won, a line each: 第26114期：投注 #3 中
// 五等奖 1 注，30 元 (of book::newlyDrawn: what a change of the pool brought).
QStringList drawNotices(const book::Check& check);

} // namespace zv::report
