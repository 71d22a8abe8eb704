#include "engine/statistics.h"

#include "engine/analysis.h"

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

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

const char* const PositionNames[7] = {"第一位", "第二位", "第三位", "第四位",
                                      "第五位", "第六位", "第七位"};

} // namespace

QString positionName(int position) {
    return position >= 1 && position <= 7 ? QString::fromUtf8(PositionNames[position - 1])
                                          : QString();
}

OmissionTable omissionTable(const store::StoreTexts& texts) {
    OmissionTable table;
    const int n = textLength(texts[1]);
    table.poolSize = n;
    for (int p = 0; p < 7; ++p) {
        const Text& text = texts[size_t(p + 1)];
        std::array<int, 10> last{}; // 1-based draw of the last occurrence, 0 for none
        auto& digits = table.positions[size_t(p)];
        // One pass: each occurrence closes the run before it.
        for (int i = 1; i <= n; ++i) {
            const char c = i <= text.size() ? text[i - 1] : '\0';
            if (!isDigit(c))
                continue;
            Omission& o = digits[size_t(c - '0')];
            int& previous = last[size_t(c - '0')];
            o.max = std::max(o.max, i - previous - 1);
            ++o.count;
            previous = i;
        }
        for (int d = 0; d < 10; ++d) {
            Omission& o = digits[size_t(d)];
            o.current = n - last[size_t(d)];
            o.max = std::max(o.max, o.current);
            o.average = double(n - o.count) / double(o.count + 1);
        }
    }
    return table;
}

QByteArray omissionJson(const OmissionTable& table) {
    QByteArray out = "{\"poolSize\": " + QByteArray::number(table.poolSize) + ", \"positions\": [";
    for (int p = 0; p < 7; ++p) {
        out += QByteArray(p ? ", " : "") + "{\"position\": " + QByteArray::number(p + 1) +
               ", \"digits\": [";
        for (int d = 0; d < 10; ++d) {
            const Omission& o = table.positions[size_t(p)][size_t(d)];
            out += QByteArray(d ? ", " : "") + "{\"digit\": \"" + char('0' + d) +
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
        out += positionName(p + 1) +
               QStringLiteral("\t号码\t出现次数\t平均遗漏\t最大遗漏\t当前遗漏\n");
        for (int d = 0; d < 10; ++d) {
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

QList<TrendRow> trendRows(const Text& positionText) {
    QList<TrendRow> rows;
    rows.reserve(positionText.size());
    std::array<int, 10> omission{};
    for (const char c : positionText) {
        TrendRow row;
        for (size_t d = 0; d < 10; ++d)
            ++omission[d];
        if (isDigit(c)) {
            row.drawn = c;
            omission[size_t(c - '0')] = 0;
        }
        row.omission = omission;
        rows.append(row);
    }
    return rows;
}

int prizeRank(int run) {
    return run >= 2 ? 8 - std::min(run, 7) : 0;
}

int fixedPrize(int rank) {
    switch (rank) {
    case 3:
        return 1800;
    case 4:
        return 300;
    case 5:
        return 20;
    case 6:
        return 5;
    default:
        return 0;
    }
}

int longestRun(const std::array<char, 7>& ticket, const std::array<char, 7>& drawn) {
    int longest = 0, run = 0;
    for (size_t p = 0; p < 7; ++p) {
        run = ticket[p] != '\0' && ticket[p] == drawn[p] ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

double chanceWinningsPerTicket() {
    // Every pattern of matching positions, each position matching with 0.1.
    double expected = 0;
    for (int pattern = 0; pattern < 128; ++pattern) {
        double probability = 1;
        int longest = 0, run = 0;
        for (int p = 0; p < 7; ++p) {
            const bool match = (pattern >> p) & 1;
            probability *= match ? 0.1 : 0.9;
            run = match ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        expected += probability * fixedPrize(prizeRank(longest));
    }
    return expected;
}

Text shortBacktestPoolMessage() {
    return gbk("号库不足：历史回测需要至少三十一期的号码。");
}

QString noEdgeSentence() {
    return QStringLiteral("命中数停留在随机期望附近，说明推荐并无优势。");
}

Backtest backtest(const store::StoreTexts& texts, const BacktestProgress& progress) {
    Backtest b;
    const int n = textLength(texts[1]);
    b.poolSize = n;
    if (n < MinimumBacktestPool)
        return b;
    b.leadHitsSoFar.reserve(n - 30);
    b.leadChanceSoFar.reserve(n - 30);
    int leadHits = 0, leads = 0;
    // The total counts of each position's history, carried from one target
    // to the next: one more character each time.
    std::array<DigitCounts, 7> totals{};
    for (int p = 0; p < 7; ++p) {
        const Text& whole = texts[size_t(p + 1)];
        for (qsizetype i = 0; i < std::min<qsizetype>(30, whole.size()); ++i)
            countCharacter(totals[size_t(p)], whole[i]);
    }
    for (int t = 31; t <= n; ++t) {
        std::array<char, 7> ticket{}, drawn{};
        for (int p = 0; p < 7; ++p) {
            const Text& whole = texts[size_t(p + 1)];
            // The pool of the first t - 1 draws, without a copy.
            const qsizetype length = std::min<qsizetype>(t - 1, whole.size());
            const Text history = Text::fromRawData(whole.constData(), length);
            // Its counts: the carried totals, and the last 30 characters counted anew.
            const qsizetype recentStart = std::max<qsizetype>(0, length - 30);
            Counts counts = countDigits(
                Text::fromRawData(whole.constData() + recentStart, length - recentStart), 0);
            counts.total = totals[size_t(p)];
            const PositionAnalysis a = analysePosition(history, t - 1, counts);
            const char actual = t <= whole.size() ? whole[t - 1] : '\0';
            if (t <= whole.size())
                countCharacter(totals[size_t(p)], actual);
            drawn[size_t(p)] = actual;
            PositionFigures& f = b.positions[size_t(p)];
            const ShortText& selected = a.selection.selectedText;
            if (!selected.isEmpty()) {
                ticket[size_t(p)] = selected[0];
                count(f.lead, selected[0] == actual, 0.1);
                ++leads;
                leadHits += selected[0] == actual ? 1 : 0;
            }
            int candidates = 0;
            bool among = false;
            for (char c : selected) {
                if (!isDigit(c))
                    continue;
                ++candidates;
                among = among || c == actual;
            }
            if (candidates > 0)
                count(f.candidates, among, candidates / 10.0);
            for (size_t k = 0; k < 6; ++k) {
                const ShortText& tier = a.tiers.tier[k];
                if (!tier.isEmpty())
                    count(f.tiers[k], std::find(tier.begin(), tier.end(), actual) != tier.end(),
                          double(tier.size()) / 10.0);
            }
        }
        if (const int rank = prizeRank(longestRun(ticket, drawn))) {
            ++b.prizes[size_t(rank - 1)];
            b.fixedWinnings += fixedPrize(rank);
        }
        ++b.tickets;
        b.leadHitsSoFar.append(leadHits);
        b.leadChanceSoFar.append(leads / 10.0);
        if (progress && !progress(b.tickets))
            break;
    }
    b.stake = 2 * b.tickets;
    b.chanceFixedWinnings = chanceWinningsPerTicket() * b.tickets;
    return b;
}

QByteArray backtestJson(const Backtest& b) {
    QByteArray out = "{\"poolSize\": " + QByteArray::number(b.poolSize) +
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
        out += positionName(p + 1) + '\t' + cell(f.lead) + '\t' + cell(f.candidates);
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

} // namespace zv::engine
