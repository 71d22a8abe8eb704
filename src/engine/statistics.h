// Figures about the pool beside the recommendation: the omission table (遗漏)
// and an honest walk-forward backtest of the recommendation itself, each
// figure beside what pure chance gives. Plain functions from the store texts.
#pragma once

#include "base/text.h"
#include "store/historystore.h"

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
// Per position 1 to 7 (index 0 to 6), per digit "0" to "9" (index 0 to 9).
struct OmissionTable {
    int poolSize = 0;
    std::array<std::array<Omission, 10>, 7> positions{};
};
OmissionTable omissionTable(const store::StoreTexts& texts);
QByteArray omissionJson(const OmissionTable& table);
QString omissionText(const OmissionTable& table);

// The rows of the trend chart (走势图) of one position text, oldest draw
// first: the digit drawn and, per digit, its omission at that draw (the draws
// since it last came, this one included; 0 for the digit drawn).
struct TrendRow {
    char drawn = '\0'; // '\0' where the text holds no digit
    std::array<int, 10> omission{};
};
QList<TrendRow> trendRows(const Text& positionText);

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
// target is its seven leads.
struct Backtest {
    int poolSize = 0;
    int tickets = 0;
    std::array<PositionFigures, 7> positions{};
    std::array<int, 6> prizes{}; // 一等奖 to 六等奖
    int stake = 0;               // 2 yuan a ticket
    long long fixedWinnings = 0; // 三等奖 to 六等奖: 1,800, 300, 20, 5 yuan
    double chanceFixedWinnings = 0;
    // After each target, oldest first: the lead hits of all seven positions so
    // far, and what chance gives for as many leads (0.1 each).
    QList<int> leadHitsSoFar;
    QList<double> leadChanceSoFar;
};
inline constexpr int MinimumBacktestPool = 31;
// Empty (poolSize only) below 31 draws. After each target, progress gets the
// targets done and may stop the replay by returning false; the figures are
// then those of the targets done.
using BacktestProgress = std::function<bool(int done)>;
Backtest backtest(const store::StoreTexts& texts, const BacktestProgress& progress = {});
QByteArray backtestJson(const Backtest& b);
QString backtestText(const Backtest& b);
Text shortBacktestPoolMessage(); // 号库不足：历史回测需要至少三十一期的号码。
// 第一位 to 第七位, for position 1 to 7.
QString positionName(int position);
// What hits at the chance line mean, in one sentence.
QString noEdgeSentence();

// The prize rank (1 to 6) of a ticket whose longest run of matching
// consecutive positions is this long; 0 below a run of 2.
int prizeRank(int longestRun);
// The fixed prize in yuan of a rank (三等奖 to 六等奖; 0 for the floating ones).
int fixedPrize(int rank);
// The longest run of consecutive positions where ticket and draw agree (a
// position without a lead agrees with nothing).
int longestRun(const std::array<char, 7>& ticket, const std::array<char, 7>& drawn);
// The exact expected fixed winnings of one uniformly random ticket.
double chanceWinningsPerTicket();

} // namespace zv::engine
