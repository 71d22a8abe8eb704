#include "core/book/check.h"

#include "core/base/parallel.h"

#include "core/game/prizes.h"
#include "core/slip/plays.h"
#include "core/store/messages.h"

#include <QFile>
#include <QSet>
#include <bit>

namespace zv::book {

BetResult resultOf(const Bet& bet, Game game, const Text& drawn) {
    return resultOf(ticketPicks(bet, game), bet.times, game, drawn);
}

namespace {

// A prize of a bet counted (rank 0: none).
void countRank(BetResult& result, int rank, Game game, int times) {
    if (rank == 0)
        return;
    ++result.prizes[rank - 1];
    const int prize = fixedPrize(rank, game);
    result.fixedWinnings += qint64(prize) * times;
    result.floating += prize == 0 ? 1 : 0;
}

// A ticket of a bet told against the draw, its prize counted.
void countTicket(BetResult& result, const std::array<char, 7>& ticket,
                 const std::array<char, 7>& draw, Game game, zv::Bet kind, int times) {
    countRank(result, ticketPrize(ticket, draw, game, kind), game, times);
}

} // namespace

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
            countTicket(result, ticket, draw, game, kind, times);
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
        if (pick.play != slip::Play::Direct) {
            // The one bet of the play that can win.
            countRank(result, slip::pickRank(pick, drawn), game, times);
            continue;
        }
        // A 复式: its tickets counted by rank position by position, in closed
        // form, none visited.
        const std::array<long long, 7> ranks = slip::countPrizes(pick, drawn);
        for (int rank = 1; rank < int(ranks.size()) && rank <= result.prizes.size(); ++rank) {
            const long long n = ranks[size_t(rank)];
            if (n == 0)
                continue;
            result.prizes[rank - 1] += n;
            const int prize = fixedPrize(rank, game);
            result.fixedWinnings += qint64(prize) * times * n;
            result.floating += prize == 0 ? n : 0;
        }
    }
    return result;
}

bool amountCounts(const Bet& bet, const BetResult& result) {
    return bet.amount && result.drawn && result.floating > 0;
}

double chanceWinnings(const QList<slip::Slip>& tickets) {
    double chance = 0;
    for (const slip::Slip& pick : tickets)
        chance += slip::chanceOfPick(pick);
    return chance;
}

namespace {

// The period's place in the table (periodIndex), or -1.
int periodNumber(Game game, const Text& period) {
    if (!isPeriodText(game, period))
        return -1;
    int n = 0;
    for (const char c : period)
        n = n * 10 + (c - '0');
    const int index = periodIndex(game, n);
    return index >= 0 && index < 100000 ? index : -1;
}

} // namespace

DrawsByPeriod::DrawsByPeriod(const History& history) : m_game(history.game()), m_index(100000, -1) {
    history.walkNewestFirst([&](const Text& period, const Text& digits) {
        const int n = periodNumber(m_game, period);
        if (n >= 0 && m_index[size_t(n)] < 0) { // the newest of a period written twice
            m_index[size_t(n)] = int(m_draws.size());
            m_draws << digits;
        }
    });
}

const Text* DrawsByPeriod::find(const Text& period) const {
    const int n = periodNumber(m_game, period);
    return n < 0 || m_index[size_t(n)] < 0 ? nullptr : &m_draws[m_index[size_t(n)]];
}

Check checkBook(Book book, const History& history) {
    Check check;
    const Game game = history.game();
    check.game = game;
    check.book = std::move(book);
    const DrawsByPeriod draws(history);
    const GameRules& rules = rulesOf(game);
    const Text noDraw;
    const double perTicket = chanceWinningsPerTicket(game);
    const qsizetype n = check.book.bets.size();
    check.results.resize(n);
    check.costs.resize(n);
    check.chances.resize(n);
    // Each bet on its own, the book in parts on the cores; then the sums.
    const Bet* bets = std::as_const(check.book.bets).data();
    BetResult* results = check.results.data();
    long long* costs = check.costs.data();
    double* chances = check.chances.data();
    inParts(n, 4096, [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i) {
            const Bet& bet = bets[i];
            // (The draw by reference: a copy's count would be shared by
            // the threads.)
            const Text* drawn = draws.find(bet.period);
            if (const std::optional<PlainNumbers> plain = plainNumbers(bet, rules)) {
                BetResult& r = results[i];
                r.prizes = QList<long long>(prizeRanks(game), 0);
                if (drawn) {
                    r.drawn = true;
                    const std::array<char, 7> draw = ticketOf(*drawn);
                    for (const std::array<char, 7>& ticket : *plain)
                        countTicket(r, ticket, draw, game, zv::Bet::Straight, bet.times);
                }
                costs[i] = 2 * plain->size() * bet.times;
                chances[i] = perTicket * double(plain->size()) * bet.times;
                continue;
            }
            // Each bet's tickets read once.
            const QList<slip::Slip> tickets = ticketPicks(bet, game);
            const long long combos = combinationsOf(tickets);
            results[i] = resultOf(tickets, bet.times, game, drawn ? *drawn : noDraw);
            costs[i] = 2 * combos * bet.times;
            // What chance gives the bet: each play's own (a 组选 bet's by its form).
            chances[i] = (bet.play == slip::Play::Direct ? perTicket * double(combos)
                                                         : chanceWinnings(tickets)) *
                         bet.times;
        }
    });
    Totals& t = check.totals;
    for (qsizetype i = 0; i < n; ++i) {
        const BetResult& r = check.results[i];
        if (!r.drawn) {
            t.pendingStake += check.costs[i];
            continue;
        }
        ++t.bets;
        t.stake += check.costs[i];
        t.fixedWinnings += r.fixedWinnings;
        t.floating += r.floating;
        if (amountCounts(check.book.bets[i], r))
            t.amounts += *check.book.bets[i].amount;
        t.chanceFixedWinnings += check.chances[i];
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
        net += double(r.fixedWinnings + (amountCounts(bet, r) ? *bet.amount : 0)) - cost;
        chance += check.chances[i] - cost;
        line.net << net;
        line.chance << chance;
    }
    return line;
}
Check newlyDrawn(const store::StoreSite& site, const QList<int>& before, const History& after) {
    Check check;
    check.game = after.game();
    if (!QFile::exists(bookPath(site)))
        return check;
    const QSet<int> known(before.begin(), before.end());
    QSet<Text> fresh;
    for (const int period : after.periods())
        if (!known.contains(period))
            fresh.insert(periodText(after.game(), period));
    if (fresh.isEmpty())
        return check;
    BookRead read = readBook(site, after.game());
    if (!read.ok())
        return check;
    read.book.bets.removeIf([&](const Bet& bet) { return !fresh.contains(bet.period); });
    if (read.book.bets.isEmpty())
        return check;
    return checkBook(std::move(read.book), after);
}

BookChange setAmount(const store::StoreSite& site, Game game, int id, long long amount) {
    if (amount < 0 || amount > MaxPrizeAmount) {
        BookChange refused;
        refused.status = BookChange::Refused;
        refused.message = amountRefusal();
        return refused;
    }
    // Only a bet drawn that won a floating prize has an amount to record:
    // any other would show money that never came.
    const store::PoolRead pool = store::readPool(site);
    if (!pool.ok()) {
        BookChange failed;
        failed.status = BookChange::Failed;
        failed.message = store::readErrorMessage(pool);
        return failed;
    }
    const DrawsByPeriod draws(pool.history);
    return changeBook(site, game, [&](Book& b) {
        for (Bet& bet : b.bets) {
            if (bet.id != id)
                continue;
            const Text* drawn = draws.find(bet.period);
            if (!drawn)
                return QStringLiteral(
                           "投注 #%1 的第%2期还没有开奖（号库中没有这一期）：开奖后才能记入"
                           "浮动奖金。")
                    .arg(id)
                    .arg(QString::fromLatin1(bet.period));
            if (resultOf(bet, game, *drawn).floating == 0)
                return QStringLiteral(
                           "投注 #%1 没有中浮动奖：只有中了浮动奖（奖金不固定的奖级）的投注"
                           "才记入所得的奖金。")
                    .arg(id);
            bet.amount = amount;
            return QString();
        }
        return QStringLiteral("没有投注 #%1。").arg(id);
    });
}

} // namespace zv::book
