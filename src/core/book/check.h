// What the bets of the book won: each bet checked against its draw once
// its period is in the pool, with the same prize rules as 对奖, and the book
// totalled beside what chance gives for the same tickets.
#pragma once

#include "core/book/book.h"

#include <QList>
#include <QMap>
#include <vector>

namespace zv::book {

// What a bet won, once its period is in the pool: each prize level's count
// of combinations (once each), the fixed prizes times the multiplier, the
// floating prizes counted.
struct BetResult {
    bool drawn = false;
    QList<long long> prizes; // level 1 first
    long long fixedWinnings = 0;
    long long floating = 0;
};
// Whether the yuan recorded for a bet's floating prizes still stand: the bet
// is drawn and wins a floating prize at that draw. One recorded before the
// draw was corrected (removed, or entered anew with another number) is kept
// in the book but counted nowhere, and said to differ.
bool amountCounts(const Bet& bet, const BetResult& result);
BetResult resultOf(const Bet& bet, Game game, const Text& drawn);
// The same with the bet's tickets as picks already.
BetResult resultOf(const QList<slip::Slip>& tickets, int times, Game game, const Text& drawn);
// What chance gives for the bets of the tickets (one time each), by each
// bet's play and form.
double chanceWinnings(const QList<slip::Slip>& tickets);
// Records the yuan received for the floating prizes of a bet, one drawn
// that won some; refused for any other bet.
BookChange setAmount(const store::StoreSite& site, Game game, int id, long long amount);

// The draws of the pool by period (a table of the 100,000 periods: a book of
// 100,000 bets looks each one up).
class DrawsByPeriod {
public:
    explicit DrawsByPeriod(const History& history);
    // The draw of a period, or nullptr.
    const Text* find(const Text& period) const;

private:
    Game m_game;
    QList<Text> m_draws;
    std::vector<int> m_index; // by periodIndex: the draw's, or -1
};

// Every bet with its result, and the totals of the bets drawn.
struct Totals {
    int bets = 0;
    long long stake = 0;
    long long fixedWinnings = 0;
    long long floating = 0;
    long long amounts = 0;
    long long net = 0;
    double chanceFixedWinnings = 0;
    long long pendingStake = 0;
};
struct Check {
    Game game = Game::Classic;
    Book book;
    QList<BetResult> results; // by the book's bets
    QList<long long> costs;   // by the book's bets
    QList<double> chances;    // by the book's bets: what chance gives for them
    Totals totals;
};
// (The book's game is the pool's.)
Check checkBook(Book book, const History& history);

// The cumulative net (winnings and amounts minus stake) over the drawn bets
// in their order, and what chance gives for the same tickets.
struct NetLine {
    QList<double> net;
    QList<double> chance;
};
NetLine netLine(const Check& check);

// The bets of the periods the pool holds now (`after`) that were not among
// `before`, checked: what a change of the pool brought. An empty check where
// there is no book, or it cannot be read.
Check newlyDrawn(const store::StoreSite& site, const QList<int>& before, const History& after);

} // namespace zv::book
