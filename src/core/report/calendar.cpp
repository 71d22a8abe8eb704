// zanvelo-cli calendar: the period on sale, the next draws, the pool's newest
// and what it lacks; and the day of one period.
#include "core/report/reports.h"

namespace zv::report {

namespace {

Json drawJson(const calendar::Draw& draw) {
    return Json::object()
        .add("period", QString::fromLatin1(draw.periodText()))
        .add("date", draw.date.toString(Qt::ISODate))
        .add("estimated", Json::boolean(draw.estimated));
}

Json missingJson(const calendar::Outlook& o) {
    Json missing = Json::array();
    for (const int period : o.missing)
        missing.append(QString::fromLatin1(calendar::Draw{period, {}}.periodText()));
    return missing;
}

QString gameName(Game game) {
    return QString::fromUtf8(rulesOf(game).menuName);
}

} // namespace

QString calendarText(Game game, const calendar::Outlook& o) {
    QString text;
    if (o.ended) {
        const GameRules& rules = rulesOf(game);
        text += QStringLiteral("%1已于第%2期停止，没有下期。\n")
                    .arg(gameName(game))
                    .arg(QString::fromLatin1(periodText(game, rules.lastPeriod)));
    } else if (o.onSale.valid()) {
        text += QStringLiteral("%1 下期：第%2期 %3 %4 截止，%5 开奖\n")
                    .arg(gameName(game), QString::fromLatin1(o.onSale.periodText()),
                         calendar::dayText(o.onSale), o.close.toString(QStringLiteral("HH:mm")),
                         o.draw.toString(QStringLiteral("HH:mm")));
        text += QStringLiteral("接下来%1期：\n").arg(o.next.size());
        for (const calendar::Draw& draw : o.next)
            text += QStringLiteral("  第%1期  %2\n")
                        .arg(QString::fromLatin1(draw.periodText()), calendar::dayText(draw));
    }
    if (o.newest.valid())
        text += QStringLiteral("号库最新一期：第%1期 %2\n")
                    .arg(QString::fromLatin1(o.newest.periodText()), calendar::dayText(o.newest));
    else
        text += QStringLiteral("号库中还没有号码\n");
    if (!o.missing.isEmpty()) {
        // At most 20 of them, then 等.
        QStringList shown;
        for (qsizetype i = 0; i < o.missing.size() && i < 20; ++i)
            shown << QString::fromLatin1(calendar::Draw{o.missing[i], {}}.periodText());
        text += QStringLiteral("号库中间缺少 %1 期：%2%3（zanvelo-cli update 补上）\n")
                    .arg(o.missing.size())
                    .arg(shown.join(QStringLiteral("、")),
                         o.missing.size() > 20 ? QStringLiteral("等") : QString());
    }
    if (o.behind > 0)
        text += QStringLiteral("号库缺少最近 %1 期（zanvelo-cli update 更新）\n").arg(o.behind);
    else if (o.missing.isEmpty())
        text += QStringLiteral("号库已有全部已开奖的号码\n");
    return text;
}

QByteArray calendarJson(Game game, const QDateTime& now, const calendar::Outlook& o) {
    Json next = Json::array();
    for (const calendar::Draw& draw : o.next)
        next.append(drawJson(draw));
    Json onSale = o.onSale.valid() ? Json::object()
                                         .add("period", QString::fromLatin1(o.onSale.periodText()))
                                         .add("date", o.onSale.date.toString(Qt::ISODate))
                                         .add("close", o.close.toString(QStringLiteral("HH:mm")))
                                         .add("draw", o.draw.toString(QStringLiteral("HH:mm")))
                                         .add("estimated", Json::boolean(o.onSale.estimated))
                                   : Json(nullptr);
    Json newest = o.newest.valid() ? Json::object()
                                         .add("period", QString::fromLatin1(o.newest.periodText()))
                                         .add("date", o.newest.date.toString(Qt::ISODate))
                                   : Json(nullptr);
    return Json::object()
        .add("game", rulesOf(game).key)
        .add("now", calendar::momentText(now))
        .add("onSale", onSale)
        .add("next", next)
        .add("newest", newest)
        .add("behind", o.behind)
        .add("missing", missingJson(o))
        .add("ended", Json::boolean(o.ended))
        .text();
}

QString periodDayText(Game game, const calendar::Draw& draw) {
    Q_UNUSED(game);
    return QStringLiteral("第%1期：%2\n")
        .arg(QString::fromLatin1(draw.periodText()), calendar::dayText(draw));
}

QByteArray periodDayJson(Game game, const calendar::Draw& draw) {
    return Json::object()
        .add("game", rulesOf(game).key)
        .add("period", QString::fromLatin1(draw.periodText()))
        .add("date", draw.date.toString(Qt::ISODate))
        .add("weekday", calendar::weekdayName(draw.date))
        .add("estimated", Json::boolean(draw.estimated))
        .text();
}

} // namespace zv::report
