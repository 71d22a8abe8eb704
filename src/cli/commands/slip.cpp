// The slip (选号方案): a 复式 picked or taken from the recommendation, cut
// down by the 缩水 filters, counted and listed.
#include "cli/command.h"

#include "core/engine/recommendation.h"
#include "core/report/reports.h"
#include "core/slip/plays.h"
#include "core/slip/slip.h"

#include <QFile>

namespace zv::cli {

// The filters of a command line; false after the message of one that is not.
bool Context::readFilters(const QCommandLineParser& parser, slip::Filters& filters, int* status) {
    for (const QString& name : slip::filterNames()) {
        if (!parser.isSet(name))
            continue;
        if (const QString problem = slip::setFilter(filters, name, parser.value(name));
            !problem.isEmpty()) {
            *status = fail(problem);
            return false;
        }
    }
    return true;
}

std::optional<slip::Play> Context::readPlay(const QCommandLineParser& parser, int* status) {
    const QString key = parser.value(QStringLiteral("play"));
    if (key.isEmpty())
        return slip::Play::Direct;
    const std::optional<slip::Play> play = slip::playFromKey(key);
    if (!play) {
        QStringList keys;
        for (const slip::PlayRow& row : slip::allPlays())
            keys << QString::fromLatin1(row.key);
        *status = fail(QStringLiteral("没有“%1”这种玩法：--play 取 %2")
                           .arg(key, keys.join(QStringLiteral("、"))));
        return std::nullopt;
    }
    if (!slip::gameHasPlay(game, *play)) {
        *status = fail(slip::playRefusal(game, *play));
        return std::nullopt;
    }
    return play;
}

std::optional<QList<int>> Context::readKs(const QString& option, const QString& value,
                                          int* status) {
    // Each fault said as it is: a K that is no number, too many or too few
    // of them, one out of its position's range.
    const int positions = rulesOf(game).positions;
    const QStringList parts = halfWidth(value).split(QLatin1Char(','));
    QList<int> given;
    for (const QString& k : parts) {
        bool number = false;
        given << k.trimmed().toInt(&number);
        if (!number) {
            *status =
                fail(QStringLiteral("--%1 的“%2”不是数：K 是每位选取的个数，如 2（每位都取2个），"
                                    "或逐位给出，如 %3")
                         .arg(option, k, QStringList(positions, QStringLiteral("2")).join(',')));
            return std::nullopt;
        }
    }
    if (given.size() != 1 && given.size() != positions) {
        *status = fail(QStringLiteral("--%1 给出了%2个 K：应为一个（每位相同），或每位一个，共%3个")
                           .arg(option)
                           .arg(given.size())
                           .arg(positions));
        return std::nullopt;
    }
    for (int p = 0; p < positions; ++p) {
        const int k = given.size() == 1 ? given[0] : given[p];
        const int most = positionAlphabet(game, p + 1);
        if (k < 1 || k > most) {
            *status = fail(given.size() == 1 && most == positionAlphabet(game, 1)
                               ? QStringLiteral("--%1 的 K 为1至%2（每位选取的个数），不是%3")
                                     .arg(option)
                                     .arg(most)
                                     .arg(k)
                               : QStringLiteral("--%1 的 K 在%2为1至%3，不是%4")
                                     .arg(option, positionName(p + 1, game))
                                     .arg(most)
                                     .arg(k));
            return std::nullopt;
        }
    }
    return slip::ksFor(given, game);
}

QList<QCommandLineOption> filterOptions() {
    QList<QCommandLineOption> options;
    for (const QString& name : slip::filterNames())
        options << QCommandLineOption(name, QString(), QStringLiteral("VALUE"));
    return options;
}

namespace {

int slipCommand(Context& c, const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption pick(QStringLiteral("pick"), QString(), QStringLiteral("SETS"));
    const QCommandLineOption fromRecommendation(QStringLiteral("from-recommendation"), QString(),
                                                QStringLiteral("K"));
    const QCommandLineOption countOnly(QStringLiteral("count"));
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption out(QStringLiteral("out"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption play(QStringLiteral("play"), QString(), QStringLiteral("PLAY"));
    int status = 0;
    if (!c.parseOptions(
            QStringLiteral("slip"), args,
            QList<QCommandLineOption>{pick, fromRecommendation, countOnly, json, out, play} +
                filterOptions(),
            parser,
            QStringLiteral("--play 玩法、--pick 选号或 --from-recommendation K、过滤条件、"
                           "--count、--json 和 --out 文件"),
            &status))
        return status;
    if (parser.isSet(pick) == parser.isSet(fromRecommendation))
        return c.usage(QStringLiteral("slip 要 --pick 选号或 --from-recommendation K，二者取一"));

    slip::Slip s;
    s.game = c.game;
    const std::optional<slip::Play> chosen = c.readPlay(parser, &status);
    if (!chosen)
        return status;
    s.play = *chosen;
    if (!c.readFilters(parser, s.filters, &status))
        return status;
    if (s.filters.repeat && s.play != slip::Play::Direct)
        return c.fail(QStringLiteral("--repeat（重号）只用于直选"));
    std::optional<QList<int>> ks;
    if (parser.isSet(fromRecommendation)) {
        ks = c.readKs(QStringLiteral("from-recommendation"), parser.value(fromRecommendation),
                      &status);
        if (!ks)
            return status;
    } else if (const QString problem = slip::parsePick(s, parser.value(pick)); !problem.isEmpty()) {
        return c.fail(QStringLiteral("--pick：") + problem);
    }

    // The pool, where the slip needs it: the recommendation, and the newest
    // draw that --repeat compares with.
    if (ks || s.filters.repeat) {
        const auto texts = c.readPool(&status, store::AllStoreFiles);
        if (!texts)
            return status;
        if (!texts->isEmpty())
            s.newest = texts->newest().digits;
        if (ks) {
            const engine::Recommendation r = engine::recommend(*texts);
            if (r.positions.isEmpty())
                return c.shortPool(QStringLiteral("zanvelo-cli: ") + engine::shortPoolMessage(),
                                   *texts, 1);
            if (const QString problem =
                    slip::pickFromRecommendation(s, slip::setsFromRecommendation(r, *ks));
                !problem.isEmpty())
                return c.fail(problem);
        }
    }
    if (const QString problem = slip::slipProblem(s); !problem.isEmpty())
        return c.fail(problem);

    const long long full = slip::fullSize(s);
    const long long count = slip::countTickets(s);
    const bool tickets = !parser.isSet(countOnly) && !parser.isSet(out);
    if (parser.isSet(out)) {
        if (const QString failed = slip::saveTickets(s, parser.value(out)); !failed.isEmpty())
            return c.fail(failed);
    }
    if (parser.isSet(json))
        c.out << QString::fromUtf8(report::slipJson(s, full, count, tickets)) << '\n';
    else
        c.out << report::slipText(s, full, count, tickets);
    return 0;
}

} // namespace

QList<Command> slipCommands() {
    return {
        {QStringLiteral("slip"),
         QStringLiteral(
             "  slip (--pick 选号 | --from-recommendation K[,K...]) [--play 玩法] [过滤条件]\n"
             "       [--count] [--json] [--out 文件]\n"
             "                          选号方案：复式与缩水。直选的选号为每位的数字，用 / 分开\n"
             "                          （“0358”，“3,10,12”，* 为全部；new "
             "的后区号码一律用逗号），\n"
             "                          或推荐号码每位的前 K 个；排列3的其他玩法见 --play。\n"
             "                          先输出“复式 F 注，缩水后 M 注，投入 C 元”，再输出各注号码\n"
             "                          （--count 不输出号码；--out "
             "写到文件，文件先写明彩种和玩法）\n"
             "  玩法（--play，排列3）：direct（直选，默认）、direct-sum（直选和值，如 13 或 "
             "9,10）、\n"
             "                          combo（直选组合，3至10个数字）、group（组选，如 112）、\n"
             "                          "
             "group3（组选3，2至10个数字）、group6（组选6，3至10个数字，\n"
             "                          或胆拖 1+2345）、group-sum（组选和值）\n"
             "  过滤条件（缩水，看前区数字；组选看它的3个数字）：\n"
             "                          --sum A-B（和值）  --span A-B（跨度）  --odd "
             "A-B（奇数个数）\n"
             "                          --big A-B（5至9的个数）  --repeat "
             "A-B（与最新一期同位相同的\n"
             "                          个数，只用于直选）  --max-same N（同一数字最多 N 个）\n"
             "                          --dan 数字[:N]（胆码：其中至少 N 个出现）  --kill "
             "数字（杀码）\n"
             "                          --shape z3,z6,bz（形态：组三、组六、豹子，只用于排列3）\n"
             "                          --road A:B:C（012路的个数）  --consec yes|no（有无连号）\n"
             "                          --sum-tail 数字（和尾）\n"),
         false, slipCommand}};
}

} // namespace zv::cli
