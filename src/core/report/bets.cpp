// The book of bets as zanvelo-cli and the window show it: the list, the
// totals, the --json of bets list and check, the CSV of 导出 CSV and the
// lines that tell what the bets of new draws won.
#include "core/report/bets.h"

#include "core/base/csvwriter.h"
#include "core/base/parallel.h"

#include <QHash>

#include "core/game/prizes.h"
#include "core/slip/plays.h"

namespace zv::report {

using book::Bet;
using book::BetResult;
using book::Check;
using book::Totals;

namespace {

// 五等奖 1 注、六等奖 2 注; a floating prize marked, with what was recorded
// for it (once, beside the one floating rank, or after them all).
QString prizesText(const Bet& bet, const BetResult& r, Game game) {
    QStringList levels;
    int floatingRanks = 0;
    for (int rank = 1; rank <= r.prizes.size(); ++rank)
        floatingRanks += r.prizes[rank - 1] > 0 && fixedPrize(rank, game) == 0 ? 1 : 0;
    const QString recorded =
        bet.amount ? QStringLiteral("已记 %1 元").arg(*bet.amount) : QStringLiteral("待记入");
    for (int rank = 1; rank <= r.prizes.size(); ++rank) {
        if (r.prizes[rank - 1] == 0)
            continue;
        QString level =
            QStringLiteral("%1 %2 注").arg(prizeName(rank, game)).arg(r.prizes[rank - 1]);
        if (fixedPrize(rank, game) == 0)
            level += floatingRanks == 1 ? QStringLiteral("（浮动奖金，%1）").arg(recorded)
                                        : QStringLiteral("（浮动奖金）");
        levels << level;
    }
    QString text = levels.join(QStringLiteral("、"));
    if (floatingRanks > 1)
        text += QStringLiteral("，浮动奖金%1").arg(recorded);
    return text;
}

// A whole number appended as its digits, with no string of its own made.
void appendNumber(QString& out, long long n) {
    char16_t digits[24];
    char16_t* end = digits + 24;
    char16_t* at = end;
    const bool negative = n < 0;
    unsigned long long u =
        negative ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    do {
        *--at = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negative)
        *--at = u'-';
    out.append(reinterpret_cast<const QChar*>(at), end - at);
}

} // namespace

QString betTickets(const Bet& bet) {
    const QString tickets = bet.tickets.join(QLatin1Char(' '));
    return bet.play == slip::Play::Direct
               ? tickets
               : QString::fromUtf8(slip::playRow(bet.play).name) + QLatin1Char(' ') + tickets;
}

QString betResultText(const Bet& bet, const BetResult& r, Game game) {
    QString text;
    if (!r.drawn)
        text = QStringLiteral("待开奖");
    else if (r.fixedWinnings == 0 && r.floating == 0)
        text = QStringLiteral("未中奖");
    else if (r.fixedWinnings == 0)
        text = QStringLiteral("中 ") + prizesText(bet, r, game);
    else
        text = QStringLiteral("中 %1，%2 元").arg(prizesText(bet, r, game)).arg(r.fixedWinnings);
    // An amount recorded for a draw since corrected: kept, counted nowhere.
    if (bet.amount && !book::amountCounts(bet, r))
        text +=
            QStringLiteral("（奖金记录与开奖号码不符：已记 %1 元，不计入合计）").arg(*bet.amount);
    return text;
}

QString betsList(const Check& check) {
    // A book may hold 100,000 bets: its lines are written in parts on the
    // cores, each appended piece by piece, then joined.
    const qsizetype n = check.book.bets.size();
    if (n == 0)
        return {};
    std::vector<QString> parts(static_cast<size_t>(n)); // by the first bet of each part
    const Bet* bets = check.book.bets.data();
    inParts(n, 4096, [&](qsizetype begin, qsizetype end) {
        // (The names of the plays made once a part: a string shared by the
        // parts would have its count changed by each.)
        QHash<int, QString> playNames;
        for (const slip::PlayRow& row : slip::allPlays())
            playNames.insert(int(row.play), QString::fromUtf8(row.name));
        QString out;
        out.reserve((end - begin) * 72);
        for (qsizetype i = begin; i < end; ++i) {
            const Bet& bet = bets[i];
            out += QLatin1Char('#');
            appendNumber(out, bet.id);
            out += QStringLiteral("  第");
            out += QLatin1String(bet.period);
            out += QStringLiteral("期  ");
            if (bet.play != slip::Play::Direct) {
                out += playNames.value(int(bet.play));
                out += QLatin1Char(' ');
            }
            for (qsizetype t = 0; t < bet.tickets.size(); ++t) {
                if (t > 0)
                    out += QLatin1Char(' ');
                out += bet.tickets[t];
            }
            out += QStringLiteral("  ×");
            appendNumber(out, bet.times);
            out += QStringLiteral("  ");
            appendNumber(out, check.costs.at(i));
            out += QStringLiteral(" 元  ");
            out += betResultText(bet, check.results.at(i), check.game);
            if (!bet.note.isEmpty())
                out += QStringLiteral("  （%1）").arg(printable(bet.note));
            out += QLatin1Char('\n');
        }
        parts[size_t(begin)] = std::move(out);
    });
    QString out;
    qsizetype size = 0;
    for (const QString& part : parts)
        size += part.size();
    out.reserve(size);
    for (const QString& part : parts)
        out += part;
    return out;
}

QString betsTotals(const Totals& t, Game game) {
    // The floating prizes only in a game that has them.
    const QString floating =
        hasFloatingPrizes(game)
            ? QStringLiteral("浮动奖 %1 注，记入奖金 %2 元，").arg(t.floating).arg(t.amounts)
            : QString();
    return QStringLiteral("已开奖 %1 笔：投入 %2 元，固定奖金 %3 元，%4净额 %5 元；"
                          "随机购买同样注数的期望固定奖金 %6 元。待开奖投入 %7 元。\n")
        .arg(t.bets)
        .arg(t.stake)
        .arg(t.fixedWinnings)
        .arg(floating)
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
                        .add("amount", book::amountJson(bet))
                        .add("amountCounted", Json::boolean(book::amountCounts(bet, r))));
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
    CsvWriter csv;
    csv.row({QStringLiteral("编号"), QStringLiteral("期号"), QStringLiteral("玩法"),
             QStringLiteral("号码"), QStringLiteral("倍数"), QStringLiteral("投入（元）"),
             QStringLiteral("结果"), QStringLiteral("固定奖金（元）"),
             QStringLiteral("记入奖金（元）"), QStringLiteral("备注"), QStringLiteral("录入时间")});
    for (int i = 0; i < check.book.bets.size(); ++i) {
        const Bet& bet = check.book.bets[i];
        const BetResult& r = check.results[i];
        csv.row({QString::number(bet.id), QString::fromLatin1(bet.period),
                 QString::fromUtf8(slip::playRow(bet.play).name), bet.tickets.join(u' '),
                 QString::number(bet.times), QString::number(check.costs[i]),
                 betResultText(bet, r, check.game),
                 r.drawn ? QString::number(r.fixedWinnings) : QString(),
                 bet.amount ? QString::number(*bet.amount) : QString(), bet.note, bet.entered},
                // The tickets, the note and the time entered come from the
                // book's file: each is guarded.
                {false, false, false, true, false, false, false, false, false, true, true});
    }
    return csv.bytes();
}

} // namespace zv::report
