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

// What --help says before the commands and after them.
const char* const UsageHead =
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
%1）；check 会说明用的是哪一个。--now 代替时钟（北京时间），
用于与日期有关的命令，与环境变量 ZANVELO_NOW 相同。
输出为 UTF-8（Windows 的控制台窗口中则直接显示中文）；成功时退出状态为 0。
号库文件存在却无法读取，或不是本程序的号库文件时，每个命令都以状态 1 停止并
指出该文件；不存在的文件当作空的。另一个程序占用号库时，每个命令最多等它
5 秒，仍被占用就放弃，状态为 1，不作任何改动。

命令：
)";
const char* const UsageTail = R"(  命令 --help           显示这个命令的说明
  --help                  显示本说明
  --version               显示版本
)";

// Every command, in the order --help lists them.
const QList<Command>& commands() {
    static const QList<Command> all = poolCommands() + calendarCommands() + analysisCommands() +
                                      slipCommands() + betsCommands() + storeCommands() +
                                      settingsCommands();
    return all;
}

// The command a command line names: its name, or its name and the word after it.
const Command* commandNamed(const QString& name, const QStringList& args) {
    const QString two = name + QLatin1Char(' ') + args.value(0);
    for (const Command& command : commands())
        if (command.name == two)
            return &command;
    for (const Command& command : commands())
        if (command.name == name)
            return &command;
    return nullptr;
}

// The user's data folder of an installed copy, as this system names it.
QString installedDataFolder() {
#ifdef Q_OS_WIN
    return QStringLiteral("%APPDATA%\\zanvelo");
#else
    return QStringLiteral("~/.local/share/zanvelo");
#endif
}

} // namespace

QString usageText() {
    QString text = QString::fromUtf8(UsageHead).arg(installedDataFolder());
    for (const Command& command : commands())
        text += command.help;
    return text + QString::fromUtf8(UsageTail);
}

QStringList commandNames() {
    QStringList names;
    for (const Command& command : commands())
        names << command.name;
    return names;
}

namespace {} // namespace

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
        out << usageText();
        return 0;
    }
    if (parser.isSet(versionOption)) {
        setProductGlobals();
        out << "zanvelo-cli " << fromGbk(productVersionText()) << '\n';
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
        return usage(err, QStringLiteral("--game 取 %1").arg(gameKeysText()));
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
    const Command* command = commandNamed(name, args);
    if (!command)
        return usage(err, name == QLatin1String("bets")
                              ? QStringLiteral("bets 后面为 add、list、remove、prize 或 check")
                              : QStringLiteral("没有这个命令：") + name);
    if (command->name.contains(QLatin1Char(' ')))
        args.removeFirst(); // the word after the command's first
    // COMMAND --help: that command's lines of the help.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << QStringLiteral("用法：zanvelo-cli [--dir 文件夹] [--game 彩种] [--now 时间] ")
            << command->name << QStringLiteral(" …（全局选项见 zanvelo-cli --help）\n\n")
            << command->help;
        return 0;
    }
    if (!dir.isEmpty()) {
        const PathKind kind = pathKind(dir);
        if (kind == PathKind::Regular || kind == PathKind::Other)
            return fail(err,
                        QStringLiteral("--dir 应为一个文件夹，“%1”不是文件夹").arg(shownPath(dir)));
        if (kind == PathKind::Missing) {
            if (!command->makesFolder)
                return fail(err, QStringLiteral("文件夹“%1”不存在（--dir）").arg(shownPath(dir)));
            if (!makeFolder(dir))
                return fail(err, QStringLiteral("无法建立文件夹“%1”（--dir）").arg(shownPath(dir)));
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
    Context context{*game, store::storeSite(*game), out, err, calendar::beijingNow()};
    return command->run(context, args);
}

} // namespace zv::cli
