#include "core/slip/plays.h"

#include "core/game/prizes.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <bit>

namespace zv::slip {

namespace {

const QList<PlayRow> Rows = {
    {Play::Direct, "direct", "直选", false},
    {Play::DirectSum, "direct-sum", "直选和值", false},
    {Play::Combo, "combo", "直选组合", false},
    {Play::Group, "group", "组选", true},
    {Play::Group3, "group3", "组选3", true},
    {Play::Group6, "group6", "组选6", true},
    {Play::GroupSum, "group-sum", "组选和值", true},
};

// The sums of three digits: 0 to 27.
constexpr int MaxSum = 27;

QString playName(Play play) {
    return QString::fromUtf8(playRow(play).name);
}

QString digitsText(unsigned digits) {
    QString text;
    for (const int d : valuesOf(digits))
        text += QChar(u'0' + d);
    return text;
}

// Each number of three digits, 000 to 999, in order: its digits.
template <typename Visit> bool forEachNumber(Visit visit) {
    for (int n = 0; n < 1000; ++n)
        if (!visit(n / 100, n / 10 % 10, n % 10))
            return false;
    return true;
}

// Each 组选 bet, its digits ascending (000, 001, ... 999), in order.
template <typename Visit> bool forEachGroup(Visit visit) {
    for (int a = 0; a < 10; ++a)
        for (int b = a; b < 10; ++b)
            for (int c = b; c < 10; ++c)
                if (!visit(a, b, c))
                    return false;
    return true;
}

Text codesOf(int a, int b, int c) {
    const char codes[] = {char('0' + a), char('0' + b), char('0' + c)};
    return Text(codes, 3);
}

// Whether a bet of three digits belongs to the pick.
bool inPick(const Slip& s, int a, int b, int c) {
    if (s.play == Play::Group)
        return s.number.size() == 3 && s.number[0] == '0' + a && s.number[1] == '0' + b &&
               s.number[2] == '0' + c;
    const unsigned seen = (1u << a) | (1u << b) | (1u << c);
    const int distinct = std::popcount(seen);
    const bool summed = (s.sums >> (a + b + c)) & 1u;
    switch (s.play) {
    case Play::Direct:
        return false;
    case Play::DirectSum:
        return summed;
    case Play::Combo:
        return distinct == 3 && (seen & ~s.digits) == 0;
    case Play::Group:
        return false; // (above)
    case Play::Group3:
        return distinct == 2 && (seen & ~s.digits) == 0;
    case Play::Group6:
        return distinct == 3 && (seen & ~(s.digits | s.dan)) == 0 && (seen & s.dan) == s.dan;
    case Play::GroupSum:
        return summed && distinct > 1;
    }
    return false;
}

// The bets of each sum of three digits: ordered (直选), and as 组三 and 组六
// bets (digits ascending).
struct SumTable {
    std::array<int, MaxSum + 1> ordered{}, group3{}, group6{};
};
const SumTable& sumTable() {
    static const SumTable table = [] {
        SumTable t;
        forEachNumber([&](int a, int b, int c) {
            ++t.ordered[size_t(a + b + c)];
            return true;
        });
        forEachGroup([&](int a, int b, int c) {
            const int distinct = std::popcount((1u << a) | (1u << b) | (1u << c));
            (distinct == 3 ? t.group6 : t.group3)[size_t(a + b + c)] += distinct > 1 ? 1 : 0;
            return true;
        });
        return t;
    }();
    return table;
}

long long choose(long long n, int k) {
    long long r = 1;
    for (int i = 0; i < k; ++i)
        r = r * (n - i) / (i + 1);
    return n < k || k < 0 ? 0 : r;
}

// The bets of a pick of a play of 排列3 (no filter), by kind: straight
// numbers, 组三 and 组六 bets. (A book of 100,000 bets counts each one: no
// walk over the 1,000 numbers.)
struct PickCounts {
    long long straight = 0, group3 = 0, group6 = 0;
};
PickCounts countsOf(const Slip& s) {
    PickCounts counts;
    const int n = std::popcount(s.digits);
    auto sums = [&](const std::array<int, MaxSum + 1>& table) {
        long long all = 0;
        for (int sum = 0; sum <= MaxSum; ++sum)
            all += (s.sums >> sum) & 1u ? table[size_t(sum)] : 0;
        return all;
    };
    switch (s.play) {
    case Play::Direct:
        break;
    case Play::DirectSum:
        counts.straight = sums(sumTable().ordered);
        break;
    case Play::Combo:
        counts.straight = n * (n - 1) * (n - 2);
        break;
    case Play::Group:
        if (s.number.size() == 3) {
            const bool six = s.number[0] != s.number[1] && s.number[1] != s.number[2];
            (six ? counts.group6 : counts.group3) = 1;
        }
        break;
    case Play::Group3:
        counts.group3 = n * (n - 1);
        break;
    case Play::Group6:
        counts.group6 = s.dan ? choose(n, 3 - std::popcount(s.dan)) : choose(n, 3);
        break;
    case Play::GroupSum:
        counts.group3 = sums(sumTable().group3);
        counts.group6 = sums(sumTable().group6);
        break;
    }
    return counts;
}

} // namespace

const QList<PlayRow>& allPlays() {
    return Rows;
}

const PlayRow& playRow(Play play) {
    for (const PlayRow& row : Rows)
        if (row.play == play)
            return row;
    return Rows.first();
}

std::optional<Play> playFromKey(const QString& key) {
    for (const PlayRow& row : Rows)
        if (key == QLatin1String(row.key))
            return row.play;
    return std::nullopt;
}

bool gameHasPlay(Game game, Play play) {
    return play == Play::Direct || takesGroupBets(game);
}

QString pickExample(Play play) {
    switch (play) {
    case Play::Direct:
        return {};
    case Play::DirectSum:
    case Play::GroupSum:
        return QStringLiteral("和值，如 13，或几个和值 9,10,11");
    case Play::Combo:
        return QStringLiteral("3至10个不同的数字，如 0123：它们每3个的每种顺序");
    case Play::Group:
        return QStringLiteral("3位数字，至少两个不同，如 112 或 358，不论顺序");
    case Play::Group3:
        return QStringLiteral("2至10个不同的数字，如 12：每两个组成 aab 与 abb");
    case Play::Group6:
        return QStringLiteral("3至10个不同的数字，如 12345；胆拖写作 胆码+拖码，如 1+2345");
    }
    return {};
}

QString playRefusal(Game game, Play play) {
    return QStringLiteral("%1只有直选：没有%2这种玩法（%2只用于排列3）。")
        .arg(QString::fromUtf8(rulesOf(game).menuName), playName(play));
}

void forEachPlayBet(const Slip& s, bool filtered, const TicketVisit& visit) {
    auto bet = [&](int a, int b, int c) {
        if (!inPick(s, a, b, c))
            return true;
        const Text codes = codesOf(a, b, c);
        return (filtered && !ticketPasses(s, codes)) || visit(codes);
    };
    if (playRow(s.play).group)
        forEachGroup(bet);
    else
        forEachNumber(bet);
}

QString parsePick(Slip& slip, const QString& given) {
    const QString text = halfWidth(given).trimmed();
    const Play play = slip.play;
    if (!gameHasPlay(slip.game, play))
        return playRefusal(slip.game, play);
    // (No string made unless something is wrong: a book of 100,000 bets reads
    // each pick.)
    auto name = [play] { return playName(play); };
    Slip s = slip;
    switch (play) {
    case Play::Direct: {
        const ParsedSets parsed = parseSets(text, s.game);
        if (!parsed.error.isEmpty())
            return parsed.error;
        s.sets = parsed.sets;
        break;
    }
    case Play::DirectSum:
    case Play::GroupSum: {
        // A 组选 bet has two different digits at least: no sum of 0 or 27.
        const int low = play == Play::GroupSum ? 1 : 0;
        const int high = play == Play::GroupSum ? MaxSum - 1 : MaxSum;
        quint32 sums = 0;
        for (const QStringView part : QStringView(text).split(QLatin1Char(','))) {
            int sum = part.isEmpty() || part.size() > 2 ? -1 : 0;
            for (const QChar c : part)
                sum = sum >= 0 && c >= u'0' && c <= u'9' ? sum * 10 + (c.unicode() - u'0') : -1;
            if (sum < low || sum > high)
                return QStringLiteral("%1的和值为%2至%3，不是“%4”")
                    .arg(name())
                    .arg(low)
                    .arg(high)
                    .arg(part);
            sums |= 1u << sum;
        }
        s.sums = sums;
        break;
    }
    case Play::Combo:
    case Play::Group3:
    case Play::Group6: {
        const int least = play == Play::Group3 ? 2 : 3;
        const QList<QStringView> parts = QStringView(text).split(QLatin1Char('+'));
        if (parts.size() == 2 && play == Play::Group6) {
            // 胆拖: one or two 胆, then the 拖.
            const std::optional<unsigned> dan = differentDigits(parts[0]);
            const std::optional<unsigned> drag = differentDigits(parts[1]);
            if (!dan || !drag || (*dan & *drag))
                return QStringLiteral("组选6胆拖写作胆码+拖码，各为不重复的数字，如 1+2345，"
                                      "不是“%1”")
                    .arg(text);
            if (std::popcount(*dan) > 2)
                return QStringLiteral("组选6胆拖的胆码为1或2个，不是%1个").arg(std::popcount(*dan));
            if (std::popcount(*dan) + std::popcount(*drag) < 3)
                return QStringLiteral("组选6胆拖的胆码与拖码合起来至少3个数字");
            s.dan = *dan;
            s.digits = *drag;
            break;
        }
        const std::optional<unsigned> digits =
            parts.size() == 1 ? differentDigits(text) : std::nullopt;
        if (!digits || std::popcount(*digits) < least)
            return QStringLiteral("%1取%2至10个不重复的数字，如 %3，不是“%4”")
                .arg(name())
                .arg(least)
                .arg(least == 2 ? QStringLiteral("12") : QStringLiteral("0123"))
                .arg(text);
        s.digits = *digits;
        s.dan = 0;
        break;
    }
    case Play::Group: {
        const ParsedNumber number = parseNumber(text.toLatin1(), s.game);
        if (number.problem != NumberProblem::None || !isGroupTicket(number.codes))
            return QStringLiteral("组选号码为3位数字，至少两个不同，不是“%1”").arg(text);
        Text sorted = number.codes;
        std::sort(sorted.begin(), sorted.end());
        s.number = sorted;
        break;
    }
    }
    slip = s;
    return {};
}

QString pickText(const Slip& s) {
    switch (s.play) {
    case Play::Direct: {
        QStringList positions;
        for (int p = 0; p < s.sets.size(); ++p) {
            QStringList values;
            for (const int v : valuesOf(s.sets[p]))
                values << QString::number(v);
            positions << values.join(positionAlphabet(s.game, p + 1) > 10 ? QStringLiteral(",")
                                                                          : QString());
        }
        return positions.join(QLatin1Char('/'));
    }
    case Play::DirectSum:
    case Play::GroupSum: {
        QStringList sums;
        for (int sum = 0; sum <= MaxSum; ++sum)
            if ((s.sums >> sum) & 1u)
                sums << QString::number(sum);
        return sums.join(QLatin1Char(','));
    }
    case Play::Combo:
    case Play::Group3:
    case Play::Group6:
        return s.dan ? digitsText(s.dan) + QLatin1Char('+') + digitsText(s.digits)
                     : digitsText(s.digits);
    case Play::Group:
        return QString::fromLatin1(s.number);
    }
    return {};
}

long long betCount(const Slip& slip) {
    if (slip.play == Play::Direct)
        return fullSize(slip);
    const PickCounts counts = countsOf(slip);
    return counts.straight + counts.group3 + counts.group6;
}

int pickRank(const Slip& slip, const Text& drawn) {
    if (drawn.size() != 3 || slip.play == Play::Direct)
        return 0;
    int d[3];
    for (int i = 0; i < 3; ++i) {
        d[i] = drawn[i] - '0';
        if (d[i] < 0 || d[i] > 9)
            return 0;
    }
    // The one bet that can win: the number drawn, or its digits ascending.
    if (playRow(slip.play).group)
        std::sort(std::begin(d), std::end(d));
    if (!inPick(slip, d[0], d[1], d[2]) ||
        (slip.filters != Filters{} && !ticketPasses(slip, codesOf(d[0], d[1], d[2]))))
        return 0;
    return betRank(slip, codesOf(d[0], d[1], d[2]), drawn);
}

int betRank(const Slip& slip, const Text& bet, const Text& drawn) {
    return ticketPrize(ticketOf(bet), ticketOf(drawn), slip.game,
                       playRow(slip.play).group ? Bet::Group : Bet::Straight);
}

double chanceOfPick(const Slip& slip) {
    if (slip.play == Play::Direct)
        return chanceWinningsPerTicket(slip.game) * double(countTickets(slip));
    if (slip.filters == Filters{}) {
        // What one bet of each kind gives, times the bets.
        auto each = [](Game game) {
            auto one = [&](Bet kind, const Text& codes) {
                double chance = 0;
                for (const int rank : betRanks(game, kind, codes))
                    chance += chanceOfRank(game, kind, codes, rank) * fixedPrize(rank, game);
                return chance;
            };
            return std::array<double, 3>{one(Bet::Straight, "012"), one(Bet::Group, "001"),
                                         one(Bet::Group, "012")};
        };
        static const std::array<double, 3> pl3 = each(Game::Pl3); // (the one game of these plays)
        const std::array<double, 3> chances = slip.game == Game::Pl3 ? pl3 : each(slip.game);
        const PickCounts counts = countsOf(slip);
        return double(counts.straight) * chances[0] + double(counts.group3) * chances[1] +
               double(counts.group6) * chances[2];
    }
    const Bet kind = playRow(slip.play).group ? Bet::Group : Bet::Straight;
    double chance = 0;
    forEachTicket(slip, [&](const Text& codes) {
        for (const int rank : betRanks(slip.game, kind, codes))
            chance += chanceOfRank(slip.game, kind, codes, rank) * fixedPrize(rank, slip.game);
        return true;
    });
    return chance;
}

engine::TicketCheck checkPick(const History& history, const Slip& slip) {
    engine::TicketCheck check;
    check.game = slip.game;
    const bool group = playRow(slip.play).group;
    check.bet = group ? Bet::Group : Bet::Straight;
    check.ticket = pickText(slip).toUtf8();
    // The bets, and the ranks they can win (组选3 for a 组三 bet, 组选6 for a 组六 one).
    QSet<Text> bets;
    QList<int> ranks;
    Slip all = slip;
    all.filters = {};
    forEachTicket(all, [&](const Text& codes) {
        bets.insert(codes);
        for (const int rank : betRanks(slip.game, check.bet, codes))
            if (!ranks.contains(rank))
                ranks << rank;
        return true;
    });
    std::sort(ranks.begin(), ranks.end());
    check.ranks = ranks;
    check.bets = bets.size();
    check.prizes.resize(check.ranks.size());
    check.chance = QList<double>(check.ranks.size(), 0.0);
    for (const Text& codes : bets)
        for (int i = 0; i < check.ranks.size(); ++i)
            check.chance[i] += chanceOfRank(slip.game, check.bet, codes, check.ranks[i]);
    const int n = history.size();
    check.draws = n;
    const QList<Text> periods = history.periodTexts();
    for (int i = 0; i < n; ++i) {
        Text drawn;
        for (int p = 0; p < rulesOf(slip.game).positions; ++p)
            drawn += i < history.column(p + 1).size() ? history.column(p + 1)[i] : '?';
        Text key = drawn;
        if (group)
            std::sort(key.begin(), key.end());
        const int rank = bets.contains(key) ? betRank(slip, key, drawn) : 0;
        const qsizetype at = rank > 0 ? check.ranks.indexOf(rank) : -1;
        if (at >= 0) {
            check.prizes[at].append(periods[i]);
            check.fixedWinnings += fixedPrize(rank, slip.game);
        }
        if (i == n - 1) {
            check.newestPeriod = periods[i];
            check.newestRank = at >= 0 ? rank : 0;
            check.newestPrize = int(at + 1);
        }
    }
    for (int i = 0; i < check.ranks.size(); ++i) {
        check.chance[i] *= n;
        check.chanceWinnings += check.chance[i] * fixedPrize(check.ranks[i], slip.game);
    }
    return check;
}

QString pickFromRecommendation(Slip& slip, const Sets& sets) {
    switch (slip.play) {
    case Play::Direct:
        slip.sets = sets;
        return {};
    case Play::Combo:
    case Play::Group3:
    case Play::Group6: {
        unsigned digits = 0;
        for (const unsigned set : sets)
            digits |= set;
        const int least = slip.play == Play::Group3 ? 2 : 3;
        if (std::popcount(digits) < least)
            return QStringLiteral("推荐号码的前几个数字不到%1个，组不成%2")
                .arg(least)
                .arg(playName(slip.play));
        slip.digits = digits;
        slip.dan = 0;
        return {};
    }
    case Play::Group: {
        Text number;
        for (const unsigned set : sets) {
            if (std::popcount(set) != 1)
                return QStringLiteral("组选的号码取推荐号码每一位的第一个数字：K 应为 1");
            number += char('0' + std::countr_zero(set));
        }
        std::sort(number.begin(), number.end());
        if (!isGroupTicket(number))
            return QStringLiteral("推荐号码三位相同，不能组选");
        slip.number = number;
        return {};
    }
    case Play::DirectSum:
    case Play::GroupSum:
        break;
    }
    return QStringLiteral("%1不能从推荐号码得出：请用 slip --play %2 --pick 给出和值")
        .arg(playName(slip.play), QString::fromLatin1(playRow(slip.play).key));
}

} // namespace zv::slip
