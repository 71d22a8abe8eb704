// The pool's actions, each written once for both front ends. Each takes its
// inputs as values (the store site, which names its game, and the data) and
// returns what it came to, and what it changed: the draws it brought or
// removed and what the bets of the book won at the draws it brought. The
// window and zanvelo-cli only ask what the player alone can answer (a
// confirmation; whether a replacement that shrinks the pool may go on) and
// show the outcome.
//
// Each action takes the folder's lock once (waiting at most LockWaitMs for
// another program) and reads what it needs under it: the pool, the days,
// the book. An update asks the sources with the lock let go, then takes it
// again to store what the pool still lacks.
#pragma once

#include "core/base/text.h"
#include "core/book/check.h"
#include "core/game/game.h"
#include "core/game/history.h"
#include "core/sources/pagewalk.h"
#include "core/sources/update.h"
#include "core/store/historystore.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace zv::pool {

// What a pool action came to.
struct Outcome {
    enum Status {
        Done,        // the pool changed as asked
        Unchanged,   // there was nothing to change (an update found nothing new)
        Refused,     // the input was refused: nothing was stored
        WouldShrink, // a replacement would leave fewer draws than the pool
                     // holds, and was not forced: nothing was stored
        WouldSkip,   // an added draw would leave draws of the calendar out
                     // between the pool's newest and it, and was not forced
        Failed,      // the store could not be read or written: nothing changed
    };
    Status status = Done;
    QString message;   // what the player is told (success or failure)
    int draws = 0;     // the draws of the pool the action leaves or would leave
    int poolDraws = 0; // the draws the pool held before
    // What changed: the draws that came (oldest first), the periods that went.
    QList<DrawRecord> added;
    QList<int> removed;
    // The bets of the book whose draw this change brought, checked.
    book::Check drawn;
    QStringList notes; // an update's remarks on its sources
    // WouldShrink, WouldSkip: the same action, allowed to shrink the pool or
    // to leave draws out (the window runs it when the player agrees; nothing
    // is read again).
    std::function<Outcome()> forced;
    int skipped = 0; // WouldSkip: the draws of the calendar left out
    bool ok() const { return status == Done || status == Unchanged; }
};

// Adds a draw typed as a period and a number (the game's entry form): as the
// newest one, or in its place when the pool lacks that period between its
// oldest and newest draw. Refused, with the pool's newest period named: a
// period that is none of the game's, one the pool holds, one older than its
// oldest, one whose draw is not held yet at `now`. One that leaves draws of
// the calendar out after the newest is WouldSkip (the count in `skipped`)
// unless forced. The checks see the pool under the lock of the add.
Outcome addDraw(const store::StoreSite& site, const Text& period, const Text& number,
                const QDateTime& now, bool force = false);
// Drops the newest draw: the draw of period `expected` where one is given
// (the draw the player was asked about; refused when the newest is another
// by then). An empty pool is refused: nothing to drop.
Outcome removeLastDraw(const store::StoreSite& site, const Text& expected = {});

// Replaces the whole pool by another; the pool it replaces becomes the
// backup set. Unless forced, a pool of fewer draws is not written
// (WouldShrink, with both counts): the front end asks or refuses.
Outcome replacePool(const store::StoreSite& site, const History& history, bool force);
// A CSV file of the game's form (pool/csv.h), checked whole, then replacePool.
// Every period must be one the calendar takes at `now` (calendarRefusal).
Outcome importCsvFile(const store::StoreSite& site, const QByteArray& csv, const QDateTime& now,
                      bool force);
// The game's built-in history, then replacePool.
Outcome importBuiltin(const store::StoreSite& site, bool force);
// The built-in history's draws (empty only if the program lacks them).
QList<DrawRecord> builtinDraws(Game game);

// Rebuilds the pool from the results service's yearly pages, read back from
// `year` (sources/pagewalk.h), then replacePool; `read` sees each draw as it
// is read (on the caller's thread). A game whose row has no such pages is
// Refused (fetchRefusal) before anything is asked; a walk that read nothing
// is Failed. The message of a fetch that replaced the pool is fetchDoneMessage.
Outcome fetchPool(const store::StoreSite& site, const Text& service, int year,
                  const std::function<Bytes(const Text& address)>& fetch,
                  const std::function<void(const PageWalk&)>& read, const QDateTime& now,
                  bool force);
// What a game without the yearly pages is told.
QString fetchRefusal(Game game);

// Stores the draws the pool lacks (newer than its newest, or missing between
// its oldest and newest) from the results sources, each checked before
// anything is stored (planUpdate), in one update decided under the lock: a
// period stored meanwhile by another program is not stored again. `added`
// holds the draws that went in.
Outcome updatePool(const store::StoreSite& site, const QList<std::pair<Source, Text>>& sources,
                   const Fetch& fetch, const QDateTime& now, int budgetMs = UpdateBudgetMs);

// Brings back the backup set in place of the pool (which becomes the backup
// set in turn). Unless forced, WouldShrink when it holds fewer draws.
Outcome restorePool(const store::StoreSite& site, bool force);

} // namespace zv::pool
