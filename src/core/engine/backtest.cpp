#include "core/engine/backtest.h"

#include "core/game/prizes.h"

#include <algorithm>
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

Backtest backtest(const store::StoreTexts& texts, Game game, const BacktestProgress& progress) {
    Backtest b;
    b.game = game;
    const int n = textLength(texts[1]);
    b.poolSize = n;
    if (n < MinimumBacktestPool)
        return b;
    b.leadHitsSoFar.reserve(n - 30);
    b.leadChanceSoFar.reserve(n - 30);
    int leadHits = 0;
    // The total counts of each position's history, carried from one target
    // to the next: one more character each time.
    std::array<DigitCounts, 7> totals{};
    std::array<int, 7> alphabets{};
    // And the rare windows of each position's history at every length, the
    // positions side by side on threads of their own (the one here takes
    // the first).
    const int positions = rulesOf(game).positions;
    std::vector<RareTimesTable> rare(static_cast<size_t>(positions));
    for (int p = 0; p < positions; ++p) {
        alphabets[size_t(p)] = positionAlphabet(game, p + 1);
        const Text& whole = texts[size_t(p + 1)];
        for (qsizetype i = 0; i < std::min<qsizetype>(30, whole.size()); ++i)
            countCharacter(totals[size_t(p)], whole[i], alphabets[size_t(p)]);
    }
    {
        std::vector<std::thread> helpers;
        auto count = [&](int p) {
            rare[size_t(p)] = rareTimesByLength(texts[size_t(p + 1)], alphabets[size_t(p)]);
        };
        for (int p = 1; p < positions; ++p)
            helpers.emplace_back(count, p);
        count(0);
        for (std::thread& helper : helpers)
            helper.join();
    }
    std::array<int, MaxAlphabet + 1> leads{}; // by the number of values of their position
    for (int t = 31; t <= n; ++t) {
        std::array<char, 7> ticket{}, drawn{};
        for (int p = 0; p < positions; ++p) {
            const int alphabet = alphabets[size_t(p)];
            const double places = alphabet;
            const Text& whole = texts[size_t(p + 1)];
            // The pool of the first t - 1 draws, without a copy.
            const qsizetype length = std::min<qsizetype>(t - 1, whole.size());
            const Text history = Text::fromRawData(whole.constData(), length);
            // Its counts: the carried totals, and the last 30 characters counted anew.
            const qsizetype recentStart = std::max<qsizetype>(0, length - 30);
            Counts counts = countDigits(
                Text::fromRawData(whole.constData() + recentStart, length - recentStart), 0,
                alphabet);
            counts.total = totals[size_t(p)];
            // A position text shorter than the pool (a torn pool) is sampled
            // as the analysis samples it.
            const PositionAnalysis a =
                length == t - 1
                    ? analysePosition(history, t - 1, counts, rare[size_t(p)][size_t(length)])
                    : analysePosition(history, t - 1, counts);
            const char actual = t <= whole.size() ? whole[t - 1] : '\0';
            if (t <= whole.size())
                countCharacter(totals[size_t(p)], actual, alphabet);
            drawn[size_t(p)] = actual;
            PositionFigures& f = b.positions[size_t(p)];
            const ShortText& selected = a.selection.selectedText;
            if (!selected.isEmpty()) {
                ticket[size_t(p)] = selected[0];
                count(f.lead, selected[0] == actual, 1 / places);
                ++leads[size_t(alphabet)];
                leadHits += selected[0] == actual ? 1 : 0;
            }
            int candidates = 0;
            bool among = false;
            for (char c : selected) {
                if (codeValue(c, alphabet) < 0)
                    continue;
                ++candidates;
                among = among || c == actual;
            }
            if (candidates > 0)
                count(f.candidates, among, candidates / places);
            for (size_t k = 0; k < 6; ++k) {
                const ShortText& tier = a.tiers.tier[k];
                if (!tier.isEmpty())
                    count(f.tiers[k], std::find(tier.begin(), tier.end(), actual) != tier.end(),
                          double(tier.size()) / places);
            }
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
        if (progress && !progress(b.tickets))
            break;
    }
    b.stake = 2 * b.tickets;
    b.chanceFixedWinnings = chanceWinningsPerTicket(game) * b.tickets;
    return b;
}

} // namespace zv::engine
