#include "core/engine/ticket.h"

namespace zv::engine {

TicketEntry parseTicket(const Text& typed, Game game, Bet bet) {
    TicketEntry entry;
    if (bet == Bet::Group && !takesGroupBets(game)) {
        entry.error = QStringLiteral("组选只用于排列3：%1只能按号码逐位对奖。")
                          .arg(QString::fromUtf8(rulesOf(game).menuName));
        return entry;
    }
    const ParsedNumber number = parseNumber(typed, game);
    if (number.problem == NumberProblem::LeadingZero ||
        number.problem == NumberProblem::BackTooLarge) {
        entry.error = numberErrorMessage(number.problem, game);
        return entry;
    }
    if (number.problem != NumberProblem::None) {
        // A ticket has no period: what its number is to be alone.
        const GameRules& rules = rulesOf(game);
        entry.error =
            QStringLiteral("号码“%1”不正确：%2的号码为%3。")
                .arg(fromGbk(typed), QString::fromUtf8(rules.menuName),
                     rules.backNumber
                         ? QStringLiteral("6位前区号码紧接后区号码0至14（如 123456+12，也可写作 "
                                          "12345612）")
                         : QStringLiteral("%1位数字").arg(rules.positions));
        return entry;
    }
    if (bet == Bet::Group && !isGroupTicket(number.codes)) {
        entry.error = QStringLiteral("三位相同的号码不能组选：组选号码至少要有两个不同的数字。");
        return entry;
    }
    entry.codes = number.codes;
    return entry;
}

TicketCheck checkTicket(const History& history, const Text& ticket, Bet bet) {
    TicketCheck check;
    const Game game = history.game();
    check.game = game;
    check.bet = bet;
    check.ticket = ticket;
    check.ranks = betRanks(game, bet, ticket);
    check.prizes.resize(check.ranks.size());
    const int positions = rulesOf(game).positions;
    const int n = history.size();
    check.draws = n;
    const std::array<char, 7> mine = ticketOf(ticket);
    const QList<Text> periods = history.periodTexts();
    for (int i = 0; i < n; ++i) {
        std::array<char, 7> drawn{};
        for (int p = 0; p < positions; ++p) {
            const Text& position = history.column(p + 1);
            drawn[size_t(p)] = i < position.size() ? position[i] : '\0';
        }
        const int rank = ticketPrize(mine, drawn, game, bet);
        const qsizetype at = rank > 0 ? check.ranks.indexOf(rank) : -1;
        if (at >= 0) {
            check.prizes[at].append(periods[i]);
            check.fixedWinnings += fixedPrize(rank, game);
        }
        if (i == n - 1) {
            check.newestPeriod = periods[i];
            check.newestRank = at >= 0 ? rank : 0;
            check.newestPrize = int(at + 1);
        }
    }
    for (const int rank : check.ranks) {
        const double chance = chanceOfRank(game, bet, ticket, rank);
        check.chance << chance * n;
        check.chanceWinnings += chance * n * fixedPrize(rank, game);
    }
    return check;
}

} // namespace zv::engine
