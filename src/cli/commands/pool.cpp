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

} // namespace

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
        pool::buildPoolRows(*texts, c.game, [&](const QString& row) { c.out << row << '\n'; });
        return 0;
    }
    const calendar::Calendar calendar = store::calendarOf(c.site);
    store::walkDraws(*texts, [&](const Text& period, const Text& digits) {
        c.out << pool::listRowText(period, digits, c.game);
        // (A pool of an earlier version may hold a period of no day.)
        if (const calendar::Draw day = calendar.dayOf(period.toInt()); day.valid())
            c.out << "  " << calendar::dayText(day);
        c.out << '\n';
    });
    return 0;
}

int addCommand(Context& c, const QStringList& arguments) {
    // (Read by hand: a number such as -234567 is the player's, not an option.)
    QStringList args = arguments;
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    if (args.size() != 2)
        return c.usage(QStringLiteral("add 只接受期号、号码和 --force"));
    const auto before = periodsBeforeChange(c);
    const pool::Outcome added =
        pool::addDraw(c.game, c.site, gbk(args[0]), gbk(args[1]), c.now, force);
    if (added.status == pool::Outcome::WouldSkip)
        return c.fail(added.message + QStringLiteral("号库未作任何改动（--force 仍然添加）。"));
    return tellBetNotices(c, before, c.report(added, added.message));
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
    const QByteArray csv = pool::exportCsv(*texts, c.game);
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
        return c.fail(QStringLiteral("无法写入“%1”：%2").arg(args[0], problem));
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
    const auto before = periodsBeforeChange(c);
    pool::Outcome imported;
    if (builtin) {
        imported = pool::importBuiltin(c.game, c.site, force);
    } else {
        const QString name = parser.positionalArguments()[0];
        const bool standardInput = name == QLatin1String("-");
        const FileContent input =
            standardInput ? readStandardInput(MaxCsvBytes) : readFileContent(name, MaxCsvBytes);
        if (input.status != FileContent::Read)
            return c.fail(
                QStringLiteral("无法读取") +
                (standardInput ? QStringLiteral("标准输入") : QStringLiteral("“%1”").arg(name)) +
                (input.status == FileContent::Failed
                     ? QStringLiteral("（") + systemErrorText(input.error) + QStringLiteral("）")
                     : QStringLiteral("（文件不存在）")) +
                QStringLiteral("，号库未作任何改动。"));
        imported = pool::importCsvFile(c.game, c.site, input.bytes, c.now, force);
    }
    return tellBetNotices(c, before,
                          reportReplacement(c, QStringLiteral("import"), imported,
                                            QStringLiteral("已导入%1期号码").arg(imported.draws)));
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
    const auto before = periodsBeforeChange(c);
    const pool::Outcome fetched = pool::fetchPool(
        c.game, c.site, service, yearOf(currentTime()),
        [](const Text& address) { return fetchUrl(address); },
        [&](const pool::PageWalk& w) {
            const store::DrawRecord draw = pool::drawJustRead(w);
            c.out << pool::listRowText(draw.period, draw.digits, c.game) << '\n';
            c.out.flush();
        },
        c.now, parser.isSet(forceOption));
    return tellBetNotices(c, before,
                          reportReplacement(c, QStringLiteral("fetch"), fetched, fetched.message));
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
    const auto before = periodsBeforeChange(c);
    const pool::Outcome updated = pool::updatePool(
        c.game, c.site, *sources,
        [](const Text& address, const FetchLimits& limits) { return fetchAnswer(address, limits); },
        c.now);
    for (const QString& note : updated.notes)
        c.err << "zanvelo-cli: " << printable(note) << '\n';
    if (!updated.ok())
        return c.fail(updated.message);
    for (const store::DrawRecord& draw : updated.added)
        c.out << pool::listRowText(draw.period, draw.digits, c.game) << '\n';
    c.out << updated.message << '\n';
    return tellBetNotices(c, before, 0);
}

} // namespace zv::cli
