// Every call to the system that is POSIX's alone lives here, behind the
// functions that the rest of the program calls (base/files.h, base/system.h).
// A Windows build has base/system_win.cpp in its place.
#include "core/base/system.h"
#include "core/base/files.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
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

// Everything left to read on fd, at most maxBytes (more is FileTooLargeError);
// the caller closes it. Read straight into the bytes, room made for the
// size expected first (a book of 100,000 bets is some 13 MB).
FileContent readToEnd(int fd, qint64 maxBytes, qint64 expected = 0) {
    FileContent content;
    QByteArray& bytes = content.bytes;
    bytes.reserve(qsizetype(std::clamp<qint64>(expected + 1, 65536, maxBytes + 1)));
    for (;;) {
        if (bytes.capacity() - bytes.size() < 4096)
            bytes.reserve(bytes.capacity() * 2);
        const qsizetype had = bytes.size();
        const qsizetype room = bytes.capacity() - had;
        bytes.resize(had + room);
        const ssize_t n = ::read(fd, bytes.data() + had, size_t(room));
        const int readError = errno;
        bytes.resize(had + std::max<ssize_t>(n, 0));
        if (n < 0 && readError == EINTR)
            continue;
        if (n < 0 || bytes.size() > maxBytes) {
            content.status = FileContent::Failed;
            content.error = n < 0 ? readError : FileTooLargeError;
            bytes.clear();
            return content;
        }
        if (n == 0)
            break;
    }
    content.status = FileContent::Read;
    return content;
}

} // namespace

FileContent readFileContent(const QString& path, qint64 maxBytes) {
    if (path.isEmpty())
        return {};
    // Without waiting: a FIFO would hold the open until a writer came.
    const int fd = openRetrying(nativePath(path), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileContent() : FileContent::failedWith(errno);
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        error = NotRegularFileError; // never read: a FIFO waits, a device never ends
    else if (info.st_size > maxBytes)
        error = FileTooLargeError;
    if (error != 0) {
        ::close(fd);
        return FileContent::failedWith(error);
    }
    FileContent content = readToEnd(fd, maxBytes, info.st_size);
    ::close(fd);
    return content;
}

PathKind pathKind(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || ::stat(nativePath(path).constData(), &info) != 0)
        return PathKind::Missing;
    return S_ISREG(info.st_mode)   ? PathKind::Regular
           : S_ISDIR(info.st_mode) ? PathKind::Folder
                                   : PathKind::Other;
}

namespace {

// A file the program makes is one it can read and write again itself,
// whatever the umask (under 777 it would be made with no permission at all,
// and a journal nobody could finish).
void keepOwnerAccess(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && (info.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR))
        ::fchmod(fd, (info.st_mode & 07777) | S_IRUSR | S_IWUSR);
}

} // namespace

int writeFileDurably(const QString& path, const Bytes& bytes) {
    if (path.isEmpty())
        return 0;
    const QByteArray native = nativePath(path);
    const int fd = openRetrying(native, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return noteError(0);
    keepOwnerAccess(fd);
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
    keepOwnerAccess(fd);
    bool written = writeAll(fd, bytes);
    written = ::close(fd) == 0 && written;
    if (!written) {
        ::unlink(native.constData());
        return FileCreation::Failed;
    }
    return FileCreation::Made;
}

FileContent readStandardInput(qint64 maxBytes) {
    return readToEnd(STDIN_FILENO, maxBytes);
}

bool writeStandardOutput(const Bytes& bytes) {
    return writeAll(STDOUT_FILENO, bytes) || noteError(0);
}

bool isTerminal(int stream) {
    return ::isatty(stream == 2 ? STDERR_FILENO : STDOUT_FILENO) == 1;
}

std::unique_ptr<QIODevice> consoleDevice(int) {
    return nullptr; // a terminal here reads UTF-8
}

void guardStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            // Read-only: a write to it fails (EBADF). The lowest free number
            // is this one, the lower ones being open.
            openRetrying("/dev/null", O_RDONLY);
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
