// 我的投注: the book of bets of a game. One file beside the game's pool
// (bets.json, plain UTF-8 JSON, "version": 1), changed all or nothing
// through the pool's journal and lock; its bets as the player gives them.
// What they won is book/check.h; how it is shown, report/bets.h.
#pragma once

#include "core/base/json.h"
#include "core/base/text.h"
#include "core/game/game.h"
#include "core/slip/slip.h"
#include "core/store/historystore.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <array>
#include <functional>
#include <optional>

namespace zv::book {

// The version written: 2 has the play of each bet; a book of version 1 (every
// bet 直选) is read as it is.
inline constexpr int BookVersion = 2;

// A bet: the tickets bought for one period in one play (玩法), each a pick of
// it: for 直选 a number (123456+12) or a 复式 written as the slip's SETS
// (01/2/345/...); for the plays of 排列3 their picks (slip/plays.h).
struct Bet {
    int id = 0;
    Text period;
    slip::Play play = slip::Play::Direct;
    QStringList tickets; // as the book keeps them (ticketText)
    int times = 1;       // 倍数, 1 to MaxBetTimes
    QString note;
    QString entered;                 // when it was entered (ISO 8601, local time)
    std::optional<long long> amount; // yuan received for its floating prizes, when entered
    // The tickets as picks, where they were read already (an added bet, a
    // bet read but for one of plain numbers); ticketPicks reads them from the
    // tickets otherwise.
    QList<slip::Slip> picks;
    bool operator==(const Bet&) const = default;
};

} // namespace zv::book
// (A bet moves as its bytes: a book of 100,000 grows without copying them.)
Q_DECLARE_TYPEINFO(zv::book::Bet, Q_RELOCATABLE_TYPE);
namespace zv::book {

struct Book {
    QList<Bet> bets;
    int nextId = 1;
    bool operator==(const Book&) const = default;
};

// The book of a site: its path, and the book as it is on disk.
QString bookPath(const store::StoreSite& site);
struct BookRead {
    enum Status {
        Read,       // the book, or an empty one where there is no file
        Busy,       // another program held the store for the whole wait
        Unreadable, // the file is there but cannot be read, is no JSON of a
                    // book, or of a version this program does not know
    };
    Status status = Read;
    Book book;
    QString message; // what is wrong, naming the file
    bool ok() const { return status == Read; }
};
BookRead readBook(const store::StoreSite& site, Game game);
// The book as text, and a text as a book (what is wrong with it otherwise).
QByteArray bookText(const Book& book, Game game);
// A bet's first members in every JSON of the book (id, period, tickets,
// times), and its amount (null when none was recorded): the same in the file
// and in bets list --json.
Json betJson(const Bet& bet);
Json amountJson(const Bet& bet);
std::optional<Book> parseBook(const QByteArray& text, Game game, QString* problem);
// The refusal of a bet of more combinations than the cap.
QString betTooLarge();

// Changes the book all or nothing under the folder's lock: change returns
// the refusal, or nothing to store the book it changed. A book that cannot be
// read is never taken for an empty one: nothing is written.
struct BookChange {
    enum Status { Done, Refused, Failed };
    Status status = Done;
    QString message;
    Book book; // the book as it stands after the change
    bool ok() const { return status == Done; }
};
BookChange changeBook(const store::StoreSite& site, Game game,
                      const std::function<QString(Book&)>& change);

// A bet added as the player gives it: the tickets as typed (numbers or
// SETS), the period (empty: the one on sale at `now`; a period already drawn
// only when given, as a ticket bought before and entered late), the
// multiplier and a note. The bet as stored (its id) or the refusal; nothing
// is stored when anything is wrong.
struct AddedBet {
    BookChange change;
    Bet bet;
    bool drawn = false; // its period was drawn at `now` (已开奖)
    calendar::Draw day; // the day of its draw (estimated: 约)
};
AddedBet addBet(const store::StoreSite& site, Game game, const QStringList& tickets,
                const Text& period, int times, const QString& note, const QDateTime& now,
                slip::Play play = slip::Play::Direct);
// The tickets of a file of them (slip --out, 保存…), one a line, blank lines
// and lines of "#" passed over, and the play its "# 玩法：" line names (none
// in a file of bare numbers, whose tickets are 直选 or the play given):
// slip::ticketPlay of it. The error of a file of more than MaxTicketLines,
// of a play unknown, or of one the game does not offer.
struct TicketFile {
    QStringList tickets;
    std::optional<slip::Play> play;
    QString error;
};
TicketFile readTicketFile(const QByteArray& bytes, Game game, const QString& name);
// Removes a bet (the yuan received for its floating prizes: book/check.h).
BookChange removeBet(const store::StoreSite& site, Game game, int id);
// The refusal of an amount below 0 or beyond MaxPrizeAmount (whole yuan).
QString amountRefusal();
// A ticket as the player writes it: for 直选 a number in the game's form, or
// a 复式 as SETS; for another play its pick. The pick, and its text as the
// book keeps it (the number as printed, the SETS with each position's values
// ascending, the pick as pickText writes it).
struct BetTicket {
    slip::Slip pick;
    QString text;
    QString error;
};
BetTicket parseBetTicket(const QString& typed, Game game, slip::Play play = slip::Play::Direct,
                         bool withText = true);
// A bet's tickets as picks (those its reading kept, else read anew), and the
// combinations (bets) of such tickets.
QList<slip::Slip> ticketPicks(const Bet& bet, Game game);
long long combinationsOf(const QList<slip::Slip>& tickets);
// A 直选 bet of plain numbers (most bets), each as the ticket prizes are told
// for, with no pick read; nullopt for any other bet.
using PlainNumbers = QVarLengthArray<std::array<char, 7>, 4>;
std::optional<PlainNumbers> plainNumbers(const Bet& bet, const GameRules& rules);
// The combinations of a bet (a 复式 counts them all), and its cost: 2 yuan a
// combination, times the multiplier.
long long combinations(const Bet& bet, Game game);
long long costOf(const Bet& bet, Game game);

} // namespace zv::book
