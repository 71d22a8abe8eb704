// The commands that analyse the pool: recommend, omission, backtest and
// ticket. Each prints the same computation as the window shows.
#include "cli/command.h"

#include "core/engine/backtest.h"
#include "core/engine/omission.h"
#include "core/engine/recommendation.h"
#include "core/engine/ticket.h"
#include "core/pool/draws.h"
#include "core/report/reports.h"

namespace zv::cli {

int recommendCommand(Context& c, const QStringList& args) {
    bool json = false;
    int status = 0;
    if (!c.jsonOnly(QStringLiteral("recommend"), args, &json, &status))
        return status;
    const auto texts = c.readPool(&status, store::PositionFiles);
    if (!texts)
        return status;
    const engine::Recommendation r = engine::recommend(*texts, c.game);
    if (r.positions.isEmpty()) {
        c.err << engine::shortPoolMessage() << '\n';
        return 3;
    }
    if (json)
        c.out << QString::fromUtf8(report::recommendationJson(r)) << '\n';
    else
        c.out << report::recommendationTable(r);
    return 0;
}

int omissionCommand(Context& c, const QStringList& args) {
    bool json = false;
    int status = 0;
    if (!c.jsonOnly(QStringLiteral("omission"), args, &json, &status))
        return status;
    const auto texts = c.readPool(&status, store::PositionFiles);
    if (!texts)
        return status;
    const engine::OmissionTable table = engine::omissionTable(*texts, c.game);
    if (json)
        c.out << QString::fromUtf8(report::omissionJson(table)) << '\n';
    else
        c.out << report::omissionText(table);
    return 0;
}

int backtestCommand(Context& c, const QStringList& args) {
    bool json = false;
    int status = 0;
    if (!c.jsonOnly(QStringLiteral("backtest"), args, &json, &status))
        return status;
    const auto texts = c.readPool(&status, store::PositionFiles);
    if (!texts)
        return status;
    const engine::Backtest b = engine::backtest(*texts, c.game);
    if (b.tickets == 0) {
        c.err << engine::shortBacktestPoolMessage() << '\n';
        return 3;
    }
    if (json)
        c.out << QString::fromUtf8(report::backtestJson(b)) << '\n';
    else
        c.out << report::backtestText(b);
    return 0;
}

int ticketCommand(Context& c, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption jsonOption(QStringLiteral("json"));
    parser.addOption(jsonOption);
    if (!parser.parse(QStringList{QStringLiteral("ticket")} + arguments) ||
        parser.positionalArguments().size() != 1)
        return c.usage(QStringLiteral("ticket takes a number and --json"));
    const ParsedNumber number = parseNumber(gbk(parser.positionalArguments()[0]), c.game);
    if (number.problem != NumberProblem::None)
        return c.fail(pool::numberErrorMessage(number.problem, c.game));
    int status = 0;
    const auto texts = c.readPool(&status);
    if (!texts)
        return status;
    const engine::TicketCheck check = engine::checkTicket(*texts, number.codes, c.game);
    if (parser.isSet(jsonOption))
        c.out << QString::fromUtf8(report::ticketJson(check)) << '\n';
    else
        c.out << report::ticketText(check);
    return 0;
}

} // namespace zv::cli
