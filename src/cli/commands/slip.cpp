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
    QList<int> given;
    for (const QString& k : value.split(QLatin1Char(','))) {
        bool number = false;
        given << k.toInt(&number);
        if (!number)
            given.last() = 0;
    }
    std::optional<QList<int>> ks = slip::ksFor(given, game);
    if (!ks)
        *status = fail(QStringLiteral("--%1 takes one K for every position or one for each of "
                                      "the %2, each from 1 to the position's number of values")
                           .arg(option)
                           .arg(rulesOf(game).positions));
    return ks;
}

QList<QCommandLineOption> filterOptions() {
    QList<QCommandLineOption> options;
    for (const QString& name : slip::filterNames())
        options << QCommandLineOption(name, QString(), QStringLiteral("VALUE"));
    return options;
}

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
            QStringLiteral("--play PLAY, --pick PICK or --from-recommendation K, the "
                           "filters, --count, --json and --out FILE"),
            &status))
        return status;
    if (parser.isSet(pick) == parser.isSet(fromRecommendation))
        return c.usage(QStringLiteral("slip takes either --pick PICK or --from-recommendation K"));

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
        return c.fail(QStringLiteral("--pick: ") + problem);
    }

    // The pool, where the slip needs it: the recommendation, and the newest
    // draw that --repeat compares with.
    if (ks || s.filters.repeat) {
        const auto texts = c.readPool(&status, store::AllStoreFiles);
        if (!texts)
            return status;
        if (!store::drawPeriods(*texts).isEmpty())
            s.newest = store::lastDraw(*texts).digits;
        if (ks) {
            const engine::Recommendation r = engine::recommend(*texts, c.game);
            if (r.positions.isEmpty())
                return c.fail(engine::shortPoolMessage());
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

} // namespace zv::cli
