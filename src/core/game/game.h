// The games, as a table of data: one row per game says everything that sets
// one game apart from another, and the code asks the row instead of branching
// on the game. Four rows: the two games of 七星彩, the classic one (until
// period 20099, seven positions 0 to 9) and the one drawn since period 20100
// (six front positions 0 to 9 and a back number 0 to 14); and the daily
// games 排列3 and 排列5 (three and five positions 0 to 9). Each has a pool of
// its own.
#pragma once

#include "core/base/text.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace zv {

// A game: the value that travels with every call that depends on it.
enum class Game { Classic, New, Pl3, Pl5 };

// The most positions a game has, and the most values a position has.
inline constexpr int PositionCount = 7;
// The first period drawn under the new game's rules.
inline constexpr int FirstNewGamePeriod = 20100;

// How a ticket's prize rank (1 to 6; 0 for none) follows from the positions
// it matches.
enum class PrizeRule {
    // The longest run of positions in a row that match: 7 is 一等奖, 6 二等奖,
    // down to 2 for 六等奖.
    LongestRun,
    // The front positions that match, anywhere, and whether the back number does.
    FrontAndBack,
    // Every position, in order (直选): rank 1. A 组选 bet of 排列3 wins rank
    // 2 (组选3, a ticket with two equal digits) or 3 (组选6, three different
    // digits) when the draw has its digits in any order.
    Straight,
};

// Which --json outputs of a game say "game".
enum class JsonNaming {
    None,     // the classic game's outputs kept their first form
    Analyses, // recommend, omission and backtest (the 2020 game)
    All,      // every output, the ticket check too
};

struct GameRules {
    Game game;
    const char* key;           // --game and the settings: classic, new, pl3, pl5
    const char* menuName;      // its item in the menu 彩种 (UTF-8)
    const char* captionSuffix; // after "Zanvelo v3.2" in captions (UTF-8)
    // The line above the window's number box, where it says how many digits
    // to type (UTF-8); nullptr keeps the window's own line.
    const char* entryHint;
    int positions;
    // The values of each position: 10 (0 to 9), or 15 (0 to 14) for a back number.
    std::array<int, PositionCount> alphabets;
    // The last position is a back number, written after "+" (142695+12).
    bool backNumber;
    // The pool's folder inside the store folder; empty for the store folder itself.
    const char* folder;
    // The periods its draws can have (YYNNN).
    int firstPeriod;
    int lastPeriod;
    // The CSV form: the header line, and the resource of the built-in history.
    const char* csvHeader;
    const char* builtinHistory;
    // The results service's yearly pages list its draws (fetch).
    bool yearlyPages;
    PrizeRule prizeRule;
    // The fixed prize of each rank 0 to 6, in yuan (0 where it floats), and
    // the name of each rank (UTF-8; rank 0 is 未中奖).
    std::array<int, 7> fixedPrizes;
    std::array<const char*, 7> prizeNames;
    // The ranks a straight ticket can win: 1 to this.
    int straightRanks;
    // The public results sources: the official history service's gameNo and
    // the results site's list (games that share them are told apart by period).
    const char* officialGameNo;
    const char* fiveHundredList;
    JsonNaming jsonNaming;
    // The refusal of an entry whose period or number has not the game's
    // form (UTF-8); nullptr keeps the window's own sentence.
    const char* entryError;
    // The rule of the prizes in one line, as 对奖 says it (UTF-8).
    const char* prizeNote;
    // The weekdays it is drawn on (bit 0 Monday to bit 6 Sunday), and the
    // resource of the known day of each period (period,date lines).
    int drawDays;
    const char* dayTable;
    // The digits of a period: the year's two and the draw of the year's three.
    int periodDigits = 5;
};

// The row of a game; every game, in the order of the menu.
const GameRules& rulesOf(Game game);
const QList<Game>& allGames();

// The values of position 1 to 7 of a game.
int positionAlphabet(Game game, int position);

// How the store keeps a value: one character, 0 to 9, then A to E for 10 to
// 14 (the back number); the value of such a character, -1 for any other.
inline constexpr char ValueCodes[] = "0123456789ABCDE";
char valueCode(int value);
int valueOfCode(char code);

// A number as a player types it: seven digits for the classic game; for the
// new game the six front digits followed by the back number 0 to 14, 7 or 8
// characters (1234567 is 123456 and 7, 12345612 is 123456 and 12), or as it
// is printed, with "+" before the back number (123456+12). Its characters as
// the store keeps them, or what is wrong with it.
enum class NumberProblem { None, Shape, LeadingZero, BackTooLarge };
struct ParsedNumber {
    Text codes;
    NumberProblem problem = NumberProblem::None;
};
ParsedNumber parseNumber(const Text& typed, Game game);
// The message of a number refused for that problem (Shape for a bad period,
// or a number not of the game's form).
QString numberErrorMessage(NumberProblem problem, Game game);
// 期数或号码输入不正确：请检查后重试！ (the entry's own sentence).
QString entryErrorMessage();
// The longest number a player types for the game (7, or 8 with a two-digit
// back number).
int longestTypedNumber(Game game);
// A back number as typed: 0 to 14, without a leading zero; -1 otherwise.
int parseBackNumber(const Text& typed);

// A number as the player reads it: the seven digits, or for a game with a
// back number the front digits, "+" and the back number (369543+12; 123456+
// without one).
Text numberText(const Text& codes, Game game);

// 第一位 to 第七位 for position 1 to 7; a back number is 后区.
QString positionName(int position, Game game);

// The keys, as zanvelo-cli and the settings write them.
QString gameKey(Game game);
// Every key, as a sentence names them: "classic、new、pl3 或 pl5".
QString gameKeysText();
std::optional<Game> gameFromKey(const QString& key);

// A period of the game as the store keeps it: its width of ASCII digits
// (YYNNN).
bool isPeriodText(Game game, const Text& period);

// Whether a draw is one of the game as the store keeps it: a period of five
// digits, and a value of each position's alphabet at each of its positions
// (as the store's characters).
bool isRecordOf(Game game, const Text& period, const Text& codes);

// The year of a period (YYNNN: 2000 + YY), and the period of the year's
// draw n (n 0: the period before the year's first).
int periodYear(Game game, int period);
int periodOfYear(Game game, int year, int draw);
// A period as a number below 100,000 that keeps the order of the periods
// from 2000 to 2099 (YYNNN itself for a period of five digits), for tables
// indexed by period.
int periodIndex(Game game, int period);
// The digits a period of the game is written with (5: YYNNN), and a period
// as the game writes it.
int periodWidth(Game game);
Text periodText(Game game, int period);

// Whether a period lies in the game's range (the classic game ends with
// 20099, the new one starts with 20100).
bool periodBelongsTo(Game game, int period);

} // namespace zv
