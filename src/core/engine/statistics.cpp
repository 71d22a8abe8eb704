#include "core/engine/statistics.h"

#include "core/engine/analysis.h"

#include <algorithm>

namespace zv::engine {

namespace {

// "0.25", "2", "0.4836": a JSON number with up to 10 significant digits.
QByteArray number(double value) {
    return QByteArray::number(value, 'g', 10);
}

QByteArray figureJson(const Figure& f) {
    return "{\"tries\": " + QByteArray::number(f.tries) +
           ", \"hits\": " + QByteArray::number(f.hits) + ", \"expected\": " + number(f.expected) +
           "}";
}

void count(Figure& f, bool hit, double chance) {
    ++f.tries;
    f.hits += hit ? 1 : 0;
    f.expected += chance;
}

const char* const PositionNames[7] = {"第一位", "第二位", "第三位", "第四位",
                                      "第五位", "第六位", "第七位"};

} // namespace

QString positionName(int position, Game game) {
    if (game == Game::New && position == PositionCount)
        return QStringLiteral("后区");
    return position >= 1 && position <= 7 ? QString::fromUtf8(PositionNames[position - 1])
                                          : QString();
}

OmissionTable omissionTable(const store::StoreTexts& texts, Game game) {
    OmissionTable table;
    table.game = game;
    const int n = textLength(texts[1]);
    table.poolSize = n;
    for (int p = 0; p < 7; ++p) {
        const Text& text = texts[size_t(p + 1)];
        const int alphabet = positionAlphabet(game, p + 1);
        std::array<int, MaxAlphabet> last{}; // 1-based draw of the last occurrence, 0 for none
        auto& digits = table.positions[size_t(p)];
        // One pass: each occurrence closes the run before it.
        for (int i = 1; i <= n; ++i) {
            const int v = i <= text.size() ? codeValue(text[i - 1], alphabet) : -1;
            if (v < 0)
                continue;
            Omission& o = digits[size_t(v)];
            int& previous = last[size_t(v)];
            o.max = std::max(o.max, i - previous - 1);
            ++o.count;
            previous = i;
        }
        for (int d = 0; d < alphabet; ++d) {
            Omission& o = digits[size_t(d)];
            o.current = n - last[size_t(d)];
            o.max = std::max(o.max, o.current);
            o.average = double(n - o.count) / double(o.count + 1);
        }
    }
    return table;
}

QByteArray omissionJson(const OmissionTable& table) {
    QByteArray out = table.game == Game::Classic
                         ? QByteArray("{")
                         : "{\"game\": \"" + gameKey(table.game).toLatin1() + "\", ";
    out += "\"poolSize\": " + QByteArray::number(table.poolSize) + ", \"positions\": [";
    for (int p = 0; p < 7; ++p) {
        out += QByteArray(p ? ", " : "") + "{\"position\": " + QByteArray::number(p + 1) +
               ", \"digits\": [";
        for (int d = 0; d < positionAlphabet(table.game, p + 1); ++d) {
            const Omission& o = table.positions[size_t(p)][size_t(d)];
            out += QByteArray(d ? ", " : "") + "{\"digit\": \"" + QByteArray::number(d) +
                   "\", \"count\": " + QByteArray::number(o.count) +
                   ", \"current\": " + QByteArray::number(o.current) +
                   ", \"max\": " + QByteArray::number(o.max) +
                   ", \"average\": " + number(o.average) + "}";
        }
        out += "]}";
    }
    return out + "]}";
}

QString omissionText(const OmissionTable& table) {
    QString out = QStringLiteral("号库数量：%1\n").arg(table.poolSize);
    for (int p = 0; p < 7; ++p) {
        out += positionName(p + 1, table.game) +
               QStringLiteral("\t号码\t出现次数\t平均遗漏\t最大遗漏\t当前遗漏\n");
        for (int d = 0; d < positionAlphabet(table.game, p + 1); ++d) {
            const Omission& o = table.positions[size_t(p)][size_t(d)];
            out += QStringLiteral("\t%1\t%2\t%3\t%4\t%5\n")
                       .arg(d)
                       .arg(o.count)
                       .arg(o.average, 0, 'f', 2)
                       .arg(o.max)
                       .arg(o.current);
        }
    }
    return out;
}

QList<TrendRow> trendRows(const Text& positionText, int alphabet) {
    QList<TrendRow> rows;
    rows.reserve(positionText.size());
    std::array<int, MaxAlphabet> omission{};
    for (const char c : positionText) {
        TrendRow row;
        for (size_t d = 0; d < size_t(alphabet); ++d)
            ++omission[d];
        if (const int v = codeValue(c, alphabet); v >= 0) {
            row.drawn = v;
            omission[size_t(v)] = 0;
        }
        row.omission = omission;
        rows.append(row);
    }
    return rows;
}

int prizeRank(int run) {
    return run >= 2 ? 8 - std::min(run, 7) : 0;
}

int newPrizeRank(int frontMatches, bool backMatches) {
    static const int ranks[7][2] = {
        // f: {+0, +1}
        {0, 6}, {0, 6}, {0, 6}, {6, 5}, {5, 4}, {4, 3}, {2, 1},
    };
    return ranks[std::clamp(frontMatches, 0, 6)][backMatches ? 1 : 0];
}

int fixedPrize(int rank, Game game) {
    static const int classic[7] = {0, 0, 0, 1800, 300, 20, 5};
    static const int since2020[7] = {0, 0, 0, 3000, 500, 30, 5};
    if (rank < 0 || rank > 6)
        return 0;
    return game == Game::New ? since2020[rank] : classic[rank];
}

int longestRun(const std::array<char, 7>& ticket, const std::array<char, 7>& drawn) {
    int longest = 0, run = 0;
    for (size_t p = 0; p < 7; ++p) {
        run = ticket[p] != '\0' && ticket[p] == drawn[p] ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

int ticketPrize(const std::array<char, 7>& ticket, const std::array<char, 7>& drawn, Game game) {
    if (game == Game::Classic)
        return prizeRank(longestRun(ticket, drawn));
    int front = 0;
    for (size_t p = 0; p + 1 < 7; ++p)
        front += ticket[p] != '\0' && ticket[p] == drawn[p] ? 1 : 0;
    return newPrizeRank(front, ticket[6] != '\0' && ticket[6] == drawn[6]);
}

std::array<double, 6> chanceOfPrizes(Game game) {
    // Every pattern of matching positions, each position matching with 1/A.
    std::array<double, 6> chance{};
    for (int pattern = 0; pattern < 128; ++pattern) {
        double probability = 1;
        std::array<char, 7> ticket{}, drawn{};
        for (int p = 0; p < 7; ++p) {
            const bool match = (pattern >> p) & 1;
            const double one = 1.0 / positionAlphabet(game, p + 1);
            probability *= match ? one : 1 - one;
            ticket[size_t(p)] = '1';
            drawn[size_t(p)] = match ? '1' : '2';
        }
        if (const int rank = ticketPrize(ticket, drawn, game))
            chance[size_t(rank - 1)] += probability;
    }
    return chance;
}

double chanceWinningsPerTicket(Game game) {
    const std::array<double, 6> chance = chanceOfPrizes(game);
    double expected = 0;
    for (int rank = 1; rank <= 6; ++rank)
        expected += chance[size_t(rank - 1)] * fixedPrize(rank, game);
    return expected;
}

Text shortBacktestPoolMessage() {
    return gbk("号库不足：历史回测需要至少三十一期的号码。");
}

QString noEdgeSentence() {
    return QStringLiteral("命中数停留在随机期望附近，说明推荐并无优势。");
}

Backtest backtest(const store::StoreTexts& texts, Game game, const BacktestProgress& progress) {
    Backtest b;
    b.game = game;
    const int n = textLength(texts[1]);
    b.poolSize = n;
    if (n < MinimumBacktestPool)
        return b;
    b.leadHitsSoFar.reserve(n - 30);
    b.leadChanceSoFar.reserve(n - 30);
    int leadHits = 0;
    // The total counts of each position's history, carried from one target
    // to the next: one more character each time.
    std::array<DigitCounts, 7> totals{};
    std::array<int, 7> alphabets{};
    for (int p = 0; p < 7; ++p) {
        alphabets[size_t(p)] = positionAlphabet(game, p + 1);
        const Text& whole = texts[size_t(p + 1)];
        for (qsizetype i = 0; i < std::min<qsizetype>(30, whole.size()); ++i)
            countCharacter(totals[size_t(p)], whole[i], alphabets[size_t(p)]);
    }
    std::array<int, MaxAlphabet + 1> leads{}; // by the number of values of their position
    for (int t = 31; t <= n; ++t) {
        std::array<char, 7> ticket{}, drawn{};
        for (int p = 0; p < 7; ++p) {
            const int alphabet = alphabets[size_t(p)];
            const double places = alphabet;
            const Text& whole = texts[size_t(p + 1)];
            // The pool of the first t - 1 draws, without a copy.
            const qsizetype length = std::min<qsizetype>(t - 1, whole.size());
            const Text history = Text::fromRawData(whole.constData(), length);
            // Its counts: the carried totals, and the last 30 characters counted anew.
            const qsizetype recentStart = std::max<qsizetype>(0, length - 30);
            Counts counts = countDigits(
                Text::fromRawData(whole.constData() + recentStart, length - recentStart), 0,
                alphabet);
            counts.total = totals[size_t(p)];
            const PositionAnalysis a = analysePosition(history, t - 1, counts);
            const char actual = t <= whole.size() ? whole[t - 1] : '\0';
            if (t <= whole.size())
                countCharacter(totals[size_t(p)], actual, alphabet);
            drawn[size_t(p)] = actual;
            PositionFigures& f = b.positions[size_t(p)];
            const ShortText& selected = a.selection.selectedText;
            if (!selected.isEmpty()) {
                ticket[size_t(p)] = selected[0];
                count(f.lead, selected[0] == actual, 1 / places);
                ++leads[size_t(alphabet)];
                leadHits += selected[0] == actual ? 1 : 0;
            }
            int candidates = 0;
            bool among = false;
            for (char c : selected) {
                if (codeValue(c, alphabet) < 0)
                    continue;
                ++candidates;
                among = among || c == actual;
            }
            if (candidates > 0)
                count(f.candidates, among, candidates / places);
            for (size_t k = 0; k < 6; ++k) {
                const ShortText& tier = a.tiers.tier[k];
                if (!tier.isEmpty())
                    count(f.tiers[k], std::find(tier.begin(), tier.end(), actual) != tier.end(),
                          double(tier.size()) / places);
            }
        }
        if (const int rank = ticketPrize(ticket, drawn, game)) {
            ++b.prizes[size_t(rank - 1)];
            b.fixedWinnings += fixedPrize(rank, game);
        }
        ++b.tickets;
        b.leadHitsSoFar.append(leadHits);
        double leadChance = 0;
        for (size_t a = 1; a < leads.size(); ++a)
            leadChance += leads[a] / double(a);
        b.leadChanceSoFar.append(leadChance);
        if (progress && !progress(b.tickets))
            break;
    }
    b.stake = 2 * b.tickets;
    b.chanceFixedWinnings = chanceWinningsPerTicket(game) * b.tickets;
    return b;
}

QByteArray backtestJson(const Backtest& b) {
    QByteArray out = b.game == Game::Classic
                         ? QByteArray("{")
                         : "{\"game\": \"" + gameKey(b.game).toLatin1() + "\", ";
    out += "\"poolSize\": " + QByteArray::number(b.poolSize) +
           ", \"tickets\": " + QByteArray::number(b.tickets) + ", \"positions\": [";
    for (int p = 0; p < 7; ++p) {
        const PositionFigures& f = b.positions[size_t(p)];
        out += QByteArray(p ? ", " : "") + "{\"position\": " + QByteArray::number(p + 1) +
               ", \"lead\": " + figureJson(f.lead) +
               ", \"candidates\": " + figureJson(f.candidates) + ", \"tiers\": [";
        for (int k = 0; k < 6; ++k)
            out += QByteArray(k ? ", " : "") + figureJson(f.tiers[size_t(k)]);
        out += "]}";
    }
    out += "], \"prizes\": [";
    for (int r = 0; r < 6; ++r)
        out += QByteArray(r ? ", " : "") + QByteArray::number(b.prizes[size_t(r)]);
    return out + "], \"stake\": " + QByteArray::number(b.stake) +
           ", \"fixedWinnings\": " + QByteArray::number(b.fixedWinnings) +
           ", \"chanceFixedWinnings\": " + number(b.chanceFixedWinnings) + "}";
}

QString backtestText(const Backtest& b) {
    auto cell = [](const Figure& f) {
        return QStringLiteral("%1/%2 (%3)").arg(f.hits).arg(f.tries).arg(f.expected, 0, 'f', 1);
    };
    QString out = QStringLiteral("号库数量：%1  回测期数：%2\n").arg(b.poolSize).arg(b.tickets);
    out += QStringLiteral("命中/次数 (随机期望)\t首选\t精选\t①\t②\t③\t④\t⑤\t⑥\n");
    for (int p = 0; p < 7; ++p) {
        const PositionFigures& f = b.positions[size_t(p)];
        out += positionName(p + 1, b.game) + '\t' + cell(f.lead) + '\t' + cell(f.candidates);
        for (const Figure& tier : f.tiers)
            out += '\t' + cell(tier);
        out += '\n';
    }
    out +=
        QStringLiteral("奖级：一等奖 %1  二等奖 %2  三等奖 %3  四等奖 %4  五等奖 %5  六等奖 %6\n")
            .arg(b.prizes[0])
            .arg(b.prizes[1])
            .arg(b.prizes[2])
            .arg(b.prizes[3])
            .arg(b.prizes[4])
            .arg(b.prizes[5]);
    out += QStringLiteral("投入 %1 元，固定奖金 %2 元，随机购买的期望固定奖金 %3 元\n")
               .arg(b.stake)
               .arg(b.fixedWinnings)
               .arg(b.chanceFixedWinnings, 0, 'f', 2);
    out += noEdgeSentence() + '\n';
    return out;
}

QString prizeName(int rank) {
    static const char* const names[7] = {"未中奖", "一等奖", "二等奖", "三等奖",
                                         "四等奖", "五等奖", "六等奖"};
    return rank >= 0 && rank <= 6 ? QString::fromUtf8(names[rank]) : QString();
}

TicketCheck checkTicket(const store::StoreTexts& texts, const Text& ticket, Game game) {
    TicketCheck check;
    check.game = game;
    check.ticket = ticket;
    const int n = textLength(texts[1]);
    check.draws = n;
    std::array<char, 7> mine{};
    for (int p = 0; p < 7; ++p)
        mine[size_t(p)] = p < ticket.size() ? ticket[p] : '\0';
    const QList<Text> periods = store::drawPeriods(texts);
    for (int i = 0; i < n; ++i) {
        std::array<char, 7> drawn{};
        for (int p = 0; p < 7; ++p) {
            const Text& position = texts[size_t(p + 1)];
            drawn[size_t(p)] = i < position.size() ? position[i] : '\0';
        }
        const int rank = ticketPrize(mine, drawn, game);
        if (rank > 0) {
            check.prizes[size_t(rank - 1)].append(periods[i]);
            check.fixedWinnings += fixedPrize(rank, game);
        }
        if (i == n - 1) {
            check.newestPeriod = periods[i];
            check.newestPrize = rank;
        }
    }
    const std::array<double, 6> chance = chanceOfPrizes(game);
    for (size_t r = 0; r < 6; ++r)
        check.chance[r] = chance[r] * n;
    return check;
}

QByteArray ticketJson(const TicketCheck& check) {
    QByteArray out = "{\"ticket\": \"" + numberText(check.ticket, check.game) +
                     "\", \"draws\": " + QByteArray::number(check.draws) + ", \"prizes\": [";
    for (size_t r = 0; r < 6; ++r) {
        out += QByteArray(r ? ", " : "") + '[';
        for (qsizetype i = 0; i < check.prizes[r].size(); ++i)
            out += QByteArray(i ? ", " : "") + '"' + check.prizes[r][i] + '"';
        out += ']';
    }
    out += "], \"fixedWinnings\": " + QByteArray::number(check.fixedWinnings) +
           ", \"newest\": {\"period\": \"" + check.newestPeriod +
           "\", \"prize\": " + QByteArray::number(check.newestPrize) + "}}";
    return out;
}

QString ticketText(const TicketCheck& check) {
    const QString ticket = QString::fromLatin1(numberText(check.ticket, check.game));
    QString out = QStringLiteral("号码：%1  对奖期数：%2\n").arg(ticket).arg(check.draws);
    if (check.draws > 0)
        out += QStringLiteral("最新一期（第%1期）：%2\n")
                   .arg(QString::fromLatin1(check.newestPeriod), prizeName(check.newestPrize));
    for (int r = 1; r <= 6; ++r) {
        const QList<Text>& periods = check.prizes[size_t(r - 1)];
        QStringList names;
        for (const Text& p : periods)
            names << QString::fromLatin1(p);
        out += QStringLiteral("%1\t%2 次（随机期望 %3）\t%4\n")
                   .arg(prizeName(r))
                   .arg(periods.size())
                   .arg(check.chance[size_t(r - 1)], 0, 'f', 2)
                   .arg(names.join(QLatin1Char(' ')));
    }
    out += QStringLiteral("固定奖金合计 %1 元（随机购买的期望 %2 元）\n")
               .arg(check.fixedWinnings)
               .arg(chanceWinningsPerTicket(check.game) * check.draws, 0, 'f', 2);
    return out;
}

} // namespace zv::engine
