// Figures about the pool beside the recommendation: the omission table (遗漏)
// and an honest walk-forward backtest of the recommendation itself, each
// figure beside what pure chance gives. Plain functions from the store texts.
#pragma once

#include "core/base/text.h"
#include "core/engine/analysis.h"
#include "core/game/game.h"
#include "core/store/historystore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <functional>

namespace zv::engine {

// One digit of one position over the N draws of the pool: how often it came,
// and the runs of draws without it (before its first draw, between two, after
// its last: always count + 1 of them).
struct Omission {
    int count = 0;
    int current = 0;    // the last run
    int max = 0;        // the longest run
    double average = 0; // (N - count) / (count + 1)
};
// Per position 1 to 7 (index 0 to 6), per value 0 to A - 1 (index 0 to
// A - 1; the back number of the new game has 15).
struct OmissionTable {
    Game game = Game::Classic;
    int poolSize = 0;
    std::array<std::array<Omission, MaxAlphabet>, 7> positions{};
};
OmissionTable omissionTable(const store::StoreTexts& texts, Game game = Game::Classic);
QByteArray omissionJson(const OmissionTable& table);
QString omissionText(const OmissionTable& table);

// The rows of the trend chart (走势图) of one position text, oldest draw
// first: the value drawn and, per value, its omission at that draw (the draws
// since it last came, this one included; 0 for the value drawn).
struct TrendRow {
    int drawn = -1; // -1 where the text holds no value
    std::array<int, MaxAlphabet> omission{};
};
QList<TrendRow> trendRows(const Text& positionText, int alphabet = DigitAlphabet);

// Tries, hits and the hits that chance gives for one kind of figure.
struct Figure {
    int tries = 0;
    int hits = 0;
    double expected = 0;
};
struct PositionFigures {
    Figure lead;                 // the first character of 精选推荐
    Figure candidates;           // the digits of 精选推荐
    std::array<Figure, 6> tiers; // ① to ⑥
};
// Every target draw t = 31 ... N predicted from its first t - 1 draws, as
// zanvelo-cli recommend would for a pool of only those; the ticket of each
// target is its seven leads (six front leads and the back number's in the new
// game), and its prize that of the game's rules.
struct Backtest {
    Game game = Game::Classic;
    int poolSize = 0;
    int tickets = 0;
    std::array<PositionFigures, 7> positions{};
    std::array<int, 6> prizes{}; // 一等奖 to 六等奖
    int stake = 0;               // 2 yuan a ticket
    long long fixedWinnings = 0; // 三等奖 to 六等奖 (fixedPrize)
    double chanceFixedWinnings = 0;
    // After each target, oldest first: the lead hits of all seven positions so
    // far, and what chance gives for as many leads (1/A each).
    QList<int> leadHitsSoFar;
    QList<double> leadChanceSoFar;
};
inline constexpr int MinimumBacktestPool = 31;
// Empty (poolSize only) below 31 draws. After each target, progress gets the
// targets done and may stop the replay by returning false; the figures are
// then those of the targets done.
using BacktestProgress = std::function<bool(int done)>;
Backtest backtest(const store::StoreTexts& texts, Game game = Game::Classic,
                  const BacktestProgress& progress = {});
QByteArray backtestJson(const Backtest& b);
QString backtestText(const Backtest& b);
Text shortBacktestPoolMessage(); // 号库不足：历史回测需要至少三十一期的号码。
// 第一位 to 第七位, for position 1 to 7; the new game's seventh is 后区.
QString positionName(int position, Game game = Game::Classic);
// What hits at the chance line mean, in one sentence.
QString noEdgeSentence();

// The prize rank (1 to 6) of a classic ticket whose longest run of matching
// consecutive positions is this long; 0 below a run of 2.
int prizeRank(int longestRun);
// The prize rank of a ticket of the new game with f matching front positions
// (anywhere) and a matching back number (b): 6+1 一等奖, 6+0 二等奖, 5+1
// 三等奖, 5+0 or 4+1 四等奖, 4+0 or 3+1 五等奖, 3+0, 2+1, 1+1 or 0+1 六等奖.
int newPrizeRank(int frontMatches, bool backMatches);
// The fixed prize in yuan of a rank (三等奖 to 六等奖; 0 for the floating ones):
// 1,800, 300, 20 and 5 in the classic game; 3,000, 500, 30 and 5 in the new.
int fixedPrize(int rank, Game game = Game::Classic);
// The longest run of consecutive positions where ticket and draw agree (a
// position without a lead agrees with nothing).
int longestRun(const std::array<char, 7>& ticket, const std::array<char, 7>& drawn);
// The prize rank of a ticket against a draw, by the game's rules ('\0' in the
// ticket matches nothing).
int ticketPrize(const std::array<char, 7>& ticket, const std::array<char, 7>& drawn, Game game);
// The chance of each rank (index 0 for 一等奖) for a uniformly random ticket,
// and the exact expected fixed winnings of one.
std::array<double, 6> chanceOfPrizes(Game game = Game::Classic);
double chanceWinningsPerTicket(Game game = Game::Classic);

// A ticket checked against every draw of the pool (对奖).
struct TicketCheck {
    Game game = Game::Classic;
    Text ticket; // the seven characters as the store keeps them
    int draws = 0;
    std::array<QList<Text>, 6> prizes; // the periods of each rank, oldest first
    long long fixedWinnings = 0;
    Text newestPeriod;
    int newestPrize = 0;            // 0 for none
    std::array<double, 6> chance{}; // what as many random draws give of each rank
};
TicketCheck checkTicket(const store::StoreTexts& texts, const Text& ticket, Game game);
QByteArray ticketJson(const TicketCheck& check);
QString ticketText(const TicketCheck& check);
// 一等奖 to 六等奖 for rank 1 to 6, 未中奖 for 0.
QString prizeName(int rank);

} // namespace zv::engine
