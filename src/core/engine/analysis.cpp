#include "core/engine/analysis.h"

#include <algorithm>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

namespace zv::engine {

namespace {

// The analysis calls the pump after its steps; over long texts it does so
// once a block of characters, which keeps the inner loops tight.
constexpr int PumpBlock = 4096;

inline void step(const Pump& pump) {
    if (pump)
        pump();
}

// What the analysis needs to know of an alphabet of A values, made once per A.
struct Alphabet {
    int size = DigitAlphabet;
    // The scan-order characters: 1, 2, ..., A - 1, 0.
    std::array<char, MaxAlphabet> scan{};
    // Scan-order index + 1 of every byte: 1..A for its values; 0 for anything
    // else (which matches no value).
    std::array<unsigned char, 256> slot{};
    // The bit of each byte's scan-order index; 0 for anything but a value.
    std::array<unsigned, 256> bit{};
    // Which scan-order indices hold odd values.
    unsigned oddMask = 0;
    unsigned allMask = 0;
};

Alphabet makeAlphabet(int size) {
    Alphabet a;
    a.size = size;
    for (int index = 0; index < size; ++index) {
        const int value = (index + 1) % size;
        const char code = ValueCodes[value];
        a.scan[size_t(index)] = code;
        a.slot[static_cast<unsigned char>(code)] = static_cast<unsigned char>(index + 1);
        a.bit[static_cast<unsigned char>(code)] = 1u << index;
        if (value % 2 == 1)
            a.oddMask |= 1u << index;
    }
    a.allMask = (1u << size) - 1;
    return a;
}

const Alphabet& alphabetOf(int size) {
    static const std::array<Alphabet, MaxAlphabet + 1> alphabets = [] {
        std::array<Alphabet, MaxAlphabet + 1> all{};
        for (int a = 2; a <= MaxAlphabet; ++a)
            all[size_t(a)] = makeAlphabet(a);
        return all;
    }();
    return alphabets[size_t(std::clamp(size, 2, MaxAlphabet))];
}

// Counts the values among data[begin, end) into bins 0 (no value) to A.
#if defined(__SSE2__)
// Sixteen bytes at a time: each value has a lane of byte counters, emptied
// into the bins before they can overflow. The number of values is a constant
// of each instance, so that the lanes stay in registers.
template <int Values>
void countRunOf(const Alphabet& alphabet, const char* data, int begin, int end,
                std::array<int, MaxAlphabet + 1>& bins) {
    int i = begin;
    int counted = 0;
    while (end - i >= 16) {
        __m128i lanes[Values];
        for (__m128i& lane : lanes)
            lane = _mm_setzero_si128();
        const int chunks = std::min((end - i) / 16, 255);
        for (int c = 0; c < chunks; ++c, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            for (int v = 0; v < Values; ++v)
                lanes[v] =
                    _mm_sub_epi8(lanes[v], _mm_cmpeq_epi8(bytes, _mm_set1_epi8(ValueCodes[v])));
        }
        for (int v = 0; v < Values; ++v) {
            const __m128i sums = _mm_sad_epu8(lanes[v], _mm_setzero_si128());
            const int count = _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
            bins[alphabet.slot[static_cast<unsigned char>(ValueCodes[v])]] += count;
            counted += count;
        }
    }
    bins[0] += (i - begin) - counted;
    for (; i < end; ++i)
        ++bins[alphabet.slot[static_cast<unsigned char>(data[i])]];
}
#endif

void countRun(const Alphabet& alphabet, const char* data, int begin, int end,
              std::array<int, MaxAlphabet + 1>& bins) {
#if defined(__SSE2__)
    if (alphabet.size == DigitAlphabet)
        return countRunOf<DigitAlphabet>(alphabet, data, begin, end, bins);
    if (alphabet.size == MaxAlphabet)
        return countRunOf<MaxAlphabet>(alphabet, data, begin, end, bins);
#endif
    for (int i = begin; i < end; ++i)
        ++bins[alphabet.slot[static_cast<unsigned char>(data[i])]];
}

void countSlots(const Alphabet& alphabet, const char* data, int begin, int end,
                std::array<int, MaxAlphabet + 1>& bins, const Pump& pump) {
    for (int block = begin; block < end; block += PumpBlock) {
        countRun(alphabet, data, block, std::min(end, block + PumpBlock), bins);
        step(pump);
    }
}

// The scan-order indices of the values whose count passes keep, ascending by
// count, ties in scan order (a stable insertion sort of at most fifteen).
template <typename Keep>
int orderByValue(const DigitCounts& values, int size, Keep keep,
                 std::array<int, MaxAlphabet>& order) {
    int count = 0;
    for (int d = 0; d < size; ++d) {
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

// A set of values by scan-order index.
using DigitMask = unsigned;

inline DigitMask bit(int index) {
    return 1u << index;
}

// The value of a character in the alphabet, 0 for anything else.
inline int valueOf(const Alphabet& alphabet, char c) {
    return alphabet.slot[static_cast<unsigned char>(c)] % alphabet.size;
}

// The value of a character for the parity tests: its value, 0 for anything
// else and for a position beyond the end of the text.
int valueAt(const Text& t, int position, const Alphabet& alphabet) {
    if (position < 1 || position > t.size())
        return 0;
    return valueOf(alphabet, t[position - 1]);
}

bool evenParity(int v) {
    return v % 2 == 0;
}
bool evenHalf(int v) {
    return (v / 2) % 2 == 0;
}

} // namespace

int codeValue(char c, int alphabet) {
    const int slot = alphabetOf(alphabet).slot[static_cast<unsigned char>(c)];
    return slot == 0 ? -1 : slot % alphabet;
}

char scanDigit(int index, int alphabet) {
    return alphabetOf(alphabet).scan[size_t(index)];
}

Counts countDigits(const Text& position, int n, int alphabetSize, const Pump& pump) {
    const Alphabet& alphabet = alphabetOf(alphabetSize);
    Counts counts;
    counts.alphabet = alphabet.size;
    const int length = textLength(position);
    std::array<int, MaxAlphabet + 1> total{}, recent{};
    countSlots(alphabet, position.constData(), 0, std::min(std::max(n, 0), length), total, pump);
    countSlots(alphabet, position.constData(), std::max(0, length - 30), length, recent, pump);
    std::copy(total.begin() + 1, total.begin() + 1 + alphabet.size, counts.total.begin());
    std::copy(recent.begin() + 1, recent.begin() + 1 + alphabet.size, counts.recent.begin());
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
    step(pump);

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

namespace {

Rarity rarityOf(const Text& position, int n, const char* priorityList, qsizetype priorityLength,
                const Alphabet& alphabet, const Pump& pump) {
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
        step(pump);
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
    step(pump);
    return rarity;
}

} // namespace

Rarity buildRarity(const Text& position, int n, const Text& priorityList, int alphabet,
                   const Pump& pump) {
    return rarityOf(position, n, priorityList.constData(), priorityList.size(),
                    alphabetOf(alphabet), pump);
}

Selection selectRecommendation(const Text& position, int n, const Tiers& tiers,
                               const Rarity& rarity, int alphabet, const Pump& pump) {
    return selectRecommendation(position, n, countDigits(position, n, alphabet, pump), tiers,
                                rarity, pump);
}

Selection selectRecommendation(const Text& position, int n, const Counts& counts,
                               const Tiers& tiers, const Rarity& rarity, const Pump& pump) {
    Selection s;
    const Alphabet& alphabet = alphabetOf(counts.alphabet);
    const int size = alphabet.size;
    // Over characters 1..N: +1 for every even value, -1 for every odd one;
    // foreign characters and positions beyond the end count as 0, even. The
    // odd values are counted among the total counts.
    int odd = 0;
    for (int d = 0; d < size; ++d)
        if (alphabet.oddMask & bit(d))
            odd += counts.total[size_t(d)];
    s.parityBalance = std::max(n, 0) - 2 * odd;

    // The last four and the last three characters (fewer in a shorter text:
    // the missing places count as 0).
    const int length = textLength(position);
    const int four = std::max(0, length - 4), three = std::max(0, length - 3);
    for (int i = 1; i <= 4; ++i)
        s.recentParityBalance += evenParity(valueAt(position, four + i, alphabet)) ? 1 : -1;
    for (int i = 1; i <= 3; ++i)
        s.halfBalance += evenHalf(valueAt(position, three + i, alphabet)) ? 1 : -1;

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
            if (count < 64 && evenParity(valueOf(alphabet, c)) == (s.parityBias > 0))
                candidates[count++] = c;
    }
    s.candidates = ShortText(candidates, count);

    const ShortText& first = tiers.tier[0];
    const bool firstLeads =
        !first.isEmpty() && !rarity.rareRank.isEmpty() && first[0] == rarity.rareRank[0];
    s.selectedText = s.candidates;
    for (int i = 0; i < count; ++i) {
        const char c = candidates[i];
        if (firstLeads || evenHalf(valueOf(alphabet, c)) == (s.halfBias > 0)) {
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

void countCharacter(DigitCounts& totals, char c, int alphabet) {
    if (const int slot = alphabetOf(alphabet).slot[static_cast<unsigned char>(c)])
        ++totals[size_t(slot - 1)];
}

PositionAnalysis analysePosition(const Text& position, int n, int alphabet, const Pump& pump) {
    return analysePosition(position, n, countDigits(position, n, alphabet, pump), pump);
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
    a.rarity = rarityOf(position, n, priority, priorityLength, alphabetOf(counts.alphabet), pump);
    a.selection = selectRecommendation(position, n, a.counts, a.tiers, a.rarity, pump);
    return a;
}

} // namespace zv::engine
