#include "core/slip/slip.h"

#include "core/base/files.h"
#include "core/game/prizes.h"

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
    std::array<int, 7> newest{}; // -1 where the pool has none
    // By the smallest and the largest digit so far: the last digits that keep
    // the span in its range.
    std::array<std::array<unsigned, 10>, 10> spanDigits{};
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
        plan.sets[size_t(p)] = slip.sets[p] & allValues(slip.game, p + 1);
    for (int p = plan.front; p < plan.positions; ++p)
        plan.backSize *= std::popcount(plan.sets[size_t(p)]);
    const Filters& f = slip.filters;
    plan.sum = f.sum.value_or(plan.sum);
    plan.span = f.span.value_or(plan.span);
    plan.odd = f.odd.value_or(plan.odd);
    plan.big = f.big.value_or(plan.big);
    plan.repeat = f.repeat.value_or(plan.repeat);
    plan.maxSame = f.maxSame.value_or(plan.maxSame);
    for (int p = 0; p < plan.positions; ++p) {
        const int v = p < slip.newest.size() ? valueOfCode(slip.newest[p]) : -1;
        plan.newest[size_t(p)] = v;
    }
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
};

// The digits of the last front position that complete the walk within every filter.
unsigned lastDigits(const Plan& plan, const Walk& w, int p) {
    unsigned digits =
        plan.sets[size_t(p)] & digitsBetween(plan.sum.low - w.sum, plan.sum.high - w.sum);
    if (p > 0)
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
    return digits & ~w.full;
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
    // What the positions left can still add.
    const int left = plan.front - 1 - p;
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

} // namespace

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
    const int positions = rulesOf(slip.game).positions;
    long long size = 1;
    for (int p = 0; p < positions; ++p)
        size *=
            p < slip.sets.size() ? std::popcount(slip.sets[p] & allValues(slip.game, p + 1)) : 0;
    return size;
}

namespace {

// The walk before the first digit: with at most no digit at all, none may stand.
Walk startOf(const Plan& plan) {
    Walk start;
    if (plan.maxSame <= 0)
        start.full = DigitValues;
    return start;
}

} // namespace

long long countTickets(const Slip& slip) {
    const Plan plan = planOf(slip);
    return countFrom(plan, startOf(plan), 0);
}

void forEachTicket(const Slip& slip, const TicketVisit& visit) {
    const Plan plan = planOf(slip);
    char codes[7] = {};
    visitFrom(plan, startOf(plan), 0, codes, visit);
}

QString slipProblem(const Slip& slip) {
    if (slip.filters.repeat && slip.newest.size() < rulesOf(slip.game).positions)
        return QStringLiteral("the repeat filter compares with the pool's newest draw, and the "
                              "pool has none");
    return {};
}

ParsedSets parseSets(const QString& text, Game game) {
    ParsedSets parsed;
    // A set that is not one leaves no sets at all.
    auto refuse = [&](const QString& error) {
        parsed.sets.clear();
        parsed.error = error;
        return parsed;
    };
    const GameRules& rules = rulesOf(game);
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != rules.positions) {
        return refuse(QStringLiteral("the sets name %1 positions; this game has %2 (positions "
                                     "separated by /)")
                          .arg(parts.size())
                          .arg(rules.positions));
    }
    for (int p = 0; p < parts.size(); ++p) {
        const QString& part = parts[p];
        const int alphabet = positionAlphabet(game, p + 1);
        const QString where = QStringLiteral("position %1").arg(p + 1);
        unsigned set = 0;
        if (part == QLatin1String("*")) {
            set = allValues(game, p + 1);
        } else if (part.contains(QLatin1Char(',')) || alphabet > 10) {
            // Values separated by commas: a back number is always written so.
            for (const QString& value : part.split(QLatin1Char(','))) {
                bool number = false;
                const int v = value.toInt(&number);
                const bool digits =
                    !value.isEmpty() && value.size() <= 2 && allAsciiDigits(value.toLatin1());
                if (!number || !digits || (value.size() == 2 && value[0] == QLatin1Char('0'))) {
                    return refuse(QStringLiteral("%1: \"%2\" is not a value").arg(where, value));
                }
                if (v >= alphabet) {
                    return refuse(QStringLiteral("%1: %2 is out of range (0 to %3)")
                                      .arg(where)
                                      .arg(v)
                                      .arg(alphabet - 1));
                }
                set |= 1u << v;
            }
        } else {
            for (const QChar c : part) {
                if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                    return refuse(
                        QStringLiteral("%1: \"%2\" is not a digit").arg(where, QString(c)));
                }
                set |= 1u << (c.unicode() - '0');
            }
        }
        if (set == 0) {
            return refuse(QStringLiteral("%1: the set is empty").arg(where));
        }
        parsed.sets << set;
    }
    return parsed;
}

std::optional<Range> parseRange(const QString& text) {
    const QStringList ends = text.split(QLatin1Char('-'));
    if (ends.size() > 2)
        return std::nullopt;
    Range range;
    for (int i = 0; i < ends.size(); ++i) {
        const QString& end = ends[i];
        const bool digits = !end.isEmpty() && end.size() <= 3 && allAsciiDigits(end.toLatin1());
        if (!digits)
            return std::nullopt;
        (i == 0 ? range.low : range.high) = end.toInt();
    }
    if (ends.size() == 1)
        range.high = range.low;
    if (range.low > range.high)
        return std::nullopt;
    return range;
}

QList<int> recommendationOrder(const engine::PositionAnalysis& analysis, int alphabet) {
    QList<int> order;
    for (const char c : engine::valueOrder(analysis, alphabet))
        order << engine::codeValue(c, alphabet);
    return order;
}

Sets setsFromRecommendation(const engine::Recommendation& recommendation, const QList<int>& ks) {
    Sets sets;
    for (int p = 0; p < recommendation.positions.size(); ++p) {
        const int alphabet = positionAlphabet(recommendation.game, p + 1);
        const QList<int> order = recommendationOrder(recommendation.positions[p], alphabet);
        unsigned set = 0;
        for (int i = 0; i < ks.value(p) && i < order.size(); ++i)
            set |= 1u << order[i];
        sets << set;
    }
    return sets;
}

std::optional<QList<int>> ksFor(const QList<int>& given, Game game) {
    const int positions = rulesOf(game).positions;
    if (given.size() != 1 && given.size() != positions)
        return std::nullopt;
    QList<int> ks;
    for (int p = 0; p < positions; ++p) {
        const int k = given.size() == 1 ? given[0] : given[p];
        if (k < 1 || k > positionAlphabet(game, p + 1))
            return std::nullopt;
        ks << k;
    }
    return ks;
}

SlipBacktest backtestSlip(const store::StoreTexts& texts, Game game, const QList<int>& ks,
                          const Filters& filters, const engine::BacktestProgress& progress) {
    SlipBacktest b;
    b.game = game;
    const GameRules& rules = rulesOf(game);
    b.poolSize = textLength(texts[1]);
    b.prizes = QList<long long>(rules.straightRanks, 0);
    const engine::Replay r = engine::replay(texts, game, progress);
    b.targets = r.targets;
    for (int i = 0; i < r.targets; ++i) {
        const int t = 31 + i; // the target, 1-based
        Slip s;
        s.game = game;
        s.filters = filters;
        std::array<char, 7> drawn{};
        for (int p = 0; p < rules.positions; ++p) {
            const engine::PositionStep& step = r.steps[size_t(p)][size_t(i)];
            unsigned set = 0;
            for (int k = 0; k < ks.value(p) && k < step.order.size(); ++k)
                set |= 1u << valueOfCode(step.order[k]);
            s.sets << set;
            drawn[size_t(p)] = step.actual;
            // The draw just before the target, for the repeat filter.
            const Text& position = texts[size_t(p + 1)];
            s.newest += t - 2 < position.size() ? position[t - 2] : '?';
        }
        if (progress && !progress(i + 1)) {
            b.targets = i; // stopped: the targets done
            break;
        }
        forEachTicket(s, [&](const Text& codes) {
            ++b.tickets;
            if (const int rank = ticketPrize(ticketOf(codes), drawn, game)) {
                ++b.prizes[rank - 1];
                const int prize = fixedPrize(rank, game);
                b.fixedWinnings += prize;
                b.floating += prize == 0 ? 1 : 0;
            }
            return true;
        });
    }
    b.stake = 2 * b.tickets;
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

QString saveTickets(const Slip& slip, const QString& path) {
    // Written beside the target and renamed into place when whole.
    const QString problem = saveFileWhole(path, ticketLines(slip));
    return problem.isEmpty() ? problem
                             : QStringLiteral("could not write %1: %2").arg(path, problem);
}

QString summaryLine(long long full, long long count) {
    return QStringLiteral("复式 %1 注，缩水后 %2 注，投入 %3 元")
        .arg(full)
        .arg(count)
        .arg(2 * count);
}

} // namespace zv::slip
