// An honest walk-forward backtest of the recommendation itself, each figure
// beside what pure chance gives. A plain function of the pool.
#pragma once

#include "core/base/text.h"
#include "core/engine/analysis.h"
#include "core/game/game.h"
#include "core/game/history.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace zv::engine {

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
// target is the lead of each of its game's positions (the back number's among
// them in the new game), and its prize that of the game's rules.
struct Backtest {
    Game game = Game::Classic;
    int poolSize = 0;
    int tickets = 0;
    std::array<PositionFigures, 7> positions{};
    std::array<int, 6> prizes{}; // 一等奖 to 六等奖
    int stake = 0;               // 2 yuan a ticket
    long long fixedWinnings = 0; // 三等奖 to 六等奖 (fixedPrize)
    double chanceFixedWinnings = 0;
    // After each target, oldest first: the lead hits of all the game's
    // positions so far, and what chance gives for as many leads (1/A each).
    QList<int> leadHitsSoFar;
    QList<double> leadChanceSoFar;
};
inline constexpr int MinimumBacktestPool = 31;
// Empty (poolSize only) below 31 draws. After each target, progress gets the
// targets done and may stop the replay by returning false; the figures are
// then those of the targets done.
using BacktestProgress = std::function<bool(int done)>;
Backtest backtest(const History& history, const BacktestProgress& progress = {});
QString shortBacktestPoolMessage(); // 号库不足：历史回测需要至少三十一期的号码。

// What one position's analysis gave for one target of the replay.
struct PositionStep {
    char lead = '\0';             // the first character of 精选推荐; none without one
    char actual = '\0';           // the value drawn
    unsigned char candidates = 0; // the values of 精选推荐
    bool among = false;
    std::array<unsigned char, 6> tierSizes{};
    unsigned char tierHits = 0; // bit k: the value drawn is in tier k
    ShortText order;            // the values as the recommendation ranks them (valueOrder)
};
// The replay under the backtest: every position analysed for every target
// t = 31 ... N from the draws before it (steps[position][t - 31]), as far as
// `targets` (all of them unless progress stopped it). Below 31 draws, none.
struct Replay {
    int targets = 0;
    std::vector<std::vector<PositionStep>> steps;
};
Replay replay(const History& history, const BacktestProgress& progress = {});
// What hits at the chance line mean, in one sentence.
QString noEdgeSentence();

} // namespace zv::engine
