// 我的投注 from the shell: bets add, list, remove, prize and check, on the
// book of the game beside its pool.
#include "cli/command.h"

#include "core/base/files.h"
#include "core/base/limits.h"
#include "core/base/system.h"
#include "core/book/check.h"
#include "core/report/bets.h"
#include "core/slip/plays.h"

#include <QDateTime>
#include <QFile>
#include <cstdio>

namespace zv::cli {

namespace {

// The pool and the book read together, or nullopt after the message.
struct BookAndPool {
    book::Book book;
    History history;
};
std::optional<BookAndPool> readBoth(Context& c, int* status) {
    book::BookRead read = book::readBook(c.site, c.game);
    if (!read.ok()) {
        *status = c.fail(read.message);
        return std::nullopt;
    }
    auto texts = c.readPool(status);
    if (!texts)
        return std::nullopt;
    return BookAndPool{std::move(read.book), std::move(*texts)};
}

// The tickets of a file written by slip --out (or standard input), one a
// line, and its play: at most MaxTicketLines, from at most MaxTicketFileBytes.
std::optional<book::TicketFile> ticketsOfFile(Context& c, const QString& name, int* status) {
    const bool standardInput = name == QLatin1String("-");
    const FileContent content = standardInput ? readStandardInput(MaxTicketFileBytes)
                                              : readFileContent(name, MaxTicketFileBytes);
    if (content.status != FileContent::Read) {
        *status = c.fail(QStringLiteral("无法读取%1：%2")
                             .arg(standardInput ? QStringLiteral("标准输入")
                                                : QStringLiteral("“%1”").arg(shownPath(name)),
                                  content.status == FileContent::Missing
                                      ? QStringLiteral("文件不存在")
                                      : systemErrorText(content.error)));
        return std::nullopt;
    }
    book::TicketFile file = book::readTicketFile(content.bytes, c.game,
                                                 standardInput ? QStringLiteral("标准输入") : name);
    if (!file.error.isEmpty()) {
        *status = c.fail(file.error);
        return std::nullopt;
    }
    return file;
}

int addBet(Context& c, const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption period(QStringLiteral("period"), QString(), QStringLiteral("P"));
    const QCommandLineOption times(QStringLiteral("times"), QString(), QStringLiteral("M"));
    const QCommandLineOption note(QStringLiteral("note"), QString(), QStringLiteral("TEXT"));
    const QCommandLineOption from(QStringLiteral("from"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption play(QStringLiteral("play"), QString(), QStringLiteral("PLAY"));
    int status = 0;
    if (!c.parseOptions(QStringLiteral("bets add"), args, {period, times, note, from, play}, parser,
                        QStringLiteral("号码、--play 玩法、--period 期号、--times M、--note 备注和 "
                                       "--from 文件"),
                        &status, true))
        return status;
    std::optional<slip::Play> chosen = c.readPlay(parser, &status);
    if (!chosen)
        return status;
    QStringList typed = parser.positionalArguments();
    if (parser.isSet(from)) {
        const auto file = ticketsOfFile(c, parser.value(from), &status);
        if (!file)
            return status;
        // A slip's file names its play: its tickets are bets of it.
        if (file->play) {
            if (parser.isSet(play) && *chosen != *file->play)
                return c.fail(QStringLiteral("--play %1 与方案文件的玩法%2不同：没有作任何改动。")
                                  .arg(QString::fromUtf8(slip::playRow(*chosen).name),
                                       QString::fromUtf8(slip::playRow(*file->play).name)));
            chosen = file->play;
        }
        typed += file->tickets;
    }
    if (typed.isEmpty())
        return c.usage(QStringLiteral("bets add 至少要一注号码"));
    bool number = true;
    const int multiplier = parser.isSet(times) ? halfWidth(parser.value(times)).toInt(&number) : 1;
    if (!number)
        return c.fail(QStringLiteral("倍数“%1”不正确：倍数为1至%2。")
                          .arg(parser.value(times))
                          .arg(MaxBetTimes));
    const book::AddedBet added =
        book::addBet(c.site, c.game, typed, typedText(parser.value(period)), multiplier,
                     parser.value(note), c.now, *chosen);
    if (!added.change.ok())
        return c.fail(added.change.message);
    const book::Bet& bet = added.bet;
    // A drawn period said so; a day only estimated (a Spring Festival to
    // come) given with 约.
    const QString when = added.drawn ? QStringLiteral("（已开奖）")
                         : added.day.estimated
                             ? QStringLiteral("（%1开奖）").arg(calendar::shortDayText(added.day))
                             : QString();
    c.out << QStringLiteral("已记入投注 #%1：第%2期%3，%4 注 × %5 倍，%6 元\n")
                 .arg(bet.id)
                 .arg(QString::fromLatin1(bet.period), when)
                 .arg(book::combinations(bet, c.game))
                 .arg(bet.times)
                 .arg(book::costOf(bet, c.game));
    return 0;
}

int listOrCheck(Context& c, const QStringList& args, bool totals) {
    bool json = false;
    int status = 0;
    if (!c.jsonOnly(totals ? QStringLiteral("bets check") : QStringLiteral("bets list"), args,
                    &json, &status))
        return status;
    auto both = readBoth(c, &status);
    if (!both)
        return status;
    const book::Check check = book::checkBook(std::move(both->book), both->history);
    if (json) {
        c.out << QString::fromUtf8(report::betsJson(check)) << '\n';
        return 0;
    }
    if (check.book.bets.isEmpty()) {
        // No book yet, or every bet removed.
        c.out << QStringLiteral("还没有投注\n");
        return 0;
    }
    c.out << report::betsList(check);
    if (totals)
        c.out << report::betsTotals(check.totals, c.game);
    return 0;
}

// The bet of an id, for remove and prize.
std::optional<int> betId(const QString& text) {
    bool number = false;
    const int id = text.toInt(&number);
    return number && id > 0 ? std::optional<int>(id) : std::nullopt;
}

int removeBet(Context& c, const QStringList& args) {
    const std::optional<int> id = args.size() == 1 ? betId(args[0]) : std::nullopt;
    if (!id)
        return c.usage(QStringLiteral("bets remove 只接受一笔投注的编号"));
    const book::BookChange changed = book::removeBet(c.site, c.game, *id);
    if (!changed.ok())
        return c.fail(changed.message);
    c.out << QStringLiteral("已删除投注 #%1\n").arg(*id);
    return 0;
}

int prizeOfBet(Context& c, const QStringList& args) {
    const std::optional<int> id = args.size() == 2 ? betId(args[0]) : std::nullopt;
    if (!id)
        return c.usage(QStringLiteral("bets prize 只接受一笔投注的编号和所得的奖金（元）"));
    bool number = false;
    const long long amount = args[1].toLongLong(&number);
    if (!number || amount < 0 || amount > MaxPrizeAmount)
        return c.fail(book::amountRefusal());
    const book::BookChange changed = book::setAmount(c.site, c.game, *id, amount);
    if (!changed.ok())
        return c.fail(changed.message);
    c.out << QStringLiteral("投注 #%1 的浮动奖金记为 %2 元\n").arg(*id).arg(amount);
    return 0;
}

int listCommand(Context& c, const QStringList& args) {
    return listOrCheck(c, args, false);
}

int checkCommand(Context& c, const QStringList& args) {
    return listOrCheck(c, args, true);
}

} // namespace

QList<Command> betsCommands() {
    return {
        {QStringLiteral("bets add"),
         QStringLiteral(
             "  bets add [--play 玩法] [--period 期号] [--times M] [--note 备注] [--from 文件] "
             "号码...\n"
             "                          记入一笔投注（我的投注），默认为正在销售的一期（已开奖\n"
             "                          的期号须给出，并注明“已开奖”）：号码或复式，与 slip 相同\n"
             "                          （--from：slip --out 写的文件，按文件写明的玩法记入，- 为\n"
             "                          标准输入），倍数 M 为1至99\n"),
         true, addBet},
        {QStringLiteral("bets list"),
         QStringLiteral(
             "  bets list [--json]      每笔投注及其投入和结果（号库中有那一期之前为“待开奖”）\n"),
         false, listCommand},
        {QStringLiteral("bets remove"), QStringLiteral("  bets remove 编号        删除一笔投注\n"),
         false, removeBet},
        {QStringLiteral("bets prize"),
         QStringLiteral(
             "  bets prize 编号 金额    记入一笔已开奖、中了浮动奖的投注实际所得的奖金（元）\n"),
         false, prizeOfBet},
        {QStringLiteral("bets check"),
         QStringLiteral(
             "  bets check [--json]     结果与合计，与随机期望相比；投注簿无法读取时，每个 bets\n"
             "                          命令都以状态 1 停止\n"),
         false, checkCommand},
    };
}

} // namespace zv::cli
