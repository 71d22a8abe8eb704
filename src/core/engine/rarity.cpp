// The rarity of a position's values: the rare list, its rank and the
// three-dimension list (三维推荐).
#include "core/engine/alphabet.h"

#include <bit>
#include <vector>

namespace zv::engine {

using namespace detail;

namespace detail {

Rarity rarityOf(const Text& position, int n, const char* priorityList, qsizetype priorityLength,
                const Alphabet& alphabet) {
    Rarity rarity;
    const int size = alphabet.size;
    const int windows = std::max(n, 0) / 30;
    const int length = textLength(position);
    const char* data = position.constData();
    DigitCounts rareTimes{};
    // The rare list, on the stack for the usual pools (up to 64 windows).
    char small[64 * MaxAlphabet];
    std::vector<char> large;
    char* rare = small;
    if (windows > 64) {
        large.resize(size_t(size) * size_t(windows));
        rare = large.data();
    }
    qsizetype rareLength = 0;
    for (int k = windows; k >= 1; --k) {
        // Window k: the last 30k characters; its samples at 1, k, 2k, ..., 29k.
        const long long windowStart = std::max(0LL, (long long)length - 30LL * k); // 0-based
        const long long windowLength = length - windowStart;
        // Which values the samples hold once, and which twice or more: a value
        // is rare in the window unless it is sampled twice.
        DigitMask once = 0, twice = 0;
        auto sample = [&](char c) {
            const DigitMask b = alphabet.bit[static_cast<unsigned char>(c)];
            twice |= once & b;
            once |= b;
        };
        // window[0] is its oldest character; sample s sits at window[s * k - 1].
        const char* window = data + windowStart;
        if (windowLength >= 29LL * k) {
            sample(window[0]);
            const char* at = window + k - 1;
            for (int s = 1; s < 30; ++s, at += k)
                sample(*at);
        } else {
            // A text shorter than its windows: samples beyond its end match nothing.
            for (int s = 0; s < 30; ++s) {
                const long long at = s == 0 ? 1 : (long long)s * k;
                if (at <= windowLength)
                    sample(window[at - 1]);
            }
        }
        // The rare values of this window, in scan order.
        for (DigitMask rareDigits = ~twice & alphabet.allMask; rareDigits;
             rareDigits &= rareDigits - 1) {
            const int d = std::countr_zero(rareDigits);
            rare[rareLength++] = alphabet.scan[size_t(d)];
            ++rareTimes[size_t(d)];
        }
    }
    rarity.rareList = RareList(rare, rareLength);

    // The rank: most often rare first, ties in scan order; never-rare digits stay out.
    DigitCounts negatedTimes{};
    for (size_t d = 0; d < size_t(size); ++d)
        negatedTimes[d] = -rareTimes[d];
    std::array<int, MaxAlphabet> ranked{};
    const int rankLength = orderByValue(
        negatedTimes, size, [](int v) { return v <= -1; }, ranked);
    DigitMask rankMask = 0;
    char rank[MaxAlphabet];
    for (int i = 0; i < rankLength; ++i) {
        rank[i] = alphabet.scan[size_t(ranked[size_t(i)])];
        rankMask |= bit(ranked[size_t(i)]);
    }
    rarity.rareRank = ShortText(rank, rankLength);

    char dimension[64];
    int dimensionLength = 0;
    for (qsizetype i = 0; i < priorityLength && dimensionLength < 64; ++i) {
        const char c = priorityList[i];
        if (i == 0 && rankLength > 0 && c == rank[0])
            continue;
        if (alphabet.bit[static_cast<unsigned char>(c)] & rankMask)
            dimension[dimensionLength++] = c;
    }
    rarity.dimensionList = ShortText(dimension, dimensionLength);
    return rarity;
}

} // namespace detail

Rarity buildRarity(const Text& position, int n, const Text& priorityList, int alphabet) {
    return rarityOf(position, n, priorityList.constData(), priorityList.size(),
                    alphabetOf(alphabet));
}

} // namespace zv::engine
