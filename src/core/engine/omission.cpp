#include "core/engine/omission.h"

#include <algorithm>

namespace zv::engine {

OmissionTable omissionTable(const History& history) {
    OmissionTable table;
    const Game game = history.game();
    table.game = game;
    const int n = history.size();
    table.poolSize = n;
    for (int p = 0; p < rulesOf(game).positions; ++p) {
        const Text& text = history.column(p + 1);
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

} // namespace zv::engine
