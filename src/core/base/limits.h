// The program's caps on what it reads and keeps: far beyond what any player
// has, so that a file of another kind, a damaged one or a hostile one is
// refused before it fills the memory or slows every later command. The
// README's "Limits" names them for the player.
#pragma once

#include <QtGlobal>

namespace zv {

// The draws of a pool: some 550 years of daily draws. (The benchmarks use
// pools of 100,000.)
inline constexpr int MaxPoolDraws = 200'000;
// A store file: the envelope of the longest period text ("#" and five
// characters a draw), with room for its frame.
inline constexpr qint64 MaxStoreFileBytes = 6 * qint64(MaxPoolDraws) + 64;
// A CSV file to import: a line a draw, far longer lines than the form has.
inline constexpr qint64 MaxCsvBytes = 16 * 1024 * 1024;

// The book of bets: its bets, and the bytes of its file. (The benchmarks use
// books of 100,000 bets.)
inline constexpr int MaxBookBets = 200'000;
inline constexpr qint64 MaxBookBytes = 128 * 1024 * 1024;
// A bet: its combinations (every number of a 复式 counted), its multiplier,
// and the yuan recorded for its floating prizes.
inline constexpr long long MaxBetCombinations = 100'000;
inline constexpr int MaxBetTimes = 99;
// The ids of a book's bets, 1 to this; its nextId is at most this, and a book
// whose next id is this takes no more bets.
inline constexpr int MaxBetId = 999'999'999;
inline constexpr long long MaxPrizeAmount = 10'000'000'000LL;
// A file of tickets (slip --out) added as a bet: its lines and bytes.
inline constexpr int MaxTicketLines = 100'000;
inline constexpr qint64 MaxTicketFileBytes = 16 * 1024 * 1024;

// Any other file the program reads whole.
inline constexpr qint64 MaxFileBytes = 256 * 1024 * 1024;

} // namespace zv
