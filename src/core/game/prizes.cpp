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

namespace {

// The group rank of a 排列3 ticket by its digits: 组选3 with exactly two
// equal, 组选6 with three different; 0 with three equal.
int groupRank(const std::array<char, 7>& ticket) {
    const bool a = ticket[0] == ticket[1], b = ticket[1] == ticket[2], c = ticket[0] == ticket[2];
    if (a && b)
        return 0;
    return a || b || c ? 2 : 3;
}

} // namespace

int ticketPrize(const std::array<char, 7>& ticket, const std::array<char, 7>& drawn, Game game) {
    return ticketPrize(ticket, drawn, game, Bet::Straight);
}

int ticketPrize(const std::array<char, 7>& ticket, const std::array<char, 7>& drawn, Game game,
                Bet bet) {
    const GameRules& rules = rulesOf(game);
    const size_t positions = size_t(rules.positions);
    switch (rules.prizeRule) {
    case PrizeRule::LongestRun:
        return prizeRank(longestRun(ticket, drawn));
    case PrizeRule::Straight: {
        if (std::find(ticket.begin(), ticket.begin() + positions, '\0') !=
            ticket.begin() + positions)
            return 0;
        if (bet == Bet::Straight)
            return std::equal(ticket.begin(), ticket.begin() + positions, drawn.begin()) ? 1 : 0;
        std::array<char, 7> mine = ticket, theirs = drawn;
        std::sort(mine.begin(), mine.begin() + positions);
        std::sort(theirs.begin(), theirs.begin() + positions);
        return std::equal(mine.begin(), mine.begin() + positions, theirs.begin())
                   ? groupRank(ticket)
                   : 0;
    }
    case PrizeRule::FrontAndBack:
        break;
    }
    const size_t back = positions - 1;
    int front = 0;
    for (size_t p = 0; p < back; ++p)
        front += ticket[p] != '\0' && ticket[p] == drawn[p] ? 1 : 0;
    return newPrizeRank(front, ticket[back] != '\0' && ticket[back] == drawn[back]);
}

std::array<char, 7> ticketOf(const Text& codes) {
    std::array<char, 7> ticket{};
    for (qsizetype p = 0; p < std::min<qsizetype>(7, codes.size()); ++p)
        ticket[size_t(p)] = codes[p];
    return ticket;
}

bool takesGroupBets(Game game) {
    return rulesOf(game).fixedPrizes[2] > 0 && rulesOf(game).prizeRule == PrizeRule::Straight;
}

bool isGroupTicket(const Text& codes) {
    return codes.size() == 3 && groupRank(ticketOf(codes)) != 0;
}

QString formOfThree(const Text& codes) {
    const int rank = groupRank(ticketOf(codes.left(3)));
    return rank == 2   ? QStringLiteral("组三")
           : rank == 3 ? QStringLiteral("组六")
                       : QStringLiteral("豹子");
}

QList<int> betRanks(Game game, Bet bet, const Text& codes) {
    QList<int> ranks;
    if (bet == Bet::Group) {
        if (takesGroupBets(game) && isGroupTicket(codes))
            ranks << groupRank(ticketOf(codes));
        return ranks;
    }
    for (int rank = 1; rank <= rulesOf(game).straightRanks; ++rank)
        ranks << rank;
    return ranks;
}

double chanceOfRank(Game game, Bet bet, const Text& codes, int rank) {
    if (bet == Bet::Straight)
        return rank >= 1 && rank <= 6 ? chanceOfPrizes(game)[size_t(rank - 1)] : 0;
    if (!betRanks(game, bet, codes).contains(rank))
        return 0;
    // The orders of the ticket's digits among the 1,000 draws.
    return (rank == 2 ? 3 : 6) / 1000.0;
}

std::array<double, 6> chanceOfPrizes(Game game) {
    // Every pattern of matching positions, each position matching with 1/A.
    const int positions = rulesOf(game).positions;
    std::array<double, 6> chance{};
    for (int pattern = 0; pattern < (1 << positions); ++pattern) {
        double probability = 1;
        std::array<char, 7> ticket{}, drawn{};
        for (int p = 0; p < positions; ++p) {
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

int prizeRanks(Game game) {
    const GameRules& rules = rulesOf(game);
    int ranks = 0;
    for (int rank = 1; rank < int(rules.prizeNames.size()); ++rank)
        if (*rules.prizeNames[size_t(rank)])
            ranks = rank;
    return ranks;
}

bool hasFloatingPrizes(Game game) {
    for (int rank = 1; rank <= prizeRanks(game); ++rank)
        if (fixedPrize(rank, game) == 0)
            return true;
    return false;
}

QString prizeName(int rank, Game game) {
    return rank >= 0 && rank <= 6 ? QString::fromUtf8(rulesOf(game).prizeNames[size_t(rank)])
                                  : QString();
}

} // namespace zv
