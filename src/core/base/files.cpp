#include "core/base/files.h"

#include "core/base/number.h"
#include "core/base/system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace zv {

QString shownPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

namespace {

QString& runDirectoryOverride() {
    static QString dir;
    return dir;
}

QString& tempDirectoryOverride() {
    static QString dir;
    return dir;
}

QString withSeparator(QString dir) {
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

} // namespace

QString runDirectory() {
    QString dir = runDirectoryOverride();
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

void setRunDirectory(const QString& dir) {
    runDirectoryOverride() = dir;
}

QString installMarkerPath() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QStringLiteral(ZANVELO_INSTALL_MARKER_FROM_PROGRAM));
}

bool isInstalledCopy() {
    return QFileInfo(installMarkerPath()).isFile();
}

QString storeDirectory() {
    if (!runDirectoryOverride().isEmpty() || !isInstalledCopy())
        return runDirectory();
#ifdef Q_OS_WIN
    // The roaming AppData, the one that moves with the user (GenericDataLocation
    // would be %LOCALAPPDATA%).
    const QString base = qEnvironmentVariable("APPDATA");
#else
    // ~/.local/share
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
    const QString data = QDir::cleanPath(base + QStringLiteral("/zanvelo"));
    makeFolder(data);
    return data;
}

QString tempDirectory() {
    const QString dir = tempDirectoryOverride();
    return withSeparator(dir.isEmpty() ? QDir::tempPath() : dir);
}

void setTempDirectory(const QString& dir) {
    tempDirectoryOverride() = dir;
}

namespace {

std::uint32_t firstTempNumber() {
    static std::uint32_t calls = 0;
    return tickCount() + ++calls;
}

QString tempPath(const QString& base, std::uint32_t number) {
    return base + QString::number(number, 16) + QStringLiteral(".tmp");
}

} // namespace

bool pathTaken(const QString& path) {
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

QString tempFileName(const QString& dir) {
    const QString base = withSeparator(dir);
    std::uint32_t number = firstTempNumber();
    while (pathTaken(tempPath(base, number)))
        ++number;
    return tempPath(base, number);
}

QString writeNewTempFile(const QString& dir, const QString& suffix, const Bytes& bytes) {
    const QString base = withSeparator(dir);
    std::uint32_t number = firstTempNumber();
    for (int attempt = 0; attempt < 10'000; ++attempt, ++number) {
        const QString name = tempPath(base, number);
        if (pathTaken(name))
            continue;
        const QString path = name + suffix;
        switch (createFileExclusively(path, bytes)) {
        case FileCreation::Taken:
            continue; // something of that name is there: the next number
        case FileCreation::Failed:
            return {};
        case FileCreation::Made:
            break;
        }
        return path;
    }
    return {};
}

QString systemErrorText(int error) {
    switch (error) {
    case NotRegularFileError:
        return QStringLiteral("不是普通文件（是设备、管道或其他特殊文件）");
    case FileTooLargeError:
        return QStringLiteral("文件过大，超出本程序读取的上限");
    // The system's commonest words in Chinese, as the rest of the program.
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有权限");
    case ENOSPC:
        return QStringLiteral("磁盘已满");
    case EROFS:
        return QStringLiteral("文件系统是只读的");
    case EISDIR:
        return QStringLiteral("这是一个文件夹");
    case ENOTDIR:
        return QStringLiteral("路径中有一项不是文件夹");
    case EIO:
        return QStringLiteral("读写出错（输入输出错误）");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件太多");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    case EPIPE:
        return QStringLiteral("管道已关闭");
    case EBADF:
        return QStringLiteral("文件已关闭");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("超出磁盘配额");
#endif
    default:
        return QStringLiteral("系统错误 %1（%2）")
            .arg(error)
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

bool makeFolder(const QString& path) {
    if (QFileInfo(path).isDir())
        return true;
    if (!QDir().mkpath(path))
        return false;
    const QFileDevice::Permissions owner =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if ((QFile::permissions(path) & owner) != owner)
        QFile::setPermissions(path, QFile::permissions(path) | owner);
    return QFileInfo(path).isDir();
}

QString saveFileWhole(const QString& path, const Bytes& bytes) {
    switch (pathKind(path)) {
    case PathKind::Folder:
        return QStringLiteral("这是一个文件夹");
    case PathKind::Other:
        // A save would put a file in the place of the device or FIFO.
        return systemErrorText(NotRegularFileError) + QStringLiteral("，不会被替换");
    case PathKind::Missing:
    case PathKind::Regular:
        break;
    }
    // QSaveFile writes beside the file a link leads to, and renames into place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("无法写入（%1）").arg(file.errorString());
    return {};
}

namespace {

struct HeldLock {
    int depth = 0;
    bool exclusive = false;
};

// The folders each thread holds locked, how deeply and how. Each thread
// locks for itself: the windows read the pool while a worker thread changes
// it, and each waits for the other as another program would (the system's
// lock is per open handle). (One map under a mutex, not a thread_local one:
// MinGW runs thread_local destructors at exit, after the runtime they need.)
using HeldLocks = std::map<std::pair<std::thread::id, QString>, HeldLock>;
HeldLocks& heldLocks() {
    static HeldLocks locks;
    return locks;
}
std::mutex& heldLocksMutex() {
    static std::mutex mutex;
    return mutex;
}

std::atomic<int> retriesWhileBusy{0};

} // namespace

namespace {

// The end of the wait each thread's LockWaitScope allows, where one lives.
using WaitDeadlines = std::map<std::thread::id, std::chrono::steady_clock::time_point>;
WaitDeadlines& waitDeadlines() {
    static WaitDeadlines deadlines;
    return deadlines;
}
std::atomic<int> waitsStarted{0};
std::atomic<int> locksTaken{0};

} // namespace

LockWaitScope::LockWaitScope(int waitMs) {
    const std::lock_guard<std::mutex> guard(heldLocksMutex());
    m_outermost =
        waitDeadlines()
            .try_emplace(std::this_thread::get_id(),
                         std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs))
            .second;
}

LockWaitScope::~LockWaitScope() {
    if (!m_outermost)
        return;
    const std::lock_guard<std::mutex> guard(heldLocksMutex());
    waitDeadlines().erase(std::this_thread::get_id());
}

int FolderLock::waitsBegun() {
    return waitsStarted.load();
}

int FolderLock::taken() {
    return locksTaken.load();
}

FolderLock::FolderLock(const QString& dir, bool exclusive, int waitMs)
    : m_dir(QDir::cleanPath(dir)) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    const auto key = std::make_pair(std::this_thread::get_id(), m_dir);
    {
        const std::lock_guard<std::mutex> guard(heldLocksMutex());
        const auto held = heldLocks().find(key);
        if (held != heldLocks().end()) {
            // The outer lock of this thread covers this one, unless this one
            // asks for more than it holds.
            if (exclusive && !held->second.exclusive)
                return;
            ++held->second.depth;
            m_held = true;
            return;
        }
        // One wait for the whole scope.
        if (const auto scope = waitDeadlines().find(std::this_thread::get_id());
            scope != waitDeadlines().end())
            deadline = std::min(deadline, scope->second);
    }
    const qintptr handle = openFolderLock(m_dir);
    if (handle < 0)
        return;
    for (bool waiting = false;; waiting = true) {
        const LockAttempt attempt = tryLockFolder(handle, exclusive);
        if (attempt == LockAttempt::Taken)
            break;
        if (attempt == LockAttempt::Failed || std::chrono::steady_clock::now() >= deadline) {
            m_busy = attempt == LockAttempt::Busy;
            closeFolderLock(handle);
            return;
        }
        if (!waiting)
            ++waitsStarted;
        ++retriesWhileBusy;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_handle = handle;
    ++locksTaken;
    {
        const std::lock_guard<std::mutex> guard(heldLocksMutex());
        heldLocks()[key] = {1, exclusive};
    }
    m_held = true;
}

int FolderLock::busyRetries() {
    return retriesWhileBusy.load();
}

FolderLock::~FolderLock() {
    if (!m_held)
        return;
    {
        const std::lock_guard<std::mutex> guard(heldLocksMutex());
        HeldLocks& locks = heldLocks();
        const auto it = locks.find(std::make_pair(std::this_thread::get_id(), m_dir));
        if (it != locks.end() && --it->second.depth == 0)
            locks.erase(it);
    }
    if (m_handle >= 0)
        closeFolderLock(m_handle); // ends the lock
}

} // namespace zv
