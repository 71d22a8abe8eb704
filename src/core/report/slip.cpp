#include "core/game/prizes.h"
#include "core/report/reports.h"
#include "core/slip/plays.h"

#include <QStringList>

namespace zv::report {

QString slipText(const slip::Slip& s, long long full, long long count, bool tickets) {
    QString out = slip::summaryLine(full, count) + QLatin1Char('\n');
    if (tickets)
        out += QString::fromLatin1(slip::ticketLines(s));
    return out;
}

QByteArray slipJson(const slip::Slip& s, long long full, long long count, bool tickets) {
    Json sets = Json::array();
    for (const unsigned set : s.sets) {
        Json values = Json::array();
        for (const int v : slip::valuesOf(set))
            values.append(v);
        sets.append(values);
    }
    Json filters = Json::object();
    const slip::Filters& f = s.filters;
    auto range = [&](const char* key, const std::optional<slip::Range>& r) {
        if (r)
            filters.add(key, Json::array().append(r->low).append(r->high));
    };
    range("sum", f.sum);
    range("span", f.span);
    range("odd", f.odd);
    range("big", f.big);
    range("repeat", f.repeat);
    if (f.maxSame)
        filters.add("maxSame", *f.maxSame);
    auto digits = [](unsigned mask) {
        Json list = Json::array();
        for (const int d : slip::valuesOf(mask))
            list.append(d);
        return list;
    };
    if (f.dan)
        filters.add("dan",
                    Json::object().add("digits", digits(f.dan->digits)).add("least", f.dan->least));
    if (f.kill)
        filters.add("kill", digits(f.kill));
    if (f.shapes) {
        Json shapes = Json::array();
        for (const auto& [shape, key] : {std::pair{slip::Group3Shape, "z3"},
                                         {slip::Group6Shape, "z6"},
                                         {slip::TripleShape, "bz"}})
            if (f.shapes & shape)
                shapes.append(key);
        filters.add("shape", shapes);
    }
    if (f.road)
        filters.add("road",
                    Json::array().append((*f.road)[0]).append((*f.road)[1]).append((*f.road)[2]));
    if (f.consec)
        filters.add("consec", Json::boolean(*f.consec));
    if (f.sumTails)
        filters.add("sumTail", digits(f.sumTails));
    Json json = Json::object();
    json.add("game", rulesOf(s.game).key).add("play", slip::playRow(s.play).key);
    if (s.play == slip::Play::Direct)
        json.add("sets", sets);
    else
        json.add("pick", slip::pickText(s));
    json.add("filters", filters).add("full", full).add("count", count).add("cost", 2 * count);
    if (tickets) {
        Json list = Json::array();
        slip::forEachTicket(s, [&](const Text& codes) {
            list.append(QString::fromLatin1(numberText(codes, s.game)));
            return true;
        });
        json.add("tickets", list);
    }
    return json.text();
}

QString slipBacktestText(const slip::SlipBacktest& b) {
    QString out = QStringLiteral("号库数量：%1  回测期数：%2  注数：%3\n")
                      .arg(b.poolSize)
                      .arg(b.targets)
                      .arg(b.tickets);
    QStringList ranks;
    // The ranks the play can win: 组选3 wins no 组选6, no 组选 play 直选.
    QList<int> canWin;
    if (b.play == slip::Play::Group3 || b.play == slip::Play::Group6)
        canWin = betRanks(b.game, Bet::Group, b.play == slip::Play::Group3 ? "001" : "012");
    for (int rank = 1; rank <= b.prizes.size(); ++rank)
        if (canWin.isEmpty() ? !(slip::playRow(b.play).group && rank == 1) : canWin.contains(rank))
            ranks << prizeName(rank, b.game) + QLatin1Char(' ') +
                         QString::number(b.prizes[rank - 1]);
    out += QStringLiteral("奖级：") + ranks.join(QStringLiteral("  ")) + QLatin1Char('\n');
    out += QStringLiteral("投入 %1 元，固定奖金 %2 元").arg(b.stake).arg(b.fixedWinnings);
    if (b.floating > 0)
        out += QStringLiteral("，浮动奖 %1 注（只计注数，不计金额）").arg(b.floating);
    out += QStringLiteral("；随机购买同样注数的期望固定奖金 %1 元\n")
               .arg(b.chanceFixedWinnings, 0, 'f', 2);
    return out;
}

QByteArray slipBacktestJson(const slip::SlipBacktest& b) {
    Json prizes = Json::array();
    for (const long long count : b.prizes)
        prizes.append(count);
    return Json::object()
        .add("game", rulesOf(b.game).key)
        .add("targets", b.targets)
        .add("tickets", b.tickets)
        .add("stake", b.stake)
        .add("prizes", prizes)
        .add("fixedWinnings", b.fixedWinnings)
        .add("chanceFixedWinnings", b.chanceFixedWinnings)
        .text();
}

} // namespace zv::report
