#include "core/engine/ticket.h"

#include "core/game/prizes.h"

namespace zv::engine {

TicketCheck checkTicket(const store::StoreTexts& texts, const Text& ticket, Game game) {
    TicketCheck check;
    check.game = game;
    check.ticket = ticket;
    const int n = textLength(texts[1]);
    check.draws = n;
    std::array<char, 7> mine{};
    for (int p = 0; p < 7; ++p)
        mine[size_t(p)] = p < ticket.size() ? ticket[p] : '\0';
    const QList<Text> periods = store::drawPeriods(texts);
    for (int i = 0; i < n; ++i) {
        std::array<char, 7> drawn{};
        for (int p = 0; p < 7; ++p) {
            const Text& position = texts[size_t(p + 1)];
            drawn[size_t(p)] = i < position.size() ? position[i] : '\0';
        }
        const int rank = ticketPrize(mine, drawn, game);
        if (rank > 0) {
            check.prizes[size_t(rank - 1)].append(periods[i]);
            check.fixedWinnings += fixedPrize(rank, game);
        }
        if (i == n - 1) {
            check.newestPeriod = periods[i];
            check.newestPrize = rank;
        }
    }
    const std::array<double, 6> chance = chanceOfPrizes(game);
    for (size_t r = 0; r < 6; ++r)
        check.chance[r] = chance[r] * n;
    return check;
}

} // namespace zv::engine
