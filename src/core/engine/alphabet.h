// What the analysis of a position shares between its steps (counts, tiers,
// rarity, selection): each alphabet's tables and the small helpers over them.
// Internal to the engine.
#pragma once

#include "core/engine/analysis.h"

#include <array>

namespace zv::engine::detail {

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

// The tables of the alphabet of that many values (2 to 15), made once.
const Alphabet& alphabetOf(int size);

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
inline int valueAt(const Text& t, int position, const Alphabet& alphabet) {
    if (position < 1 || position > t.size())
        return 0;
    return valueOf(alphabet, t[position - 1]);
}

inline bool evenParity(int v) {
    return v % 2 == 0;
}
inline bool evenHalf(int v) {
    return (v / 2) % 2 == 0;
}

// The rarity of a position over a priority list given as characters.
Rarity rarityOf(const Text& position, int n, const char* priorityList, qsizetype priorityLength,
                const Alphabet& alphabet);
// Its steps: how many windows find each value rare (by scan-order index),
// with the rare list where one is asked for; and the rank and the
// three-dimension list from those counts (the rare list left empty).
DigitCounts rareTimesOf(const Text& position, int n, const Alphabet& alphabet, RareList* list);
Rarity rarityOf(const DigitCounts& rareTimes, const char* priorityList, qsizetype priorityLength,
                const Alphabet& alphabet);

} // namespace zv::engine::detail
