// The priority tiers ① to ⑥ of a position.
#include "core/engine/alphabet.h"

namespace zv::engine {

using namespace detail;

Text Tiers::priorityList() const {
    qsizetype length = 0;
    for (const ShortText& t : tier)
        length += t.size();
    Text list(length, Qt::Uninitialized);
    char* out = list.data();
    for (const ShortText& t : tier)
        out = std::copy(t.begin(), t.end(), out);
    return list;
}

Tiers buildTiers(const Counts& counts, int n) {
    Tiers tiers;
    const Alphabet& alphabet = alphabetOf(counts.alphabet);
    const int size = alphabet.size;
    // The tiers as lists of scan-order indices, turned into texts at the end.
    std::array<int, MaxAlphabet> cold{};
    int coldCount = 0;
    DigitMask coldMask = 0;

    // 1. The cold values, ascending total count, ties in scan order.
    coldCount = orderByValue(
        counts.total, size, [n, size](int v) { return size * v < n; }, cold);
    for (int i = 0; i < coldCount; ++i)
        coldMask |= bit(cold[size_t(i)]);

    // 2. The recently rare values, fewest recent appearances first.
    int first = -1, fourth = -1;
    std::array<int, MaxAlphabet> third{}, fifth{};
    int thirdCount = 0, fifthCount = 0;
    DigitMask thirdMask = 0;
    std::array<int, MaxAlphabet> rare{};
    const int rareCount = orderByValue(
        counts.recent, size, [size](int v) { return size * v <= 30; }, rare);
    for (int i = 0; i < rareCount; ++i) {
        const int d = rare[size_t(i)];
        if (coldMask & bit(d)) {
            if (first < 0)
                first = d;
            else
                third[size_t(thirdCount++)] = d, thirdMask |= bit(d);
        } else {
            if (fourth < 0)
                fourth = d;
            else
                fifth[size_t(fifthCount++)] = d;
        }
    }

    // 3.-7. S = ① + ③; the pivot ② is the first cold digit found in ③;
    // what is left of the cold digits after S and ② is ⑥.
    const DigitMask taken = (first >= 0 ? bit(first) : 0) | thirdMask;
    int second = -1;
    for (int i = 0; i < coldCount; ++i) {
        if (thirdMask & bit(cold[size_t(i)])) {
            second = cold[size_t(i)];
            break;
        }
    }
    auto textOf = [&alphabet](const int* indices, int count, DigitMask skip) {
        char digits[MaxAlphabet];
        int length = 0;
        for (int i = 0; i < count; ++i)
            if (!(skip & bit(indices[i])))
                digits[length++] = alphabet.scan[size_t(indices[i])];
        return ShortText(digits, length);
    };
    const DigitMask secondMask = second >= 0 ? bit(second) : 0;
    tiers.coldList = textOf(cold.data(), coldCount, 0);
    if (first >= 0)
        tiers.tier[0] = ShortText(&alphabet.scan[size_t(first)], 1);
    if (second >= 0)
        tiers.tier[1] = ShortText(&alphabet.scan[size_t(second)], 1);
    tiers.tier[2] = textOf(third.data(), thirdCount, secondMask);
    if (fourth >= 0)
        tiers.tier[3] = ShortText(&alphabet.scan[size_t(fourth)], 1);
    tiers.tier[4] = textOf(fifth.data(), fifthCount, 0);
    tiers.tier[5] = textOf(cold.data(), coldCount, taken | secondMask);
    return tiers;
}

} // namespace zv::engine
