#include "engine/analysis.h"

#include <algorithm>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

namespace zv::engine {

namespace {

constexpr char ScanDigits[] = "1234567890";

// The analysis calls the pump after its steps; over long texts it does so
// once a block of characters, which keeps the inner loops tight.
constexpr int PumpBlock = 4096;

inline void step(const Pump& pump) {
    if (pump)
        pump();
}

// Scan-order index + 1 of every byte: 1..10 for the digits 1..9, 0; 0 for
// anything else (which matches no digit).
constexpr std::array<unsigned char, 256> ScanSlot = [] {
    std::array<unsigned char, 256> slot{};
    for (int d = 1; d <= 9; ++d)
        slot[size_t('0' + d)] = static_cast<unsigned char>(d);
    slot[size_t('0')] = 10;
    return slot;
}();

inline int slotOf(char c) {
    return ScanSlot[static_cast<unsigned char>(c)];
}

// Counts the digits among data[begin, end) into bins 0 (no digit) to 10.
#if defined(__SSE2__)
// Sixteen bytes at a time: each digit has a lane of byte counters, emptied
// into the bins before they can overflow.
void countRun(const char* data, int begin, int end, std::array<int, 11>& bins) {
    int i = begin;
    int digits = 0;
    while (end - i >= 16) {
        __m128i lanes[10];
        for (__m128i& lane : lanes)
            lane = _mm_setzero_si128();
        const int chunks = std::min((end - i) / 16, 255);
        for (int c = 0; c < chunks; ++c, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            for (int d = 0; d < 10; ++d)
                lanes[d] =
                    _mm_sub_epi8(lanes[d], _mm_cmpeq_epi8(bytes, _mm_set1_epi8(char('0' + d))));
        }
        for (int d = 0; d < 10; ++d) {
            const __m128i sums = _mm_sad_epu8(lanes[d], _mm_setzero_si128());
            const int count = _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
            bins[size_t(slotOf(char('0' + d)))] += count;
            digits += count;
        }
    }
    bins[0] += (i - begin) - digits;
    for (; i < end; ++i)
        ++bins[size_t(slotOf(data[i]))];
}
#else
void countRun(const char* data, int begin, int end, std::array<int, 11>& bins) {
    for (int i = begin; i < end; ++i)
        ++bins[size_t(slotOf(data[i]))];
}
#endif

void countSlots(const char* data, int begin, int end, std::array<int, 11>& bins, const Pump& pump) {
    for (int block = begin; block < end; block += PumpBlock) {
        countRun(data, block, std::min(end, block + PumpBlock), bins);
        step(pump);
    }
}

// The scan-order indices of the digits whose value passes keep, ascending by
// value, ties in scan order (a stable insertion sort of ten).
template <typename Keep>
int orderByValue(const DigitCounts& values, Keep keep, std::array<int, 10>& order) {
    int count = 0;
    for (int d = 0; d < 10; ++d) {
        if (!keep(values[size_t(d)]))
            continue;
        int at = count++;
        while (at > 0 && values[size_t(order[size_t(at - 1)])] > values[size_t(d)]) {
            order[size_t(at)] = order[size_t(at - 1)];
            --at;
        }
        order[size_t(at)] = d;
    }
    return count;
}

// A set of digits by scan-order index.
using DigitMask = unsigned;

// The bit of each byte's scan-order index; 0 for anything but a digit.
constexpr std::array<DigitMask, 256> DigitBit = [] {
    std::array<DigitMask, 256> bits{};
    for (int c = 0; c < 256; ++c)
        bits[size_t(c)] = ScanSlot[size_t(c)] ? 1u << (ScanSlot[size_t(c)] - 1) : 0;
    return bits;
}();
inline DigitMask bit(int index) {
    return 1u << index;
}
inline int indexOf(char digit) {
    return slotOf(digit) - 1;
}

// The value of a character for the parity tests: its digit, 0 for anything
// else and for a position beyond the end of the text.
int valueAt(const Text& t, int position) {
    if (position < 1 || position > t.size())
        return 0;
    const char c = t[position - 1];
    return c < '0' || c > '9' ? 0 : c - '0';
}

bool evenParity(int v) {
    return v % 2 == 0;
}
bool evenHalf(int v) {
    return (v / 2) % 2 == 0;
}

} // namespace

char scanDigit(int index) {
    return ScanDigits[index];
}

Counts countDigits(const Text& position, int n, const Pump& pump) {
    Counts counts;
    const int length = textLength(position);
    std::array<int, 11> total{}, recent{};
    countSlots(position.constData(), 0, std::min(std::max(n, 0), length), total, pump);
    countSlots(position.constData(), std::max(0, length - 30), length, recent, pump);
    std::copy(total.begin() + 1, total.end(), counts.total.begin());
    std::copy(recent.begin() + 1, recent.end(), counts.recent.begin());
    return counts;
}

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

Tiers buildTiers(const Counts& counts, int n, const Pump& pump) {
    Tiers tiers;
    // The tiers as lists of scan-order indices, turned into texts at the end.
    std::array<int, 10> cold{};
    int coldCount = 0;
    DigitMask coldMask = 0;

    // 1. The cold digits, ascending total count, ties in scan order.
    coldCount = orderByValue(
        counts.total, [n](int v) { return 10 * v < n; }, cold);
    for (int i = 0; i < coldCount; ++i)
        coldMask |= bit(cold[size_t(i)]);
    step(pump);

    // 2. The recently rare digits, fewest recent appearances first.
    int first = -1, fourth = -1;
    std::array<int, 10> third{}, fifth{};
    int thirdCount = 0, fifthCount = 0;
    DigitMask thirdMask = 0;
    std::array<int, 10> rare{};
    const int rareCount = orderByValue(
        counts.recent, [](int v) { return v < 4; }, rare);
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
    step(pump);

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
    auto textOf = [](const int* indices, int count, DigitMask skip) {
        char digits[10];
        int length = 0;
        for (int i = 0; i < count; ++i)
            if (!(skip & bit(indices[i])))
                digits[length++] = scanDigit(indices[i]);
        return ShortText(digits, length);
    };
    const DigitMask secondMask = second >= 0 ? bit(second) : 0;
    tiers.coldList = textOf(cold.data(), coldCount, 0);
    if (first >= 0)
        tiers.tier[0] = ShortText(&ScanDigits[first], 1);
    if (second >= 0)
        tiers.tier[1] = ShortText(&ScanDigits[second], 1);
    tiers.tier[2] = textOf(third.data(), thirdCount, secondMask);
    if (fourth >= 0)
        tiers.tier[3] = ShortText(&ScanDigits[fourth], 1);
    tiers.tier[4] = textOf(fifth.data(), fifthCount, 0);
    tiers.tier[5] = textOf(cold.data(), coldCount, taken | secondMask);
    return tiers;
}

namespace {

Rarity rarityOf(const Text& position, int n, const char* priorityList, qsizetype priorityLength,
                const Pump& pump) {
    Rarity rarity;
    const int windows = std::max(n, 0) / 30;
    const int length = textLength(position);
    const char* data = position.constData();
    DigitCounts rareTimes{};
    // The rare list, on the stack for the usual pools (up to 64 windows).
    char small[640];
    std::vector<char> large;
    char* rare = small;
    if (windows > 64) {
        large.resize(size_t(10) * size_t(windows));
        rare = large.data();
    }
    qsizetype rareLength = 0;
    for (int k = windows; k >= 1; --k) {
        // Window k: the last 30k characters; its samples at 1, k, 2k, ..., 29k.
        const long long windowStart = std::max(0LL, (long long)length - 30LL * k); // 0-based
        const long long windowLength = length - windowStart;
        // Which digits the samples hold once, and which twice or more: a digit
        // is rare in the window unless it is sampled twice.
        DigitMask once = 0, twice = 0;
        auto sample = [&](char c) {
            const DigitMask b = DigitBit[static_cast<unsigned char>(c)];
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
        // The rare digits of this window, in scan order.
        for (DigitMask rareDigits = ~twice & 0x3FFu; rareDigits; rareDigits &= rareDigits - 1) {
            const int d = std::countr_zero(rareDigits);
            rare[rareLength++] = ScanDigits[d];
            ++rareTimes[size_t(d)];
        }
        step(pump);
    }
    rarity.rareList = RareList(rare, rareLength);

    // The rank: most often rare first, ties in scan order; never-rare digits stay out.
    DigitCounts negatedTimes;
    for (size_t d = 0; d < 10; ++d)
        negatedTimes[d] = -rareTimes[d];
    std::array<int, 10> ranked{};
    const int rankLength = orderByValue(
        negatedTimes, [](int v) { return v <= -1; }, ranked);
    DigitMask rankMask = 0;
    char rank[10];
    for (int i = 0; i < rankLength; ++i) {
        rank[i] = scanDigit(ranked[size_t(i)]);
        rankMask |= bit(ranked[size_t(i)]);
    }
    rarity.rareRank = ShortText(rank, rankLength);

    char dimension[64];
    int dimensionLength = 0;
    for (qsizetype i = 0; i < priorityLength && dimensionLength < 64; ++i) {
        const char c = priorityList[i];
        if (i == 0 && rankLength > 0 && c == rank[0])
            continue;
        const int d = indexOf(c);
        if (d >= 0 && (rankMask & bit(d)))
            dimension[dimensionLength++] = c;
    }
    rarity.dimensionList = ShortText(dimension, dimensionLength);
    step(pump);
    return rarity;
}

} // namespace

Rarity buildRarity(const Text& position, int n, const Text& priorityList, const Pump& pump) {
    return rarityOf(position, n, priorityList.constData(), priorityList.size(), pump);
}

Selection selectRecommendation(const Text& position, int n, const Tiers& tiers,
                               const Rarity& rarity, const Pump& pump) {
    return selectRecommendation(position, n, countDigits(position, n, pump), tiers, rarity, pump);
}

Selection selectRecommendation(const Text& position, int n, const Counts& counts,
                               const Tiers& tiers, const Rarity& rarity, const Pump& pump) {
    Selection s;
    // Over characters 1..N: +1 for every even value, -1 for every odd one;
    // foreign characters and positions beyond the end count as 0, even. The
    // odd values are the odd digits among the total counts (1, 3, 5, 7, 9 sit
    // at the even scan-order indices).
    int odd = 0;
    for (int d = 0; d < 10; d += 2)
        odd += counts.total[size_t(d)];
    s.parityBalance = std::max(n, 0) - 2 * odd;

    // The last four and the last three characters (fewer in a shorter text:
    // the missing places count as 0).
    const int length = textLength(position);
    const int four = std::max(0, length - 4), three = std::max(0, length - 3);
    for (int i = 1; i <= 4; ++i)
        s.recentParityBalance += evenParity(valueAt(position, four + i)) ? 1 : -1;
    for (int i = 1; i <= 3; ++i)
        s.halfBalance += evenHalf(valueAt(position, three + i)) ? 1 : -1;

    // The less frequent parity of the last four draws, else of the whole history.
    if (s.recentParityBalance < 0)
        s.parityBias = 1;
    else if (s.recentParityBalance > 0)
        s.parityBias = -1;
    else if (s.parityBalance > 0)
        s.parityBias = -1;
    else if (s.parityBalance < 0)
        s.parityBias = 1;
    s.halfBias = s.halfBalance < 0 ? 1 : -1;

    char candidates[64];
    int count = 0;
    if (s.parityBias != 0) {
        for (char c : rarity.dimensionList)
            if (count < 64 && evenParity(c - '0') == (s.parityBias > 0))
                candidates[count++] = c;
    }
    s.candidates = ShortText(candidates, count);

    const ShortText& first = tiers.tier[0];
    const bool firstLeads =
        !first.isEmpty() && !rarity.rareRank.isEmpty() && first[0] == rarity.rareRank[0];
    s.selectedText = s.candidates;
    for (int i = 0; i < count; ++i) {
        const char c = candidates[i];
        if (firstLeads || evenHalf(c - '0') == (s.halfBias > 0)) {
            // The lead, one space, the other candidates (① leads with all of them).
            char text[72];
            int length = 0;
            text[length++] = firstLeads ? first[0] : c;
            text[length++] = ' ';
            for (int j = 0; j < count; ++j)
                if (firstLeads || j != i)
                    text[length++] = candidates[j];
            s.selectedText = ShortText(text, length);
            break;
        }
    }

    if (s.parityBias == 0) {
        s.colour = CellColour::Grey;
        s.selectedText.clear();
        for (const ShortText& t : tiers.tier) {
            if (!t.isEmpty()) {
                s.selectedText = t;
                break;
            }
        }
    }
    step(pump);
    return s;
}

void countCharacter(DigitCounts& totals, char c) {
    if (const int slot = slotOf(c))
        ++totals[size_t(slot - 1)];
}

PositionAnalysis analysePosition(const Text& position, int n, const Pump& pump) {
    return analysePosition(position, n, countDigits(position, n, pump), pump);
}

PositionAnalysis analysePosition(const Text& position, int n, const Counts& counts,
                                 const Pump& pump) {
    PositionAnalysis a;
    a.counts = counts;
    a.tiers = buildTiers(a.counts, n, pump);
    // The priority list ①..⑥ without a text of its own.
    char priority[64];
    qsizetype priorityLength = 0;
    for (const ShortText& t : a.tiers.tier)
        for (char c : t)
            if (priorityLength < 64)
                priority[priorityLength++] = c;
    a.rarity = rarityOf(position, n, priority, priorityLength, pump);
    a.selection = selectRecommendation(position, n, a.counts, a.tiers, a.rarity, pump);
    return a;
}

} // namespace zv::engine
