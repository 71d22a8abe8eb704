// All-or-nothing updates of the eight store files.
//
// An update writes every new file beside its old one (N.dll.new) and makes it
// durable; then it writes the commit record, the journal beside the store,
// naming each new file with its length and SHA-256, and makes that durable.
// Only then are the new files renamed into place, and deleting the journal
// ends the update. Whatever stops the program on the way, the next access to
// the store finds either no complete journal (the new files are dropped: the
// old pool stands) or a complete one (the renames are finished: the new pool
// stands).
#pragma once

#include "base/text.h"

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <optional>

namespace zv::store {

inline constexpr int StoreFileCount = 8;

// The eight texts of the store, index 0 the period text.
using StoreTexts = std::array<Text, StoreFileCount>;

// Where one store operation works and with which key: taken from the program
// globals once, at the operation's start, and used to its end.
struct StoreSite {
    QString dir;
    QString extension; // DataFileExtension, ".dll"
    Text key;          // the store key text

    // Released globals (the program is ending) give no site at all.
    bool valid() const;
    QString filePath(int file) const;
    QString stagedPath(int file) const;
    QString journalPath() const;
};

StoreSite currentStoreSite();

// What a journal commits: the new content of some of the files, each named by
// its number, length and SHA-256.
struct JournalEntry {
    qint64 size = 0;
    QByteArray sha256; // raw, 32 bytes
    bool operator==(const JournalEntry&) const = default;
};
using Journal = std::map<int, JournalEntry>;

JournalEntry journalEntryOf(const Bytes& content);
// The journal's text; its last line holds the SHA-256 of all before it.
Bytes journalText(const Journal& journal);
// nullopt when the text is not a whole journal (torn, damaged, not ours).
std::optional<Journal> parseJournal(const Bytes& text);

// Finishes a committed update or drops an uncommitted one, and removes new
// files that no commit names; touches nothing else. False when that could not
// be done (a file that cannot be read or renamed): then no update may start.
bool settleStore(const StoreSite& site);
// As settleStore, but only where a journal or a new file is there, and never
// in the middle of this process's own update.
bool settleStoreIfNeeded(const StoreSite& site);

// How a store file read for an update turned out.
struct StoreFileState {
    enum Status { Missing, Readable, NotEnvelope, Unreadable };
    Status status = Missing;
    Text text;     // the text when Readable
    Bytes content; // the file's bytes when Readable or NotEnvelope
    int error = 0; // the system's error number when Unreadable
};
StoreFileState readStoreFileState(const StoreSite& site, int file);

// How an update of the store ended. Only Written changed anything.
enum class UpdateResult {
    Written,    // the new pool is in place
    Unreadable, // a store file could not be read: nothing was changed
    Unwritten,  // a file could not be written: nothing was changed
};

// Which store files an update keeps as .bak before they are replaced.
enum class KeepCopies { OfDamagedFiles, OfEveryFile };

// Reads the eight files at the site taken now, lets change make the new
// texts from the old, and commits them all or nothing. Files that are no
// envelope under the key count as empty and are kept as .bak first; a file
// that cannot be read stops the update. Runs processEvents after each new file
// when pump is set; the end of the program waits for the update.
// Only the files in the mask (bit n for file n) are written.
using StoreChange = std::function<StoreTexts(const StoreTexts&)>;
inline constexpr unsigned AllStoreFiles = 0xFF;
// Whether file n is in the mask.
inline bool inMask(unsigned files, int file) {
    return (files >> file) & 1U;
}
UpdateResult updateStore(const StoreChange& change, unsigned files = AllStoreFiles,
                         KeepCopies copies = KeepCopies::OfDamagedFiles, bool pump = true);

// Keeps the file as path.bak (or .bak.2, ...) unless an identical copy is
// kept already; the copy is durable. False when it could not be made.
bool keepCopy(const QString& path, const Bytes& content);

} // namespace zv::store
