// All-or-nothing updates of the store files.
//
// An update writes every new file beside its old one (N.dll.new) and makes it
// durable; then it writes the commit record, the journal beside the store,
// naming each new file with its length and SHA-256, and makes that durable.
// Only then are the new files renamed into place, and deleting the journal
// ends the update. Whatever stops the program on the way, the next access to
// the store finds either no complete journal (the new files are dropped: the
// old pool stands) or a complete one (the renames are finished: the new pool
// stands).
//
// An update names the files it writes: the store files, the backup set
// (N.dll.prev, the pool that the last replacement of the whole pool replaced)
// and install.id. All of them land together or not at all.
#pragma once

#include "core/base/text.h"
#include "core/game/game.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <optional>

namespace zv::store {

// The most store files a pool has: the period text and seven positions.
inline constexpr int StoreFileCount = 8;

// The texts of the store, index 0 the period text, then one a position.
using StoreTexts = std::array<Text, StoreFileCount>;

// The file that keeps the installation's identifier, beside the store.
inline const QString InstallationIdFile = QStringLiteral("install.id");
// The book of bets (我的投注) of a game, beside its pool, changed through the
// same journal.
inline const QString BetsFile = QStringLiteral("bets.json");
// The days the sources reported for the draws an update brought (period,date
// lines), beside the pool, written in the same commit as the draws.
inline const QString DaysFile = QStringLiteral("days.csv");

// Where one store operation works and with which key: taken from the program
// globals once, at the operation's start, and used to its end.
struct StoreSite {
    QString dir;
    QString extension;   // DataFileExtension, ".dll"
    Text key;            // the store key text
    bool keepsId = true; // install.id lives in this folder
    // The store files of the pool: the period text and one file a position
    // (eight for a seven-position game); texts beyond them stay empty.
    int files = StoreFileCount;
    // The game of the pool, whose row says what its texts may hold.
    Game game = Game::Classic;

    // Released globals (the program is ending) give no site at all.
    bool valid() const;
    // What is wrong with the folder, where something is there that is no
    // folder (a file, a FIFO, a link to a device); empty otherwise.
    QString folderProblem() const;
    QString fileName(int file) const;   // 3.dll
    QString backupName(int file) const; // 3.dll.prev
    QString path(const QString& name) const;
    QString filePath(int file) const { return path(fileName(file)); }
    QString backupPath(int file) const { return path(backupName(file)); }
    QString stagedPath(int file) const { return stagedPathOf(fileName(file)); }
    QString stagedPathOf(const QString& name) const { return path(name) + QStringLiteral(".new"); }
    QString journalPath() const;
    // The names a journal may commit: the store files, the backup set, the
    // book of bets and, where it lives here, install.id.
    QStringList journaledNames() const;
};

// The store of a game's pool under an installation id: the classic pool in
// the store folder, each other game's in a folder of its own inside it
// (new, pl3, pl5: the row's `folder`). storeSite
// is a game's in storeDirectory under InstallationId, taken when it is asked
// for: an action takes it once, at its start, and works on it to its end.
QString gameFolder(Game game);
StoreSite storeSiteOf(Game game, const QString& dir, const Text& installationId);
StoreSite storeSite(Game game);

// What a journal commits: the new content of some of the files, each named by
// its file name in the store folder, its length and SHA-256.
struct JournalEntry {
    qint64 size = 0;
    QByteArray sha256; // raw, 32 bytes
    bool operator==(const JournalEntry&) const = default;
};
using Journal = std::map<QString, JournalEntry>;

JournalEntry journalEntryOf(const Bytes& content);
// The journal's text; its last line holds the SHA-256 of all before it.
Bytes journalText(const Journal& journal);
// nullopt when the text is not a whole journal (torn, damaged, not ours). A
// name of digits alone (journals of earlier versions) stands for that store
// file of the site.
std::optional<Journal> parseJournal(const Bytes& text, const StoreSite& site);

// Finishes a committed update or drops an uncommitted one, and removes new
// files that no commit names; touches nothing else. False when that could not
// be done (a file that cannot be read or renamed): then no update may start.
// The caller holds the folder's lock.
struct SettleFailure {
    QString file;   // the file (or folder) that stopped it
    QString reason; // the system's words, or what was wrong
};
bool settleStore(const StoreSite& site, SettleFailure* failure = nullptr);
// Whether a journal or a new file waits to be settled.
bool storeNeedsSettling(const StoreSite& site);

// The reason given for a file that is no envelope under the store key.
inline const QString ForeignFileReason = QStringLiteral("不是本程序的号库文件");

// How a store file read for an update turned out.
struct StoreFileState {
    enum Status {
        Missing,
        Readable,
        NotEnvelope, // no envelope under the store key
        Damaged,     // an envelope whose text holds something else than records
        Unreadable,
    };
    Status status = Missing;
    Text text;               // the text when Readable; when Damaged, the records before the damage
    Bytes content;           // the file's bytes when Readable, NotEnvelope or Damaged
    int error = 0;           // the system's error number when Unreadable
    int damagedRecord = 0;   // when Damaged: the first record that is none (1 the oldest)
    bool outOfOrder = false; // when Damaged: that record's period is not after the one before
    QString damage() const;  // damageReason of the record
};
// The draws a store text holds: "#" records in the period text, bytes in the others.
int drawsIn(int file, const Text& text);
// Whether a text of store file n holds records of the site's game alone:
// "#" and a period of five digits each in file 0, each period after the one
// before it, one value of the position's alphabet each in the others. 0 when
// it does, else the first record that is none (1 the oldest).
int firstDamagedRecord(const StoreSite& site, int file, const Text& text);
// Whether that record of the period text is whole but not after the one
// before it (a period held twice, or out of order).
bool recordOutOfOrder(const Text& periods, int record);
// The reason given for a Damaged file.
QString damageReason(int record, bool outOfOrder = false);
// Without the text, a file is only checked to be an envelope (Readable, with
// an empty text): its first block is deciphered, not all of it.
StoreFileState readStoreFileState(const StoreSite& site, int file, bool withText = true);

// How an update of the store ended. Only Written changed anything, and
// Unfinished, whose new pool stands but whose last renames failed: the next
// access to the store finishes them.
struct UpdateResult {
    enum Status {
        Written,    // the new pool is in place
        Unreadable, // a store file could not be read, or is no pool file of
                    // this installation: nothing was changed
        Unwritten,  // a file could not be written: nothing was changed
        Busy,       // another program held the store for the whole wait
        Unfinished, // committed, but a rename or removal failed twice
        Invalid,    // the new texts would not be read back (no records of the
                    // game, or more than the pool's cap): nothing was changed
        Declined,   // the change found the pool as it stands refuses it
                    // (the reason says why): nothing was changed
    };
    Status status = Written;
    QString file;   // the file it is about, where there is one
    QString reason; // the system's words, where there are some
    QString dir;    // the folder of the store it worked on
    UpdateResult(Status s = Written, QString f = {}, QString r = {})
        : status(s), file(std::move(f)), reason(std::move(r)) {}
    operator Status() const { return status; }
};

// How an update treats the pool it replaces.
enum class UpdateKind {
    // Builds on the old texts (an add, a removal): every store file must be
    // readable, or missing (an empty text).
    Change,
    // Replaces the whole pool (an import, a fetch): the files as they were
    // become the backup set, taking the place of the previous one; files
    // that are no pool file of this installation are also kept as .bak.
    Replacement,
    // Mends the pool from its own texts: every store file must be readable
    // or missing, as for a change, and the files as they were become the
    // backup set, as for a replacement.
    Repair,
};

// Reads the store files at the site, lets change make the new
// texts from the old, and commits them all or nothing, under the folder's
// lock. No events are pumped while the lock is held; the end of the program
// waits for the update. Only the files in the mask (bit n for file n) are
// written. A store folder without install.id gets one in the same commit.
using StoreChange = std::function<StoreTexts(const StoreTexts&)>;
// What a change may refuse, looking at the texts as they stand under the
// lock: the reason, or empty to go on.
using ChangeCheck = std::function<QString(const StoreTexts&)>;
inline constexpr unsigned AllStoreFiles = 0xFF;
// Whether file n is in the mask.
inline bool inMask(unsigned files, int file) {
    return (files >> file) & 1U;
}
// Commits the new contents of the named files all or nothing. The caller holds
// the folder's exclusive lock.
using StoreWrites = std::map<QString, Bytes>;
// `check` may refuse the change (Declined) before anything is written; `also`
// gives more files for the same commit (read under the same lock).
UpdateResult updateStore(const StoreSite& site, const StoreChange& change,
                         unsigned files = AllStoreFiles, UpdateKind kind = UpdateKind::Change,
                         const ChangeCheck& check = {},
                         const std::function<StoreWrites()>& also = {});

// Puts the backup set in the place of the pool and the pool in the place of
// the backup set, in one update (so a restore can itself be restored). Store
// files that are missing count as empty texts, on either side. Unwritten with
// the file "N.dll.prev" when there is no backup set.
UpdateResult swapWithBackup(const StoreSite& site);
// Whether a backup set is there, and the draws its file 1 holds (0 where it
// cannot be read under this key).
struct BackupSet {
    bool present = false;
    int draws = 0;
};
BackupSet backupSet(const StoreSite& site);

// Keeps the file as path.bak (or .bak.2, ...) unless an identical copy is
// kept already; the copy is durable. False when it could not be made.
bool keepCopy(const QString& path, const Bytes& content);

// Makes the folder of a game's pool inside the store folder, where it is
// not there yet (the store folder's install.id first).
void prepareGameFolder(const StoreSite& site);

UpdateResult commitStoreWrites(const StoreSite& site, const StoreWrites& writes);

} // namespace zv::store
