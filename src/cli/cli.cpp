#include "cli/cli.h"

#include "cli/command.h"
#include "core/base/files.h"
#include "core/base/globals.h"
#include "core/base/number.h"
#include "core/base/settings.h"
#include "core/game/calendar.h"
#include "core/game/choice.h"
#include "core/store/historystore.h"

#include <QCommandLineParser>
#include <QDir>
#include <optional>

namespace zv::cli {

namespace {

const char* const Usage =
    R"(用法：zanvelo-cli [--dir 文件夹] [--game classic|new|pl3|pl5] [--now "YYYY-MM-DD HH:MM"]
                   命令 [参数]

处理 Zanvelo 的号库，与桌面程序同一个号库、同一个密钥。
--game 选择彩种：classic（七星彩 2004–2020 旧规则，至20099期，7位数字）、
new（七星彩 2020 起新规则，自20100期：6位前区号码和后区号码0至14，写作
12345612 或 123456+12）、pl3（排列3，3位数字）、pl5（排列5，5位数字）。
不给 --game 时，用窗口最近一次选择的彩种；从未选择过则用 new（今天开奖的七星彩）。
每个彩种有自己的号库：classic 在号库文件夹中，其余在其中的 new、pl3、pl5 文件夹。
--dir 指定号库文件夹：不存在时，写入号库的命令会建立它，只读的命令报错。默认为
程序所在的文件夹（解压即用的副本），或用户的数据文件夹（已安装的程序：
~/.local/share/zanvelo）；check 会说明用的是哪一个。--now 代替时钟（北京时间），
用于与日期有关的命令，与环境变量 ZANVELO_NOW 相同。
输出为 UTF-8；成功时退出状态为 0。号库文件存在却无法读取，或不是本程序的号库
文件时，每个命令都以状态 1 停止并指出该文件；不存在的文件当作空的。另一个程序
占用号库超过 5 秒时，命令放弃，状态为 1，不作任何改动。

命令：
  list [--dates]          号库中的号码，最新的在前（--dates：并列出开奖日期）
  add 期号 号码 [--force] 把一期号码加为最新的一期（5位期号；号码：classic 7位，
                          new 6位前区号码和后区号码，pl3 3位，pl5 5位）；号库已有
                          的期号、比最新一期早的期号、还没有开奖的期号都不接受；
                          会跳过日历上的若干期时，须加 --force
  calendar [--days N] [--json]
                          正在销售的一期及其开奖日、停售时间和开奖时间，之后的 N
                          期（默认7期），号库最新的一期和缺少的期数；已停止的彩种
                          退出状态为 1
  calendar --period 期号 [--json]
                          一期的开奖日
  remove-last             删除最新的一期
  fetch [--service 地址] [--force]
                          从开奖服务重建号库（只用于 classic）
  export 文件             把号库写成 CSV（期号,号码；new：期号,前区,后区；从早到
                          晚）；文件为 - 时写到标准输出
  import 文件 [--force]   用这样的 CSV 文件替换号库（可以没有标题行），先整个检查，
                          没有问题才写入；文件为 - 时读标准输入
  import --builtin [--force]
                          用程序内置的全部开奖号码替换号库（classic 自04101期，
                          new 自20100期，pl3、pl5 自04001期）
  update [--source official|500|all] [--base 地址]
                          从公开的开奖来源追加比号库最新一期更新的号码（all：两个
                          来源互相核对），每一期都先检查再保存；--base 替换来源的
                          基本地址（号库为空时取来源列出的全部号码）
  restore [--force]       恢复上一次 fetch、import 或 repair 替换掉的号库（备份，
                          N.dll.prev）；被替换的号库成为新的备份
                          fetch、import 和 restore 会让号库变少时，须加 --force
  recommend [--json]      推荐号码表，与窗口中点“推荐号码”后相同（不足30期时
                          退出状态为 3）
  omission [--json]       遗漏表：每一位每个数字的出现次数、当前遗漏、最大遗漏和
                          平均遗漏
  backtest [--json]       历史回测：从第31期起，每一期都只用它之前的号码推荐，
                          命中与随机期望相比，以及这些号码的奖金（不足31期时
                          退出状态为 3）
  backtest --slip K[,K...] [--play 玩法] [过滤条件] [--json]
                          选号方案的历史回测：每一期取推荐号码每位的前 K 个，按
                          玩法组成方案、按过滤条件缩水（--repeat 与前一期比较），
                          中奖与同样注数的随机期望相比
  ticket 号码 [--group] [--json]
                          对奖：一注号码对号库中的每一期，列出会中的奖；--group
                          把排列3的号码当作组选（数字相同，顺序不限）
  ticket --play 玩法 选号 [--json]
                          一个玩法的选号（如 --play group6 1+2345）的每一注对每一期
  slip (--pick 选号 | --from-recommendation K[,K...]) [--play 玩法] [过滤条件]
       [--count] [--json] [--out 文件]
                          选号方案：复式与缩水。直选的选号为每位的数字，用 / 分开
                          （“0358”，“3,10,12”，* 为全部；new 的后区号码一律用逗号），
                          或推荐号码每位的前 K 个；排列3的其他玩法见 --play。
                          先输出“复式 F 注，缩水后 M 注，投入 C 元”，再输出各注号码
                          （--count 不输出号码；--out 写到文件）
  玩法（--play，排列3）：direct（直选，默认）、direct-sum（直选和值，如 13 或 9,10）、
                          combo（直选组合，3至10个数字）、group（组选，如 112）、
                          group3（组选3，2至10个数字）、group6（组选6，3至10个数字，
                          或胆拖 1+2345）、group-sum（组选和值）
  过滤条件（缩水，看前区数字；组选看它的3个数字）：
                          --sum A-B（和值）  --span A-B（跨度）  --odd A-B（奇数个数）
                          --big A-B（5至9的个数）  --repeat A-B（与最新一期同位相同的
                          个数，只用于直选）  --max-same N（同一数字最多 N 个）
                          --dan 数字[:N]（胆码：其中至少 N 个出现）  --kill 数字（杀码）
                          --shape z3,z6,bz（形态：组三、组六、豹子，只用于排列3）
                          --road A:B:C（012路的个数）  --consec yes|no（有无连号）
                          --sum-tail 数字（和尾）
  bets add [--play 玩法] [--period 期号] [--times M] [--note 备注] [--from 文件] 号码...
                          记入一笔投注（我的投注），默认为正在销售的一期（已开奖
                          的期号须给出，并注明“已开奖”）：号码或复式，与 slip 相同
                          （--from：slip --out 写的文件，- 为标准输入），倍数 M
                          为1至99
  bets list [--json]      每笔投注及其投入和结果（号库中有那一期之前为“待开奖”）
  bets remove 编号        删除一笔投注
  bets prize 编号 金额    记入一笔已开奖、中了浮动奖的投注实际所得的奖金（元）
  bets check [--json]     结果与合计，与随机期望相比；投注簿无法读取时，每个 bets
                          命令都以状态 1 停止
  check                   每个号库文件的状态，以及它们是否一致（不一致或有文件
                          无法读取时退出状态为 1）
  repair                  把号库文件截到它们都有的号码，原号库保留为备份；有文件
                          无法读取时拒绝（状态 1）
  --help                  显示本说明
  --version               显示版本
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
                err, QStringLiteral("没有这个选项：") +
                         (unknown.first().size() > 1 ? QStringLiteral("--") : QStringLiteral("-")) +
                         unknown.first());
        return fail(err,
                    QStringLiteral("--dir 后面应为文件夹，--game 后面应为彩种，--now 后面应为时间"),
                    2);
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
    if (!parser.isSet(gameOption))
        if (const QString note = settings::problemOnce(); !note.isEmpty())
            err << "zanvelo-cli: " << note << '\n';
    if (!game)
        return usage(err, QStringLiteral("--game 取 classic、new、pl3 或 pl5"));
    QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return usage(err, QStringLiteral("没有给出命令"));
    // The clock: --now, else ZANVELO_NOW, else the system's (北京时间).
    const bool nowGiven = parser.isSet(nowOption);
    const QString nowText =
        nowGiven ? parser.value(nowOption) : qEnvironmentVariable("ZANVELO_NOW");
    if ((nowGiven || !nowText.isEmpty()) && !calendar::setClock(nowText))
        return usage(
            err,
            QStringLiteral("%1 取北京时间“YYYY-MM-DD HH:MM”，不是“%2”")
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
            if (!makeFolder(dir))
                return fail(err, QStringLiteral("无法建立文件夹“%1”（--dir）").arg(dir));
        }
    }
    setRunDirectory(dir);
    // A store folder, or the game's folder in it, that is there but no
    // folder (a file, a FIFO, a link to a device) is no empty pool.
    const store::StoreSite site = store::storeSite(*game);
    for (const QString& folder : {storeDirectory(), site.dir}) {
        const PathKind kind = pathKind(folder);
        if (kind == PathKind::Regular || kind == PathKind::Other)
            return fail(err, QStringLiteral("号库文件夹“%1”不是文件夹（%2）")
                                 .arg(QDir::toNativeSeparators(folder),
                                      kind == PathKind::Regular
                                          ? QStringLiteral("是一个文件")
                                          : QStringLiteral("是设备、管道或其他特殊文件")));
    }
    store::initProgram();
    // Another program's hold on the store is waited for once, at most
    // LockWaitMs, whatever the command reads and writes.
    const LockWaitScope oneWait;
    for (const Command& command : Commands) {
        if (name == QLatin1String(command.name)) {
            Context context{*game, store::storeSite(*game), out, err, calendar::beijingNow()};
            return command.run(context, args);
        }
    }
    return usage(err, QStringLiteral("没有这个命令：") + name);
}

} // namespace zv::cli
