// The parity forecast and the selected recommendation (精选推荐) of a
// position, and the whole analysis of one position, step by step.
#include "core/engine/alphabet.h"

namespace zv::engine {

using namespace detail;

Selection selectRecommendation(const Text& position, int n, const Tiers& tiers,
                               const Rarity& rarity, int alphabet) {
    return selectRecommendation(position, n, countDigits(position, n, alphabet), tiers, rarity);
}

Selection selectRecommendation(const Text& position, int n, const Counts& counts,
                               const Tiers& tiers, const Rarity& rarity) {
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
    return s;
}

PositionAnalysis analysePosition(const Text& position, int n, int alphabet) {
    return analysePosition(position, n, countDigits(position, n, alphabet));
}

namespace {

// The analysis with the rare windows counted here (and the rare list made),
// or counted already.
PositionAnalysis analyse(const Text& position, int n, const Counts& counts,
                         const DigitCounts* rareTimes) {
    PositionAnalysis a;
    a.counts = counts;
    a.tiers = buildTiers(a.counts, n);
    // The priority list ①..⑥ without a text of its own.
    char priority[64];
    qsizetype priorityLength = 0;
    for (const ShortText& t : a.tiers.tier)
        for (char c : t)
            if (priorityLength < 64)
                priority[priorityLength++] = c;
    const Alphabet& alphabet = alphabetOf(counts.alphabet);
    a.rarity = rareTimes ? rarityOf(*rareTimes, priority, priorityLength, alphabet)
                         : rarityOf(position, n, priority, priorityLength, alphabet);
    a.selection = selectRecommendation(position, n, a.counts, a.tiers, a.rarity);
    return a;
}

} // namespace

PositionAnalysis analysePosition(const Text& position, int n, const Counts& counts) {
    return analyse(position, n, counts, nullptr);
}

PositionAnalysis analysePosition(const Text& position, int n, const Counts& counts,
                                 const DigitCounts& rareTimes) {
    return analyse(position, n, counts, &rareTimes);
}

} // namespace zv::engine
