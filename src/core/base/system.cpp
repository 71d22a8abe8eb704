// Every call to the system that is POSIX's alone lives here, behind the
// functions that the rest of the program calls (base/files.h, base/system.h).
// A Windows build has base/system_win.cpp in its place.
#include "core/base/system.h"
#include "core/base/files.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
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

// The error of the last file call that failed.
int& lastError() {
    thread_local int error = 0;
    return error;
}

int noteError(int result) {
    lastError() = errno;
    return result;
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

// Everything left to read on fd; the caller closes it.
FileContent readToEnd(int fd) {
    FileContent content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            content.status = FileContent::Failed;
            content.error = errno;
            content.bytes.clear();
            return content;
        }
        if (n == 0)
            break;
        content.bytes.append(buffer, n);
    }
    content.status = FileContent::Read;
    return content;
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
    content = readToEnd(fd);
    ::close(fd);
    return content;
}

int writeFileDurably(const QString& path, const Bytes& bytes) {
    if (path.isEmpty())
        return 0;
    const QByteArray native = nativePath(path);
    const int fd = openRetrying(native, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return noteError(0);
    bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!written)
        noteError(0);
    if (::close(fd) != 0 && written) {
        noteError(0);
        written = false;
    }
    if (!written)
        ::unlink(native.constData());
    return written ? 1 : 0;
}

int syncFolder(const QString& dir) {
    const int fd = openRetrying(nativePath(dir), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return noteError(0);
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced ? 1 : noteError(0);
}

int renameFile(const QString& from, const QString& to) {
    return ::rename(nativePath(from).constData(), nativePath(to).constData()) == 0 ? 1
                                                                                   : noteError(0);
}

int deleteFile(const QString& path) {
    if (path.isEmpty())
        return 0;
    return ::unlink(nativePath(path).constData()) == 0 ? 1 : noteError(0);
}

QString systemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString lastFileError() {
    return systemErrorText(lastError());
}

qintptr openFolderLock(const QString& dir) {
    return openRetrying(nativePath(dir), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

LockAttempt tryLockFolder(qintptr handle, bool exclusive) {
    if (::flock(int(handle), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0)
        return LockAttempt::Taken;
    return errno == EWOULDBLOCK || errno == EINTR ? LockAttempt::Busy : LockAttempt::Failed;
}

void closeFolderLock(qintptr handle) {
    ::close(int(handle));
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

FileContent readStandardInput() {
    return readToEnd(STDIN_FILENO);
}

bool writeStandardOutput(const Bytes& bytes) {
    return writeAll(STDOUT_FILENO, bytes) || noteError(0);
}

Bytes encodeGbk(const QString& s) {
    QStringEncoder encoder("GBK");
    return encoder.isValid() ? Bytes(encoder.encode(s)) : s.toLocal8Bit();
}

QString decodeGbk(const Bytes& bytes) {
    QStringDecoder decoder("GBK");
    return decoder.isValid() ? QString(decoder.decode(bytes)) : QString::fromLocal8Bit(bytes);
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

} // namespace zv
