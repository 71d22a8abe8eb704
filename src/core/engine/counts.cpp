// Counting each value of a position, the first step of its analysis.
#include "core/engine/alphabet.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zv::engine {

namespace detail {

namespace {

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

} // namespace

const Alphabet& alphabetOf(int size) {
    static const std::array<Alphabet, MaxAlphabet + 1> alphabets = [] {
        std::array<Alphabet, MaxAlphabet + 1> all{};
        for (int a = 2; a <= MaxAlphabet; ++a)
            all[size_t(a)] = makeAlphabet(a);
        return all;
    }();
    return alphabets[size_t(std::clamp(size, 2, MaxAlphabet))];
}

namespace {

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

} // namespace

} // namespace detail

using namespace detail;

int codeValue(char c, int alphabet) {
    const int slot = alphabetOf(alphabet).slot[static_cast<unsigned char>(c)];
    return slot == 0 ? -1 : slot % alphabet;
}

char scanDigit(int index, int alphabet) {
    return alphabetOf(alphabet).scan[size_t(index)];
}

Counts countDigits(const Text& position, int n, int alphabetSize) {
    const Alphabet& alphabet = alphabetOf(alphabetSize);
    Counts counts;
    counts.alphabet = alphabet.size;
    const int length = textLength(position);
    std::array<int, MaxAlphabet + 1> total{}, recent{};
    countRun(alphabet, position.constData(), 0, std::min(std::max(n, 0), length), total);
    countRun(alphabet, position.constData(), std::max(0, length - 30), length, recent);
    std::copy(total.begin() + 1, total.begin() + 1 + alphabet.size, counts.total.begin());
    std::copy(recent.begin() + 1, recent.begin() + 1 + alphabet.size, counts.recent.begin());
    return counts;
}

void countCharacter(DigitCounts& totals, char c, int alphabet) {
    if (const int slot = alphabetOf(alphabet).slot[static_cast<unsigned char>(c)])
        ++totals[size_t(slot - 1)];
}

} // namespace zv::engine
