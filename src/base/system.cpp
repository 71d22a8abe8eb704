// Every call to the system that is POSIX's alone lives here, behind the
// functions that the rest of the program calls (base/files.h, base/system.h).
// A Windows build replaces this file (see the README).
#include "base/system.h"
#include "base/files.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv {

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

FileCreation createFileExclusively(const QString& path, const Bytes& bytes) {
    const QByteArray native = nativePath(path);
    const int fd = openRetrying(native, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST || errno == ELOOP ? FileCreation::Taken : FileCreation::Failed;
    bool written = writeAll(fd, bytes);
    written = ::close(fd) == 0 && written;
    if (!written) {
        ::unlink(native.constData());
        return FileCreation::Failed;
    }
    return FileCreation::Made;
}

void exitAtOnce(int code) {
    std::fflush(nullptr);
    ::_exit(code);
}

void* loadLibrary(const char* name) {
    return ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

void* librarySymbol(void* library, const char* name) {
    return library ? ::dlsym(library, name) : nullptr;
}

bool runningAsSuperUser() {
    return ::geteuid() == 0;
}

} // namespace zv
