// The book of bets as zanvelo-cli and the window show it: the list, the
// totals, the --json of bets list and check, the CSV of 导出 CSV and the
// lines that tell what the bets of new draws won.
#include "core/report/bets.h"

#include "core/game/prizes.h"
#include "core/slip/plays.h"

namespace zv::report {

using book::Bet;
using book::BetResult;
using book::Check;
using book::Totals;

namespace {

// 五等奖 1 注、六等奖 2 注, or 未中奖.
QString prizesText(const BetResult& r, Game game) {
    QStringList levels;
    for (int rank = 1; rank <= r.prizes.size(); ++rank)
        if (r.prizes[rank - 1] > 0)
            levels << QStringLiteral("%1 %2 注").arg(prizeName(rank, game)).arg(r.prizes[rank - 1]);
    return levels.isEmpty() ? QStringLiteral("未中奖") : levels.join(QStringLiteral("、"));
}

} // namespace

QString betTickets(const Bet& bet) {
    const QString tickets = bet.tickets.join(QLatin1Char(' '));
    return bet.play == slip::Play::Direct
               ? tickets
               : QString::fromUtf8(slip::playRow(bet.play).name) + QLatin1Char(' ') + tickets;
}

QString betResultText(const Bet& bet, const BetResult& r, Game game) {
    if (!r.drawn)
        return QStringLiteral("待开奖");
    if (r.fixedWinnings == 0 && r.floating == 0)
        return QStringLiteral("未中奖");
    QString text = QStringLiteral("中 %1，%2 元").arg(prizesText(r, game)).arg(r.fixedWinnings);
    if (r.floating > 0)
        text +=
            bet.amount
                ? QStringLiteral("，浮动奖 %1 注（已记 %2 元）").arg(r.floating).arg(*bet.amount)
                : QStringLiteral("，浮动奖 %1 注").arg(r.floating);
    return text;
}

QString betsList(const Check& check) {
    QString out;
    out.reserve(check.book.bets.size() * 72);
    for (int i = 0; i < check.book.bets.size(); ++i) {
        const Bet& bet = check.book.bets[i];
        out += QStringLiteral("#%1  第%2期  %3  ×%4  %5 元  %6")
                   .arg(bet.id)
                   .arg(QString::fromLatin1(bet.period), betTickets(bet))
                   .arg(bet.times)
                   .arg(check.costs[i])
                   .arg(betResultText(bet, check.results[i], check.game));
        if (!bet.note.isEmpty())
            out += QStringLiteral("  （%1）").arg(printable(bet.note));
        out += QLatin1Char('\n');
    }
    return out;
}

QString betsTotals(const Totals& t) {
    return QStringLiteral("已开奖 %1 笔：投入 %2 元，固定奖金 %3 元，浮动奖 %4 注，记入奖金 %5 元，"
                          "净额 %6 元；随机购买同样注数的期望固定奖金 %7 元。待开奖投入 %8 元。\n")
        .arg(t.bets)
        .arg(t.stake)
        .arg(t.fixedWinnings)
        .arg(t.floating)
        .arg(t.amounts)
        .arg(t.net)
        .arg(t.chanceFixedWinnings, 0, 'f', 2)
        .arg(t.pendingStake);
}

QByteArray betsJson(const Check& check) {
    Json bets = Json::array();
    for (int i = 0; i < check.book.bets.size(); ++i) {
        const Bet& bet = check.book.bets[i];
        const BetResult& r = check.results[i];
        Json prizes = Json::array();
        for (const long long count : r.prizes)
            prizes.append(count);
        bets.append(book::betJson(bet)
                        .add("cost", check.costs[i])
                        .add("drawn", Json::boolean(r.drawn))
                        .add("prizes", prizes)
                        .add("fixedWinnings", r.fixedWinnings)
                        .add("floating", r.floating)
                        .add("amount", book::amountJson(bet)));
    }
    const Totals& t = check.totals;
    return Json::object()
        .add("game", rulesOf(check.game).key)
        .add("bets", bets)
        .add("totals", Json::object()
                           .add("bets", t.bets)
                           .add("stake", t.stake)
                           .add("fixedWinnings", t.fixedWinnings)
                           .add("floating", t.floating)
                           .add("amounts", t.amounts)
                           .add("net", t.net)
                           .add("chanceFixedWinnings", t.chanceFixedWinnings)
                           .add("pendingStake", t.pendingStake))
        .text();
}

QStringList drawNotices(const Check& check) {
    QStringList lines;
    for (int i = 0; i < check.book.bets.size(); ++i) {
        const Bet& bet = check.book.bets[i];
        if (!check.results[i].drawn)
            continue;
        lines << QStringLiteral("第%1期：投注 #%2 %3")
                     .arg(QString::fromLatin1(bet.period))
                     .arg(bet.id)
                     .arg(betResultText(bet, check.results[i], check.game));
    }
    return lines;
}

QByteArray betsCsv(const Check& check) {
    QByteArray csv = "id,period,tickets,times,cost,result\n";
    for (int i = 0; i < check.book.bets.size(); ++i) {
        const Bet& bet = check.book.bets[i];
        csv += QByteArray::number(bet.id) + ',' + bet.period + ',' + betTickets(bet).toUtf8() +
               ',' + QByteArray::number(bet.times) + ',' + QByteArray::number(check.costs[i]) +
               ',' +
               betResultText(bet, check.results[i], check.game).remove(QLatin1Char(',')).toUtf8() +
               '\n';
    }
    return csv;
}

} // namespace zv::report
