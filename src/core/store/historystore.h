// A game's pool in its store: enciphered files, one for the periods and one
// a position (eight for 七星彩, four for 排列3): file 0 holds the period text
// ("#" and the period a draw), the others the position texts (one value a
// draw), all oldest draw first. What the rest of the program sees of it is a
// History (core/game/history.h); the texts are the store's own.
#pragma once

#include "core/base/files.h"
#include "core/base/text.h"
#include "core/game/calendar.h"
#include "core/game/history.h"
#include "core/store/journal.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace zv::store {

// install.id of a store folder: the identifier it holds (32 upper-case
// hexadecimal characters), nullopt when there is no such file, and an empty
// text when the file cannot be read or holds anything else.
std::optional<Text> readInstallationId(const QString& dir);
// The InstallationId of the store in that folder: the one its install.id
// holds; else the one derived from the machine, which is then kept in
// install.id when the folder holds pool files that it opens and can be
// written (a pool of an earlier version goes on reading under the id it was
// written with, and from then on under any machine id).
Text establishInstallationId(const QString& dir);
// The program's globals at its start, the same for the window and
// zanvelo-cli: the product's (setProductGlobals) and the InstallationId of
// the store folder in use.
void initProgram();

// What a read of the whole pool found.
struct PoolRead {
    enum Status {
        Read,       // the texts (missing files are empty texts)
        Busy,       // another program held the store for the whole wait
        Unreadable, // a file is there but cannot be read, or is no pool file
                    // of this installation
    };
    Status status = Read;
    History history; // empty unless Read
    QString file;    // the file that stopped the read
    QString reason;  // the system's words, or what is wrong with the file
    bool ok() const { return status == Read; }
};
// Takes the folder's lock for a read (shared), after an update that was cut
// off is finished or dropped under the exclusive lock (which is then the one
// held). Failed (failure says which file and why) when that could not be
// done or the lock could not be taken; Busy when another program held it.
enum class ReadLock { Held, Busy, Failed };
ReadLock lockForReading(const StoreSite& site, std::optional<FolderLock>& lock,
                        SettleFailure* failure);

// Every function below works on the store of one site (store/journal.h):
// one game's pool in one folder under one key.
//
// Takes the folder's lock, finishes or drops an update that was cut off, and
// reads the store files as one snapshot. The files outside the mask (bit n for
// file n) are checked as well, but their texts are left empty.
PoolRead readPool(const StoreSite& site, unsigned files = AllStoreFiles);
inline constexpr unsigned PositionFiles = AllStoreFiles & ~1U;

// The updates below change the store all or nothing (store/journal.h): on any
// result but Written (and Unfinished) the files are as they were, byte for byte.
// Replaces the whole pool; the pool it replaces becomes the backup set.
UpdateResult writePool(const StoreSite& site, const History& history);
// Changes the pool under the folder's lock, from the pool as it is then:
// `change` makes the new pool from the old, or returns why it refuses
// (Declined, nothing written).
using PoolChange = std::function<QString(const History& before, History& after)>;
UpdateResult changePool(const StoreSite& site, const PoolChange& change);

// Puts each draw of a period the pool lacks in its place (between older and
// newer ones, or as the newest), all in one update, deciding under the lock
// from the pool as it is then: a draw of a period the pool holds by then is
// passed over. `merged` gets the draws that went in. With the days the
// sources reported for them, kept in DaysFile. Where DaysFile is there but
// cannot be read, it is left as it is and the days are not kept (*daysKept
// false).
// Declined with this reason: the pool held every draw by then, nothing was written.
inline const QString NothingNewReason = QStringLiteral("nothing new");
UpdateResult mergeDraws(const StoreSite& site, const QList<DrawRecord>& draws,
                        const QMap<int, QDate>& days = {}, QList<DrawRecord>* merged = nullptr,
                        bool* daysKept = nullptr);
// The days the sources reported (DaysFile), each line checked against the
// game's calendar as it is read (calendar::checkDays): the days that fit,
// the lines left out, or why the file could not be read.
struct DaysRead {
    enum Status { Read, Missing, Unreadable };
    Status status = Missing;
    calendar::CheckedDays checked;
    QString reason; // when Unreadable
};
DaysRead readDays(const StoreSite& site);
// The game's calendar with the days its sources reported (none where the
// file is missing or cannot be read).
calendar::Calendar calendarOf(const StoreSite& site);
// Drops the newest draw.
UpdateResult removeLastDraw(const StoreSite& site);

// The draws of the pool.
int poolSize(const StoreSite& site);

// Whether a path names a file of the store in use, in the store folder or a
// game's folder in it (a link followed): a pool file, the backup set, the
// book of bets, days.csv, the journal, the lock, install.id, a new file of an
// update or a copy kept of one. An output never goes there.
bool isStoreFile(const QString& path);
// What the player saves (a slip, an export, a table): refused onto a file of
// the store; else saved whole (saveFileWhole). Empty on success, else why.
QString saveOutsideStore(const QString& path, const Bytes& bytes);

// What a check of the store found, file by file, and whether all of them agree:
// each readable (or missing, an empty text) and holding the same number of draws.
struct StoreCheck {
    std::array<StoreFileState, StoreFileCount> files;
    std::array<int, StoreFileCount> draws{}; // records of file 0, digits of the others
    bool agree = false;
    bool busy = false;          // another program held the store
    std::optional<Text> idFile; // what install.id holds (readInstallationId)
    BackupSet backup;
    // An update cut off that could not be finished or dropped (its journal
    // or a new file cannot be read, renamed or removed): what stopped it.
    std::optional<SettleFailure> unsettled;
    DaysRead days; // DaysFile, checked line by line
};
StoreCheck checkStore(const StoreSite& site);
// Every text cut to the draws that all of them hold, the oldest first; the
// files of the mask `missing` are left out of the count and stay as they are.
StoreTexts trimmedToCommonDraws(const StoreTexts& texts, unsigned missing = 0);
// Cuts the store files to the draws that all present files hold, in one
// update, keeping the pool as it was as the backup set. A file that cannot
// be read or is no pool file of this installation stops it (Unreadable,
// nothing changed); missing files are left out and stay as they are. What it
// did to each file goes to `report`.
struct RepairedFile {
    bool missing = false; // left as it was
    int kept = 0;
    int dropped = 0;
    Text droppedText; // the records cut off, as the file held them
};
using RepairReport = std::array<RepairedFile, StoreFileCount>;
UpdateResult repairStore(const StoreSite& site, RepairReport* report = nullptr);

} // namespace zv::store
