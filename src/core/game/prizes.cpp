#include "core/game/prizes.h"

#include <algorithm>

namespace zv {

int prizeRank(int run) {
    return run >= 2 ? 8 - std::min(run, 7) : 0;
}

int newPrizeRank(int frontMatches, bool backMatches) {
    static const int ranks[7][2] = {
        // f: {+0, +1}
        {0, 6}, {0, 6}, {0, 6}, {6, 5}, {5, 4}, {4, 3}, {2, 1},
    };
    return ranks[std::clamp(frontMatches, 0, 6)][backMatches ? 1 : 0];
}

int fixedPrize(int rank, Game game) {
    return rank >= 0 && rank <= 6 ? rulesOf(game).fixedPrizes[size_t(rank)] : 0;
}

int longestRun(const std::array<char, 7>& ticket, const std::array<char, 7>& drawn) {
    int longest = 0, run = 0;
    for (size_t p = 0; p < 7; ++p) {
        run = ticket[p] != '\0' && ticket[p] == drawn[p] ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

int ticketPrize(const std::array<char, 7>& ticket, const std::array<char, 7>& drawn, Game game) {
    const GameRules& rules = rulesOf(game);
    switch (rules.prizeRule) {
    case PrizeRule::LongestRun:
        return prizeRank(longestRun(ticket, drawn));
    case PrizeRule::FrontAndBack:
        break;
    }
    const size_t back = size_t(rules.positions - 1);
    int front = 0;
    for (size_t p = 0; p < back; ++p)
        front += ticket[p] != '\0' && ticket[p] == drawn[p] ? 1 : 0;
    return newPrizeRank(front, ticket[back] != '\0' && ticket[back] == drawn[back]);
}

std::array<double, 6> chanceOfPrizes(Game game) {
    // Every pattern of matching positions, each position matching with 1/A.
    std::array<double, 6> chance{};
    for (int pattern = 0; pattern < 128; ++pattern) {
        double probability = 1;
        std::array<char, 7> ticket{}, drawn{};
        for (int p = 0; p < 7; ++p) {
            const bool match = (pattern >> p) & 1;
            const double one = 1.0 / positionAlphabet(game, p + 1);
            probability *= match ? one : 1 - one;
            ticket[size_t(p)] = '1';
            drawn[size_t(p)] = match ? '1' : '2';
        }
        if (const int rank = ticketPrize(ticket, drawn, game))
            chance[size_t(rank - 1)] += probability;
    }
    return chance;
}

double chanceWinningsPerTicket(Game game) {
    const std::array<double, 6> chance = chanceOfPrizes(game);
    double expected = 0;
    for (int rank = 1; rank <= 6; ++rank)
        expected += chance[size_t(rank - 1)] * fixedPrize(rank, game);
    return expected;
}

QString prizeName(int rank) {
    static const char* const names[7] = {"未中奖", "一等奖", "二等奖", "三等奖",
                                         "四等奖", "五等奖", "六等奖"};
    return rank >= 0 && rank <= 6 ? QString::fromUtf8(names[rank]) : QString();
}

} // namespace zv
