// The slip (选号方案): a 复式 (a set of values at each position, every
// combination of them) cut down by 缩水 filters, counted and listed over the
// whole number space in one pass that adds the filters' figures position by
// position. One function for the window and zanvelo-cli.
#pragma once

#include "core/base/text.h"
#include "core/engine/analysis.h"
#include "core/engine/backtest.h"
#include "core/engine/recommendation.h"
#include "core/game/game.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <array>
#include <functional>
#include <optional>

namespace zv::slip {

// A range of a filter, both ends kept.
struct Range {
    int low = 0;
    int high = 0;
    bool operator==(const Range&) const = default;
};

// 胆码: at least `least` different digits of `digits` appear.
struct Dan {
    unsigned digits = 0;
    int least = 1;
    bool operator==(const Dan&) const = default;
};
// 形态 of three digits: 组三 (exactly two equal), 组六 (all different), 豹子.
enum Shape : unsigned { Group3Shape = 1, Group6Shape = 2, TripleShape = 4 };
// 012路: how many digits are 0, 1 and 2 modulo 3.
using Road = std::array<int, 3>;

// The filters (缩水), each looking at the front positions only (all of them
// but the back number of the 2020 game; a 组选 bet's three digits); a filter
// not given keeps every ticket.
struct Filters {
    std::optional<Range> sum;    // the sum of the front digits
    std::optional<Range> span;   // the largest front digit minus the smallest
    std::optional<Range> odd;    // how many front digits are odd
    std::optional<Range> big;    // how many front digits are 5 or more
    std::optional<Range> repeat; // how many front positions equal the newest draw's (重号)
    std::optional<int> maxSame;  // no digit stands in more than this many front positions
    std::optional<Dan> dan;      // 胆码
    unsigned kill = 0;           // 杀码: none of these digits appears
    unsigned shapes = 0;         // 形态: one of these (Shape bits); 0 for any
    std::optional<Road> road;    // 012路
    std::optional<bool> consec;  // 连号: whether two of the digits differ by one
    unsigned sumTails = 0;       // 和尾: the last digit of the sum is one of these; 0 for any
    bool operator==(const Filters&) const = default;
};

// A filter given as zanvelo-cli's option of that name takes it ("sum",
// "span", "odd", "big", "repeat", "max-same", "dan", "kill", "shape", "road",
// "consec", "sum-tail"); the reason it is not one, or empty.
QString setFilter(Filters& filters, const QString& option, const QString& value);
// The names of the filters, in the order of setFilter's.
const QStringList& filterNames();

// The values of each position, as a mask (bit v for value v).
// (Kept in place, no allocation: a book reads one a ticket.)
using Sets = QVarLengthArray<unsigned, PositionCount>;

// The plays (玩法, slip/plays.h): 直选 of the sets, and those of 排列3.
enum class Play { Direct, DirectSum, Combo, Group, Group3, Group6, GroupSum };

struct Slip {
    Game game = Game::Classic;
    Sets sets; // 直选: each position's values
    Filters filters;
    // The pool's newest draw as the store keeps it, for the repeat filter.
    Text newest;
    // The play, and its pick where it is not 直选's sets (slip/plays.h).
    Play play = Play::Direct;
    unsigned digits = 0; // 组合, 组选3, 组选6: the digits (the 拖 of a 胆拖)
    unsigned dan = 0;    // 组选6 胆拖: the 胆
    quint32 sums = 0;    // 和值: bit s for sum s
    Text number;         // 组选 (单式): the number's digits, ascending
    bool operator==(const Slip&) const = default;
};

// How many front positions the filters look at: the positions but a back number.
int frontPositions(Game game);
// The values of a set, ascending.
QList<int> valuesOf(unsigned set);
// Every value of the position.
unsigned allValues(Game game, int position);

// The size of the 复式: the product of the sets' sizes; the bets of another play.
long long fullSize(const Slip& slip);
// How many tickets (bets) pass every filter.
long long countTickets(const Slip& slip);
// Each ticket that passes, in the order of their values (position 1 first,
// each position's values ascending; a 组选 bet's digits ascending), as the
// store keeps it; visit returns false to stop.
using TicketVisit = std::function<bool(const Text& codes)>;
void forEachTicket(const Slip& slip, const TicketVisit& visit);
// The tickets that pass, by the rank each wins against a draw (index 0: none),
// counted position by position without visiting them one by one.
std::array<long long, 7> countPrizes(const Slip& slip, const Text& drawn);
// Whether one ticket passes the filters (a 组选 bet: its three digits, the
// repeat filter left out).
bool ticketPasses(const Slip& slip, const Text& codes);

// What the slip is not: the reason it cannot be made (a repeat filter with no
// newest draw, a shape outside 排列3, 012路 counts that do not add up to the
// front positions), empty when it can.
QString slipProblem(const Slip& slip);
// The same for the filters of a game alone.
QString filtersProblem(const Filters& filters, Game game);

// The sets as a player writes them: the positions separated by "/", each
// its values written together ("0358"), separated by commas ("3,10,12"; the
// back number of the 2020 game always so, "12" there is twelve) or "*" for
// all. A value given twice counts once.
struct ParsedSets {
    Sets sets;
    QString error;
};
ParsedSets parseSets(const QString& text, Game game);
// A filter's range, "A-B" with A <= B, or "N" for N-N; nullopt when it is not one.
std::optional<Range> parseRange(const QString& text);
// Digits written together ("0358"), each once, as a mask; nullopt when the
// text is not that (empty, another character, a digit twice).
std::optional<unsigned> differentDigits(QStringView text);

// The values of a position in the order the recommendation ranks them: its
// selection (精选推荐), then the rest of its priority list, then the other
// values in the scan order 1, 2, ..., A - 1, 0.
QList<int> recommendationOrder(const engine::PositionAnalysis& analysis, int alphabet);
// The sets of the first K values of each position in that order.
Sets setsFromRecommendation(const engine::Recommendation& recommendation, const QList<int>& ks);
// Whether a K fits each position (1 to its number of values), one for each
// or one for all: the K of each position, or nullopt.
std::optional<QList<int>> ksFor(const QList<int>& given, Game game);

// The backtest of a slip: for each target from the 31st draw on, the slip of
// the first K values of each position as the recommendation on the draws
// before it ranks them, cut by the filters (repeat compares with the draw
// just before the target), every ticket that passes checked against the
// target by the game's prizes. Beside it, what as many random tickets
// expect: under a uniformly random draw every ticket expects the same.
struct SlipBacktest {
    Game game = Game::Classic;
    Play play = Play::Direct;
    int poolSize = 0;
    int targets = 0;
    long long tickets = 0;
    long long stake = 0;     // 2 yuan a ticket
    QList<long long> prizes; // the tickets of each prize level, level 1 first
    long long fixedWinnings = 0;
    long long floating = 0; // the prizes of the floating levels, counted, not paid
    double chanceFixedWinnings = 0;
};
// progress is asked after each target of the replay, and again before each
// target's tickets; false stops it (the figures are those of the targets done).
SlipBacktest backtestSlip(const History& history, const QList<int>& ks, const Filters& filters,
                          const engine::BacktestProgress& progress = {}, Play play = Play::Direct);

// The line that sums a slip up: 复式 F 注，缩水后 M 注，投入 C 元.
QString summaryLine(long long full, long long count);

// The tickets that pass, one a line, as the program prints numbers (1234567,
// 123456+12, 123).
QByteArray ticketLines(const Slip& slip);
// A file of tickets (slip --out, 保存…): a line naming the game and one naming
// the play ("# 玩法：组选6"), then the tickets one a line; the lines end as
// the system's text files do. Read back by book::readTicketFile.
QByteArray ticketFile(const Slip& slip);
// Writes it whole or not at all; the reason when it could not.
QString saveTickets(const Slip& slip, const QString& path);
// The play that a slip's tickets are bets of, one a line: its own, but for
// 直选组合, whose tickets are 直选 numbers (a number of it would read as a
// pick of every order).
Play ticketPlay(Play play);

} // namespace zv::slip
