// The plays a player buys (玩法), as one table for the slip, the book, 对奖
// and the backtest: what the player picks, the bets it makes, and how each
// bet wins. 排列3 has them all; 排列5 and 七星彩 have 直选 alone.
//
// | play       | the player picks                        | its bets                         | a bet
// wins                  |
// |------------|-----------------------------------------|----------------------------------|-----------------------------|
// | direct     | each position's values (SETS)           | every combination                | 直选
// | | direct-sum | sums, "13" or "9,10,11"                 | every ordered number of the sums |
// 直选                        | | combo      | 3 to 10 different digits                | every
// order of every 3 of them   | 直选                        | | group      | one number, not three
// equal digits      | its digits                       | 组选3 or 组选6, by its form | | group3 | 2
// to 10 digits                          | each pair as aab and abb         | 组选3 | | group6     |
// 3 to 10 digits, or 胆拖 "1+2345"         | every 3 of them (with the 胆)    | 组选6 | | group-sum
// | sums, 1 to 26                           | every 组三 and 组六 of the sums   | 组选3 or 组选6 |
//
// Every bet costs 2 yuan (times the multiplier); a 组选 bet is its digits in
// ascending order.
#pragma once

#include "core/base/text.h"
#include "core/engine/ticket.h"
#include "core/game/game.h"
#include "core/slip/slip.h"

#include <QList>
#include <QString>
#include <optional>

namespace zv::slip {

struct PlayRow {
    Play play;
    const char* key;  // --play, and the book's "play"
    const char* name; // 直选, 直选和值, ... (UTF-8)
    bool group;       // its bets win by their digits in any order (组选)
};
const QList<PlayRow>& allPlays();
const PlayRow& playRow(Play play);
std::optional<Play> playFromKey(const QString& key);
// Whether the game offers the play: 直选 in every game, the others in the
// games whose row takes 组选 bets (排列3).
bool gameHasPlay(Game game, Play play);
// The refusal of a play the game does not offer.
QString playRefusal(Game game, Play play);

// How a pick of a play other than 直选 is written, shown where it is typed
// (empty for 直选, whose sets each window shows in its own way).
QString pickExample(Play play);

// A pick of a play as the player writes it (see the table above), into the
// slip's pick: the sets of 直选, the digits, the 胆, the sums or the number.
// The error says what is wrong, and the slip is left as it was.
QString parsePick(Slip& slip, const QString& text);
// The pick as the book keeps it and the window shows it: a number or SETS,
// the digits ascending, 胆拖 as "1+2345", the sums with commas.
QString pickText(const Slip& slip);

// The bets of a pick before the filters, and a bet's rank against a draw (0
// for none): 直选 when the draw is the bet, 组选3 or 组选6 when the draw has
// the bet's digits in any order.
long long betCount(const Slip& slip);
int betRank(const Slip& slip, const Text& bet, const Text& drawn);
// The rank a pick of a play other than 直选 wins against a draw (its one bet
// that can win, where it has it and it passes the filters), or 0.
int pickRank(const Slip& slip, const Text& drawn);

// What chance gives for the bets of a pick that pass its filters (one time
// each): each bet's own by its form.
double chanceOfPick(const Slip& slip);

// What a pick would have won against every draw of the pool (对奖): per rank
// the periods it won, and what as many random draws give.
engine::TicketCheck checkPick(const History& history, const Slip& slip);

// Each bet of a pick of a play other than 直选 (排列3), in order; with
// `filtered`, only those that pass the filters (ticketPasses).
void forEachPlayBet(const Slip& slip, bool filtered, const TicketVisit& visit);

// The pick of the play from the recommendation's first K values of each
// position: the sets of 直选; their digits for 组合, 组选3 and 组选6; the first
// value of each position as a 组选 number. The reason where the play has none
// (和值).
QString pickFromRecommendation(Slip& slip, const Sets& sets);

} // namespace zv::slip
