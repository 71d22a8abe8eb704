#include "core/engine/backtest.h"

#include "core/engine/recommendation.h"
#include "core/game/prizes.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace zv::engine {

namespace {

void count(Figure& f, bool hit, double chance) {
    ++f.tries;
    f.hits += hit ? 1 : 0;
    f.expected += chance;
}

} // namespace

QString shortBacktestPoolMessage() {
    return QStringLiteral("号库不足：历史回测需要至少三十一期的号码。");
}

QString noEdgeSentence() {
    return QStringLiteral("命中数停留在随机期望附近，说明推荐并无优势。");
}

namespace {

// Replays one position for every target t = 31 ... n, as far as the targets
// go while they stay within limit (done counts them); each step goes to
// steps[t - 31]. afterTarget, where there is one, may end the replay there.
void replayPosition(const Text& whole, int n, int alphabet, std::vector<PositionStep>& steps,
                    std::atomic<int>& done, const std::atomic<int>& limit,
                    const std::function<bool(int)>& afterTarget) {
    // The rare windows of the history at every length, counted once.
    const RareTimesTable rare = rareTimesByLength(whole, alphabet);
    // The total counts of the history, carried from one target to the next:
    // one more character each time.
    DigitCounts totals{};
    for (qsizetype i = 0; i < std::min<qsizetype>(30, whole.size()); ++i)
        countCharacter(totals, whole[i], alphabet);
    for (int t = 31; t <= n && t - 30 <= limit.load(std::memory_order_acquire); ++t) {
        // The pool of the first t - 1 draws, without a copy.
        const qsizetype length = std::min<qsizetype>(t - 1, whole.size());
        const Text history = Text::fromRawData(whole.constData(), length);
        // Its counts: the carried totals, and the last 30 characters counted anew.
        const qsizetype recentStart = std::max<qsizetype>(0, length - 30);
        Counts counts = countDigits(
            Text::fromRawData(whole.constData() + recentStart, length - recentStart), 0, alphabet);
        counts.total = totals;
        // A position text shorter than the pool (a torn pool) is sampled as
        // the analysis samples it.
        const PositionAnalysis a =
            length == t - 1 ? analysePosition(history, t - 1, counts, rare[size_t(length)])
                            : analysePosition(history, t - 1, counts);
        PositionStep& step = steps[size_t(t - 31)];
        step.actual = t <= whole.size() ? whole[t - 1] : '\0';
        if (t <= whole.size())
            countCharacter(totals, step.actual, alphabet);
        const ShortText& selected = a.selection.selectedText;
        if (!selected.isEmpty())
            step.lead = selected[0];
        step.order = valueOrder(a, alphabet);
        for (char c : selected) {
            if (codeValue(c, alphabet) < 0)
                continue;
            ++step.candidates;
            step.among = step.among || c == step.actual;
        }
        for (size_t k = 0; k < 6; ++k) {
            const ShortText& tier = a.tiers.tier[k];
            step.tierSizes[k] = static_cast<unsigned char>(tier.size());
            if (std::find(tier.begin(), tier.end(), step.actual) != tier.end())
                step.tierHits |= static_cast<unsigned char>(1u << k);
        }
        done.store(t - 30, std::memory_order_release);
        if (afterTarget && !afterTarget(t - 30))
            break;
    }
}

} // namespace

Replay replay(const History& history, const BacktestProgress& progress) {
    Replay r;
    const Game game = history.game();
    const int n = history.size();
    if (n < MinimumBacktestPool)
        return r;
    const int positions = rulesOf(game).positions;
    const int targets = n - 30;

    // Each position is replayed on a thread of its own (the first here, which
    // reports the progress and hears the stop; the others then go as far as
    // it went): the positions do not depend on one another until the tickets.
    r.steps.resize(size_t(positions));
    std::vector<std::atomic<int>> done(static_cast<size_t>(positions));
    std::atomic<int> limit{targets};
    {
        std::vector<std::thread> helpers;
        auto one = [&](int p, const std::function<bool(int)>& afterTarget) {
            r.steps[size_t(p)].resize(size_t(targets));
            replayPosition(history.column(p + 1), n, positionAlphabet(game, p + 1),
                           r.steps[size_t(p)], done[size_t(p)], limit, afterTarget);
        };
        for (int p = 1; p < positions; ++p)
            helpers.emplace_back(one, p, std::function<bool(int)>());
        one(0, [&](int targetsDone) {
            if (progress && !progress(targetsDone)) {
                limit.store(targetsDone, std::memory_order_release);
                return false;
            }
            return true;
        });
        for (std::thread& helper : helpers)
            helper.join();
    }
    // The targets every position reached.
    r.targets = targets;
    for (const std::atomic<int>& d : done)
        r.targets = std::min(r.targets, d.load(std::memory_order_acquire));
    return r;
}

Backtest backtest(const History& history, const BacktestProgress& progress) {
    Backtest b;
    const Game game = history.game();
    b.game = game;
    const int n = history.size();
    b.poolSize = n;
    if (n < MinimumBacktestPool)
        return b;
    const int positions = rulesOf(game).positions;
    const Replay r = replay(history, progress);
    const int reached = r.targets;
    const auto& steps = r.steps;

    // The targets in order: the figures, the tickets and their prizes.
    b.leadHitsSoFar.reserve(reached);
    b.leadChanceSoFar.reserve(reached);
    int leadHits = 0;
    std::array<int, MaxAlphabet + 1> leads{}; // by the number of values of their position
    for (int i = 0; i < reached; ++i) {
        std::array<char, 7> ticket{}, drawn{};
        for (int p = 0; p < positions; ++p) {
            const PositionStep& step = steps[size_t(p)][size_t(i)];
            const int alphabet = positionAlphabet(game, p + 1);
            const double places = alphabet;
            PositionFigures& f = b.positions[size_t(p)];
            drawn[size_t(p)] = step.actual;
            if (step.lead != '\0') {
                ticket[size_t(p)] = step.lead;
                count(f.lead, step.lead == step.actual, 1 / places);
                ++leads[size_t(alphabet)];
                leadHits += step.lead == step.actual ? 1 : 0;
            }
            if (step.candidates > 0)
                count(f.candidates, step.among, step.candidates / places);
            for (size_t k = 0; k < 6; ++k)
                if (step.tierSizes[k] > 0)
                    count(f.tiers[k], (step.tierHits >> k) & 1u,
                          double(step.tierSizes[k]) / places);
        }
        if (const int rank = ticketPrize(ticket, drawn, game)) {
            ++b.prizes[size_t(rank - 1)];
            b.fixedWinnings += fixedPrize(rank, game);
        }
        ++b.tickets;
        b.leadHitsSoFar.append(leadHits);
        double leadChance = 0;
        for (size_t a = 1; a < leads.size(); ++a)
            leadChance += leads[a] / double(a);
        b.leadChanceSoFar.append(leadChance);
    }
    b.stake = 2 * b.tickets;
    b.chanceFixedWinnings = chanceWinningsPerTicket(game) * b.tickets;
    return b;
}

} // namespace zv::engine
