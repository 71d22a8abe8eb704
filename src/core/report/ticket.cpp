#include "core/base/json.h"
#include "core/game/prizes.h"
#include "core/report/reports.h"

#include <QStringList>

namespace zv::report {

using namespace engine;

QString ticketText(const TicketCheck& check) {
    const QString ticket = QString::fromLatin1(numberText(check.ticket, check.game));
    QString out = QStringLiteral("号码：%1  对奖期数：%2\n").arg(ticket).arg(check.draws);
    if (check.draws > 0)
        out += QStringLiteral("最新一期（第%1期）：%2\n")
                   .arg(QString::fromLatin1(check.newestPeriod),
                        prizeName(check.newestRank, check.game));
    for (qsizetype i = 0; i < check.ranks.size(); ++i) {
        const QList<Text>& periods = check.prizes[i];
        QStringList names;
        for (const Text& p : periods)
            names << QString::fromLatin1(p);
        out += QStringLiteral("%1\t%2 次（随机期望 %3）\t%4\n")
                   .arg(prizeName(check.ranks[i], check.game))
                   .arg(periods.size())
                   .arg(check.chance[i], 0, 'f', 2)
                   .arg(names.join(QLatin1Char(' ')));
    }
    out += ticketMoneyText(check) + QLatin1Char('\n');
    return out;
}

QString ticketMoneyText(const TicketCheck& check) {
    return QStringLiteral(
               "每期 %1 注，%2 期共投入 %3 元；固定奖金合计 %4 元（随机购买同样注数的期望 %5 元）")
        .arg(check.bets)
        .arg(check.draws)
        .arg(check.stake())
        .arg(check.fixedWinnings)
        .arg(check.chanceWinnings, 0, 'f', 2);
}

QByteArray ticketJson(const TicketCheck& check) {
    Json prizes = Json::array();
    for (const QList<Text>& periods : check.prizes) {
        Json list = Json::array();
        for (const Text& period : periods)
            list.append(QString::fromLatin1(period));
        prizes.append(list);
    }
    Json json =
        rulesOf(check.game).jsonNaming == JsonNaming::All ? gameObject(check.game) : Json::object();
    return json.add("ticket", QString::fromLatin1(numberText(check.ticket, check.game)))
        .add("draws", check.draws)
        .add("bets", check.bets)
        .add("stake", check.stake())
        .add("prizes", prizes)
        .add("fixedWinnings", check.fixedWinnings)
        .add("newest", Json::object()
                           .add("period", QString::fromLatin1(check.newestPeriod))
                           .add("prize", check.newestPrize))
        .text();
}

} // namespace zv::report
