#include "core/book/check.h"

#include "core/game/prizes.h"
#include "core/slip/plays.h"

#include <QFile>
#include <QSet>
#include <bit>

namespace zv::book {

BetResult resultOf(const Bet& bet, Game game, const Text& drawn) {
    return resultOf(ticketPicks(bet, game), bet.times, game, drawn);
}

BetResult resultOf(const QList<slip::Slip>& tickets, int times, Game game, const Text& drawn) {
    BetResult result;
    result.prizes = QList<long long>(prizeRanks(game), 0);
    if (drawn.isEmpty())
        return result;
    result.drawn = true;
    const std::array<char, 7> draw = ticketOf(drawn);
    for (const slip::Slip& pick : tickets) {
        const zv::Bet kind = slip::playRow(pick.play).group ? zv::Bet::Group : zv::Bet::Straight;
        auto count = [&](const std::array<char, 7>& ticket) {
            if (const int rank = ticketPrize(ticket, draw, game, kind)) {
                ++result.prizes[rank - 1];
                const int prize = fixedPrize(rank, game);
                result.fixedWinnings += qint64(prize) * times;
                result.floating += prize == 0 ? 1 : 0;
            }
        };
        // A number: no walk.
        if (pick.play == slip::Play::Direct &&
            std::all_of(pick.sets.begin(), pick.sets.end(),
                        [](unsigned s) { return std::popcount(s) == 1; })) {
            std::array<char, 7> ticket{};
            for (int p = 0; p < pick.sets.size() && p < 7; ++p)
                ticket[size_t(p)] = valueCode(std::countr_zero(pick.sets[p]));
            count(ticket);
            continue;
        }
        slip::forEachTicket(pick, [&](const Text& codes) {
            count(ticketOf(codes));
            return true;
        });
    }
    return result;
}

double chanceWinnings(const QList<slip::Slip>& tickets) {
    double chance = 0;
    for (const slip::Slip& pick : tickets)
        chance += slip::chanceOfPick(pick);
    return chance;
}

QMap<Text, Text> drawsByPeriod(const store::StoreTexts& texts) {
    QMap<Text, Text> draws;
    store::walkDraws(texts, [&](const Text& period, const Text& digits) {
        if (!draws.contains(period))
            draws.insert(period, digits); // the newest of a period written twice
    });
    return draws;
}

Check checkBook(Book book, Game game, const store::StoreTexts& texts) {
    Check check;
    check.game = game;
    check.book = std::move(book);
    const QMap<Text, Text> draws = drawsByPeriod(texts);
    const double perTicket = chanceWinningsPerTicket(game);
    check.results.reserve(check.book.bets.size());
    check.costs.reserve(check.book.bets.size());
    check.chances.reserve(check.book.bets.size());
    for (const Bet& bet : check.book.bets) {
        // Each bet's tickets read once.
        const QList<slip::Slip> tickets = ticketPicks(bet, game);
        const long long combos = combinationsOf(tickets);
        const BetResult r = resultOf(tickets, bet.times, game, draws.value(bet.period));
        check.results << r;
        const long long cost = 2 * combos * bet.times;
        check.costs << cost;
        // What chance gives the bet: each play's own (a 组选 bet's by its form).
        check.chances << (bet.play == slip::Play::Direct ? perTicket * double(combos)
                                                         : chanceWinnings(tickets)) *
                             bet.times;
        Totals& t = check.totals;
        if (!r.drawn) {
            t.pendingStake += cost;
            continue;
        }
        ++t.bets;
        t.stake += cost;
        t.fixedWinnings += r.fixedWinnings;
        t.floating += r.floating;
        t.amounts += bet.amount.value_or(0);
        t.chanceFixedWinnings += check.chances.last();
    }
    check.totals.net = check.totals.fixedWinnings + check.totals.amounts - check.totals.stake;
    return check;
}

NetLine netLine(const Check& check) {
    NetLine line;
    double net = 0, chance = 0;
    for (int i = 0; i < check.book.bets.size(); ++i) {
        const BetResult& r = check.results[i];
        if (!r.drawn)
            continue;
        const Bet& bet = check.book.bets[i];
        const double cost = double(check.costs[i]);
        net += double(r.fixedWinnings + bet.amount.value_or(0)) - cost;
        chance += check.chances[i] - cost;
        line.net << net;
        line.chance << chance;
    }
    return line;
}
Check newlyDrawn(const store::StoreSite& site, Game game, const QList<Text>& before,
                 const QList<Text>& after, const store::StoreTexts& texts) {
    Check check;
    check.game = game;
    if (!QFile::exists(bookPath(site)))
        return check;
    const QSet<Text> known(before.begin(), before.end());
    QSet<Text> fresh;
    for (const Text& period : after)
        if (!known.contains(period))
            fresh.insert(period);
    if (fresh.isEmpty())
        return check;
    BookRead read = readBook(site, game);
    if (!read.ok())
        return check;
    read.book.bets.removeIf([&](const Bet& bet) { return !fresh.contains(bet.period); });
    if (read.book.bets.isEmpty())
        return check;
    return checkBook(std::move(read.book), game, texts);
}

} // namespace zv::book
