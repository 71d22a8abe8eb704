#include "core/store/historystore.h"

#include "core/base/files.h"
#include "core/base/globals.h"
#include "core/base/limits.h"
#include "core/base/number.h"
#include "core/base/program.h"
#include "core/store/cipher.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace zv::store {

namespace {

bool isInstallationId(const Text& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
           });
}

} // namespace

std::optional<Text> readInstallationId(const QString& dir) {
    const FileContent content = readFileContent(dir + QLatin1Char('/') + InstallationIdFile);
    if (content.status == FileContent::Missing)
        return std::nullopt;
    const Text id = content.bytes.trimmed();
    return content.status == FileContent::Read && isInstallationId(id) ? id : Text();
}

Text establishInstallationId(const QString& dir) {
    if (const auto kept = readInstallationId(dir); kept && !kept->isEmpty())
        return *kept;
    const Text derived = deriveInstallationId();
    const StoreSite site = storeSiteOf(Game::Classic, dir, derived);
    // Only an id that opens the files is kept: a machine id that could not
    // be read this once (and so another derived id) must not make the pool
    // foreign for good.
    bool opens = false;
    for (const Game game : allGames()) {
        const StoreSite pool = storeSiteOf(game, dir, derived);
        for (int file = 0; file < pool.files && !opens; ++file) {
            const StoreFileState state = readStoreFileState(pool, file);
            opens = (state.status == StoreFileState::Readable ||
                     state.status == StoreFileState::Damaged) &&
                    !state.content.isEmpty();
        }
    }
    if (opens && QFileInfo(dir).isWritable()) {
        FolderLock lock(dir, true);
        if (lock.held() && settleStore(site) && !readInstallationId(dir))
            commitStoreWrites(site, {{InstallationIdFile, derived}});
        if (const auto kept = readInstallationId(dir); kept && !kept->isEmpty())
            return *kept; // another program may have been first
    }
    return derived;
}

void initProgram() {
    setProductGlobals();
    // The store folder's own identifier (install.id), so that a pool moved
    // to another computer or kept over a new system reads as before.
    InstallationId = establishInstallationId(storeDirectory());
}

ReadLock lockForReading(const StoreSite& site, std::optional<FolderLock>& lock,
                        SettleFailure* failure) {
    lock.emplace(site.dir, false);
    if (lock->held() && storeNeedsSettling(site)) {
        // An update was cut off: settle it under the exclusive lock first.
        lock.reset();
        lock.emplace(site.dir, true);
        if (lock->held() && !settleStore(site, failure))
            return ReadLock::Failed;
    }
    if (!lock->held()) {
        *failure = {site.dir, lastFileError()};
        return lock->busy() ? ReadLock::Busy : ReadLock::Failed;
    }
    return ReadLock::Held;
}

PoolRead readPool(const StoreSite& site, unsigned files) {
    PoolRead read;
    read.history = History(site.game);
    if (const QString problem = site.folderProblem(); !problem.isEmpty()) {
        read.status = PoolRead::Unreadable;
        read.file = site.dir;
        read.reason = problem;
        return read;
    }
    if (!site.valid() || !QFileInfo(site.dir).isDir())
        return read; // no store yet (or the program is ending)
    std::optional<FolderLock> lock;
    SettleFailure failure;
    if (const ReadLock held = lockForReading(site, lock, &failure); held != ReadLock::Held) {
        read.status = held == ReadLock::Busy ? PoolRead::Busy : PoolRead::Unreadable;
        read.file = failure.file;
        read.reason = failure.reason;
        return read;
    }
    StoreTexts records;
    for (int file = 0; file < site.files; ++file) {
        const StoreFileState state = readStoreFileState(site, file, inMask(files, file));
        if (state.status != StoreFileState::Readable && state.status != StoreFileState::Missing) {
            read.status = PoolRead::Unreadable;
            read.history = History(site.game);
            read.file = site.filePath(file);
            read.reason = state.status == StoreFileState::Unreadable ? systemErrorText(state.error)
                          : state.status == StoreFileState::Damaged  ? state.damage()
                                                                     : ForeignFileReason;
            return read;
        }
        records[size_t(file)] = state.text;
    }
    read.history = History(site.game, std::move(records));
    return read;
}

UpdateResult writePool(const StoreSite& site, const History& history) {
    return updateStore(
        site, [&](const StoreTexts&) { return history.records(); }, AllStoreFiles,
        UpdateKind::Replacement);
}

UpdateResult changePool(const StoreSite& site, const PoolChange& change) {
    StoreTexts after;
    return updateStore(
        site, [&](const StoreTexts&) { return after; }, AllStoreFiles, UpdateKind::Change,
        [&](const StoreTexts& texts) {
            History changed(site.game, texts);
            const QString refusal = change(History(site.game, texts), changed);
            after = changed.records();
            return refusal;
        });
}

namespace {

// DaysFile as it is, checked line by line; the caller holds the folder's lock.
DaysRead daysIn(const StoreSite& site) {
    DaysRead read;
    const FileContent content =
        readFileContent(site.path(DaysFile), MaxPoolDraws * qint64(sizeof "2026224,2099-12-31\n"));
    switch (content.status) {
    case FileContent::Missing:
        return read;
    case FileContent::Failed:
        read.status = DaysRead::Unreadable;
        read.reason = systemErrorText(content.error);
        return read;
    case FileContent::Read:
        break;
    }
    read.status = DaysRead::Read;
    read.checked = calendar::checkDays(site.game, content.bytes, calendar::beijingNow().date());
    return read;
}

} // namespace

UpdateResult mergeDraws(const StoreSite& site, const QList<DrawRecord>& draws,
                        const QMap<int, QDate>& days, QList<DrawRecord>* merged, bool* daysKept) {
    // The days join those kept (read under the same lock), a day reported
    // anew taking the place of the one before. A file that cannot be read is
    // never written over: the days it holds would be lost.
    if (daysKept)
        *daysKept = true;
    QList<DrawRecord> in;
    std::function<StoreWrites()> keepDays = [&] {
        // Only the days of the draws that went in.
        QMap<int, QDate> newDays;
        for (const DrawRecord& draw : in)
            if (const int period = draw.period.toInt(); days.contains(period))
                newDays.insert(period, days.value(period));
        if (newDays.isEmpty())
            return StoreWrites{};
        const DaysRead kept = daysIn(site);
        if (kept.status == DaysRead::Unreadable) {
            if (daysKept)
                *daysKept = false;
            return StoreWrites{};
        }
        QMap<int, QDate> all = kept.checked.days;
        all.insert(newDays);
        return StoreWrites{{DaysFile, calendar::daysTable(site.game, all)}};
    };
    StoreTexts after;
    const UpdateResult result = updateStore(
        site, [&](const StoreTexts&) { return after; }, AllStoreFiles, UpdateKind::Change,
        [&](const StoreTexts& texts) {
            after = History(site.game, texts).withMerged(draws, &in).records();
            return in.isEmpty() ? NothingNewReason : QString();
        },
        keepDays);
    if (merged)
        *merged = result == UpdateResult::Written || result == UpdateResult::Unfinished
                      ? in
                      : QList<DrawRecord>();
    return result;
}

DaysRead readDays(const StoreSite& site) {
    if (const QString problem = site.folderProblem(); !problem.isEmpty()) {
        DaysRead read;
        read.status = DaysRead::Unreadable;
        read.reason = problem;
        return read;
    }
    if (!site.valid() || !QFileInfo(site.dir).isDir())
        return {};
    std::optional<FolderLock> lock;
    SettleFailure failure;
    if (lockForReading(site, lock, &failure) != ReadLock::Held) {
        DaysRead read;
        read.status = DaysRead::Unreadable;
        read.reason = failure.reason;
        return read;
    }
    return daysIn(site);
}

calendar::Calendar calendarOf(const StoreSite& site) {
    return calendar::Calendar(site.game, readDays(site).checked.days);
}

UpdateResult removeLastDraw(const StoreSite& site) {
    return updateStore(site, [&](const StoreTexts& texts) {
        return History(site.game, texts).withoutNewest().records();
    });
}

int poolSize(const StoreSite& site) {
    return readPool(site, 1U << 1).history.size();
}

bool isStoreFile(const QString& path) {
    QFileInfo target(path);
    if (target.isSymLink())
        target = QFileInfo(target.canonicalFilePath());
    const QString folder = QFileInfo(target.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return false; // a folder that is not there holds no store
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    QString name = target.fileName();
    // A new file of an update, a copy kept of a file (.bak, .bak.2, ...).
    static const QRegularExpression kept(QStringLiteral("(\\.new|\\.bak(\\.\\d+)?)$"));
    name.remove(kept);
    for (const Game game : allGames()) {
        const StoreSite site = storeSite(game);
        if (QFileInfo(site.dir).canonicalFilePath().compare(folder, cs) != 0)
            continue;
        QStringList names = site.journaledNames();
        names << QStringLiteral("pool.journal") << QStringLiteral("pool.lock")
              << InstallationIdFile;
        for (const QString& own : names)
            if (own.compare(name, cs) == 0)
                return true;
    }
    return false;
}

QString saveOutsideStore(const QString& path, const Bytes& bytes) {
    if (isStoreFile(path))
        return QStringLiteral("这是号库的文件，不能用来保存输出");
    return saveFileWhole(path, bytes);
}

StoreCheck checkStore(const StoreSite& site) {
    StoreCheck check;
    // install.id of the folder that keeps it: a game's pool in a folder of
    // its own shares the one of the store folder around it.
    check.idFile = readInstallationId(site.keepsId ? site.dir : QFileInfo(site.dir).path());
    check.backup = backupSet(site);
    FolderLock lock(site.dir, true);
    if (lock.busy()) {
        check.busy = true;
        return check;
    }
    if (SettleFailure failure; !settleStore(site, &failure))
        check.unsettled = failure;
    check.days = daysIn(site);
    check.agree = !check.unsettled;
    for (int file = 0; file < site.files; ++file) {
        StoreFileState& state = check.files[size_t(file)];
        state = readStoreFileState(site, file);
        check.draws[size_t(file)] = drawsIn(file, state.text);
        const bool usable =
            state.status == StoreFileState::Readable || state.status == StoreFileState::Missing;
        check.agree = check.agree && usable && check.draws[size_t(file)] == check.draws[0];
    }
    return check;
}

StoreTexts trimmedToCommonDraws(const StoreTexts& texts, unsigned missing) {
    int common = -1;
    for (int file = 0; file < StoreFileCount; ++file) {
        if (inMask(missing, file))
            continue;
        const int draws = drawsIn(file, texts[size_t(file)]);
        common = common < 0 ? draws : std::min(common, draws);
    }
    common = std::max(common, 0);
    StoreTexts trimmed = texts;
    // The period text up to its (common + 1)-th record.
    int records = 0;
    for (qsizetype i = 0; i < trimmed[0].size(); ++i) {
        if (trimmed[0][i] == '#' && ++records > common) {
            trimmed[0].truncate(i);
            break;
        }
    }
    for (int file = 1; file < StoreFileCount; ++file)
        trimmed[size_t(file)].truncate(common);
    return trimmed;
}

UpdateResult repairStore(const StoreSite& site, RepairReport* report) {
    // The missing files, as the update will find them: they stay as they are.
    unsigned absent = 0;
    for (int file = 0; file < StoreFileCount; ++file)
        if (file >= site.files || !pathTaken(site.filePath(file)))
            absent |= 1U << file;
    return updateStore(
        site,
        [&](const StoreTexts& texts) {
            const StoreTexts after = trimmedToCommonDraws(texts, absent);
            if (report)
                for (int file = 0; file < StoreFileCount; ++file) {
                    RepairedFile& r = (*report)[size_t(file)];
                    r.missing = inMask(absent, file);
                    r.kept = drawsIn(file, after[size_t(file)]);
                    r.droppedText = texts[size_t(file)].mid(after[size_t(file)].size());
                    r.dropped = drawsIn(file, r.droppedText);
                }
            return after;
        },
        AllStoreFiles & ~absent, UpdateKind::Repair);
}

} // namespace zv::store
