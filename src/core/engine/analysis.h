// The analysis of one position: counts, priority tiers, rarity rank,
// three-dimension list, parity forecast and the selected recommendation.
// Plain functions from a position text, N and the position's alphabet size A
// (its values 0 to A - 1) to values; no windows. Its steps each have a file:
// counts.cpp, tiers.cpp, rarity.cpp and selection.cpp (the parity forecast,
// the selection and the whole analysis of a position).
//
// A position text holds one character a draw, the value as the store keeps
// it: 0 to 9, then A to E for 10 to 14 (the back number of the game since
// 2020, A = 15). Every result text (a tier, a list, the selection) is made of
// the same characters. With A = 10 the texts are digits and the rules are the
// classic ones: the scan order 1, 2, ..., 9, 0; a value is cold when
// A x totalCount < N and recently rare when A x recentCount <= 30.
#pragma once

#include "core/base/text.h"
#include "core/game/game.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace zv::engine {

inline constexpr int MinimumPool = 30;
inline constexpr int DigitAlphabet = 10;
inline constexpr int MaxAlphabet = 15;

// The value of a character (base/game.h: 0-9, A-E) in an alphabet of A
// values: -1 for any other character.
int codeValue(char c, int alphabet = DigitAlphabet);
// The value a character stands for in the parity tests: its value, 0 for
// anything else.
inline int parityValue(char c, int alphabet = DigitAlphabet) {
    return std::max(codeValue(c, alphabet), 0);
}

// A short text of the analysis, kept in place rather than allocated: a tier,
// a list of digits, the selected recommendation (at most 15 bytes; the
// analysis never makes a longer one). It reads as a Text wherever one is
// wanted, and a Text (or a literal) may be assigned to it.
class ShortText {
public:
    static constexpr qsizetype Capacity = 15;
    ShortText() = default;
    ShortText(const char* chars, qsizetype length) { assign(chars, length); }
    ShortText(const char* text) { assign(text, qsizetype(std::char_traits<char>::length(text))); }
    ShortText(const Text& text) { assign(text.constData(), text.size()); }

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    void clear() { m_size = 0; }
    const char* constData() const { return m_chars.data(); }
    const char* begin() const { return m_chars.data(); }
    const char* end() const { return m_chars.data() + m_size; }
    char operator[](qsizetype i) const { return m_chars[size_t(i)]; }
    Text text() const { return Text(m_chars.data(), m_size); }
    operator Text() const { return text(); }

    friend bool operator==(const ShortText& a, const ShortText& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const ShortText& a, const Text& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    void assign(const char* chars, qsizetype length) {
        m_size = static_cast<unsigned char>(std::clamp<qsizetype>(length, 0, Capacity));
        std::copy(chars, chars + m_size, m_chars.begin());
    }
    std::array<char, Capacity> m_chars{};
    unsigned char m_size = 0;
};

// The rare list: ten digits a window at the most, so as long as the pool
// allows. Kept in place up to 90 digits (pools below 300 draws), allocated
// beyond. It reads as a Text wherever one is wanted.
class RareList {
public:
    static constexpr qsizetype InPlace = 90;
    RareList() = default;
    RareList(const char* chars, qsizetype length) {
        if (length <= InPlace) {
            std::copy(chars, chars + length, m_chars.begin());
            m_size = length;
        } else {
            m_long = Text(chars, length);
            m_size = length;
        }
    }
    qsizetype size() const { return m_size; }
    const char* begin() const { return m_size <= InPlace ? m_chars.data() : m_long.constData(); }
    const char* end() const { return begin() + m_size; }
    Text text() const { return Text(begin(), m_size); }
    operator Text() const { return text(); }
    friend bool operator==(const RareList& a, const Text& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::array<char, InPlace> m_chars{};
    Text m_long;
    qsizetype m_size = 0;
};

// Per value, in the scan order 1, 2, ..., A - 1, 0 (index 0 is value 1, index
// A - 1 value 0); the places beyond A stay 0.
using DigitCounts = std::array<int, MaxAlphabet>;
// The character of the value at a scan-order index.
char scanDigit(int index, int alphabet = DigitAlphabet);

struct Counts {
    int alphabet = DigitAlphabet;
    DigitCounts total{};  // among characters 1..N
    DigitCounts recent{}; // among the last 30 characters
};
Counts countDigits(const Text& position, int n, int alphabet = DigitAlphabet);

struct Tiers {
    std::array<ShortText, 6> tier; // ① to ⑥
    ShortText coldList;            // the cold digits as first listed (before the tiers take theirs)
    Text priorityList() const;
};
Tiers buildTiers(const Counts& counts, int n);

struct Rarity {
    RareList rareList;
    ShortText rareRank;
    ShortText dimensionList;
};
Rarity buildRarity(const Text& position, int n, const Text& priorityList,
                   int alphabet = DigitAlphabet);

enum class CellColour { Green, Grey };
inline constexpr const char* GreenColour = "#008000";
inline constexpr const char* GreyColour = "#808080";

struct Selection {
    int parityBalance = 0;
    int recentParityBalance = 0;
    int halfBalance = 0;
    int parityBias = 0; // +1 even, -1 odd, 0 none
    int halfBias = 0;   // +1 even half class, -1 odd half class
    ShortText candidates;
    ShortText selectedText;
    CellColour colour = CellColour::Green;
};
Selection selectRecommendation(const Text& position, int n, const Tiers& tiers,
                               const Rarity& rarity, int alphabet = DigitAlphabet);
// The same with the position's counts already made.
Selection selectRecommendation(const Text& position, int n, const Counts& counts,
                               const Tiers& tiers, const Rarity& rarity);

// Everything about one position.
struct PositionAnalysis {
    Counts counts;
    Tiers tiers;
    Rarity rarity;
    Selection selection;
};
PositionAnalysis analysePosition(const Text& position, int n, int alphabet = DigitAlphabet);
// The same with the position's counts already made (countDigits(position, n)),
// for a caller that carries them from one history to the next.
PositionAnalysis analysePosition(const Text& position, int n, const Counts& counts);
// Counts one more character into totals as countDigits counts it (a foreign
// character counts for no value).
void countCharacter(DigitCounts& totals, char c, int alphabet = DigitAlphabet);

// The rarity's windows for every history the backtest replays: for each
// length L of the history (0 to the whole text), how many windows find each
// value rare (by scan-order index) as buildRarity counts them for the first L
// characters with n = L. Counted one window width at a time over the whole
// text (its samples are the characters of one class of positions modulo k,
// each class keeping the counts of its newest samples), instead of sampled
// anew for every length.
using RareTimesTable = std::vector<DigitCounts>;
RareTimesTable rareTimesByLength(const Text& position, int alphabet);
// The analysis of a history whose rare windows are counted already (the
// rare list is left empty).
PositionAnalysis analysePosition(const Text& position, int n, const Counts& counts,
                                 const DigitCounts& rareTimes);

} // namespace zv::engine
