// The calendar of the game: zanvelo-cli calendar.
#include "cli/command.h"

#include "core/report/reports.h"

namespace zv::cli {

namespace {

int calendarCommand(Context& c, const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption days(QStringLiteral("days"), QString(), QStringLiteral("N"),
                                  QStringLiteral("7"));
    const QCommandLineOption period(QStringLiteral("period"), QString(), QStringLiteral("P"));
    const QCommandLineOption json(QStringLiteral("json"));
    int status = 0;
    if (!c.parseOptions(QStringLiteral("calendar"), args, {days, period, json}, parser,
                        QStringLiteral("--days N、--period 期号和 --json"), &status))
        return status;
    const calendar::Calendar calendar = store::calendarOf(c.site);
    if (parser.isSet(period)) {
        const Text p = typedText(parser.value(period));
        const calendar::Draw draw =
            isPeriodText(c.game, p) ? calendar.dayOf(p.toInt()) : calendar::Draw{};
        if (!draw.valid())
            return c.fail(
                QStringLiteral("第%1期不是%2的期号")
                    .arg(parser.value(period), QString::fromUtf8(rulesOf(c.game).menuName)));
        if (parser.isSet(json))
            c.out << QString::fromUtf8(report::periodDayJson(c.game, draw)) << '\n';
        else
            c.out << report::periodDayText(c.game, draw);
        return 0;
    }
    bool number = false;
    const int n = parser.value(days).toInt(&number);
    if (!number || n < 1 || n > 366)
        return c.usage(QStringLiteral("--days 取期数1至366"));
    const auto texts = c.readPool(&status, 1U);
    if (!texts)
        return status;
    const calendar::Outlook outlook = calendar::outlook(calendar, texts->periods(), c.now, n);
    if (parser.isSet(json))
        c.out << QString::fromUtf8(report::calendarJson(c.game, c.now, outlook)) << '\n';
    else
        c.out << report::calendarText(c.game, outlook);
    return outlook.ended ? 1 : 0;
}

} // namespace

QList<Command> calendarCommands() {
    return {
        {QStringLiteral("calendar"),
         QStringLiteral(
             "  calendar [--days N] [--json]\n"
             "                          正在销售的一期及其开奖日、停售时间和开奖时间，之后的 N\n"
             "                          期（默认7期），号库最新的一期和缺少的期数（号库中间缺少\n"
             "                          的也列出）；已停止的彩种退出状态为 1\n"
             "  calendar --period 期号 [--json]\n"
             "                          一期的开奖日\n"),
         false, calendarCommand}};
}

} // namespace zv::cli
