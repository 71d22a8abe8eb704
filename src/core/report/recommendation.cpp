#include "core/base/json.h"
#include "core/game/game.h"
#include "core/report/reports.h"

namespace zv::report {

using namespace engine;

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

// A list of values: their characters as one string ("2568"), or, in a game
// with a back number, each value as a number ([2, 5, 6, 8]).
Json values(const Text& codes, int alphabet, bool asNumbers) {
    if (!asNumbers)
        return Json(fromGbk(codes));
    Json list = Json::array();
    for (char c : codes)
        if (c != ' ')
            list.append(parityValue(c, alphabet));
    return list;
}

// A number of a game with a back number: its front digits and the back number apart.
Json frontAndBack(const Text& codes, const GameRules& rules) {
    const int front = rules.positions - 1;
    const int back = codes.size() > front ? valueOfCode(codes[front]) : -1;
    return Json::object()
        .add("front", QString::fromLatin1(codes.left(front).trimmed()))
        .add("back", back < 0 ? Json() : Json(back));
}

} // namespace

QByteArray recommendationJson(const Recommendation& r) {
    const GameRules& rules = rulesOf(r.game);
    // In a game with a back number the values are numbers, the lead apart.
    const bool numbers = rules.backNumber;
    Json json = gameObject(r.game);
    json.add("poolSize", r.poolSize);
    Json positions = Json::array();
    for (int p = 0; p < r.positions.size(); ++p) {
        const PositionAnalysis& a = r.positions[p];
        const int alphabet = positionAlphabet(r.game, p + 1);
        Json tiers = Json::array();
        for (const ShortText& tier : a.tiers.tier)
            tiers.append(values(tier, alphabet, numbers));
        Json position = Json::object();
        position.add("position", p + 1)
            .add("tiers", tiers)
            .add("priorityList", values(a.tiers.priorityList(), alphabet, numbers))
            .add("rareRank", values(a.rarity.rareRank, alphabet, numbers))
            .add("dimensionList", values(a.rarity.dimensionList, alphabet, numbers));
        if (numbers) {
            const int lead = selectionLead(a.selection, alphabet);
            position.add("lead", lead < 0 ? Json() : Json(lead));
        }
        position.add("selected", values(a.selection.selectedText, alphabet, numbers))
            .add("colour", colourName(a.selection.colour));
        positions.append(position);
    }
    json.add("positions", positions);
    if (numbers)
        json.add("recommended", frontAndBack(recommendedCodes(r), rules))
            .add("random", frontAndBack(r.random, rules));
    else
        json.add("recommended", QString::fromLatin1(r.recommended))
            .add("random", QString::fromLatin1(r.random));
    return json.text();
}

} // namespace zv::report
