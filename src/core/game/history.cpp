#include "core/game/history.h"

#include <algorithm>
#include <vector>

namespace zv {

namespace {

// The 1-based positions of the records' "#" in the period text, oldest first:
// "#" bytes at character boundaries (a byte of 0x80 or more starts a two-byte
// character), as findText sees them.
std::vector<int> recordMarks(const Text& periods) {
    std::vector<int> marks;
    for (qsizetype i = 0; i < periods.size();) {
        const auto c = static_cast<unsigned char>(periods[i]);
        if (c == '#')
            marks.push_back(int(i) + 1);
        i += c >= 0x80 ? 2 : 1;
    }
    return marks;
}

} // namespace

History History::of(Game game, const QList<DrawRecord>& draws) {
    History history(game);
    for (const DrawRecord& draw : draws)
        history.append(draw);
    return history;
}

void History::walkNewestFirst(
    const std::function<void(const Text& period, const Text& digits)>& draw,
    const std::function<bool()>& step) const {
    auto carryOn = [&] { return !step || step(); };
    const Text& periods = m_records[0];
    const int width = periodWidth(m_game);
    const int n = size();
    // The marks are found once; the walk goes down them, so the whole walk is
    // linear in the texts.
    const std::vector<int> marks = recordMarks(periods);
    qsizetype mark = qsizetype(marks.size()) - 1;
    int p = textLength(periods);
    for (int j = 1; j <= n; ++j) {
        // The j-th newest record: the last "#" within the first p - 2 bytes.
        while (mark >= 0 && marks[size_t(mark)] > p - 2)
            --mark;
        p = mark >= 0 ? marks[size_t(mark)] : -1;
        const Text period = p < 0 ? Text() : textMid(periods, p + 1, width);
        if (!carryOn())
            return;
        Text digits;
        for (int k = 1; k <= PositionCount; ++k) {
            digits += textMid(m_records[size_t(k)], n - j + 1, 1);
            if (!carryOn())
                return;
        }
        draw(period, digits);
        if (!carryOn())
            return;
    }
}

QList<Text> History::periodTexts() const {
    QList<Text> periods;
    periods.reserve(size());
    walkNewestFirst([&](const Text& period, const Text&) { periods.append(period); });
    std::reverse(periods.begin(), periods.end());
    return periods;
}

QList<int> History::periods() const {
    QList<int> numbers;
    const std::vector<int> marks = recordMarks(m_records[0]);
    numbers.reserve(qsizetype(marks.size()));
    const int width = periodWidth(m_game);
    for (const int mark : marks)
        numbers.append(textMid(m_records[0], mark + 1, width).toInt());
    return numbers;
}

DrawRecord History::newest() const {
    DrawRecord draw;
    draw.period = textRight(m_records[0], periodWidth(m_game));
    for (int k = 1; k <= PositionCount; ++k)
        draw.digits += textRight(m_records[size_t(k)], 1);
    return draw;
}

DrawRecord History::draw(int i) const {
    DrawRecord record;
    const std::vector<int> marks = recordMarks(m_records[0]);
    if (i >= 0 && size_t(i) < marks.size())
        record.period = textMid(m_records[0], marks[size_t(i)] + 1, periodWidth(m_game));
    for (int k = 1; k <= PositionCount; ++k)
        record.digits += textMid(m_records[size_t(k)], i + 1, 1);
    return record;
}

void History::append(const DrawRecord& draw) {
    m_records[0] += "#" + draw.period;
    for (int k = 1; k <= PositionCount; ++k)
        m_records[size_t(k)] += textMid(draw.digits, k, 1);
}

History History::withoutNewest() const {
    History rest = *this;
    const int hash = findTextReverse(rest.m_records[0], "#");
    rest.m_records[0] = hash < 0 ? Text() : textLeft(rest.m_records[0], hash - 1);
    for (int k = 1; k <= PositionCount; ++k)
        rest.m_records[size_t(k)] =
            textLeft(rest.m_records[size_t(k)], textLength(rest.m_records[size_t(k)]) - 1);
    return rest;
}

History History::withMerged(QList<DrawRecord> draws, QList<DrawRecord>* merged) const {
    std::stable_sort(draws.begin(), draws.end(), [](const DrawRecord& a, const DrawRecord& b) {
        return a.period.toInt() < b.period.toInt();
    });
    QList<DrawRecord> held;
    held.reserve(size());
    walkNewestFirst([&](const Text& period, const Text& digits) { held.append({period, digits}); });
    std::reverse(held.begin(), held.end());
    History result(m_game);
    QList<DrawRecord> in;
    qsizetype h = 0;
    int last = -1; // the newest period in the result
    for (const DrawRecord& draw : draws) {
        const int period = draw.period.toInt();
        while (h < held.size() && held[h].period.toInt() < period) {
            result.append(held[h]);
            last = held[h++].period.toInt();
        }
        if ((h < held.size() && held[h].period.toInt() == period) || period == last)
            continue; // held already (or given twice)
        result.append(draw);
        in.append(draw);
        last = period;
    }
    for (; h < held.size(); ++h)
        result.append(held[h]);
    if (merged)
        *merged = in;
    return result;
}

} // namespace zv
