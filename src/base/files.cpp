#include "base/files.h"

#include "base/number.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv {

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

QString storeDirectory() {
    const QString own = runDirectory();
    if (!runDirectoryOverride().isEmpty() || QFileInfo(own).isWritable())
        return own;
    const QString data =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/zanvelo";
    QDir().mkpath(data);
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

bool taken(const QString& path) {
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

} // namespace

QString tempFileName(const QString& dir) {
    const QString base = withSeparator(dir);
    std::uint32_t number = firstTempNumber();
    while (taken(tempPath(base, number)))
        ++number;
    return tempPath(base, number);
}

QString writeNewTempFile(const QString& dir, const QString& suffix, const Bytes& bytes) {
    const QString base = withSeparator(dir);
    std::uint32_t number = firstTempNumber();
    for (int attempt = 0; attempt < 10'000; ++attempt, ++number) {
        const QString name = tempPath(base, number);
        if (taken(name))
            continue;
        const QString path = name + suffix;
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST || errno == ELOOP)
                continue; // something of that name is there: the next number
            return {};
        }
        QFile file;
        const bool written = file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) &&
                             file.write(bytes) == bytes.size() && file.flush();
        file.close();
        if (!written) {
            QFile::remove(path);
            return {};
        }
        return path;
    }
    return {};
}

Bytes readFile(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

int writeFile(const QString& path, const Bytes& bytes) {
    if (path.isEmpty())
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    const bool written = file.write(bytes) == bytes.size();
    return written && file.flush() ? 1 : 0;
}

int deleteFile(const QString& path) {
    return !path.isEmpty() && QFile::remove(path) ? 1 : 0;
}

namespace {

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

int openRetrying(const QByteArray& path, int flags, mode_t mode = 0) {
    int fd;
    do
        fd = ::open(path.constData(), flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool writeAll(int fd, const Bytes& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

} // namespace

FileContent readFileContent(const QString& path) {
    FileContent content;
    if (path.isEmpty())
        return content;
    const int fd = openRetrying(nativePath(path), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return content; // Missing
        content.status = FileContent::Failed;
        content.error = errno;
        return content;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        content.status = FileContent::Failed;
        content.error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        return content;
    }
    Bytes bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            content.status = FileContent::Failed;
            content.error = errno;
            ::close(fd);
            return content;
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    content.status = FileContent::Read;
    content.bytes = bytes;
    return content;
}

int writeFileDurably(const QString& path, const Bytes& bytes) {
    if (path.isEmpty())
        return 0;
    const QByteArray native = nativePath(path);
    const int fd = openRetrying(native, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return 0;
    bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written)
        ::unlink(native.constData());
    return written ? 1 : 0;
}

int syncFolder(const QString& dir) {
    const int fd = openRetrying(nativePath(dir), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced ? 1 : 0;
}

int renameFile(const QString& from, const QString& to) {
    return ::rename(nativePath(from).constData(), nativePath(to).constData()) == 0 ? 1 : 0;
}

namespace {

// The folders this process holds locked, and how deeply.
std::map<QString, int>& lockDepths() {
    static std::map<QString, int> depths;
    return depths;
}

} // namespace

FolderLock::FolderLock(const QString& dir, bool exclusive) : m_dir(QDir::cleanPath(dir)) {
    auto& depths = lockDepths();
    if (const auto held = depths.find(m_dir); held != depths.end()) {
        ++held->second; // the outer lock of this process covers this one
        m_held = true;
        return;
    }
    m_fd = openRetrying(nativePath(m_dir), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    int locked;
    do
        locked = ::flock(m_fd, exclusive ? LOCK_EX : LOCK_SH);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    depths[m_dir] = 1;
    m_held = true;
}

FolderLock::~FolderLock() {
    if (!m_held)
        return;
    auto& depths = lockDepths();
    const auto it = depths.find(m_dir);
    if (it != depths.end() && --it->second == 0)
        depths.erase(it);
    if (m_fd >= 0)
        ::close(m_fd); // ends the lock
}

} // namespace zv
