// The ticket check (对奖): what a ticket would have won against every draw of
// the pool, beside what chance gives. A plain function of the pool.
#pragma once

#include "core/base/text.h"
#include "core/game/game.h"
#include "core/game/history.h"
#include "core/game/prizes.h"

#include <QList>
#include <QString>

namespace zv::engine {

// A ticket checked against every draw of the pool (对奖).
struct TicketCheck {
    Game game = Game::Classic;
    Bet bet = Bet::Straight;
    Text ticket; // the characters as the store keeps them
    int draws = 0;
    // The ranks this bet can win (betRanks), and for each of them the periods
    // it won, oldest first, and what as many random draws give.
    QList<int> ranks;
    QList<QList<Text>> prizes;
    QList<double> chance;
    // The bets of the ticket or pick at each draw (a 组选6 of 1+23456 is 10),
    // and what they cost over the draws checked: 2 yuan a bet a draw.
    long long bets = 1;
    long long stake() const { return 2 * bets * draws; }
    long long fixedWinnings = 0;
    double chanceWinnings = 0; // the expected fixed winnings of the same bets at random
    Text newestPeriod;
    int newestRank = 0;  // 0 for none
    int newestPrize = 0; // its place among ranks, from 1; 0 for none
};
// A ticket as the player typed it, for the bet: its characters as the store
// keeps them, or the message that refuses it (a malformed number, 组选 in a
// game without it, a 组选 ticket of three equal digits).
struct TicketEntry {
    Text codes;
    QString error;
};
TicketEntry parseTicket(const Text& typed, Game game, Bet bet);
TicketCheck checkTicket(const History& history, const Text& ticket, Bet bet = Bet::Straight);
} // namespace zv::engine
