#include "core/engine/recommendation.h"

#include "core/base/number.h"

namespace zv::engine {

QString shortPoolMessage() {
    return QStringLiteral("号库不足：请按先后顺序依次存入最近开出至少三十期的号码。");
}

QString shortPoolCaption() {
    return QStringLiteral("无法荐号：");
}

const char* colourName(CellColour colour) {
    return colour == CellColour::Green ? GreenColour : GreyColour;
}

Text randomNumber(Game game) {
    seedRandom();
    Text values;
    for (int p = 1; p <= rulesOf(game).positions; ++p)
        values += valueCode(randomInt(0, positionAlphabet(game, p) - 1));
    return values;
}

Recommendation recommend(const History& history) {
    Recommendation r;
    const Game game = history.game();
    r.game = game;
    r.poolSize = history.size();
    if (r.poolSize >= MinimumPool) {
        for (int p = 1; p <= rulesOf(game).positions; ++p) {
            r.positions.append(
                analysePosition(history.column(p), r.poolSize, positionAlphabet(game, p)));
            r.recommended += textLeft(r.positions.last().selection.selectedText, 1);
        }
    }
    r.random = randomNumber(game);
    return r;
}

QString valuesText(const Text& codes, int alphabet) {
    if (alphabet <= DigitAlphabet)
        return QString::fromLatin1(codes);
    QStringList values;
    for (char c : codes)
        if (c != ' ')
            values << QString::number(parityValue(c, alphabet));
    return values.join(QLatin1Char(' '));
}

int selectionLead(const Selection& s, int alphabet) {
    const ShortText& t = s.selectedText;
    if (s.colour != CellColour::Green || t.size() < 2 || t[1] != ' ')
        return -1;
    return codeValue(t[0], alphabet);
}

QString selectionText(const Selection& s, int alphabet) {
    if (alphabet <= DigitAlphabet)
        return QString::fromLatin1(s.selectedText.text());
    const int lead = selectionLead(s, alphabet);
    if (lead < 0)
        return valuesText(s.selectedText, alphabet);
    const QString rest = valuesText(s.selectedText.text().mid(2), alphabet);
    return QString::number(lead) + (rest.isEmpty() ? QString() : QStringLiteral("   ") + rest);
}

ShortText valueOrder(const PositionAnalysis& analysis, int alphabet) {
    char order[MaxAlphabet];
    int length = 0;
    unsigned taken = 0;
    auto take = [&](const char* codes, qsizetype size) {
        for (qsizetype i = 0; i < size && length < alphabet; ++i) {
            const int v = codeValue(codes[i], alphabet);
            if (v >= 0 && !(taken & (1u << v))) {
                taken |= 1u << v;
                order[length++] = codes[i];
            }
        }
    };
    const ShortText& selected = analysis.selection.selectedText;
    take(selected.constData(), selected.size());
    for (const ShortText& tier : analysis.tiers.tier)
        take(tier.constData(), tier.size());
    for (int i = 0; i < alphabet; ++i) {
        const char c = scanDigit(i, alphabet);
        take(&c, 1);
    }
    return ShortText(order, length);
}

Text recommendedCodes(const Recommendation& r) {
    const GameRules& rules = rulesOf(r.game);
    if (!rules.backNumber)
        return r.recommended;
    const int fronts = rules.positions - 1;
    Text front;
    for (int p = 0; p < r.positions.size() && p < fronts; ++p)
        front += textLeft(r.positions[p].selection.selectedText, 1);
    const Text back = r.positions.size() == rules.positions
                          ? textLeft(r.positions.last().selection.selectedText, 1)
                          : Text();
    return front.leftJustified(fronts, ' ', true) + back;
}

} // namespace zv::engine
