// Every call to the system that is Windows' alone lives here, behind the
// functions that the rest of the program calls (base/files.h, base/system.h):
// the counterpart of base/system.cpp. The store's bytes are the same on both
// systems.
#include "core/base/files.h"
#include "core/base/system.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <windows.h>

namespace zv {

namespace {

std::wstring nativePath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

// The error of the last file call that failed, as an errno value.
int& lastError() {
    thread_local int error = 0;
    return error;
}

int errnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_DIRECTORY:
        return EISDIR;
    default:
        return EIO;
    }
}

int noteError(int result) {
    lastError() = errnoOf(GetLastError());
    return result;
}

bool writeAll(HANDLE file, const Bytes& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<qsizetype>(left, 1 << 20));
        if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// Everything left to read from a file or pipe, at most maxBytes (more is
// FileTooLargeError); the caller closes it.
FileContent readToEnd(HANDLE handle, qint64 maxBytes) {
    FileContent content;
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(handle, buffer, sizeof buffer, &n, nullptr)) {
            // A pipe whose writer is gone is the end of the input.
            if (GetLastError() == ERROR_BROKEN_PIPE)
                break;
            content.status = FileContent::Failed;
            content.error = errnoOf(GetLastError());
            content.bytes.clear();
            return content;
        }
        if (n == 0)
            break;
        if (content.bytes.size() + qint64(n) > maxBytes) {
            content.status = FileContent::Failed;
            content.error = FileTooLargeError;
            content.bytes.clear();
            return content;
        }
        content.bytes.append(buffer, n);
    }
    content.status = FileContent::Read;
    return content;
}

// A handle for reading what a path names (a folder too), or for its
// attributes alone; INVALID_HANDLE_VALUE when it cannot be opened.
HANDLE openExisting(const QString& path, DWORD access) {
    return CreateFileW(nativePath(path).c_str(), access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// What an open handle is: a file on a disk, a folder, or anything else (a
// device such as NUL or CON, a pipe).
PathKind kindOf(HANDLE handle) {
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return PathKind::Other;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info))
        return PathKind::Other;
    return info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? PathKind::Folder : PathKind::Regular;
}

// A new file, only where nothing of that name exists (a link included: a
// reparse point is never followed).
HANDLE createNew(const QString& path) {
    return CreateFileW(nativePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

} // namespace

FileContent readFileContent(const QString& path, qint64 maxBytes) {
    if (path.isEmpty())
        return {};
    const HANDLE file = openExisting(path, GENERIC_READ);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? FileContent()
                   : FileContent::failedWith(errnoOf(error));
    }
    int error = 0;
    LARGE_INTEGER size{};
    switch (kindOf(file)) {
    case PathKind::Folder:
        error = EISDIR;
        break;
    case PathKind::Regular:
        if (!GetFileSizeEx(file, &size))
            error = EIO;
        else if (size.QuadPart > maxBytes)
            error = FileTooLargeError;
        break;
    case PathKind::Missing:
    case PathKind::Other:
        error = NotRegularFileError;
        break;
    }
    if (error != 0) {
        CloseHandle(file);
        return FileContent::failedWith(error);
    }
    FileContent content = readToEnd(file, maxBytes);
    CloseHandle(file);
    return content;
}

PathKind pathKind(const QString& path) {
    if (path.isEmpty())
        return PathKind::Missing;
    const HANDLE handle = openExisting(path, FILE_READ_ATTRIBUTES);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? PathKind::Missing
                   : PathKind::Regular; // there, but closed to us: its write will say why
    }
    const PathKind kind = kindOf(handle);
    CloseHandle(handle);
    return kind;
}

int writeFileDurably(const QString& path, const Bytes& bytes) {
    if (path.isEmpty())
        return 0;
    const HANDLE file = createNew(path);
    if (file == INVALID_HANDLE_VALUE)
        return noteError(0);
    bool written = writeAll(file, bytes) && FlushFileBuffers(file);
    if (!written)
        noteError(0);
    if (!CloseHandle(file) && written) {
        noteError(0);
        written = false;
    }
    if (!written)
        DeleteFileW(nativePath(path).c_str());
    return written ? 1 : 0;
}

int syncFolder(const QString& dir) {
    // NTFS keeps the names of a folder with the files: FlushFileBuffers on
    // each file and MOVEFILE_WRITE_THROUGH on each rename make them durable.
    return QFileInfo(dir).isDir() ? 1 : 0;
}

int renameFile(const QString& from, const QString& to) {
    return MoveFileExW(nativePath(from).c_str(), nativePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 1
               : noteError(0);
}

int deleteFile(const QString& path) {
    if (path.isEmpty())
        return 0;
    return DeleteFileW(nativePath(path).c_str()) ? 1 : noteError(0);
}

QString lastFileError() {
    return systemErrorText(lastError());
}

// The store folder's lock is a lock of the file pool.lock in it: LockFileEx
// on a handle of that file, released when the handle is closed.
qintptr openFolderLock(const QString& dir) {
    if (!QFileInfo(dir).isDir())
        return -1;
    const HANDLE file = CreateFileW(nativePath(dir + QStringLiteral("/pool.lock")).c_str(),
                                    GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    return file == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<qintptr>(file);
}

LockAttempt tryLockFolder(qintptr handle, bool exclusive) {
    OVERLAPPED at{};
    const DWORD flags =
        LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : DWORD(0));
    if (LockFileEx(reinterpret_cast<HANDLE>(handle), flags, 0, 1, 0, &at))
        return LockAttempt::Taken;
    const DWORD error = GetLastError();
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? LockAttempt::Busy
                                                                      : LockAttempt::Failed;
}

void closeFolderLock(qintptr handle) {
    CloseHandle(reinterpret_cast<HANDLE>(handle));
}

FileCreation createFileExclusively(const QString& path, const Bytes& bytes) {
    const HANDLE file = createNew(path);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? FileCreation::Taken
                                                                           : FileCreation::Failed;
    }
    bool written = writeAll(file, bytes);
    written = CloseHandle(file) && written;
    if (!written) {
        DeleteFileW(nativePath(path).c_str());
        return FileCreation::Failed;
    }
    return FileCreation::Made;
}

void guardStandardStreams() {
    // A Windows handle is no small number that a file opened later could take.
}

FileContent readStandardInput(qint64 maxBytes) {
    return readToEnd(GetStdHandle(STD_INPUT_HANDLE), maxBytes);
}

bool writeStandardOutput(const Bytes& bytes) {
    return writeAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes) || noteError(0);
}

bool isTerminal(int stream) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(stream == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE),
                          &mode) != 0;
}

namespace {

// Text for a console window: the UTF-8 given is decoded (a character cut
// between two writes waits for its end) and written as the console's wide
// characters, which it shows whatever its code page.
class ConsoleDevice final : public QIODevice {
public:
    explicit ConsoleDevice(HANDLE console) : m_console(console) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        const QString text = m_decoder.decode(QByteArrayView(data, size));
        const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
        qsizetype left = text.size();
        while (left > 0) {
            DWORD written = 0;
            const DWORD chunk = DWORD(std::min<qsizetype>(left, 8192));
            if (!WriteConsoleW(m_console, wide, chunk, &written, nullptr) || written == 0)
                return -1;
            wide += written;
            left -= written;
        }
        return size;
    }

private:
    HANDLE m_console;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
};

} // namespace

std::unique_ptr<QIODevice> consoleDevice(int stream) {
    const HANDLE handle = GetStdHandle(stream == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode))
        return nullptr;
    return std::make_unique<ConsoleDevice>(handle);
}

namespace {

constexpr UINT GbkCodePage = 936;

} // namespace

Bytes encodeGbk(const QString& s) {
    if (s.isEmpty())
        return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(s.utf16());
    const int length =
        WideCharToMultiByte(GbkCodePage, 0, wide, int(s.size()), nullptr, 0, nullptr, nullptr);
    Bytes bytes(length, Qt::Uninitialized);
    WideCharToMultiByte(GbkCodePage, 0, wide, int(s.size()), bytes.data(), length, nullptr,
                        nullptr);
    return bytes;
}

QString decodeGbk(const Bytes& bytes) {
    if (bytes.isEmpty())
        return {};
    const int length =
        MultiByteToWideChar(GbkCodePage, 0, bytes.constData(), int(bytes.size()), nullptr, 0);
    QString s(length, Qt::Uninitialized);
    MultiByteToWideChar(GbkCodePage, 0, bytes.constData(), int(bytes.size()),
                        reinterpret_cast<wchar_t*>(s.data()), length);
    return s;
}

void exitAtOnce(int code) {
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), UINT(code));
    ExitProcess(UINT(code)); // not reached
}

void* loadLibrary(const char* name) {
    return reinterpret_cast<void*>(LoadLibraryW(QString::fromUtf8(name).toStdWString().c_str()));
}

void* librarySymbol(void* library, const char* name) {
    return library ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name))
                   : nullptr;
}

} // namespace zv
