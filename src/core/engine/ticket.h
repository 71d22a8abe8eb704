// The ticket check (对奖): what a ticket would have won against every draw of
// the pool, beside what chance gives. A plain function from the store texts.
#pragma once

#include "core/base/text.h"
#include "core/game/game.h"
#include "core/store/historystore.h"

#include <QList>
#include <array>

namespace zv::engine {

// A ticket checked against every draw of the pool (对奖).
struct TicketCheck {
    Game game = Game::Classic;
    Text ticket; // the seven characters as the store keeps them
    int draws = 0;
    std::array<QList<Text>, 6> prizes; // the periods of each rank, oldest first
    long long fixedWinnings = 0;
    Text newestPeriod;
    int newestPrize = 0;            // 0 for none
    std::array<double, 6> chance{}; // what as many random draws give of each rank
};
TicketCheck checkTicket(const store::StoreTexts& texts, const Text& ticket, Game game);
} // namespace zv::engine
