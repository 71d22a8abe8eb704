#include "store/journal.h"

#include "base/files.h"
#include "base/globals.h"
#include "base/interaction.h"
#include "base/program.h"
#include "store/cipher.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <cerrno>

namespace zv::store {

namespace {

const QByteArray JournalHead = "zanvelo pool journal 1\n";

// Updates of this process under way: their new files are not leftovers.
int updatesUnderWay = 0;

struct UpdateScope {
    UpdateScope() { ++updatesUnderWay; }
    ~UpdateScope() { --updatesUnderWay; }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;
};

QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

bool StoreSite::valid() const {
    return !dir.isEmpty() && !extension.isEmpty() && key.size() == 7 + 32;
}

QString StoreSite::filePath(int file) const {
    return dir + QLatin1Char('/') + QString::number(file) + extension;
}

QString StoreSite::stagedPath(int file) const {
    return filePath(file) + QStringLiteral(".new");
}

QString StoreSite::journalPath() const {
    return dir + QStringLiteral("/pool.journal");
}

StoreSite currentStoreSite() {
    return {storeDirectory(), QString::fromLatin1(DataFileExtension), "Borquet" + InstallationId};
}

JournalEntry journalEntryOf(const Bytes& content) {
    return {content.size(), sha256(content)};
}

Bytes journalText(const Journal& journal) {
    QByteArray text = JournalHead;
    for (const auto& [file, entry] : journal)
        text += "file " + QByteArray::number(file) + ' ' + QByteArray::number(entry.size) + ' ' +
                entry.sha256.toHex() + '\n';
    return text + "commit " + sha256(text).toHex() + '\n';
}

std::optional<Journal> parseJournal(const Bytes& text) {
    if (!text.startsWith(JournalHead) || !text.endsWith('\n'))
        return std::nullopt;
    const qsizetype commitLine = text.lastIndexOf("commit ");
    if (commitLine < qsizetype(JournalHead.size()) || text[commitLine - 1] != '\n')
        return std::nullopt;
    const QByteArray body = text.left(commitLine);
    if ("commit " + sha256(body).toHex() + '\n' != text.mid(commitLine))
        return std::nullopt;
    Journal journal;
    const QList<QByteArray> lines = body.mid(JournalHead.size()).split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) { // the last piece is empty
        const QList<QByteArray> fields = lines[i].split(' ');
        bool fileOk = false, sizeOk = false;
        const int file = fields.size() == 4 ? fields[1].toInt(&fileOk) : -1;
        const qint64 size = fields.size() == 4 ? fields[2].toLongLong(&sizeOk) : -1;
        const QByteArray hash = fields.size() == 4 ? QByteArray::fromHex(fields[3]) : QByteArray();
        if (fields.size() != 4 || fields[0] != "file" || !fileOk || file < 0 ||
            file >= StoreFileCount || !sizeOk || size < 0 || hash.size() != 32 ||
            hash.toHex() != fields[3] || journal.count(file))
            return std::nullopt;
        journal[file] = {size, hash};
    }
    return journal;
}

namespace {

bool matches(const FileContent& content, const JournalEntry& entry) {
    return content.status == FileContent::Read && journalEntryOf(content.bytes) == entry;
}

// Puts every new file the journal names in its place; a file already in
// place (an earlier attempt got that far) is passed over.
bool finishCommit(const StoreSite& site, const Journal& journal) {
    for (const auto& [file, entry] : journal) {
        const FileContent staged = readFileContent(site.stagedPath(file));
        if (matches(staged, entry)) {
            if (!renameFile(site.stagedPath(file), site.filePath(file)))
                return false;
            continue;
        }
        if (staged.status == FileContent::Failed ||
            !matches(readFileContent(site.filePath(file)), entry))
            return false; // neither the new file nor its result: leave it all as it is
    }
    return true;
}

} // namespace

bool settleStore(const StoreSite& site) {
    if (!site.valid())
        return false;
    if (!QFileInfo(site.dir).isDir())
        return true; // no store yet
    FolderLock lock(site.dir, true);
    if (!lock.held())
        return false;
    const FileContent journal = readFileContent(site.journalPath());
    if (journal.status == FileContent::Failed)
        return false;
    bool changed = false;
    if (journal.status == FileContent::Read) {
        if (const auto committed = parseJournal(journal.bytes)) {
            if (!finishCommit(site, *committed) || !syncFolder(site.dir))
                return false;
            changed = true;
        }
    }
    for (int file = 0; file < StoreFileCount; ++file) {
        if (!pathTaken(site.stagedPath(file)))
            continue;
        if (!deleteFile(site.stagedPath(file)))
            return false;
        changed = true;
    }
    if (journal.status == FileContent::Read) {
        if (!deleteFile(site.journalPath()))
            return false;
    }
    return !changed || syncFolder(site.dir);
}

bool settleStoreIfNeeded(const StoreSite& site) {
    if (updatesUnderWay > 0 || !site.valid())
        return true;
    bool pending = pathTaken(site.journalPath());
    for (int file = 0; file < StoreFileCount && !pending; ++file)
        pending = pathTaken(site.stagedPath(file));
    return !pending || settleStore(site);
}

StoreFileState readStoreFileState(const StoreSite& site, int file) {
    StoreFileState state;
    FileContent content = readFileContent(site.filePath(file));
    switch (content.status) {
    case FileContent::Missing:
        return state;
    case FileContent::Failed:
        state.status = StoreFileState::Unreadable;
        state.error = content.error;
        return state;
    case FileContent::Read:
        break;
    }
    state.content = std::move(content.bytes);
    if (state.content.isEmpty()) {
        state.status = StoreFileState::Readable; // an empty file holds the empty text
        return state;
    }
    if (auto text = openEnvelope(state.content, site.key)) {
        state.status = StoreFileState::Readable;
        state.text = std::move(*text);
    } else {
        state.status = StoreFileState::NotEnvelope;
    }
    return state;
}

bool keepCopy(const QString& path, const Bytes& content) {
    QString backup = path + QStringLiteral(".bak");
    for (int n = 2; pathTaken(backup); ++n) {
        const FileContent kept = readFileContent(backup);
        if (kept.status == FileContent::Read && kept.bytes == content)
            return true; // kept already
        backup = path + QStringLiteral(".bak.") + QString::number(n);
    }
    return writeFileDurably(backup, content) == 1;
}

namespace {

// Drops what an update that could not commit left: its new files and its
// journal. The old files were never touched.
void dropUpdate(const StoreSite& site) {
    deleteFile(site.journalPath());
    for (int file = 0; file < StoreFileCount; ++file)
        deleteFile(site.stagedPath(file));
    syncFolder(site.dir);
}

} // namespace

UpdateResult updateStore(const StoreChange& change, unsigned files, KeepCopies copies, bool pump) {
    ProgramEndGuard guard; // the end of the program waits for the files
    const StoreSite site = currentStoreSite();
    if (!site.valid() || updatesUnderWay > 0)
        return UpdateResult::Unwritten;
    UpdateScope scope;
    FolderLock lock(site.dir, true);
    if (!lock.held())
        return UpdateResult::Unwritten;
    if (!settleStore(site))
        return UpdateResult::Unreadable;

    std::array<StoreFileState, StoreFileCount> states;
    StoreTexts old;
    for (int file = 0; file < StoreFileCount; ++file) {
        states[size_t(file)] = readStoreFileState(site, file);
        if (states[size_t(file)].status == StoreFileState::Unreadable)
            // A folder in a file's place could never be replaced: the save fails.
            return states[size_t(file)].error == EISDIR ? UpdateResult::Unwritten
                                                        : UpdateResult::Unreadable;
        old[size_t(file)] = states[size_t(file)].text;
    }
    const StoreTexts texts = change(old);

    for (int file = 0; file < StoreFileCount; ++file) {
        const StoreFileState& state = states[size_t(file)];
        const bool keep =
            inMask(files, file) &&
            (state.status == StoreFileState::NotEnvelope ||
             (copies == KeepCopies::OfEveryFile && state.status != StoreFileState::Missing));
        if (keep && !keepCopy(site.filePath(file), state.content))
            return UpdateResult::Unwritten;
    }

    Journal journal;
    for (int file = 0; file < StoreFileCount; ++file) {
        if (!inMask(files, file))
            continue;
        const Bytes content = encryptData(texts[size_t(file)], site.key);
        if (!writeFileDurably(site.stagedPath(file), content)) {
            dropUpdate(site);
            return UpdateResult::Unwritten;
        }
        journal[file] = journalEntryOf(content);
        if (pump)
            processEvents();
    }
    if (!syncFolder(site.dir) || !writeFileDurably(site.journalPath(), journalText(journal)) ||
        !syncFolder(site.dir)) {
        dropUpdate(site);
        return UpdateResult::Unwritten;
    }
    // Committed: from here on the new pool stands, even if the renames are
    // cut off and finished by the next access.
    settleStore(site);
    return UpdateResult::Written;
}

} // namespace zv::store
