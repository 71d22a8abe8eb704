// The commands that show or change the pool: list, add, remove-last, export,
// import, restore, fetch and update.
#include "cli/command.h"

#include "core/base/files.h"
#include "core/base/globals.h"
#include "core/base/net.h"
#include "core/base/number.h"
#include "core/base/system.h"
#include "core/pool/actions.h"
#include "core/pool/csv.h"
#include "core/pool/draws.h"

#include <cstdio>

namespace zv::cli {

namespace {

// A base address as given, without trailing slashes.
Text baseAddress(const QString& given) {
    Text address = given.toUtf8();
    while (address.endsWith('/'))
        address.chop(1);
    return address;
}

// A replacement of the whole pool as the command tells it: refused when it
// would shrink the pool without --force, else its failure or `done`.
int reportReplacement(Context& c, const QString& command, const pool::Outcome& outcome,
                      const QString& done) {
    if (outcome.status == pool::Outcome::WouldShrink)
        return c.refuseShrinking(command, outcome);
    return c.report(outcome, done);
}

int listCommand(Context& c, const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption dates(QStringLiteral("dates"));
    int status = 0;
    if (!c.parseOptions(QStringLiteral("list"), args, {dates}, parser, QStringLiteral("--dates"),
                        &status))
        return status;
    const auto texts = c.readPool(&status);
    if (!texts)
        return status;
    if (!parser.isSet(dates)) {
        pool::buildPoolRows(*texts, [&](const QString& row) { c.out << row << '\n'; });
        return 0;
    }
    const calendar::Calendar calendar = store::calendarOf(c.site);
    texts->walkNewestFirst([&](const Text& period, const Text& digits) {
        c.out << pool::listRowText(period, digits, c.game);
        // (A pool of an earlier version may hold a period of no day.)
        if (const calendar::Draw day = calendar.dayOf(period.toInt()); day.valid())
            c.out << "  " << calendar::dayText(day);
        c.out << '\n';
    });
    return 0;
}

int addCommand(Context& c, const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption forceOption(QStringLiteral("force"));
    int status = 0;
    if (!c.parseOptions(QStringLiteral("add"), args, {forceOption}, parser,
                        QStringLiteral("期号、号码和 --force"), &status, true))
        return status;
    const QStringList words = parser.positionalArguments();
    if (words.size() != 2)
        return c.usage(QStringLiteral("add 只接受期号、号码和 --force"));
    const pool::Outcome added = pool::addDraw(c.site, typedText(words[0]), typedText(words[1]),
                                              c.now, parser.isSet(forceOption));
    if (added.status == pool::Outcome::WouldSkip)
        return c.fail(added.message + QStringLiteral("号库未作任何改动（--force 仍然添加）。"));
    const int reported = c.report(added, added.message);
    if (reported == 0)
        tellDrawnBets(c, added);
    return reported;
}

int removeLastCommand(Context& c, const QStringList& args) {
    if (!args.isEmpty())
        return c.usage(QStringLiteral("remove-last 不接受参数"));
    const pool::Outcome removed = pool::removeLastDraw(c.site);
    return c.report(removed, removed.message);
}

int exportCommand(Context& c, const QStringList& args) {
    if (args.size() != 1)
        return c.usage(QStringLiteral("export 只接受一个文件名（或 -）"));
    int status = 0;
    const auto texts = c.readPool(&status);
    if (!texts)
        return status;
    const QByteArray csv = pool::exportCsv(*texts);
    if (args[0] == QLatin1String("-")) {
        // Every write, the flush and the close are checked: a full disk
        // or a closed pipe is a failure, not an export.
        c.out.flush();
        std::fflush(stdout);
        if (!writeStandardOutput(csv))
            return c.fail(QStringLiteral("无法写到标准输出：") + lastFileError());
        return 0;
    }
    // Written beside the target and renamed into place when whole: a
    // failed export leaves no part of a file under the target's name.
    if (const QString problem = store::saveOutsideStore(args[0], csv); !problem.isEmpty())
        return c.fail(QStringLiteral("无法写入“%1”：%2").arg(shownPath(args[0]), problem));
    return 0;
}

int importCommand(Context& c, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption forceOption(QStringLiteral("force"));
    const QCommandLineOption builtinOption(QStringLiteral("builtin"));
    parser.addOptions({forceOption, builtinOption});
    const bool understood = parser.parse(QStringList{QStringLiteral("import")} + arguments);
    const bool builtin = understood && parser.isSet(builtinOption);
    if (!understood || parser.positionalArguments().size() != (builtin ? 0 : 1))
        return c.usage(QStringLiteral("import 只接受一个文件名（或 -）或 --builtin，以及 --force"));
    const bool force = parser.isSet(forceOption);
    pool::Outcome imported;
    if (builtin) {
        imported = pool::importBuiltin(c.site, force);
    } else {
        const QString name = parser.positionalArguments()[0];
        const bool standardInput = name == QLatin1String("-");
        const FileContent input =
            standardInput ? readStandardInput(MaxCsvBytes) : readFileContent(name, MaxCsvBytes);
        if (input.status != FileContent::Read)
            return c.fail(
                QStringLiteral("无法读取") +
                (standardInput ? QStringLiteral("标准输入")
                               : QStringLiteral("“%1”").arg(shownPath(name))) +
                (input.status == FileContent::Failed
                     ? QStringLiteral("（") + systemErrorText(input.error) + QStringLiteral("）")
                     : QStringLiteral("（文件不存在）")) +
                QStringLiteral("，号库未作任何改动。"));
        imported = pool::importCsvFile(c.site, input.bytes, c.now, force);
    }
    const int reported = reportReplacement(c, QStringLiteral("import"), imported,
                                           QStringLiteral("已导入%1期号码").arg(imported.draws));
    if (reported == 0)
        tellDrawnBets(c, imported);
    return reported;
}

int restoreCommand(Context& c, const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption forceOption(QStringLiteral("force"));
    int status = 0;
    if (!c.parseOptions(QStringLiteral("restore"), args, {forceOption}, parser,
                        QStringLiteral("--force"), &status))
        return status;
    const pool::Outcome restored = pool::restorePool(c.site, parser.isSet(forceOption));
    return reportReplacement(c, QStringLiteral("restore"), restored, restored.message);
}

int fetchCommand(Context& c, const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption serviceOption(QStringLiteral("service"), QString(),
                                           QStringLiteral("URL"));
    const QCommandLineOption forceOption(QStringLiteral("force"));
    int status = 0;
    if (!c.parseOptions(QStringLiteral("fetch"), args, {serviceOption, forceOption}, parser,
                        QStringLiteral("--service 地址和 --force"), &status))
        return status;
    if (!rulesOf(c.game).yearlyPages)
        return c.usage(QStringLiteral("fetch 只用于七星彩旧规则（classic）的年度页面"));
    const Text service =
        parser.isSet(serviceOption) ? baseAddress(parser.value(serviceOption)) : resultsService();
    const pool::Outcome fetched = pool::fetchPool(
        c.site, service, yearOf(currentTime()),
        [](const Text& address) { return fetchUrl(address); },
        [&](const pool::PageWalk& w) {
            const DrawRecord draw = pool::drawJustRead(w);
            c.out << pool::listRowText(draw.period, draw.digits, c.game) << '\n';
            c.out.flush();
        },
        c.now, parser.isSet(forceOption));
    const int reported = reportReplacement(c, QStringLiteral("fetch"), fetched, fetched.message);
    if (reported == 0)
        tellDrawnBets(c, fetched);
    return reported;
}

int updateCommand(Context& c, const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption sourceOption(QStringLiteral("source"), QString(),
                                          QStringLiteral("SOURCE"), QStringLiteral("all"));
    const QCommandLineOption baseOption(QStringLiteral("base"), QString(), QStringLiteral("URL"));
    int status = 0;
    if (!c.parseOptions(QStringLiteral("update"), args, {sourceOption, baseOption}, parser,
                        QStringLiteral("--source official|500|all 和 --base 地址"), &status))
        return status;
    const auto sources =
        pool::sourcesFor(parser.value(sourceOption), baseAddress(parser.value(baseOption)));
    if (!sources)
        return c.usage(QStringLiteral("--source 取 official、500 或 all"));
    const pool::Outcome updated = pool::updatePool(
        c.site, *sources,
        [](const Text& address, const FetchLimits& limits) { return fetchAnswer(address, limits); },
        c.now);
    for (const QString& note : updated.notes)
        c.err << "zanvelo-cli: " << printable(note) << '\n';
    if (!updated.ok())
        return c.fail(updated.message);
    for (const DrawRecord& draw : updated.added)
        c.out << pool::listRowText(draw.period, draw.digits, c.game) << '\n';
    c.out << updated.message << '\n';
    tellDrawnBets(c, updated);
    return 0;
}

} // namespace

QList<Command> poolCommands() {
    return {
        {QStringLiteral("list"),
         QStringLiteral(
             "  list [--dates]          号库中的号码，最新的在前（--dates：并列出开奖日期）\n"),
         false, listCommand},
        {QStringLiteral("add"),
         QStringLiteral(
             "  add 期号 号码 [--force] 把一期号码加入号库（5位期号；号码：classic 7位，\n"
             "                          new 6位前区号码和后区号码，pl3 3位，pl5 5位）：比号库\n"
             "                          最新一期新的加在最后，号库中间缺少的一期补在它的位置；\n"
             "                          号库已有的期号、比最早一期早的期号、还没有开奖的期号都\n"
             "                          不接受；会跳过日历上的若干期时，须加 --force\n"),
         true, addCommand},
        {QStringLiteral("remove-last"),
         QStringLiteral("  remove-last             删除最新的一期\n"), false, removeLastCommand},
        {QStringLiteral("fetch"),
         QStringLiteral("  fetch [--service 地址] [--force]\n"
                        "                          从开奖服务重建号库（只用于 classic）\n"),
         true, fetchCommand},
        {QStringLiteral("export"),
         QStringLiteral(
             "  export 文件             把号库写成 CSV（期号,号码；new：期号,前区,后区；从早到\n"
             "                          晚）；文件为 - 时写到标准输出\n"),
         false, exportCommand},
        {QStringLiteral("import"),
         QStringLiteral(
             "  import 文件 [--force]   用这样的 CSV 文件替换号库（可以没有标题行），先整个检查，\n"
             "                          没有问题才写入；文件为 - 时读标准输入\n"
             "  import --builtin [--force]\n"
             "                          用程序内置的全部开奖号码替换号库（classic 自04101期，\n"
             "                          new 自20100期，pl3、pl5 自04001期）\n"),
         true, importCommand},
        {QStringLiteral("update"),
         QStringLiteral(
             "  update [--source official|500|all] [--base 地址]\n"
             "                          从公开的开奖来源补上号库缺少的号码：比最新一期新的，以及\n"
             "                          号库中间缺少的（all：两个来源互相核对），每一期都先检查\n"
             "                          再保存；--base 替换来源的基本地址（号库为空时取来源列出\n"
             "                          的全部号码）；最多用60秒\n"),
         true, updateCommand},
        {QStringLiteral("restore"),
         QStringLiteral(
             "  restore [--force]       恢复上一次 fetch、import 或 repair 替换掉的号库（备份，\n"
             "                          N.dll.prev）；被替换的号库成为新的备份\n"
             "                          fetch、import 和 restore 会让号库变少时，须加 --force\n"),
         true, restoreCommand},
    };
}

} // namespace zv::cli
