// The commands that analyse the pool: recommend, omission, backtest and
// ticket. Each prints the same computation as the window shows.
#include "cli/command.h"

#include "core/base/limits.h"
#include "core/base/system.h"
#include "core/engine/backtest.h"
#include "core/engine/omission.h"
#include "core/engine/recommendation.h"
#include "core/engine/ticket.h"
#include "core/pool/draws.h"
#include "core/report/reports.h"
#include "core/slip/plays.h"

#include <QElapsedTimer>
#include <functional>
#include <optional>

namespace zv::cli {

namespace {

// The progress of a replay: it goes on until Ctrl-C, and a long one says
// that it runs and how to stop it: at once to a player at a terminal, and
// into a pipe or a file only after a second of work (a short replay a script
// reads stays quiet).
class ReplayProgress {
public:
    ReplayProgress(Context& c, const History& history)
        : m_context(c), m_long(history.size() >= 1000), m_terminal(isTerminal(2)) {
        m_clock.start();
    }
    bool operator()(int) {
        if (!m_said && m_long && (m_terminal || m_clock.elapsed() >= 1000)) {
            m_said = true;
            m_context.err << QStringLiteral("正在回测……（按 Ctrl-C 可中断）") << '\n';
            m_context.err.flush();
        }
        return !Interruption::asked();
    }

private:
    Context& m_context;
    bool m_long;
    bool m_terminal;
    bool m_said = false;
    QElapsedTimer m_clock;
};

// An analysis of the position files as a command: its --json, the read, the
// computation, and the text or the JSON of its result. `analyse` gives the
// result, or an empty optional after saying why there is none (status 3).
template <typename Result>
int analysisCommand(Context& c, const QStringList& args, const char* name,
                    const std::function<std::optional<Result>(const History&)>& analyse,
                    QString (*text)(const Result&), QByteArray (*json)(const Result&)) {
    bool asJson = false;
    int status = 0;
    if (!c.jsonOnly(QString::fromLatin1(name), args, &asJson, &status))
        return status;
    const auto texts = c.readPool(&status, store::PositionFiles);
    if (!texts)
        return status;
    const std::optional<Result> result = analyse(*texts);
    if (!result)
        return 3;
    if (asJson)
        c.out << QString::fromUtf8(json(*result)) << '\n';
    else
        c.out << text(*result);
    return 0;
}

int recommendCommand(Context& c, const QStringList& args) {
    return analysisCommand<engine::Recommendation>(
        c, args, "recommend",
        [&](const History& texts) -> std::optional<engine::Recommendation> {
            engine::Recommendation r = engine::recommend(texts);
            if (!r.positions.isEmpty())
                return r;
            c.shortPool(engine::shortPoolMessage(), texts);
            return std::nullopt;
        },
        report::recommendationTable, report::recommendationJson);
}

int omissionCommand(Context& c, const QStringList& args) {
    return analysisCommand<engine::OmissionTable>(
        c, args, "omission", [&](const History& texts) { return engine::omissionTable(texts); },
        report::omissionText, report::omissionJson);
}

// backtest --slip K[,K...] [filters] [--json]: the slip's tickets replayed.
int slipBacktestCommand(Context& c, const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption slipOption(QStringLiteral("slip"), QString(), QStringLiteral("K"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption play(QStringLiteral("play"), QString(), QStringLiteral("PLAY"));
    int status = 0;
    if (!c.parseOptions(QStringLiteral("backtest"), args,
                        QList<QCommandLineOption>{slipOption, json, play} + filterOptions(), parser,
                        QStringLiteral("--json，或 --slip K 及 --play、过滤条件和 --json"),
                        &status))
        return status;
    if (!parser.isSet(slipOption))
        return c.usage(QStringLiteral("backtest 的过滤条件要与 --slip K 一起用"));
    const std::optional<QList<int>> ks =
        c.readKs(QStringLiteral("slip"), parser.value(slipOption), &status);
    if (!ks)
        return status;
    const std::optional<slip::Play> chosen = c.readPlay(parser, &status);
    if (!chosen)
        return status;
    slip::Filters filters;
    if (!c.readFilters(parser, filters, &status))
        return status;
    if (filters.repeat && *chosen != slip::Play::Direct)
        return c.fail(QStringLiteral("--repeat（重号）只用于直选"));
    if (const QString problem = slip::filtersProblem(filters, c.game); !problem.isEmpty())
        return c.fail(problem);
    // A play the recommendation cannot give with these K (和值; 组选 of more
    // than one value a position) is refused before the replay: K different
    // values a position, as a recommendation has.
    slip::Slip probe;
    probe.game = c.game;
    probe.play = *chosen;
    slip::Sets probeSets;
    for (int p = 0; p < rulesOf(c.game).positions; ++p) {
        unsigned set = 0;
        for (int k = 0; k < ks->value(p); ++k)
            set |= 1u << ((3 * p + k) % 10);
        probeSets << set;
    }
    if (const QString problem = slip::pickFromRecommendation(probe, probeSets); !problem.isEmpty())
        return c.fail(problem);
    const auto texts = c.readPool(&status, store::PositionFiles);
    if (!texts)
        return status;
    const Interruption interruption;
    ReplayProgress progress(c, *texts);
    const slip::SlipBacktest b = slip::backtestSlip(
        *texts, *ks, filters, [&](int done) { return progress(done); }, *chosen);
    if (Interruption::asked())
        return c.fail(QStringLiteral("回测已中断（Ctrl-C）：没有结果。"), 130);
    if (b.poolSize < engine::MinimumBacktestPool)
        return c.shortPool(engine::shortBacktestPoolMessage(), *texts);
    if (parser.isSet(json))
        c.out << QString::fromUtf8(report::slipBacktestJson(b)) << '\n';
    else
        c.out << report::slipBacktestText(b);
    return 0;
}

int backtestCommand(Context& c, const QStringList& args) {
    if (args.size() > 1 || (args.size() == 1 && args[0] != QLatin1String("--json")))
        return slipBacktestCommand(c, args);
    return analysisCommand<engine::Backtest>(
        c, args, "backtest",
        [&](const History& texts) -> std::optional<engine::Backtest> {
            const Interruption interruption;
            ReplayProgress progress(c, texts);
            engine::Backtest b = engine::backtest(texts, [&](int done) { return progress(done); });
            if (Interruption::asked()) {
                c.fail(QStringLiteral("回测已中断（Ctrl-C）：没有结果。"));
                return std::nullopt;
            }
            if (b.tickets > 0)
                return b;
            c.shortPool(engine::shortBacktestPoolMessage(), texts);
            return std::nullopt;
        },
        report::backtestText, report::backtestJson);
}

int ticketCommand(Context& c, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption jsonOption(QStringLiteral("json"));
    const QCommandLineOption groupOption(QStringLiteral("group"));
    const QCommandLineOption playOption(QStringLiteral("play"), QString(), QStringLiteral("PLAY"));
    parser.addOption(jsonOption);
    parser.addOption(groupOption);
    parser.addOption(playOption);
    if (!parser.parse(QStringList{QStringLiteral("ticket")} + arguments) ||
        parser.positionalArguments().size() != 1)
        return c.usage(
            QStringLiteral("ticket 只接受一注号码（或一个选号）、--play 玩法、--group 和 --json"));
    int status = 0;
    if (parser.isSet(playOption)) {
        // A pick of a play: its bets against every draw.
        const std::optional<slip::Play> play = c.readPlay(parser, &status);
        if (!play)
            return status;
        slip::Slip pick;
        pick.game = c.game;
        pick.play = *play;
        if (const QString problem = slip::parsePick(pick, parser.positionalArguments()[0]);
            !problem.isEmpty())
            return c.fail(problem);
        if (slip::fullSize(pick) > MaxBetCombinations)
            return c.fail(QStringLiteral("一次对奖最多%1注").arg(MaxBetCombinations));
        const auto texts = c.readPool(&status);
        if (!texts)
            return status;
        const engine::TicketCheck check = slip::checkPick(*texts, pick);
        if (parser.isSet(jsonOption))
            c.out << QString::fromUtf8(report::ticketJson(check)) << '\n';
        else
            c.out << report::ticketText(check);
        return 0;
    }
    const Bet bet = parser.isSet(groupOption) ? Bet::Group : Bet::Straight;
    const engine::TicketEntry ticket =
        engine::parseTicket(typedText(parser.positionalArguments()[0]), c.game, bet);
    if (!ticket.error.isEmpty())
        return c.fail(ticket.error);
    const auto texts = c.readPool(&status);
    if (!texts)
        return status;
    const engine::TicketCheck check = engine::checkTicket(*texts, ticket.codes, bet);
    if (parser.isSet(jsonOption))
        c.out << QString::fromUtf8(report::ticketJson(check)) << '\n';
    else
        c.out << report::ticketText(check);
    return 0;
}

} // namespace

QList<Command> analysisCommands() {
    return {
        {QStringLiteral("recommend"),
         QStringLiteral(
             "  recommend [--json]      推荐号码表，与窗口中点“推荐号码”后相同（不足30期时\n"
             "                          退出状态为 3）\n"),
         false, recommendCommand},
        {QStringLiteral("omission"),
         QStringLiteral(
             "  omission [--json]       遗漏表：每一位每个数字的出现次数、当前遗漏、最大遗漏和\n"
             "                          平均遗漏\n"),
         false, omissionCommand},
        {QStringLiteral("backtest"),
         QStringLiteral(
             "  backtest [--json]       历史回测：从第31期起，每一期都只用它之前的号码推荐，\n"
             "                          命中与随机期望相比，以及这些号码的奖金（不足31期时\n"
             "                          退出状态为 3）\n"
             "  backtest --slip K[,K...] [--play 玩法] [过滤条件] [--json]\n"
             "                          选号方案的历史回测：每一期取推荐号码每位的前 K 个，按\n"
             "                          玩法组成方案、按过滤条件缩水（--repeat 与前一期比较），\n"
             "                          中奖与同样注数的随机期望相比\n"),
         false, backtestCommand},
        {QStringLiteral("ticket"),
         QStringLiteral(
             "  ticket 号码 [--group] [--json]\n"
             "                          对奖：一注号码对号库中的每一期，列出会中的奖；--group\n"
             "                          把排列3的号码当作组选（数字相同，顺序不限）\n"
             "  ticket --play 玩法 选号 [--json]\n"
             "                          一个玩法的选号（如 --play group6 "
             "1+2345）的每一注对每一期；\n"
             "                          并说每期几注、这些期共投入多少\n"),
         false, ticketCommand},
    };
}

} // namespace zv::cli
