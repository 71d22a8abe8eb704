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
    for (int file = 0; file < site.files; ++file) {
        const StoreFileState state = readStoreFileState(site, file, inMask(files, file));
        if (state.status != StoreFileState::Readable && state.status != StoreFileState::Missing) {
            read.status = PoolRead::Unreadable;
            read.texts = {};
            read.file = site.filePath(file);
            read.reason = state.status == StoreFileState::Unreadable ? systemErrorText(state.error)
                          : state.status == StoreFileState::Damaged  ? state.damage()
                                                                     : ForeignFileReason;
            return read;
        }
        read.texts[size_t(file)] = state.text;
    }
    return read;
}

Text readStoreText(const StoreSite& site, int file) {
    return readPool(site, 1U << file).texts[size_t(file)];
}

StoreTexts readStoreTexts(const StoreSite& site, unsigned files) {
    return readPool(site, files).texts;
}

UpdateResult writeStoreText(const StoreSite& site, int file, const Text& text) {
    return updateStore(
        site,
        [&](StoreTexts texts) {
            texts[size_t(file)] = text;
            return texts;
        },
        1U << file);
}

UpdateResult writeStoreTexts(const StoreSite& site, const StoreTexts& texts) {
    return updateStore(
        site, [&](const StoreTexts&) { return texts; }, AllStoreFiles, UpdateKind::Replacement);
}

int deleteStoreFile(const StoreSite& site, int file) {
    ProgramEndGuard guard;
    if (!site.valid())
        return 0;
    FolderLock lock(site.dir, true);
    if (!lock.held() || !settleStore(site))
        return 0;
    const StoreFileState state = readStoreFileState(site, file);
    switch (state.status) {
    case StoreFileState::Missing:
        return 1;
    case StoreFileState::Unreadable:
        return 0;
    case StoreFileState::NotEnvelope:
    case StoreFileState::Damaged:
        if (!keepCopy(site.filePath(file), state.content))
            return 0;
        break;
    case StoreFileState::Readable:
        break;
    }
    return deleteFile(site.filePath(file)) && syncFolder(site.dir) ? 1 : 0;
}

void appendDrawTo(StoreTexts& texts, const DrawRecord& draw) {
    texts[0] += "#" + draw.period;
    for (int k = 1; k < StoreFileCount; ++k)
        texts[size_t(k)] += textMid(draw.digits, k, 1);
}

StoreTexts withDrawAppended(StoreTexts texts, const DrawRecord& draw) {
    appendDrawTo(texts, draw);
    return texts;
}

StoreTexts withLastDrawRemoved(StoreTexts texts) {
    const int hash = findTextReverse(texts[0], "#");
    texts[0] = hash < 0 ? Text() : textLeft(texts[0], hash - 1);
    for (int k = 1; k < StoreFileCount; ++k)
        texts[size_t(k)] = textLeft(texts[size_t(k)], textLength(texts[size_t(k)]) - 1);
    return texts;
}

UpdateResult appendDraw(const StoreSite& site, const DrawRecord& draw, const ChangeCheck& check) {
    return updateStore(
        site, [&](const StoreTexts& texts) { return withDrawAppended(texts, draw); }, AllStoreFiles,
        UpdateKind::Change, check);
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

StoreTexts withDrawsMerged(const StoreTexts& texts, QList<DrawRecord> draws,
                           QList<DrawRecord>* merged) {
    std::stable_sort(draws.begin(), draws.end(), [](const DrawRecord& a, const DrawRecord& b) {
        return a.period.toInt() < b.period.toInt();
    });
    QList<DrawRecord> held;
    walkDraws(texts, [&](const Text& period, const Text& digits) {
        held.append({period, digits});
    });
    std::reverse(held.begin(), held.end());
    StoreTexts result;
    QList<DrawRecord> in;
    qsizetype h = 0;
    int last = -1; // the newest period in the result
    for (const DrawRecord& draw : draws) {
        const int period = draw.period.toInt();
        while (h < held.size() && held[h].period.toInt() < period) {
            appendDrawTo(result, held[h]);
            last = held[h++].period.toInt();
        }
        if ((h < held.size() && held[h].period.toInt() == period) || period == last)
            continue; // held already (or given twice)
        appendDrawTo(result, draw);
        in.append(draw);
        last = period;
    }
    for (; h < held.size(); ++h)
        appendDrawTo(result, held[h]);
    if (merged)
        *merged = in;
    return result;
}

UpdateResult appendDraws(const StoreSite& site, const QList<DrawRecord>& draws) {
    return updateStore(site, [&](StoreTexts texts) {
        for (const DrawRecord& draw : draws)
            appendDrawTo(texts, draw);
        return texts;
    });
}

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
        return StoreWrites{{DaysFile, calendar::daysTable(all)}};
    };
    StoreTexts after;
    const UpdateResult result = updateStore(
        site, [&](const StoreTexts&) { return after; }, AllStoreFiles, UpdateKind::Change,
        [&](const StoreTexts& texts) {
            after = withDrawsMerged(texts, draws, &in);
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
    return updateStore(site, withLastDrawRemoved);
}

int poolSize(const StoreSite& site) {
    return textLength(readStoreText(site, 1));
}

DrawRecord lastDraw(const StoreTexts& texts) {
    DrawRecord draw;
    draw.period = textRight(texts[0], 5);
    for (int k = 1; k < StoreFileCount; ++k)
        draw.digits += textRight(texts[size_t(k)], 1);
    return draw;
}

DrawRecord lastDraw(const StoreSite& site) {
    return lastDraw(readStoreTexts(site));
}

namespace {

// The 1-based positions of the records' "#" in the period text, oldest first:
// "#" bytes at character boundaries (a byte of 0x80 or more starts a two-byte
// character), as findText sees them.
std::vector<int> recordMarks(const Text& periods) {
    std::vector<int> marks;
    for (qsizetype i = 0; i < periods.size();) {
        const auto c = static_cast<unsigned char>(periods[i]);
        if (c == '#')
            marks.push_back(int(i) + 1);
        i += c >= 0x80 ? 2 : 1;
    }
    return marks;
}

} // namespace

void walkDraws(const StoreTexts& texts,
               const std::function<void(const Text& period, const Text& digits)>& draw,
               const std::function<bool()>& step) {
    auto carryOn = [&] { return !step || step(); };
    const Text& periods = texts[0];
    const int n = textLength(texts[1]);
    // The marks are found once; the walk goes down them, so the whole walk is
    // linear in the texts.
    const std::vector<int> marks = recordMarks(periods);
    qsizetype mark = qsizetype(marks.size()) - 1;
    int p = textLength(periods);
    for (int j = 1; j <= n; ++j) {
        // The j-th newest record: the last "#" within the first p - 2 bytes.
        while (mark >= 0 && marks[size_t(mark)] > p - 2)
            --mark;
        p = mark >= 0 ? marks[size_t(mark)] : -1;
        const Text period = p < 0 ? Text() : textMid(periods, p + 1, 5);
        if (!carryOn())
            return;
        Text digits;
        for (int k = 1; k < StoreFileCount; ++k) {
            digits += textMid(texts[size_t(k)], n - j + 1, 1);
            if (!carryOn())
                return;
        }
        draw(period, digits);
        if (!carryOn())
            return;
    }
}

QList<Text> drawPeriods(const StoreTexts& texts) {
    QList<Text> periods;
    walkDraws(texts, [&](const Text& period, const Text&) { periods.append(period); });
    std::reverse(periods.begin(), periods.end());
    return periods;
}

QList<int> periodNumbers(const Text& periods) {
    QList<int> numbers;
    const std::vector<int> marks = recordMarks(periods);
    numbers.reserve(qsizetype(marks.size()));
    for (const int mark : marks)
        numbers.append(textMid(periods, mark + 1, 5).toInt());
    return numbers;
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

UpdateResult repairStore(const StoreSite& site, StoreTexts* before, unsigned* missing) {
    // The missing files, as the update will find them: they stay as they are.
    unsigned absent = 0;
    for (int file = 0; file < StoreFileCount; ++file)
        if (file >= site.files || !pathTaken(site.filePath(file)))
            absent |= 1U << file;
    if (missing)
        *missing = absent;
    return updateStore(
        site,
        [&](const StoreTexts& texts) {
            if (before)
                *before = texts;
            return trimmedToCommonDraws(texts, absent);
        },
        AllStoreFiles & ~absent, UpdateKind::Repair);
}

} // namespace zv::store
