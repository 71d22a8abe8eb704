// The slip (选号方案): the walk over the whole number space, position by
// position, that counts, lists and prizes the tickets the filters keep.
#include "core/slip/slip.h"

#include "core/base/files.h"
#include "core/game/prizes.h"
#include "core/slip/plays.h"
#include "core/store/historystore.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <bit>
#include <climits>

namespace zv::slip {

namespace {

constexpr unsigned DigitValues = (1u << 10) - 1;
constexpr unsigned OddDigits = 0b1010101010; // 1, 3, 5, 7, 9
constexpr unsigned BigDigits = 0b1111100000; // 5 to 9
constexpr unsigned EvenDigits = DigitValues & ~OddDigits;
constexpr unsigned SmallDigits = DigitValues & ~BigDigits;
// The digits of each remainder modulo 3 (012路).
constexpr std::array<unsigned, 3> ResidueDigits{0b1001001001, 0b0010010010, 0b0100100100};

// Whether the digits seen hold two that differ by one (连号).
bool hasConsecutive(unsigned seen) {
    return (seen & (seen >> 1)) != 0;
}

// The digits next to those seen.
unsigned neighbours(unsigned seen) {
    return ((seen << 1) | (seen >> 1)) & DigitValues;
}

// The values from low to high, as a mask of digits.
unsigned digitsBetween(int low, int high) {
    low = std::max(low, 0);
    high = std::min(high, 9);
    if (low > high)
        return 0;
    return ((1u << (high + 1)) - 1) & ~((1u << low) - 1);
}

// A slip made ready for the walk: each filter's bounds (wide open where none
// is given) and the masks of the last front position.
struct Plan {
    int front = 0;
    int positions = 0;
    std::array<unsigned, 7> sets{};
    long long backSize = 1;
    Range sum{0, INT_MAX}, span{0, INT_MAX}, odd{0, INT_MAX}, big{0, INT_MAX}, repeat{0, INT_MAX};
    int maxSame = INT_MAX;
    std::optional<Dan> dan;
    unsigned shapes = 0;
    std::optional<Road> road;
    std::optional<bool> consec;
    unsigned sumTails = 0;
    std::array<int, 7> newest{}; // -1 where the pool has none
    // By the smallest and the largest digit so far: the last digits that keep
    // the span in its range.
    std::array<std::array<unsigned, 10>, 10> spanDigits{};
    bool spanFiltered = false;
};

bool within(int value, const Range& range) {
    return value >= range.low && value <= range.high;
}

Plan planOf(const Slip& slip) {
    Plan plan;
    const GameRules& rules = rulesOf(slip.game);
    plan.positions = rules.positions;
    plan.front = frontPositions(slip.game);
    for (int p = 0; p < plan.positions && p < slip.sets.size(); ++p)
        plan.sets[size_t(p)] = slip.sets[p] & allValues(slip.game, p + 1) &
                               (p < plan.front ? ~slip.filters.kill : ~0u);
    for (int p = plan.front; p < plan.positions; ++p)
        plan.backSize *= std::popcount(plan.sets[size_t(p)]);
    const Filters& f = slip.filters;
    plan.sum = f.sum.value_or(plan.sum);
    plan.span = f.span.value_or(plan.span);
    plan.spanFiltered = f.span.has_value();
    plan.odd = f.odd.value_or(plan.odd);
    plan.big = f.big.value_or(plan.big);
    plan.repeat = f.repeat.value_or(plan.repeat);
    plan.maxSame = f.maxSame.value_or(plan.maxSame);
    plan.dan = f.dan;
    plan.shapes = f.shapes;
    plan.road = f.road;
    plan.consec = f.consec;
    plan.sumTails = f.sumTails & DigitValues;
    for (int p = 0; p < plan.positions; ++p) {
        const int v = p < slip.newest.size() ? valueOfCode(slip.newest[p]) : -1;
        plan.newest[size_t(p)] = v;
    }
    // (Without a span filter every last digit keeps it: the table is not made.)
    if (f.span)
        for (int low = 0; low < 10; ++low)
            for (int high = low; high < 10; ++high)
                for (int v = 0; v < 10; ++v)
                    if (within(std::max(high, v) - std::min(low, v), plan.span))
                        plan.spanDigits[size_t(low)][size_t(high)] |= 1u << v;
    return plan;
}

// The front digits chosen so far and their figures.
struct Walk {
    int sum = 0;
    int low = 9;
    int high = 0;
    int odd = 0;
    int big = 0;
    int repeat = 0;
    std::array<int, 10> times{}; // how often each digit stands
    unsigned full = 0;           // the digits that stand maxSame times already
    unsigned seen = 0;           // the digits that stand
    std::array<int, 3> road{};   // the digits of each remainder modulo 3
};

// The last digits that keep the filters of 胆码, 形态, 012路, 连号 and 和尾.
unsigned lastDigitsOfTheRest(const Plan& plan, const Walk& w) {
    unsigned digits = DigitValues;
    if (plan.sumTails) {
        // Bit v where (sum + v) ends in a tail: the tails turned by the sum's last digit.
        const int s = w.sum % 10;
        digits &= ((plan.sumTails >> s) | (plan.sumTails << (10 - s))) & DigitValues;
    }
    if (plan.dan) {
        const int have = std::popcount(w.seen & plan.dan->digits);
        digits &= have >= plan.dan->least       ? DigitValues
                  : have + 1 == plan.dan->least ? plan.dan->digits & ~w.seen
                                                : 0;
    }
    if (plan.shapes) {
        // Three digits: one different digit is 豹子, two 组三, three 组六.
        auto shapeOf = [](int distinct) {
            return distinct == 1 ? TripleShape : distinct == 2 ? Group3Shape : Group6Shape;
        };
        const int distinct = std::popcount(w.seen);
        digits &= ((plan.shapes & shapeOf(distinct)) ? w.seen : 0) |
                  ((plan.shapes & shapeOf(distinct + 1)) ? DigitValues & ~w.seen : 0);
    }
    if (plan.road) {
        unsigned residues = 0;
        int missing = 0;
        for (int r = 0; r < 3; ++r) {
            const int need = (*plan.road)[size_t(r)] - w.road[size_t(r)];
            missing += need;
            if (need == 1)
                residues |= ResidueDigits[size_t(r)];
        }
        digits &= missing == 1 ? residues : 0;
    }
    if (plan.consec) {
        const bool already = hasConsecutive(w.seen);
        digits &= *plan.consec ? (already ? DigitValues : neighbours(w.seen))
                               : (already ? 0 : DigitValues & ~neighbours(w.seen));
    }
    return digits;
}

// The digits of the last front position that complete the walk within every filter.
unsigned lastDigits(const Plan& plan, const Walk& w, int p) {
    unsigned digits =
        plan.sets[size_t(p)] & digitsBetween(plan.sum.low - w.sum, plan.sum.high - w.sum);
    if (p > 0 && plan.spanFiltered)
        digits &= plan.spanDigits[size_t(w.low)][size_t(w.high)];
    else
        digits &= within(0, plan.span) ? DigitValues : 0; // one position: no span
    digits &=
        (within(w.odd, plan.odd) ? EvenDigits : 0) | (within(w.odd + 1, plan.odd) ? OddDigits : 0);
    digits &=
        (within(w.big, plan.big) ? SmallDigits : 0) | (within(w.big + 1, plan.big) ? BigDigits : 0);
    const int newest = plan.newest[size_t(p)];
    const unsigned same = newest >= 0 ? 1u << newest : 0;
    digits &= (within(w.repeat, plan.repeat) ? DigitValues & ~same : 0) |
              (within(w.repeat + 1, plan.repeat) ? same : 0);
    return digits & ~w.full & lastDigitsOfTheRest(plan, w);
}

// The walk one digit further, or false when no ticket below it can pass.
bool step(const Plan& plan, const Walk& from, int p, int v, Walk& to) {
    to = from;
    to.sum += v;
    to.low = std::min(to.low, v);
    to.high = std::max(to.high, v);
    to.odd += v & 1;
    to.big += v >= 5 ? 1 : 0;
    to.repeat += plan.newest[size_t(p)] == v ? 1 : 0;
    if (++to.times[size_t(v)] >= plan.maxSame) {
        if (to.times[size_t(v)] > plan.maxSame)
            return false;
        to.full |= 1u << v;
    }
    to.seen |= 1u << v;
    ++to.road[size_t(v % 3)];
    // What the positions left can still add.
    const int left = plan.front - 1 - p;
    if (plan.road)
        for (int r = 0; r < 3; ++r)
            if (to.road[size_t(r)] > (*plan.road)[size_t(r)])
                return false;
    if (plan.dan && std::popcount(to.seen & plan.dan->digits) + left < plan.dan->least)
        return false;
    if (plan.consec && !*plan.consec && hasConsecutive(to.seen))
        return false;
    return to.sum <= plan.sum.high && to.sum + 9 * left >= plan.sum.low &&
           to.high - to.low <= plan.span.high && to.odd <= plan.odd.high &&
           to.odd + left >= plan.odd.low && to.big <= plan.big.high &&
           to.big + left >= plan.big.low && to.repeat <= plan.repeat.high &&
           to.repeat + left >= plan.repeat.low;
}

long long countFrom(const Plan& plan, const Walk& w, int p) {
    if (p == plan.front - 1)
        return std::popcount(lastDigits(plan, w, p)) * plan.backSize;
    long long count = 0;
    Walk next;
    for (unsigned digits = plan.sets[size_t(p)]; digits; digits &= digits - 1) {
        const int v = std::countr_zero(digits);
        if (step(plan, w, p, v, next))
            count += countFrom(plan, next, p + 1);
    }
    return count;
}

// Visits the tickets below the walk; false once visit asked to stop.
bool visitFrom(const Plan& plan, const Walk& w, int p, char* codes, const TicketVisit& visit) {
    auto backs = [&](auto& self, int b) -> bool {
        if (b == plan.positions)
            return visit(Text(codes, plan.positions));
        for (unsigned values = plan.sets[size_t(b)]; values; values &= values - 1) {
            codes[b] = valueCode(std::countr_zero(values));
            if (!self(self, b + 1))
                return false;
        }
        return true;
    };
    if (p == plan.front - 1) {
        for (unsigned digits = lastDigits(plan, w, p); digits; digits &= digits - 1) {
            codes[p] = valueCode(std::countr_zero(digits));
            if (!backs(backs, plan.front))
                return false;
        }
        return true;
    }
    Walk next;
    for (unsigned digits = plan.sets[size_t(p)]; digits; digits &= digits - 1) {
        const int v = std::countr_zero(digits);
        codes[p] = valueCode(v);
        if (step(plan, w, p, v, next) && !visitFrom(plan, next, p + 1, codes, visit))
            return false;
    }
    return true;
}

// The walk before the first digit: with at most no digit at all, none may stand.
Walk startOf(const Plan& plan) {
    Walk start;
    if (plan.maxSame <= 0)
        start.full = DigitValues;
    return start;
}

// The figures of the tickets below a walk that decide their prize: the
// positions that match the draw, and the runs of them in a row.
struct Matches {
    int matches = 0;
    int run = 0;
    int best = 0;
    Matches after(bool matched) const {
        Matches m = *this;
        m.matches += matched ? 1 : 0;
        m.run = matched ? run + 1 : 0;
        m.best = std::max(best, m.run);
        return m;
    }
};

// The rank of a ticket by its matches, the back number's among them.
int rankOf(Game game, int positions, const Matches& m, bool backMatched) {
    switch (rulesOf(game).prizeRule) {
    case PrizeRule::LongestRun:
        return prizeRank(m.best);
    case PrizeRule::FrontAndBack:
        return newPrizeRank(m.matches, backMatched);
    case PrizeRule::Straight:
        break;
    }
    return m.matches == positions ? 1 : 0;
}

// Adds the tickets below the walk to the counts of their ranks (index 0: none).
void countPrizesFrom(const Plan& plan, Game game, const Walk& w, const Matches& m, int p,
                     const std::array<int, 7>& drawn, std::array<long long, 7>& counts) {
    const int d = drawn[size_t(p)];
    if (p == plan.front - 1) {
        const unsigned last = lastDigits(plan, w, p);
        const long long matched = d >= 0 ? (last >> d) & 1u : 0;
        const long long other = std::popcount(last) - matched;
        // The back number (the 2020 game): the one drawn, or another.
        const bool hasBack = plan.front < plan.positions;
        const unsigned backs = hasBack ? plan.sets[size_t(plan.front)] : 0;
        const int drawnBack = hasBack ? drawn[size_t(plan.front)] : -1;
        const long long backMatched = drawnBack >= 0 ? (backs >> drawnBack) & 1u : 0;
        for (const auto& [n, hit] : {std::pair{matched, true}, std::pair{other, false}}) {
            if (n == 0)
                continue;
            const Matches after = m.after(hit);
            if (!hasBack) {
                counts[size_t(rankOf(game, plan.positions, after, false))] += n;
                continue;
            }
            counts[size_t(rankOf(game, plan.positions, after, true))] += n * backMatched;
            counts[size_t(rankOf(game, plan.positions, after, false))] +=
                n * (plan.backSize - backMatched);
        }
        return;
    }
    Walk next;
    for (unsigned digits = plan.sets[size_t(p)]; digits; digits &= digits - 1) {
        const int v = std::countr_zero(digits);
        if (step(plan, w, p, v, next))
            countPrizesFrom(plan, game, next, m.after(v == d), p + 1, drawn, counts);
    }
}

// Without filters a ticket's prize follows from which positions match alone:
// the tickets are counted by the state of their matches (the matches, the
// run and the longest run), position by position, in closed form.
std::array<long long, 7> countUnfiltered(const Plan& plan, Game game,
                                         const std::array<int, 7>& drawn) {
    constexpr int Side = PositionCount + 1;
    auto index = [](const Matches& m) { return (m.matches * Side + m.run) * Side + m.best; };
    std::array<long long, Side * Side * Side> states{};
    std::array<Matches, Side * Side * Side> shapes{};
    states[0] = 1;
    for (int p = 0; p < plan.front; ++p) {
        const unsigned set = plan.sets[size_t(p)];
        const int d = drawn[size_t(p)];
        const long long hit = d >= 0 ? (set >> d) & 1u : 0;
        const long long miss = std::popcount(set) - hit;
        std::array<long long, Side * Side * Side> next{};
        for (size_t i = 0; i < states.size(); ++i) {
            if (states[i] == 0)
                continue;
            const Matches m = shapes[i];
            for (const auto& [n, matched] : {std::pair{hit, true}, std::pair{miss, false}}) {
                if (n == 0)
                    continue;
                const Matches after = m.after(matched);
                next[size_t(index(after))] += states[i] * n;
                shapes[size_t(index(after))] = after;
            }
        }
        states = next;
    }
    const bool hasBack = plan.front < plan.positions;
    const unsigned backs = hasBack ? plan.sets[size_t(plan.front)] : 0;
    const int drawnBack = hasBack ? drawn[size_t(plan.front)] : -1;
    const long long backMatched = drawnBack >= 0 ? (backs >> drawnBack) & 1u : 0;
    std::array<long long, 7> counts{};
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i] == 0)
            continue;
        if (!hasBack) {
            counts[size_t(rankOf(game, plan.positions, shapes[i], false))] += states[i];
            continue;
        }
        counts[size_t(rankOf(game, plan.positions, shapes[i], true))] += states[i] * backMatched;
        counts[size_t(rankOf(game, plan.positions, shapes[i], false))] +=
            states[i] * (plan.backSize - backMatched);
    }
    return counts;
}

} // namespace

std::array<long long, 7> countPrizes(const Slip& slip, const Text& drawn) {
    std::array<long long, 7> counts{};
    if (slip.play != Play::Direct) {
        forEachTicket(slip, [&](const Text& codes) {
            ++counts[size_t(betRank(slip, codes, drawn))];
            return true;
        });
        return counts;
    }
    const Plan plan = planOf(slip);
    std::array<int, 7> digits{};
    for (int p = 0; p < plan.positions; ++p)
        digits[size_t(p)] = p < drawn.size() ? valueOfCode(drawn[p]) : -1;
    if (slip.filters == Filters{})
        return countUnfiltered(plan, slip.game, digits);
    countPrizesFrom(plan, slip.game, startOf(plan), {}, 0, digits, counts);
    return counts;
}

int frontPositions(Game game) {
    const GameRules& rules = rulesOf(game);
    return rules.backNumber ? rules.positions - 1 : rules.positions;
}

QList<int> valuesOf(unsigned set) {
    QList<int> values;
    for (; set; set &= set - 1)
        values << std::countr_zero(set);
    return values;
}

unsigned allValues(Game game, int position) {
    return (1u << positionAlphabet(game, position)) - 1;
}

long long fullSize(const Slip& slip) {
    if (slip.play != Play::Direct)
        return betCount(slip);
    const int positions = rulesOf(slip.game).positions;
    long long size = 1;
    for (int p = 0; p < positions; ++p)
        size *=
            p < slip.sets.size() ? std::popcount(slip.sets[p] & allValues(slip.game, p + 1)) : 0;
    return size;
}

long long countTickets(const Slip& slip) {
    if (slip.play != Play::Direct) {
        long long count = 0;
        forEachPlayBet(slip, true, [&](const Text&) {
            ++count;
            return true;
        });
        return count;
    }
    const Plan plan = planOf(slip);
    return countFrom(plan, startOf(plan), 0);
}

void forEachTicket(const Slip& slip, const TicketVisit& visit) {
    if (slip.play != Play::Direct) {
        forEachPlayBet(slip, true, visit);
        return;
    }
    const Plan plan = planOf(slip);
    char codes[7] = {};
    visitFrom(plan, startOf(plan), 0, codes, visit);
}

bool ticketPasses(const Slip& slip, const Text& codes) {
    // The walk over a 复式 of that one ticket.
    Slip one;
    one.game = slip.game;
    one.filters = slip.filters;
    one.newest = slip.newest;
    if (playRow(slip.play).group)
        one.filters.repeat.reset();
    for (int p = 0; p < rulesOf(slip.game).positions; ++p)
        one.sets << (p < codes.size() ? 1u << valueOfCode(codes[p]) : 0u);
    const Plan plan = planOf(one);
    return countFrom(plan, startOf(plan), 0) == 1;
}

QString filtersProblem(const Filters& filters, Game game) {
    const int front = frontPositions(game);
    if (filters.shapes && front != 3)
        return QStringLiteral("--shape（形态）只用于排列3的三位数字");
    if (filters.road && (*filters.road)[0] + (*filters.road)[1] + (*filters.road)[2] != front)
        return QStringLiteral("--road 的三个数（0路、1路、2路的个数）之和应为%1，即号码的%1位")
            .arg(front);
    return {};
}

QString slipProblem(const Slip& slip) {
    if (slip.filters.repeat && slip.newest.size() < rulesOf(slip.game).positions)
        return QStringLiteral("重号（--repeat）与号库最新的一期比较，号库中还没有号码");
    return filtersProblem(slip.filters, slip.game);
}

const QStringList& filterNames() {
    static const QStringList names{"sum", "span", "odd",   "big",  "repeat", "max-same",
                                   "dan", "kill", "shape", "road", "consec", "sum-tail"};
    return names;
}

SlipBacktest backtestSlip(const History& history, const QList<int>& ks, const Filters& filters,
                          const engine::BacktestProgress& progress, Play play) {
    SlipBacktest b;
    const Game game = history.game();
    b.game = game;
    b.play = play;
    const GameRules& rules = rulesOf(game);
    b.poolSize = history.size();
    // The ranks of the play: 直选's, or up to 组选6 for a 组选 play.
    b.prizes = QList<long long>(playRow(play).group ? prizeRanks(game) : rules.straightRanks, 0);
    const engine::Replay r = engine::replay(history, progress);
    b.targets = r.targets;
    for (int i = 0; i < r.targets; ++i) {
        const int t = 31 + i; // the target, 1-based
        Slip s;
        s.game = game;
        s.play = play;
        s.filters = filters;
        Sets sets;
        Text drawn;
        for (int p = 0; p < rules.positions; ++p) {
            const engine::PositionStep& step = r.steps[size_t(p)][size_t(i)];
            unsigned set = 0;
            for (int k = 0; k < ks.value(p) && k < step.order.size(); ++k)
                set |= 1u << valueOfCode(step.order[k]);
            sets << set;
            drawn += step.actual;
            // The draw just before the target, for the repeat filter.
            const Text& position = history.column(p + 1);
            s.newest += t - 2 < position.size() ? position[t - 2] : '?';
        }
        if (progress && !progress(i + 1)) {
            b.targets = i; // stopped: the targets done
            break;
        }
        if (!pickFromRecommendation(s, sets).isEmpty())
            continue; // (a pick the recommendation cannot give: none that target)
        // The prizes counted position by position, the tickets not one by one.
        const std::array<long long, 7> counts = countPrizes(s, drawn);
        for (int rank = 0; rank < 7; ++rank) {
            b.tickets += counts[size_t(rank)];
            if (rank == 0 || counts[size_t(rank)] == 0 || rank > b.prizes.size())
                continue;
            b.prizes[rank - 1] += counts[size_t(rank)];
            const int prize = fixedPrize(rank, game);
            b.fixedWinnings += prize * counts[size_t(rank)];
            b.floating += prize == 0 ? counts[size_t(rank)] : 0;
        }
        if (play != Play::Direct)
            b.chanceFixedWinnings += chanceOfPick(s);
    }
    b.stake = 2 * b.tickets;
    if (play == Play::Direct)
        b.chanceFixedWinnings = chanceWinningsPerTicket(game) * double(b.tickets);
    return b;
}

QByteArray ticketLines(const Slip& slip) {
    QByteArray lines;
    forEachTicket(slip, [&](const Text& codes) {
        lines += numberText(codes, slip.game);
        lines += '\n';
        return true;
    });
    return lines;
}

QByteArray ticketFile(const Slip& slip) {
    QByteArray file = "# Zanvelo 选号方案：" + QByteArray(rulesOf(slip.game).menuName) +
                      TextLineEnd + "# 玩法：" + QByteArray(playRow(slip.play).name) +
                      "（每行一注）" + TextLineEnd;
    forEachTicket(slip, [&](const Text& codes) {
        file += numberText(codes, slip.game);
        file += TextLineEnd;
        return true;
    });
    return file;
}

Play ticketPlay(Play play) {
    return play == Play::Combo ? Play::Direct : play;
}

QString saveTickets(const Slip& slip, const QString& path) {
    // Written beside the target and renamed into place when whole.
    const QString problem = store::saveOutsideStore(path, ticketFile(slip));
    return problem.isEmpty() ? problem
                             : QStringLiteral("无法写入“%1”：%2").arg(shownPath(path), problem);
}

QString summaryLine(long long full, long long count) {
    return QStringLiteral("复式 %1 注，缩水后 %2 注，投入 %3 元")
        .arg(full)
        .arg(count)
        .arg(2 * count);
}

} // namespace zv::slip
