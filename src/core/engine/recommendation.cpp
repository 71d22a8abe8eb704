#include "core/engine/recommendation.h"

#include "core/base/number.h"
#include "core/engine/statistics.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zv::engine {

Text shortPoolMessage() {
    return gbk("号库不足：请按先后顺序依次存入最近开出至少三十期的号码。");
}

Text shortPoolCaption() {
    return gbk("无法荐号：");
}

const char* colourName(CellColour colour) {
    return colour == CellColour::Green ? GreenColour : GreyColour;
}

Text randomNumber(Game game) {
    seedRandom();
    Text values;
    for (int p = 1; p <= PositionCount; ++p)
        values += valueCode(randomInt(0, positionAlphabet(game, p) - 1));
    return values;
}

Recommendation recommend(const store::StoreTexts& texts, Game game, const Pump& pump) {
    Recommendation r;
    r.game = game;
    r.poolSize = textLength(texts[1]);
    if (r.poolSize >= MinimumPool) {
        for (int p = 1; p <= PositionCount; ++p) {
            r.positions.append(
                analysePosition(texts[size_t(p)], r.poolSize, positionAlphabet(game, p), pump));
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

QList<int> selectionValues(const Selection& s, int alphabet) {
    QList<int> values;
    for (char c : s.selectedText)
        if (c != ' ')
            values << parityValue(c, alphabet);
    return values;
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

Text recommendedCodes(const Recommendation& r) {
    if (r.game == Game::Classic)
        return r.recommended;
    Text front;
    for (int p = 0; p < r.positions.size() && p < PositionCount - 1; ++p)
        front += textLeft(r.positions[p].selection.selectedText, 1);
    const Text back = r.positions.size() == PositionCount
                          ? textLeft(r.positions.last().selection.selectedText, 1)
                          : Text();
    return front.leftJustified(PositionCount - 1, ' ', true) + back;
}

QString recommendationTable(const Recommendation& r) {
    QString out = QStringLiteral("号库数量：%1\n").arg(r.poolSize);
    out += QStringLiteral("优先级：\t①\t②\t③\t④\t⑤\t⑥\t精选推荐\n");
    for (int p = 0; p < r.positions.size(); ++p) {
        const PositionAnalysis& a = r.positions[p];
        const int alphabet = positionAlphabet(r.game, p + 1);
        out += positionName(p + 1, r.game) + QStringLiteral("：");
        for (const ShortText& t : a.tiers.tier)
            out += QLatin1Char('\t') + valuesText(t, alphabet);
        out += QLatin1Char('\t') + selectionText(a.selection, alphabet) + QLatin1Char('\n');
    }
    out += QStringLiteral("推荐号码：\t") +
           QString::fromLatin1(numberText(recommendedCodes(r), r.game)) + QLatin1Char('\n');
    out += QStringLiteral("随机号码：\t") + QString::fromLatin1(numberText(r.random, r.game)) +
           QLatin1Char('\n');
    return out;
}

namespace {

QByteArray jsonString(const Text& t) {
    const QByteArray array = QJsonDocument(QJsonArray{fromGbk(t)}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

namespace {

// A list of values as a JSON array: [2, 5, 6].
QByteArray jsonValues(const Text& codes, int alphabet) {
    QByteArray out = "[";
    for (char c : codes) {
        if (c == ' ')
            continue;
        out += (out.size() > 1 ? ", " : "") + QByteArray::number(parityValue(c, alphabet));
    }
    return out + ']';
}

// The new game's recommendation: values as numbers, the lead apart.
QByteArray newGameJson(const Recommendation& r) {
    QByteArray out = "{\"game\": \"new\", \"poolSize\": " + QByteArray::number(r.poolSize) +
                     ", \"positions\": [";
    for (int p = 0; p < r.positions.size(); ++p) {
        const PositionAnalysis& a = r.positions[p];
        const int alphabet = positionAlphabet(r.game, p + 1);
        out += QByteArray(p ? ", " : "") + "{\"position\": " + QByteArray::number(p + 1) +
               ", \"tiers\": [";
        for (size_t t = 0; t < a.tiers.tier.size(); ++t)
            out += (t ? ", " : "") + jsonValues(a.tiers.tier[t], alphabet);
        out += "], \"priorityList\": " + jsonValues(a.tiers.priorityList(), alphabet);
        out += ", \"rareRank\": " + jsonValues(a.rarity.rareRank, alphabet);
        out += ", \"dimensionList\": " + jsonValues(a.rarity.dimensionList, alphabet);
        const int lead = selectionLead(a.selection, alphabet);
        out += ", \"lead\": " + (lead < 0 ? QByteArray("null") : QByteArray::number(lead));
        out += ", \"selected\": " + jsonValues(a.selection.selectedText, alphabet);
        out += ", \"colour\": \"" + QByteArray(colourName(a.selection.colour)) + "\"}";
    }
    auto number = [](const Text& codes) {
        const Text front = codes.left(PositionCount - 1).trimmed();
        const int back = codes.size() >= PositionCount ? valueOfCode(codes[PositionCount - 1]) : -1;
        return "{\"front\": " + jsonString(front) +
               ", \"back\": " + (back < 0 ? QByteArray("null") : QByteArray::number(back)) + "}";
    };
    out += "], \"recommended\": " + number(recommendedCodes(r)) +
           ", \"random\": " + number(r.random) + "}";
    return out;
}

} // namespace

QByteArray recommendationJson(const Recommendation& r) {
    if (r.game != Game::Classic)
        return newGameJson(r);
    QByteArray out = "{\"poolSize\": " + QByteArray::number(r.poolSize) + ", \"positions\": [";
    for (int p = 0; p < r.positions.size(); ++p) {
        const PositionAnalysis& a = r.positions[p];
        if (p > 0)
            out += ", ";
        out += "{\"position\": " + QByteArray::number(p + 1) + ", \"tiers\": [";
        for (size_t t = 0; t < a.tiers.tier.size(); ++t)
            out += (t ? ", " : "") + jsonString(a.tiers.tier[t]);
        out += "], \"priorityList\": " + jsonString(a.tiers.priorityList());
        out += ", \"rareRank\": " + jsonString(a.rarity.rareRank);
        out += ", \"dimensionList\": " + jsonString(a.rarity.dimensionList);
        out += ", \"selected\": " + jsonString(a.selection.selectedText);
        out += ", \"colour\": \"" + QByteArray(colourName(a.selection.colour)) + "\"}";
    }
    out += "], \"recommended\": " + jsonString(r.recommended) +
           ", \"random\": " + jsonString(r.random) + "}";
    return out;
}

} // namespace zv::engine
