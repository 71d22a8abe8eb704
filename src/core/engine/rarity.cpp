// The rarity of a position's values: the rare list, its rank and the
// three-dimension list (三维推荐).
#include "core/engine/alphabet.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace zv::engine {

using namespace detail;

namespace detail {

DigitCounts rareTimesOf(const Text& position, int n, const Alphabet& alphabet, RareList* list) {
    const int size = alphabet.size;
    const int windows = std::max(n, 0) / 30;
    const int length = textLength(position);
    const char* data = position.constData();
    DigitCounts rareTimes{};
    // The rare list, on the stack for the usual pools (up to 64 windows).
    char small[64 * MaxAlphabet];
    std::vector<char> large;
    char* rare = small;
    if (list && windows > 64) {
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
            if (list)
                rare[rareLength++] = alphabet.scan[size_t(d)];
            ++rareTimes[size_t(d)];
        }
    }
    if (list)
        *list = RareList(rare, rareLength);
    return rareTimes;
}

Rarity rarityOf(const DigitCounts& rareTimes, const char* priorityList, qsizetype priorityLength,
                const Alphabet& alphabet) {
    Rarity rarity;
    const int size = alphabet.size;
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

Rarity rarityOf(const Text& position, int n, const char* priorityList, qsizetype priorityLength,
                const Alphabet& alphabet) {
    RareList list;
    const DigitCounts times = rareTimesOf(position, n, alphabet, &list);
    Rarity rarity = rarityOf(times, priorityList, priorityLength, alphabet);
    rarity.rareList = list;
    return rarity;
}

} // namespace detail

namespace {

// A value's bit spread to a byte of its own: the bits 0 to 7 of a mask as
// the bytes of a word, so that one addition counts eight values at once.
const std::array<std::uint64_t, 256>& byteLanes() {
    static const std::array<std::uint64_t, 256> lanes = [] {
        std::array<std::uint64_t, 256> t{};
        for (unsigned m = 0; m < 256; ++m)
            for (unsigned d = 0; d < 8; ++d)
                if (m & (1u << d))
                    t[m] |= std::uint64_t(1) << (8 * d);
        return t;
    }();
    return lanes;
}

} // namespace

RareTimesTable rareTimesByLength(const Text& position, int alphabetSize) {
    const Alphabet& alphabet = alphabetOf(alphabetSize);
    const int size = alphabet.size;
    const int length = textLength(position);
    const int widest = length / 30;
    RareTimesTable table(static_cast<size_t>(length) + 1);
    // The value (scan-order index) of each character, -1 for a foreign one.
    std::vector<signed char> values(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        values[size_t(i)] = static_cast<signed char>(
            int(alphabet.slot[static_cast<unsigned char>(position[i])]) - 1);
    const std::array<std::uint64_t, 256>& lanes = byteLanes();

    // For the history of L characters, window k samples L - 1 - jk (j = 1 to
    // 29), the 29 newest members of the class of L - 1 modulo k among the
    // first L - 1 characters, and L - 30k. Each class keeps the counts of its
    // newest 29 members, and the values it holds once or more, twice or more.
    // A few widths at a time go over the text together, their rare values
    // counted in bytes and added to the table once per length.
    constexpr int Block = 16;
    std::vector<unsigned char> counts;
    std::vector<DigitMask> once, twice;
    for (int low = 1; low <= widest; low += Block) {
        const int high = std::min(widest, low + Block - 1);
        std::array<size_t, Block> first{}; // each width's first class
        size_t classes = 0;
        for (int k = low; k <= high; ++k) {
            first[size_t(k - low)] = classes;
            classes += size_t(k);
        }
        counts.assign(classes * size_t(size), 0);
        once.assign(classes, 0);
        twice.assign(classes, 0);
        std::array<int, Block> addClass{}, queryClass{};
        for (int L = 1; L <= length; ++L) {
            std::uint64_t low8 = 0, high8 = 0; // the rare counts of values 0-7 and 8-15
            for (int k = low; k <= high; ++k) {
                const size_t b = size_t(k - low);
                // Branch-free where the draws decide: no prediction guesses them.
                if (L >= 2) {
                    // Character L - 2 joins its class; L - 2 - 29k leaves it.
                    const size_t at = first[b] + size_t(addClass[b]);
                    unsigned char* c = counts.data() + at * size_t(size);
                    DigitMask one = once[at], two = twice[at];
                    if (const int v = values[size_t(L - 2)]; v >= 0) {
                        const unsigned char now = ++c[v];
                        one |= bit(v);
                        two |= bit(v) & (0u - DigitMask(now >= 2));
                    }
                    if (const int dropped = L - 2 - 29 * k; dropped >= 0) {
                        if (const int v = values[size_t(dropped)]; v >= 0) {
                            const unsigned char now = --c[v];
                            one &= ~(bit(v) & (0u - DigitMask(now == 0)));
                            two &= ~(bit(v) & (0u - DigitMask(now <= 1)));
                        }
                    }
                    once[at] = one;
                    twice[at] = two;
                    addClass[b] = addClass[b] + 1 == k ? 0 : addClass[b] + 1;
                }
                if (L >= 30 * k) {
                    const size_t at = first[b] + size_t(queryClass[b]);
                    const int v = values[size_t(L - 30 * k)];
                    const DigitMask extra = v >= 0 ? bit(v) : 0;
                    const DigitMask rare = ~(twice[at] | (once[at] & extra)) & alphabet.allMask;
                    low8 += lanes[rare & 0xFFu];
                    high8 += lanes[(rare >> 8) & 0xFFu];
                }
                queryClass[b] = queryClass[b] + 1 == k ? 0 : queryClass[b] + 1;
            }
            if ((low8 | high8) == 0)
                continue;
            DigitCounts& row = table[size_t(L)];
            for (int d = 0; d < 8; ++d)
                row[size_t(d)] += int((low8 >> (8 * d)) & 0xFFu);
            for (int d = 8; d < MaxAlphabet; ++d)
                row[size_t(d)] += int((high8 >> (8 * (d - 8))) & 0xFFu);
        }
    }
    return table;
}

Rarity buildRarity(const Text& position, int n, const Text& priorityList, int alphabet) {
    return rarityOf(position, n, priorityList.constData(), priorityList.size(),
                    alphabetOf(alphabet));
}

} // namespace zv::engine
