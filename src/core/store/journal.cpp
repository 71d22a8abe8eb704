#include "core/store/journal.h"

#include "core/base/files.h"
#include "core/base/globals.h"
#include "core/base/limits.h"
#include "core/base/program.h"
#include "core/game/game.h"
#include "core/store/cipher.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <cerrno>

namespace zv::store {

namespace {

const QByteArray JournalHead = "zanvelo pool journal 1\n";

QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

bool StoreSite::valid() const {
    return !dir.isEmpty() && !extension.isEmpty() && key.size() == 7 + 32;
}

QString StoreSite::folderProblem() const {
    switch (pathKind(dir)) {
    case PathKind::Regular:
        return QStringLiteral("不是文件夹（是一个文件）");
    case PathKind::Other:
        return QStringLiteral("不是文件夹（是设备、管道或其他特殊文件）");
    case PathKind::Missing:
    case PathKind::Folder:
        break;
    }
    // A link that leads nowhere is no folder either, and none can be made there.
    return pathTaken(dir) && !QFileInfo(dir).isDir() ? QStringLiteral("不是文件夹") : QString();
}

QString StoreSite::fileName(int file) const {
    return QString::number(file) + extension;
}

QString StoreSite::backupName(int file) const {
    return fileName(file) + QStringLiteral(".prev");
}

QString StoreSite::path(const QString& name) const {
    return dir + QLatin1Char('/') + name;
}

QString StoreSite::journalPath() const {
    return path(QStringLiteral("pool.journal"));
}

QStringList StoreSite::journaledNames() const {
    QStringList names{BetsFile, DaysFile};
    for (int file = 0; file < files; ++file)
        names << fileName(file) << backupName(file);
    if (keepsId)
        names << InstallationIdFile;
    return names;
}

QString gameFolder(Game game) {
    return QString::fromLatin1(rulesOf(game).folder);
}

StoreSite storeSiteOf(Game game, const QString& dir, const Text& installationId) {
    StoreSite site{dir, QString::fromLatin1(DataFileExtension), "Borquet" + installationId};
    if (!gameFolder(game).isEmpty()) {
        // A game with a folder of its own: a store of its own inside the
        // store folder, under the same key; install.id stays in the outer folder.
        site.dir += QLatin1Char('/') + gameFolder(game);
        site.keepsId = false;
    }
    site.files = rulesOf(game).positions + 1;
    site.game = game;
    return site;
}

StoreSite storeSite(Game game) {
    return storeSiteOf(game, storeDirectory(), InstallationId);
}

JournalEntry journalEntryOf(const Bytes& content) {
    return {content.size(), sha256(content)};
}

Bytes journalText(const Journal& journal) {
    QByteArray text = JournalHead;
    for (const auto& [name, entry] : journal)
        text += "file " + name.toUtf8() + ' ' + QByteArray::number(entry.size) + ' ' +
                entry.sha256.toHex() + '\n';
    return text + "commit " + sha256(text).toHex() + '\n';
}

std::optional<Journal> parseJournal(const Bytes& text, const StoreSite& site) {
    if (!text.startsWith(JournalHead) || !text.endsWith('\n'))
        return std::nullopt;
    const qsizetype commitLine = text.lastIndexOf("commit ");
    if (commitLine < qsizetype(JournalHead.size()) || text[commitLine - 1] != '\n')
        return std::nullopt;
    const QByteArray body = text.left(commitLine);
    if ("commit " + sha256(body).toHex() + '\n' != text.mid(commitLine))
        return std::nullopt;
    const QStringList allowed = site.journaledNames();
    Journal journal;
    const QList<QByteArray> lines = body.mid(JournalHead.size()).split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) { // the last piece is empty
        const QList<QByteArray> fields = lines[i].split(' ');
        if (fields.size() != 4 || fields[0] != "file")
            return std::nullopt;
        QString name = QString::fromUtf8(fields[1]);
        bool number = false;
        const int file = fields[1].toInt(&number);
        if (number && file >= 0 && file < site.files && fields[1] == QByteArray::number(file))
            name = site.fileName(file); // an earlier version's journal
        bool sizeOk = false;
        const qint64 size = fields[2].toLongLong(&sizeOk);
        const QByteArray hash = QByteArray::fromHex(fields[3]);
        if (!allowed.contains(name) || !sizeOk || size < 0 || hash.size() != 32 ||
            hash.toHex() != fields[3] || journal.count(name))
            return std::nullopt;
        journal[name] = {size, hash};
    }
    return journal;
}

namespace {

bool matches(const FileContent& content, const JournalEntry& entry) {
    return content.status == FileContent::Read && journalEntryOf(content.bytes) == entry;
}

bool failed(SettleFailure* failure, const QString& file, const QString& reason) {
    if (failure)
        *failure = {file, reason};
    return false;
}

// Puts every new file the journal names in its place; a file already in
// place (an earlier attempt got that far) is passed over.
bool finishCommit(const StoreSite& site, const Journal& journal, SettleFailure* failure) {
    for (const auto& [name, entry] : journal) {
        const QString staged = site.stagedPathOf(name);
        const FileContent content = readFileContent(staged);
        if (matches(content, entry)) {
            if (!renameFile(staged, site.path(name)))
                return failed(failure, name, lastFileError());
            continue;
        }
        if (content.status == FileContent::Failed ||
            !matches(readFileContent(site.path(name)), entry))
            // Leave it all as it is.
            return failed(failure, name, QStringLiteral("新文件和它的结果都不在"));
    }
    return true;
}

} // namespace

bool storeNeedsSettling(const StoreSite& site) {
    if (!site.valid())
        return false;
    if (pathTaken(site.journalPath()))
        return true;
    for (const QString& name : site.journaledNames())
        if (pathTaken(site.stagedPathOf(name)))
            return true;
    return false;
}

bool settleStore(const StoreSite& site, SettleFailure* failure) {
    if (!site.valid())
        return false;
    if (!QFileInfo(site.dir).isDir())
        return true; // no store yet
    const FileContent journal = readFileContent(site.journalPath());
    if (journal.status == FileContent::Failed)
        return failed(failure, QStringLiteral("pool.journal"), systemErrorText(journal.error));
    bool changed = false;
    if (journal.status == FileContent::Read) {
        if (const auto committed = parseJournal(journal.bytes, site)) {
            if (!finishCommit(site, *committed, failure))
                return false;
            changed = true;
        }
    }
    for (const QString& name : site.journaledNames()) {
        if (!pathTaken(site.stagedPathOf(name)))
            continue;
        if (!deleteFile(site.stagedPathOf(name)))
            return failed(failure, name + QStringLiteral(".new"), lastFileError());
        changed = true;
    }
    if (journal.status == FileContent::Read && !deleteFile(site.journalPath()))
        return failed(failure, QStringLiteral("pool.journal"), lastFileError());
    if (changed && !syncFolder(site.dir))
        return failed(failure, site.dir, lastFileError());
    return true;
}

int drawsIn(int file, const Text& text) {
    return file == 0 ? int(text.count('#')) : int(text.size());
}

int firstDamagedRecord(const StoreSite& site, int file, const Text& text) {
    const char* data = text.constData();
    const qsizetype size = text.size();
    if (file == 0) {
        // "#" and five digits a record, each period after the one before it:
        // a period held twice or out of order is damage like any other.
        int previous = -1;
        for (qsizetype at = 0; at < size; at += 6) {
            bool whole = at + 6 <= size && data[at] == '#';
            int period = 0;
            for (qsizetype i = at + 1; whole && i < at + 6; ++i) {
                whole = data[i] >= '0' && data[i] <= '9';
                period = period * 10 + (data[i] - '0');
            }
            if (!whole || period <= previous)
                return int(at / 6) + 1;
            previous = period;
        }
        return 0;
    }
    const int alphabet = positionAlphabet(site.game, file);
    for (qsizetype at = 0; at < size; ++at) {
        const int value = valueOfCode(data[at]);
        if (value < 0 || value >= alphabet)
            return int(at) + 1;
    }
    return 0;
}

bool recordOutOfOrder(const Text& periods, int record) {
    const qsizetype at = qsizetype(record - 1) * 6;
    if (record < 2 || at + 6 > periods.size() || periods[at] != '#')
        return false;
    const Text period = periods.mid(at + 1, 5);
    return allAsciiDigits(period) && period <= periods.mid(at - 5, 5);
}

QString StoreFileState::damage() const {
    return damageReason(damagedRecord, outOfOrder);
}

QString damageReason(int record, bool outOfOrder) {
    return outOfOrder
               ? QStringLiteral("已损坏：第%1条记录的期号与前一条重复或早于前一条").arg(record)
               : QStringLiteral("已损坏：从第%1条记录起不是有效的开奖号码").arg(record);
}

StoreFileState readStoreFileState(const StoreSite& site, int file, bool withText) {
    StoreFileState state;
    FileContent content = readFileContent(site.filePath(file), MaxStoreFileBytes);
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
    std::optional<Text> text = openEnvelope(state.content, site.key);
    if (!text) {
        state.status = StoreFileState::NotEnvelope;
        return state;
    }
    // Every text is checked, kept or not: a damaged block deciphers to
    // bytes that no record holds.
    state.damagedRecord = firstDamagedRecord(site, file, *text);
    if (state.damagedRecord != 0) {
        state.status = StoreFileState::Damaged;
        state.outOfOrder = file == 0 && recordOutOfOrder(*text, state.damagedRecord);
        // The records before the damage, as a repair keeps them.
        const int whole = state.damagedRecord - 1;
        state.text = text->left(file == 0 ? 6 * whole : whole);
        return state;
    }
    state.status = StoreFileState::Readable;
    if (withText)
        state.text = std::move(*text);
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
    return writeFileDurably(backup, content) == 1 && syncFolder(QFileInfo(path).path()) == 1;
}

namespace {

// Drops what an update that could not commit left: its new files and its
// journal. The old files were never touched.
void dropUpdate(const StoreSite& site, const StoreWrites& writes) {
    deleteFile(site.journalPath());
    for (const auto& [name, content] : writes)
        deleteFile(site.stagedPathOf(name));
    syncFolder(site.dir);
}

UpdateResult unwritten(const QString& name) {
    return {UpdateResult::Unwritten, name, lastFileError()};
}

} // namespace

namespace {
UpdateResult commitWrites(const StoreSite& site, const StoreWrites& writes);
UpdateResult inFolder(UpdateResult result, const StoreSite& site) {
    result.dir = site.dir;
    return result;
}
} // namespace

UpdateResult commitStoreWrites(const StoreSite& site, const StoreWrites& writes) {
    return inFolder(commitWrites(site, writes), site);
}

namespace {

UpdateResult commitWrites(const StoreSite& site, const StoreWrites& writes) {
    // Once the end of the program is asked for, no update begins: one on a
    // worker thread (a fetch whose window has gone) writes nothing.
    if (programEnding())
        return {UpdateResult::Unwritten, {}, QStringLiteral("程序正在退出")};
    // A rename replaces whatever has the name: only a regular file may be
    // replaced, never a folder, a device or a FIFO put in its place.
    for (const auto& [name, content] : writes) {
        const PathKind kind = pathKind(site.path(name));
        if (kind == PathKind::Folder || kind == PathKind::Other)
            return {UpdateResult::Unwritten, name,
                    systemErrorText(kind == PathKind::Folder ? EISDIR : NotRegularFileError)};
    }
    Journal journal;
    for (const auto& [name, content] : writes) {
        if (!writeFileDurably(site.stagedPathOf(name), content)) {
            const UpdateResult failed = unwritten(name + QStringLiteral(".new"));
            dropUpdate(site, writes);
            return failed;
        }
        journal[name] = journalEntryOf(content);
    }
    if (!syncFolder(site.dir) || !writeFileDurably(site.journalPath(), journalText(journal)) ||
        !syncFolder(site.dir)) {
        const UpdateResult failed = unwritten(QStringLiteral("pool.journal"));
        dropUpdate(site, writes);
        return failed;
    }
    // Committed: from here on the new pool stands, even if the renames are
    // cut off or fail; the next access finishes them. A failure is tried
    // once more before it is reported.
    SettleFailure failure;
    if (settleStore(site, &failure) || settleStore(site, &failure))
        return UpdateResult::Written;
    return {UpdateResult::Unfinished, failure.file, failure.reason};
}

} // namespace

namespace {

using StoreFileStates = std::array<StoreFileState, StoreFileCount>;

// The store files as they are, or the first one that stops an update.
std::optional<UpdateResult> readForUpdate(const StoreSite& site, UpdateKind kind,
                                          StoreFileStates& states) {
    for (int file = 0; file < site.files; ++file) {
        StoreFileState& state = states[size_t(file)];
        state = readStoreFileState(site, file);
        if (state.status == StoreFileState::Unreadable)
            // A folder in a file's place could never be replaced: the save fails.
            return UpdateResult(state.error == EISDIR ? UpdateResult::Unwritten
                                                      : UpdateResult::Unreadable,
                                site.fileName(file), systemErrorText(state.error));
        if (state.status == StoreFileState::NotEnvelope && kind != UpdateKind::Replacement)
            return UpdateResult(UpdateResult::Unreadable, site.fileName(file), ForeignFileReason);
        // A damaged file is replaced whole (its bytes become the backup set)
        // or cut to the records before the damage by a repair; a change
        // never builds on it.
        if (state.status == StoreFileState::Damaged && kind == UpdateKind::Change)
            return UpdateResult(UpdateResult::Unreadable, site.fileName(file), state.damage());
    }
    return std::nullopt;
}

// What every update starts with: the folder's lock, the settling of an
// unfinished commit and the files as they are; then write(states) makes the
// update, with the lock still held.
template <typename Write>
UpdateResult updateLocked(const StoreSite& site, UpdateKind kind, Write write) {
    FolderLock lock(site.dir, true);
    if (!lock.held())
        return lock.busy() ? UpdateResult(UpdateResult::Busy)
                           : UpdateResult(UpdateResult::Unwritten, site.dir);
    SettleFailure failure;
    if (!settleStore(site, &failure))
        return UpdateResult(UpdateResult::Unreadable, failure.file, failure.reason);
    StoreFileStates states;
    if (const auto stop = readForUpdate(site, kind, states))
        return *stop;
    return write(states);
}

// install.id, where the folder has none yet.
void addInstallationId(const StoreSite& site, StoreWrites& writes) {
    if (site.keepsId && !pathTaken(site.path(InstallationIdFile)))
        writes[InstallationIdFile] = site.key.mid(7);
}

// The content a backup file gets for a store file as it is: its bytes, or
// the envelope of the empty text for a missing file.
Bytes backupContent(const StoreSite& site, const StoreFileState& state) {
    return state.status == StoreFileState::Missing ? encryptData({}, site.key) : state.content;
}

} // namespace

// The folder of a game's pool is made with its first update, inside a
// store folder that is there; that folder's install.id, which names the key
// of every pool, is kept first (a commit of its own there).
void prepareGameFolder(const StoreSite& site) {
    if (site.keepsId)
        return;
    StoreSite outer = site;
    outer.dir = QFileInfo(site.dir).path();
    outer.keepsId = true;
    if (!QFileInfo(outer.dir).isDir())
        return;
    if (!QFileInfo(site.dir).exists())
        makeFolder(site.dir);
    if (pathTaken(outer.path(InstallationIdFile)))
        return;
    FolderLock lock(outer.dir, true);
    if (lock.held() && settleStore(outer) && !pathTaken(outer.path(InstallationIdFile)))
        commitStoreWrites(outer, {{InstallationIdFile, site.key.mid(7)}});
}

namespace {
UpdateResult updateStoreIn(const StoreSite& site, const StoreChange& change, unsigned files,
                           UpdateKind kind, const ChangeCheck& check,
                           const std::function<StoreWrites()>& also);
UpdateResult swapInFolder(const StoreSite& site);
} // namespace

UpdateResult updateStore(const StoreSite& site, const StoreChange& change, unsigned files,
                         UpdateKind kind, const ChangeCheck& check,
                         const std::function<StoreWrites()>& also) {
    return inFolder(updateStoreIn(site, change, files, kind, check, also), site);
}

UpdateResult swapWithBackup(const StoreSite& site) {
    return inFolder(swapInFolder(site), site);
}

namespace {

UpdateResult updateStoreIn(const StoreSite& site, const StoreChange& change, unsigned files,
                           UpdateKind kind, const ChangeCheck& check,
                           const std::function<StoreWrites()>& also) {
    ProgramEndGuard guard; // the end of the program waits for the files
    if (!site.valid())
        return UpdateResult::Unwritten;
    if (const QString problem = site.folderProblem(); !problem.isEmpty())
        return {UpdateResult::Unwritten, site.dir, problem};
    prepareGameFolder(site);
    return updateLocked(site, kind, [&](const StoreFileStates& states) -> UpdateResult {
        StoreTexts old;
        for (int file = 0; file < site.files; ++file)
            old[size_t(file)] = states[size_t(file)].text;
        if (check)
            if (const QString refusal = check(old); !refusal.isEmpty())
                return UpdateResult(UpdateResult::Declined, {}, refusal);
        const StoreTexts texts = change(old);
        // Nothing is written that a read would refuse.
        for (int file = 0; file < site.files; ++file) {
            if (!inMask(files, file))
                continue;
            const Text& text = texts[size_t(file)];
            if (drawsIn(file, text) > MaxPoolDraws)
                return UpdateResult(UpdateResult::Invalid, site.fileName(file),
                                    QStringLiteral("号库最多保存%1期号码").arg(MaxPoolDraws));
            if (const int damaged = firstDamagedRecord(site, file, text))
                return UpdateResult(
                    UpdateResult::Invalid, site.fileName(file),
                    file == 0 && recordOutOfOrder(text, damaged)
                        ? QStringLiteral("第%1条记录的期号与前一条重复或早于前一条").arg(damaged)
                        : QStringLiteral("第%1条记录不是有效的开奖号码").arg(damaged));
        }

        StoreWrites writes;
        for (int file = 0; file < site.files; ++file) {
            const StoreFileState& state = states[size_t(file)];
            if (kind != UpdateKind::Change) {
                if (state.status == StoreFileState::NotEnvelope &&
                    !keepCopy(site.filePath(file), state.content))
                    return unwritten(site.fileName(file) + QStringLiteral(".bak"));
                writes[site.backupName(file)] = backupContent(site, state);
            }
            if (inMask(files, file))
                writes[site.fileName(file)] = encryptData(texts[size_t(file)], site.key);
        }
        if (also)
            writes.merge(also());
        addInstallationId(site, writes);
        return commitWrites(site, writes);
    });
}

UpdateResult swapInFolder(const StoreSite& site) {
    ProgramEndGuard guard;
    if (!site.valid())
        return UpdateResult::Unwritten;
    return updateLocked(site, UpdateKind::Replacement, [&](const StoreFileStates& states) {
        StoreWrites writes;
        bool present = false;
        for (int file = 0; file < site.files; ++file) {
            const FileContent backup = readFileContent(site.backupPath(file));
            if (backup.status == FileContent::Failed)
                return UpdateResult(UpdateResult::Unreadable, site.backupName(file),
                                    systemErrorText(backup.error));
            present = present || backup.status == FileContent::Read;
            writes[site.fileName(file)] =
                backup.status == FileContent::Read ? backup.bytes : encryptData({}, site.key);
            writes[site.backupName(file)] = backupContent(site, states[size_t(file)]);
        }
        if (!present)
            return UpdateResult(UpdateResult::Unwritten, site.backupName(0),
                                QStringLiteral("没有备份"));
        addInstallationId(site, writes);
        return commitWrites(site, writes);
    });
}

} // namespace

BackupSet backupSet(const StoreSite& site) {
    BackupSet set;
    if (!site.valid())
        return set;
    FolderLock lock(site.dir, false);
    for (int file = 0; file < site.files; ++file)
        set.present = set.present || pathTaken(site.backupPath(file));
    const FileContent positions = readFileContent(site.backupPath(1));
    if (positions.status == FileContent::Read)
        set.draws = int(openEnvelope(positions.bytes, site.key).value_or(Text()).size());
    return set;
}

} // namespace zv::store
