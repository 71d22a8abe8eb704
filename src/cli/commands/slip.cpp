// The slip (选号方案): a 复式 picked or taken from the recommendation, cut
// down by the 缩水 filters, counted and listed.
#include "cli/command.h"

#include "core/engine/recommendation.h"
#include "core/report/reports.h"
#include "core/slip/slip.h"

#include <QFile>

namespace zv::cli {

namespace {

// The filter options, in the order of the JSON's keys.
struct FilterOption {
    const char* name;
    std::optional<slip::Range> slip::Filters::*range;
};
const FilterOption RangeOptions[] = {
    {"sum", &slip::Filters::sum}, {"span", &slip::Filters::span},     {"odd", &slip::Filters::odd},
    {"big", &slip::Filters::big}, {"repeat", &slip::Filters::repeat},
};

} // namespace

// The filters of a command line; false after the message of one that is not.
bool Context::readFilters(const QCommandLineParser& parser, slip::Filters& filters, int* status) {
    for (const FilterOption& option : RangeOptions) {
        const QString name = QString::fromLatin1(option.name);
        if (!parser.isSet(name))
            continue;
        const std::optional<slip::Range> range = slip::parseRange(parser.value(name));
        if (!range) {
            *status = fail(QStringLiteral("--%1 takes a range A-B with A <= B, or a number, "
                                          "not \"%2\"")
                               .arg(name, parser.value(name)));
            return false;
        }
        filters.*option.range = range;
    }
    if (parser.isSet(QStringLiteral("max-same"))) {
        const std::optional<slip::Range> n =
            slip::parseRange(parser.value(QStringLiteral("max-same")));
        if (!n || n->low != n->high) {
            *status = fail(QStringLiteral("--max-same takes a number, not \"%1\"")
                               .arg(parser.value(QStringLiteral("max-same"))));
            return false;
        }
        filters.maxSame = n->low;
    }
    return true;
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
    for (const FilterOption& option : RangeOptions)
        options << QCommandLineOption(QString::fromLatin1(option.name), QString(),
                                      QStringLiteral("A-B"));
    options << QCommandLineOption(QStringLiteral("max-same"), QString(), QStringLiteral("N"));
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
    int status = 0;
    if (!c.parseOptions(QStringLiteral("slip"), args,
                        QList<QCommandLineOption>{pick, fromRecommendation, countOnly, json, out} +
                            filterOptions(),
                        parser,
                        QStringLiteral("--pick SETS or --from-recommendation K, the filters, "
                                       "--count, --json and --out FILE"),
                        &status))
        return status;
    if (parser.isSet(pick) == parser.isSet(fromRecommendation))
        return c.usage(QStringLiteral("slip takes either --pick SETS or --from-recommendation K"));

    slip::Slip s;
    s.game = c.game;
    if (!c.readFilters(parser, s.filters, &status))
        return status;
    std::optional<QList<int>> ks;
    if (parser.isSet(fromRecommendation)) {
        ks = c.readKs(QStringLiteral("from-recommendation"), parser.value(fromRecommendation),
                      &status);
        if (!ks)
            return status;
    } else {
        const slip::ParsedSets sets = slip::parseSets(parser.value(pick), c.game);
        if (!sets.error.isEmpty())
            return c.fail(QStringLiteral("--pick: ") + sets.error);
        s.sets = sets.sets;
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
            s.sets = slip::setsFromRecommendation(r, *ks);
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
