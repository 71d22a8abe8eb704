#include "cli/cli.h"

#include "cli/command.h"
#include "core/base/files.h"
#include "core/base/globals.h"
#include "core/base/number.h"
#include "core/game/calendar.h"
#include "core/game/choice.h"
#include "core/store/historystore.h"

#include <QCommandLineParser>
#include <QDir>
#include <optional>

namespace zv::cli {

namespace {

const char* const Usage =
    R"(Usage: zanvelo-cli [--dir DIR] [--game classic|new|pl3|pl5] [--now "YYYY-MM-DD HH:MM"]
                   COMMAND [ARGUMENTS]

Works on the number pool of Zanvelo, the same store and key as the desktop
program. --game picks the game: classic (the default: 七星彩 until period
20099, seven digits), new (七星彩 since period 20100: six front digits and a
back number 0 to 14, written 12345612 or 123456+12), pl3 (排列3, three
digits) or pl5 (排列5, five digits); each has a pool of its own, the others'
in the folders "new", "pl3" and "pl5" of the store folder. --dir DIR picks the
store folder. By default it is the program's own
folder for a portable copy, and the user's data folder (~/.local/share/zanvelo)
for an installed one; `check` says which one is in use. --now stands for the
clock (北京时间) in the commands that depend on it, as the environment
variable ZANVELO_NOW does.
Output is UTF-8; the exit status is 0 on success. A pool file that is there
but cannot be read, or is no pool file of this installation, makes every
command stop with status 1 and a message naming it; a missing file is empty.
When another program holds the pool for more than 5 s, commands give up
with status 1 and change nothing.

Commands:
  list [--dates]          the stored draws, newest first (with the day of each)
  add PERIOD NUMBER [--force]
                          adds a draw as the newest (5-digit period, 7 digits;
                          new game: 6 front digits and the back number; pl3
                          and pl5: 3 and 5 digits); refused for a period the
                          pool holds, one older than its newest or one not
                          drawn yet; one that leaves draws of the calendar
                          out after the newest only with --force
  calendar [--days N] [--json]
                          the period on sale with its day, sales close and
                          draw time, the next N draws (7), the pool's newest
                          and how many draws it lacks; status 1 for a game
                          that has ended
  calendar --period P [--json]
                          the day of a period
  remove-last             removes the newest draw
  fetch [--service URL] [--force]
                          rebuilds the pool from the results service
  export FILE             writes the pool as CSV (period,digits; new game:
                          period,front,back; oldest first); FILE may be - for
                          standard output
  import FILE [--force]   replaces the pool by a CSV file of that form (the
                          header line may be left out), checked whole before
                          anything is written; - reads standard input
  import --builtin [--force]
                          replaces the pool by the game's built-in history
                          (every draw from 04101; from 20100 for the new game;
                          from 04001 for pl3 and pl5)
  update [--source official|500|all] [--base URL]
                          appends the draws newer than the pool's newest from
                          the public results sources (all: both), each checked
                          before anything is stored; --base replaces the
                          sources' base address (an empty pool gets the whole
                          history they list)
  restore [--force]       brings back the pool that the last fetch, import or
                          repair replaced (the backup set, N.dll.prev); the pool
                          it replaces becomes the backup set in turn
                          Fetch, import and restore refuse to leave fewer draws
                          than the pool holds unless --force is given.
  recommend [--json]      the recommendation grid, as the window shows it after
                          a click on 推荐号码 (exit status 3 below 30 draws)
  omission [--json]       the omission table (遗漏): per position and digit its
                          count, current, longest and average run of draws without it
  backtest [--json]       the recommendation replayed on the pool: each draw from
                          the 31st on predicted from those before it, its hits
                          beside chance and the prizes of its tickets (exit
                          status 3 below 31 draws)
  backtest --slip K[,K...] [filters] [--json]
                          the same replay for a slip (see slip): for each
                          target the first K values of each position as the
                          recommendation ranks them, cut by the filters
                          (--repeat against the draw before the target), its
                          tickets' prizes beside what as many random tickets
                          expect
  ticket NUMBER [--group] [--json]
                          checks a ticket against every draw of the pool: the
                          prizes it would have won (对奖); --group plays a pl3
                          ticket as 组选 (its digits in any order)
  slip (--pick SETS | --from-recommendation K[,K...]) [filters] [--count]
       [--json] [--out FILE]
                          a 复式 (选号方案): SETS names each position's values,
                          separated by / ("0358", "3,10,12", or * for all;
                          the 2020 game's back number always with commas),
                          or the first K values of each position as the
                          recommendation ranks them; the filters (缩水) keep
                          the tickets whose front digits have --sum, --span,
                          --odd (odd digits), --big (digits 5 to 9), --repeat
                          (positions equal to the newest draw) in A-B, and
                          --max-same N (no digit more than N times). Prints
                          复式 F 注，缩水后 M 注，投入 C 元, then the tickets
                          (not with --count; --out writes them to FILE)
  bets add [--period P] [--times M] [--note TEXT] [--from FILE] TICKET...
                          records a bet (我的投注) for the period on sale (or
                          P; one drawn already is marked 已开奖): its tickets, numbers or SETS
                          as slip takes them (--from: a file of slip --out,
                          - for standard input), 倍数 M from 1 to 99
  bets list [--json]      every bet with its cost and result (待开奖 until its
                          draw is in the pool)
  bets remove ID          removes a bet
  bets prize ID AMOUNT    the yuan received for a bet's floating prizes
  bets check [--json]     the results and the totals beside chance; a book that
                          cannot be read stops every bets command (status 1)
  check                   each store file's state and whether they all agree
                          (exit status 1 when they do not)
  repair                  cuts the store files to the draws that all of them
                          hold, keeping the pool as the backup set; refuses
                          (status 1) while a file cannot be read
  --help                  shows this text
  --version               shows the version
)";

// Every command, by the name it is called with.
const Command Commands[] = {
    {"recommend", recommendCommand},
    {"list", listCommand},
    {"add", addCommand},
    {"remove-last", removeLastCommand},
    {"fetch", fetchCommand},
    {"export", exportCommand},
    {"import", importCommand},
    {"check", checkCommand},
    {"omission", omissionCommand},
    {"backtest", backtestCommand},
    {"repair", repairCommand},
    {"restore", restoreCommand},
    {"ticket", ticketCommand},
    {"update", updateCommand},
    {"slip", slipCommand},
    {"bets", betsCommand},
    {"calendar", calendarCommand},
};

} // namespace

int runCli(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    // The options before the command; what follows the command is its own.
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption dirOption(QStringLiteral("dir"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption gameOption(QStringLiteral("game"), QString(), QStringLiteral("GAME"));
    const QCommandLineOption nowOption(QStringLiteral("now"), QString(), QStringLiteral("TIME"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption versionOption(
        QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({dirOption, gameOption, nowOption, helpOption, versionOption});
    if (!parser.parse(QStringList{QStringLiteral("zanvelo-cli")} + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return usage(
                err, QStringLiteral("unknown option ") +
                         (unknown.first().size() > 1 ? QStringLiteral("--") : QStringLiteral("-")) +
                         unknown.first());
        return fail(err, QStringLiteral("--dir needs a folder, --game a game and --now a time"), 2);
    }
    if (parser.isSet(helpOption)) {
        out << Usage;
        return 0;
    }
    if (parser.isSet(versionOption)) {
        setProductGlobals();
        out << "zanvelo-cli " << fromGbk(versionText()) << '\n';
        return 0;
    }
    const QString dir = parser.value(dirOption);
    // Without --game, the game the window last used (七星彩 as drawn today at
    // a first start).
    const std::optional<Game> game =
        parser.isSet(gameOption) ? gameFromKey(parser.value(gameOption)) : chosenGame();
    if (!game)
        return usage(err, QStringLiteral("--game takes classic, new, pl3 or pl5"));
    QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return usage(err, QStringLiteral("no command given"));
    // The clock: --now, else ZANVELO_NOW, else the system's (北京时间).
    const bool nowGiven = parser.isSet(nowOption);
    const QString nowText =
        nowGiven ? parser.value(nowOption) : qEnvironmentVariable("ZANVELO_NOW");
    if ((nowGiven || !nowText.isEmpty()) && !calendar::setClock(nowText))
        return usage(
            err,
            QStringLiteral("%1 takes a time in 北京时间 as \"YYYY-MM-DD HH:MM\", "
                           "not \"%2\"")
                .arg(nowGiven ? QStringLiteral("--now") : QStringLiteral("ZANVELO_NOW"), nowText));
    // --dir names a folder. One that is not there is made by the commands
    // that write to it, and named by those that only read: a pool that is
    // not there is no empty pool.
    const QString name = args.takeFirst();
    if (!dir.isEmpty()) {
        const PathKind kind = pathKind(dir);
        if (kind == PathKind::Regular || kind == PathKind::Other)
            return fail(err, QStringLiteral("--dir 应为一个文件夹，“%1”不是文件夹").arg(dir));
        if (kind == PathKind::Missing) {
            static const QStringList writers{"add", "fetch", "import", "update", "restore"};
            const bool writes = writers.contains(name) || (name == QLatin1String("bets") &&
                                                           args.value(0) == QLatin1String("add"));
            if (!writes)
                return fail(err, QStringLiteral("文件夹“%1”不存在（--dir）").arg(dir));
            if (!QDir().mkpath(dir))
                return fail(err, QStringLiteral("无法建立文件夹“%1”（--dir）").arg(dir));
        }
    }
    setRunDirectory(dir);
    store::initProgram();
    for (const Command& command : Commands) {
        if (name == QLatin1String(command.name)) {
            Context context{*game, store::storeSite(*game), out, err, calendar::beijingNow()};
            return command.run(context, args);
        }
    }
    return usage(err, QStringLiteral("unknown command ") + name);
}

} // namespace zv::cli
