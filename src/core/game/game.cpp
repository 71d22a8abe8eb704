#include "core/game/game.h"

namespace zv {

int positionAlphabet(Game game, int position) {
    return game == Game::New && position == PositionCount ? 15 : 10;
}

char valueCode(int value) {
    return value >= 0 && value < int(sizeof ValueCodes) - 1 ? ValueCodes[value] : '?';
}

int valueOfCode(char code) {
    if (code >= '0' && code <= '9')
        return code - '0';
    if (code >= 'A' && code <= 'E')
        return code - 'A' + 10;
    return -1;
}

int parseBackNumber(const Text& typed) {
    if (typed.isEmpty() || typed.size() > 2 || !allAsciiDigits(typed) ||
        (typed.size() == 2 && typed[0] == '0'))
        return -1;
    const int value = typed.toInt();
    return value <= 14 ? value : -1;
}

ParsedNumber parseNumber(const Text& typed, Game game) {
    ParsedNumber number;
    const qsizetype front = PositionCount - 1;
    const bool sized = game == Game::Classic
                           ? typed.size() == PositionCount
                           : typed.size() == front + 1 || typed.size() == front + 2;
    if (!sized || !allAsciiDigits(typed)) {
        number.problem = NumberProblem::Shape;
        return number;
    }
    if (game == Game::Classic) {
        number.codes = typed;
        return number;
    }
    const Text back = typed.mid(front);
    const int value = parseBackNumber(back);
    if (value < 0) {
        number.problem = back[0] == '0' ? NumberProblem::LeadingZero : NumberProblem::BackTooLarge;
        return number;
    }
    number.codes = typed.left(front) + valueCode(value);
    return number;
}

Text numberText(const Text& codes, Game game) {
    if (game == Game::Classic)
        return codes;
    const int back = codes.size() >= PositionCount ? valueOfCode(codes[PositionCount - 1]) : -1;
    return codes.left(PositionCount - 1).trimmed() + '+' +
           (back < 0 ? codes.mid(PositionCount - 1) : QByteArray::number(back));
}

QString gameKey(Game game) {
    return game == Game::New ? QStringLiteral("new") : QStringLiteral("classic");
}

std::optional<Game> gameFromKey(const QString& key) {
    if (key == QLatin1String("classic"))
        return Game::Classic;
    if (key == QLatin1String("new"))
        return Game::New;
    return std::nullopt;
}

bool isPeriodText(const Text& period) {
    return period.size() == 5 && allAsciiDigits(period);
}

bool periodBelongsTo(Game game, int period) {
    // Periods are YYNNN; the change of rules came with 20100.
    return game == Game::New ? period >= FirstNewGamePeriod : period < FirstNewGamePeriod;
}

} // namespace zv
