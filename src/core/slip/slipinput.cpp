// What the player types for a slip: the sets of each position, the filters'
// options, the K of each position for a slip from the recommendation.
#include "core/slip/slip.h"

#include "core/engine/recommendation.h"

namespace zv::slip {

namespace {

// A whole number from 0 to 99.
std::optional<int> smallNumber(const QString& text) {
    if (text.isEmpty() || text.size() > 2 || !allAsciiDigits(text.toLatin1()))
        return std::nullopt;
    return text.toInt();
}

} // namespace

QString setFilter(Filters& f, const QString& option, const QString& typed) {
    const QString value = halfWidth(typed);
    const QString quoted = QStringLiteral("“%1”").arg(value);
    std::optional<Range> Filters::*ranges[] = {&Filters::sum, &Filters::span, &Filters::odd,
                                               &Filters::big, &Filters::repeat};
    const int at = int(filterNames().indexOf(option));
    if (at >= 0 && at < 5) {
        const std::optional<Range> range = parseRange(value);
        if (!range)
            return QStringLiteral("--%1 取一个范围 A-B（A 不大于 B）或一个数，不是%2")
                .arg(option, quoted);
        f.*ranges[at] = range;
        return {};
    }
    if (option == QLatin1String("max-same")) {
        const std::optional<int> n = smallNumber(value);
        if (!n)
            return QStringLiteral("--max-same 取一个数，不是%1").arg(quoted);
        f.maxSame = n;
        return {};
    }
    if (option == QLatin1String("dan")) {
        const QStringList parts = value.split(QLatin1Char(':'));
        const std::optional<unsigned> digits = differentDigits(parts.value(0));
        const std::optional<int> least = parts.size() == 2 ? smallNumber(parts[1]) : 1;
        if (!digits || parts.size() > 2 || !least || *least < 1 || *least > std::popcount(*digits))
            return QStringLiteral("--dan 取不重复的胆码数字，可加“:N”（至少出现其中 N 个，N 为 1 "
                                  "至胆码的个数），如 37 或 037:2，不是%1")
                .arg(quoted);
        f.dan = Dan{*digits, *least};
        return {};
    }
    if (option == QLatin1String("kill") || option == QLatin1String("sum-tail")) {
        const std::optional<unsigned> digits = differentDigits(value);
        if (!digits)
            return QStringLiteral("--%1 取不重复的数字，如 49，不是%2").arg(option, quoted);
        (option == QLatin1String("kill") ? f.kill : f.sumTails) = *digits;
        return {};
    }
    if (option == QLatin1String("shape")) {
        unsigned shapes = 0;
        for (const QString& name : value.split(QLatin1Char(','))) {
            const unsigned shape = name == QLatin1String("z3")   ? Group3Shape
                                   : name == QLatin1String("z6") ? Group6Shape
                                   : name == QLatin1String("bz") ? TripleShape
                                                                 : Shape{};
            if (!shape)
                return QStringLiteral("--shape 取 z3（组三）、z6（组六）、bz（豹子），可用逗号分开"
                                      "几个，不是%1")
                    .arg(quoted);
            shapes |= shape;
        }
        f.shapes = shapes;
        return {};
    }
    if (option == QLatin1String("road")) {
        const QStringList parts = value.split(QLatin1Char(':'));
        Road road{};
        bool good = parts.size() == 3;
        for (int r = 0; good && r < 3; ++r) {
            const std::optional<int> n = smallNumber(parts[r]);
            good = n.has_value();
            road[size_t(r)] = n.value_or(0);
        }
        if (!good)
            return QStringLiteral("--road 取 A:B:C（0路、1路、2路数字的个数），不是%1").arg(quoted);
        f.road = road;
        return {};
    }
    if (option == QLatin1String("consec")) {
        if (value != QLatin1String("yes") && value != QLatin1String("no"))
            return QStringLiteral("--consec 取 yes（有连号）或 no（没有连号），不是%1").arg(quoted);
        f.consec = value == QLatin1String("yes");
        return {};
    }
    return QStringLiteral("没有名为 --%1 的过滤条件").arg(option);
}

ParsedSets parseSets(const QString& typed, Game game) {
    const QString text = halfWidth(typed);
    ParsedSets parsed;
    // A set that is not one leaves no sets at all.
    auto refuse = [&](const QString& error) {
        parsed.sets.clear();
        parsed.error = error;
        return parsed;
    };
    const GameRules& rules = rulesOf(game);
    // (Views of the text, not copies: a book reads one a ticket.)
    const QList<QStringView> parts = QStringView(text).split(u'/');
    if (parts.size() != rules.positions) {
        return refuse(QStringLiteral("选号给出了%1位，这个彩种有%2位（各位用 / 分开）")
                          .arg(parts.size())
                          .arg(rules.positions));
    }
    for (int p = 0; p < parts.size(); ++p) {
        const QStringView part = parts[p];
        const int alphabet = positionAlphabet(game, p + 1);
        const auto where = [p, game] { return positionName(p + 1, game); };
        unsigned set = 0;
        if (part == u"*") {
            set = allValues(game, p + 1);
        } else if (part.contains(u',') || alphabet > 10) {
            // Values separated by commas: a back number is always written so.
            for (const QStringView value : part.split(u',')) {
                bool number = false;
                const int v = value.toInt(&number);
                const bool digits = !value.isEmpty() && value.size() <= 2 &&
                                    std::all_of(value.begin(), value.end(),
                                                [](QChar c) { return c >= u'0' && c <= u'9'; });
                if (!number || !digits || (value.size() == 2 && value[0] == u'0')) {
                    return refuse(
                        QStringLiteral("%1：“%2”不是号码").arg(where(), value.toString()));
                }
                if (v >= alphabet) {
                    return refuse(QStringLiteral("%1：%2超出范围（0至%3）")
                                      .arg(where())
                                      .arg(v)
                                      .arg(alphabet - 1));
                }
                set |= 1u << v;
            }
        } else {
            for (const QChar c : part) {
                if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                    return refuse(QStringLiteral("%1：“%2”不是数字").arg(where(), QString(c)));
                }
                set |= 1u << (c.unicode() - '0');
            }
        }
        if (set == 0) {
            return refuse(QStringLiteral("%1：没有选号").arg(where()));
        }
        parsed.sets << set;
    }
    return parsed;
}

std::optional<unsigned> differentDigits(QStringView text) {
    unsigned digits = 0;
    for (const QChar c : text) {
        const int d = c.unicode() - '0';
        if (d < 0 || d > 9 || (digits & (1u << d)))
            return std::nullopt;
        digits |= 1u << d;
    }
    return text.isEmpty() ? std::nullopt : std::optional<unsigned>(digits);
}

std::optional<Range> parseRange(const QString& text) {
    const QStringList ends = text.split(QLatin1Char('-'));
    if (ends.size() > 2)
        return std::nullopt;
    Range range;
    for (int i = 0; i < ends.size(); ++i) {
        const QString& end = ends[i];
        const bool digits = !end.isEmpty() && end.size() <= 3 && allAsciiDigits(end.toLatin1());
        if (!digits)
            return std::nullopt;
        (i == 0 ? range.low : range.high) = end.toInt();
    }
    if (ends.size() == 1)
        range.high = range.low;
    if (range.low > range.high)
        return std::nullopt;
    return range;
}

QList<int> recommendationOrder(const engine::PositionAnalysis& analysis, int alphabet) {
    QList<int> order;
    for (const char c : engine::valueOrder(analysis, alphabet))
        order << engine::codeValue(c, alphabet);
    return order;
}

Sets setsFromRecommendation(const engine::Recommendation& recommendation, const QList<int>& ks) {
    Sets sets;
    for (int p = 0; p < recommendation.positions.size(); ++p) {
        const int alphabet = positionAlphabet(recommendation.game, p + 1);
        const QList<int> order = recommendationOrder(recommendation.positions[p], alphabet);
        unsigned set = 0;
        for (int i = 0; i < ks.value(p) && i < order.size(); ++i)
            set |= 1u << order[i];
        sets << set;
    }
    return sets;
}

std::optional<QList<int>> ksFor(const QList<int>& given, Game game) {
    const int positions = rulesOf(game).positions;
    if (given.size() != 1 && given.size() != positions)
        return std::nullopt;
    QList<int> ks;
    for (int p = 0; p < positions; ++p) {
        const int k = given.size() == 1 ? given[0] : given[p];
        if (k < 1 || k > positionAlphabet(game, p + 1))
            return std::nullopt;
        ks << k;
    }
    return ks;
}

} // namespace zv::slip
