// The two games of 七星彩: the classic one (until period 20099, seven
// positions 0 to 9) and the one drawn since period 20100 (six front positions
// 0 to 9 and a back number 0 to 14). Each has a pool of its own.
#pragma once

#include "core/base/text.h"

#include <QString>
#include <optional>

namespace zv {

enum class Game { Classic, New };

inline constexpr int PositionCount = 7;
// The first period drawn under the new game's rules.
inline constexpr int FirstNewGamePeriod = 20100;
// The values of position 1 to 7 of a game: 10 (0 to 9), or 15 for the back
// number of the new game.
int positionAlphabet(Game game, int position);

// How the store keeps a value: one character, 0 to 9, then A to E for 10 to
// 14 (the back number); the value of such a character, -1 for any other.
inline constexpr char ValueCodes[] = "0123456789ABCDE";
char valueCode(int value);
int valueOfCode(char code);

// A number as a player types it: seven digits for the classic game; for the
// new game the six front digits followed by the back number 0 to 14, 7 or 8
// characters (1234567 is 123456 and 7, 12345612 is 123456 and 12). Its
// characters as the store keeps them, or what is wrong with it.
enum class NumberProblem { None, Shape, LeadingZero, BackTooLarge };
struct ParsedNumber {
    Text codes;
    NumberProblem problem = NumberProblem::None;
};
ParsedNumber parseNumber(const Text& typed, Game game);
// A back number as typed: 0 to 14, without a leading zero; -1 otherwise.
int parseBackNumber(const Text& typed);

// A number as the player reads it: the seven digits, or for the new game the
// front digits, "+" and the back number (369543+12; 123456+ without one).
Text numberText(const Text& codes, Game game);

// "classic" and "new", as zanvelo-cli and the settings write them.
QString gameKey(Game game);
std::optional<Game> gameFromKey(const QString& key);

// A period as the store keeps it: five ASCII digits, YYNNN.
bool isPeriodText(const Text& period);

// The first and last periods a game's draws can have: the classic game ends
// with 20099, the new one starts with 20100.
bool periodBelongsTo(Game game, int period);

} // namespace zv
