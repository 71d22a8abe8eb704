#include "core/base/json.h"
#include "core/game/prizes.h"
#include "core/report/reports.h"

#include <QStringList>

namespace zv::report {

using namespace engine;

namespace {

Json figure(const Figure& f) {
    return Json::object().add("tries", f.tries).add("hits", f.hits).add("expected", f.expected);
}

} // namespace

QString backtestText(const Backtest& b) {
    auto cell = [](const Figure& f) {
        return QStringLiteral("%1/%2 (%3)").arg(f.hits).arg(f.tries).arg(f.expected, 0, 'f', 1);
    };
    QString out = QStringLiteral("号库数量：%1  回测期数：%2\n").arg(b.poolSize).arg(b.tickets);
    out += QStringLiteral("命中/次数 (随机期望)\t首选\t精选\t①\t②\t③\t④\t⑤\t⑥\n");
    for (int p = 0; p < rulesOf(b.game).positions; ++p) {
        const PositionFigures& f = b.positions[size_t(p)];
        out += positionName(p + 1, b.game) + '\t' + cell(f.lead) + '\t' + cell(f.candidates);
        for (const Figure& tier : f.tiers)
            out += '\t' + cell(tier);
        out += '\n';
    }
    QStringList ranks;
    for (int rank = 1; rank <= rulesOf(b.game).straightRanks; ++rank)
        ranks << prizeName(rank, b.game) + QLatin1Char(' ') +
                     QString::number(b.prizes[size_t(rank - 1)]);
    out += QStringLiteral("奖级：") + ranks.join(QStringLiteral("  ")) + QLatin1Char('\n');
    out += QStringLiteral("投入 %1 元，固定奖金 %2 元，随机购买的期望固定奖金 %3 元\n")
               .arg(b.stake)
               .arg(b.fixedWinnings)
               .arg(b.chanceFixedWinnings, 0, 'f', 2);
    out += noEdgeSentence() + '\n';
    return out;
}

QByteArray backtestJson(const Backtest& b) {
    const GameRules& rules = rulesOf(b.game);
    Json json = gameObject(b.game);
    json.add("poolSize", b.poolSize).add("tickets", b.tickets);
    Json positions = Json::array();
    for (int p = 0; p < rules.positions; ++p) {
        const PositionFigures& f = b.positions[size_t(p)];
        Json tiers = Json::array();
        for (const Figure& tier : f.tiers)
            tiers.append(figure(tier));
        positions.append(Json::object()
                             .add("position", p + 1)
                             .add("lead", figure(f.lead))
                             .add("candidates", figure(f.candidates))
                             .add("tiers", tiers));
    }
    Json prizes = Json::array();
    for (int rank = 1; rank <= rules.straightRanks; ++rank)
        prizes.append(b.prizes[size_t(rank - 1)]);
    return json.add("positions", positions)
        .add("prizes", prizes)
        .add("stake", b.stake)
        .add("fixedWinnings", b.fixedWinnings)
        .add("chanceFixedWinnings", b.chanceFixedWinnings)
        .text();
}

} // namespace zv::report
