// The omission (遗漏) of each value of each position, and the rows of the
// trend chart (走势图). Plain functions of the pool.
#pragma once

#include "core/base/text.h"
#include "core/engine/analysis.h"
#include "core/game/game.h"
#include "core/game/history.h"

#include <QList>
#include <array>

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
OmissionTable omissionTable(const History& history);

// The rows of the trend chart (走势图) of one position text, oldest draw
// first: the value drawn and, per value, its omission at that draw (the draws
// since it last came, this one included; 0 for the value drawn).
struct TrendRow {
    int drawn = -1; // -1 where the text holds no value
    std::array<int, MaxAlphabet> omission{};
};
QList<TrendRow> trendRows(const Text& positionText, int alphabet = DigitAlphabet);

} // namespace zv::engine
