#include "core/game/game.h"

namespace zv {

namespace {

// clang-format off
#define ZV_RANKS {"未中奖", "一等奖", "二等奖", "三等奖", "四等奖", "五等奖", "六等奖"}
// Tuesday, Friday and Sunday; every day. 排列3 and 排列5 are one drawing.
#define ZV_TUE_FRI_SUN (1 << 1 | 1 << 4 | 1 << 6)
#define ZV_DAILY 0x7F
#define ZV_QXC_DAYS ":/history/dates/qxc-dates.csv"
#define ZV_PL_DAYS ":/history/dates/pl-dates.csv"
const GameRules Rows[] = {
    {Game::Classic, "classic", "七星彩（2004–2020 旧规则）", "", nullptr,
     7, {10, 10, 10, 10, 10, 10, 10}, false, "", 0, FirstNewGamePeriod - 1,
     "period,digits", ":/history/qxc-2004-2020.csv", true,
     PrizeRule::LongestRun, {0, 0, 0, 1800, 300, 20, 5}, ZV_RANKS, 6, "04", "qxc",
     JsonNaming::None, nullptr, "旧规则：按连续相同的位数对奖。", ZV_TUE_FRI_SUN, ZV_QXC_DAYS},
    {Game::New, "new", "七星彩（2020 起 新规则）", " (新规则)", nullptr,
     7, {10, 10, 10, 10, 10, 10, 15}, true, "new", FirstNewGamePeriod, 99999,
     "period,front,back", ":/history/qxc-2020-now.csv", false,
     PrizeRule::FrontAndBack, {0, 0, 0, 3000, 500, 30, 5}, ZV_RANKS, 6, "04", "qxc",
     JsonNaming::Analyses,
     "期数或号码输入不正确：新规则请输入5位期号，号码为6位前区号码紧接后区号码0至14"
     "（123456+12输入12345612）。请检查后重试！",
     "新规则：前区逐位对奖，不必连续；后区单独对奖。", ZV_TUE_FRI_SUN, ZV_QXC_DAYS},
    {Game::Pl3, "pl3", "排列3", " (排列3)", "请按顺序输入往期号（3位数字）：",
     3, {10, 10, 10}, false, "pl3", 1, 99999,
     "period,digits", ":/history/pl3-2004-now.csv", false,
     PrizeRule::Straight, {0, 1040, 346, 173, 0, 0, 0},
     {"未中奖", "直选", "组选3", "组选6", "", "", ""}, 1, "35", "pls", JsonNaming::All,
     "期数或号码输入不正确：排列3请输入5位期号和3位号码。请检查后重试！",
     "直选：号码与开奖号码逐位相同；组选：数字相同，顺序不限。", ZV_DAILY, ZV_PL_DAYS},
    {Game::Pl5, "pl5", "排列5", " (排列5)", "请按顺序输入往期号（5位数字）：",
     5, {10, 10, 10, 10, 10}, false, "pl5", 1, 99999,
     "period,digits", ":/history/pl5-2004-now.csv", false,
     PrizeRule::Straight, {0, 100000, 0, 0, 0, 0, 0},
     {"未中奖", "直选", "", "", "", "", ""}, 1, "350133", "plw", JsonNaming::All,
     "期数或号码输入不正确：排列5请输入5位期号和5位号码。请检查后重试！",
     "直选：号码与开奖号码逐位相同。", ZV_DAILY, ZV_PL_DAYS},
};
#undef ZV_RANKS
#undef ZV_TUE_FRI_SUN
#undef ZV_DAILY
#undef ZV_QXC_DAYS
#undef ZV_PL_DAYS
// clang-format on

} // namespace

const GameRules& rulesOf(Game game) {
    for (const GameRules& row : Rows)
        if (row.game == game)
            return row;
    return Rows[0];
}

QString gameKeysText() {
    QStringList keys;
    for (const Game game : allGames())
        keys << gameKey(game);
    const QString last = keys.takeLast();
    return keys.join(QStringLiteral("、")) + QStringLiteral(" 或 ") + last;
}

const QList<Game>& allGames() {
    static const QList<Game> games = [] {
        QList<Game> list;
        for (const GameRules& row : Rows)
            list.append(row.game);
        return list;
    }();
    return games;
}

int positionAlphabet(Game game, int position) {
    const GameRules& rules = rulesOf(game);
    return position >= 1 && position <= rules.positions ? rules.alphabets[size_t(position - 1)]
                                                        : 10;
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

int longestTypedNumber(Game game) {
    const GameRules& rules = rulesOf(game);
    return rules.positions + (rules.alphabets[size_t(rules.positions - 1)] > 10 ? 1 : 0);
}

ParsedNumber parseNumber(const Text& given, Game game) {
    ParsedNumber number;
    const GameRules& rules = rulesOf(game);
    const qsizetype front = rules.backNumber ? rules.positions - 1 : rules.positions;
    // A number with a back number may also come as it is printed: the front
    // digits, "+" and the back number (123456+12).
    const bool printed = rules.backNumber && given.size() > front && given[front] == '+';
    const Text typed = printed ? given.left(front) + given.mid(front + 1) : given;
    if (printed && typed.size() == front) {
        number.problem = NumberProblem::Shape; // "123456+": no back number
        return number;
    }
    const bool sized = typed.size() >= rules.positions && typed.size() <= longestTypedNumber(game);
    if (!sized || !allAsciiDigits(typed)) {
        number.problem = NumberProblem::Shape;
        return number;
    }
    if (!rules.backNumber) {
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
    const GameRules& rules = rulesOf(game);
    if (!rules.backNumber)
        return codes;
    const int front = rules.positions - 1;
    const int back = codes.size() > front ? valueOfCode(codes[front]) : -1;
    return codes.left(front).trimmed() + '+' +
           (back < 0 ? codes.mid(front) : QByteArray::number(back));
}

QString positionName(int position, Game game) {
    static const char* const names[PositionCount] = {"第一位", "第二位", "第三位", "第四位",
                                                     "第五位", "第六位", "第七位"};
    const GameRules& rules = rulesOf(game);
    if (position < 1 || position > rules.positions)
        return {};
    if (rules.backNumber && position == rules.positions)
        return QStringLiteral("后区");
    return QString::fromUtf8(names[position - 1]);
}

QString gameKey(Game game) {
    return QString::fromLatin1(rulesOf(game).key);
}

std::optional<Game> gameFromKey(const QString& key) {
    for (const GameRules& row : Rows)
        if (key == QLatin1String(row.key))
            return row.game;
    return std::nullopt;
}

bool isPeriodText(Game game, const Text& period) {
    return period.size() == periodWidth(game) && allAsciiDigits(period);
}

bool isRecordOf(Game game, const Text& period, const Text& codes) {
    const GameRules& rules = rulesOf(game);
    if (!isPeriodText(game, period) || codes.size() != rules.positions)
        return false;
    for (int p = 0; p < rules.positions; ++p) {
        const int value = valueOfCode(codes[p]);
        if (value < 0 || value >= rules.alphabets[size_t(p)])
            return false;
    }
    return true;
}

int periodYear(Game game, int period) {
    // YYNNN, or YYYYNNN: the draw of the year is the last three digits.
    return periodWidth(game) == 7 ? period / 1000 : 2000 + period / 1000;
}

int periodOfYear(Game game, int year, int draw) {
    return (periodWidth(game) == 7 ? year : year - 2000) * 1000 + draw;
}

int periodIndex(Game game, int period) {
    return (periodYear(game, period) - 2000) * 1000 + period % 1000;
}

int periodWidth(Game game) {
    return rulesOf(game).periodDigits;
}

Text periodText(Game game, int period) {
    return QByteArray::number(period).rightJustified(periodWidth(game), '0');
}

QString entryErrorMessage() {
    return QStringLiteral("期数或号码输入不正确：请检查后重试！");
}

QString numberErrorMessage(NumberProblem problem, Game game) {
    // (Only a number with a back number has the problems of one.)
    switch (problem) {
    case NumberProblem::LeadingZero:
        return QStringLiteral(
            "后区号码不正确：两位数的后区号码不以0开头（05请输入5）。请检查后重试！");
    case NumberProblem::BackTooLarge:
        return QStringLiteral("后区号码不正确：后区号码为0至14。请检查后重试！");
    case NumberProblem::None:
    case NumberProblem::Shape:
        break;
    }
    const char* form = rulesOf(game).entryError;
    return form ? QString::fromUtf8(form) : entryErrorMessage();
}

bool periodBelongsTo(Game game, int period) {
    const GameRules& rules = rulesOf(game);
    return period >= rules.firstPeriod && period <= rules.lastPeriod;
}

} // namespace zv
