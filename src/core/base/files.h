// File services: whole files read and written in one call.
#pragma once

#include "core/base/limits.h"
#include "core/base/text.h"

#include <QString>

namespace zv {

// The folder of the program file, without a trailing separator.
QString runDirectory();
// Points runDirectory elsewhere (the command-line companion's --dir, tests);
// an empty path restores the program's own folder.
void setRunDirectory(const QString& dir);

// The folder of the pool, without a trailing separator: the one set with
// setRunDirectory when there is one; else, for an installed copy, the user's
// data folder (~/.local/share/zanvelo on Linux, %APPDATA%\zanvelo on
// Windows), made when missing; else the program's own folder (a portable
// copy, the build folder). Whether the folder can be written plays no part.
QString storeDirectory();
// Whether this copy was installed: the install lays down a marker file at a
// place fixed relative to the program (installMarkerPath). A copy unpacked by
// hand or run from its build folder has none and is portable.
bool isInstalledCopy();
QString installMarkerPath();

// The system's temporary folder, always ending in a separator.
QString tempDirectory();
void setTempDirectory(const QString& dir);

// A path in dir whose name is a lower-case hexadecimal number and ".tmp",
// the number starting at the tick count plus a call counter and raised until
// no file of that name exists. The file is not created.
QString tempFileName(const QString& dir);

// Creates a new file named as tempFileName names it, followed by suffix, and
// writes the bytes into it. The file is made exclusively: where anything of
// that name exists already (a file, a link), the next number is taken, so a
// planted link never makes the program write elsewhere. The path, or empty
// when no file could be made or written (what was made is removed again).
QString writeNewTempFile(const QString& dir, const QString& suffix, const Bytes& bytes);

// The end of a line in a text file the player saves: CR LF on Windows, as
// its programs expect, LF elsewhere.
#ifdef Q_OS_WIN
inline constexpr char TextLineEnd[] = "\r\n";
#else
inline constexpr char TextLineEnd[] = "\n";
#endif

// Makes the folder (and those above it) where it is not there; the folder
// it made is one its owner can enter, read and write, whatever the umask.
// True when the folder is there.
bool makeFolder(const QString& path);

// Whether anything has that path: a file, a folder, or a link (also one that
// leads nowhere).
bool pathTaken(const QString& path);

// 1 when the file was deleted, else 0.
int deleteFile(const QString& path);

// The program's own reasons for a file it will not read or write, beside the
// system's error numbers; systemErrorText gives their words too.
inline constexpr int NotRegularFileError = -2; // a FIFO, a device, a socket
inline constexpr int FileTooLargeError = -3;   // beyond the cap of its kind

// What reading a whole file found: its bytes, no file at all, or a file that
// is there but could not be read (no permission, an I/O error, a folder, or
// anything but a regular file: a FIFO or a device is never waited on; or
// more than maxBytes, found before they are read).
struct FileContent {
    enum Status { Read, Missing, Failed };
    Status status = Missing;
    Bytes bytes;
    int error = 0; // the system's error number (or one above) when Failed
    static FileContent failedWith(int error) {
        FileContent content;
        content.status = Failed;
        content.error = error;
        return content;
    }
};
FileContent readFileContent(const QString& path, qint64 maxBytes = MaxFileBytes);

// What a path names, a link followed to what it leads to.
enum class PathKind { Missing, Regular, Folder, Other };
PathKind pathKind(const QString& path);

// Saves the bytes whole in place of the file at path: written beside it and
// renamed into place, so that a failure leaves no part of a file under its
// name; a link is followed to the file it leads to. Only a regular file is
// ever replaced: a folder, a FIFO or a device (or a link to one) is refused
// and left as it is. Empty on success, else the reason.
QString saveFileWhole(const QString& path, const Bytes& bytes);

// Creates the file, writes the bytes and makes them durable (fsync) before
// closing. The file is made new: where anything of that name exists (a file,
// a link, even one that leads nowhere) nothing is written and nothing is
// followed. 1 on success, else 0; a file that could not be written whole is
// removed again.
int writeFileDurably(const QString& path, const Bytes& bytes);
// Makes the names in a folder durable: files made, renamed or removed.
int syncFolder(const QString& dir);
// Puts the file at from in the place of to in one step. 1 on success.
int renameFile(const QString& from, const QString& to);

// The system's words for an error number, or the program's for its own.
QString systemErrorText(int error);
// A path as the system writes it, for messages: backslashes on Windows.
QString shownPath(const QString& path);
// The system's words for the error of the last file call that failed here
// (a rename, a removal, a creation), for messages.
QString lastFileError();

// An advisory lock on a folder, held by this process while it lives, so that
// two programs never change the same store at once. Nested locks on the same
// folder in one process share the outermost (an exclusive lock inside a
// shared one is not held). Exclusive for changes, shared for reading; it
// waits for the other process, at most waitMs.
inline constexpr int LockWaitMs = 5000;
class FolderLock {
public:
    FolderLock(const QString& dir, bool exclusive, int waitMs = LockWaitMs);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // False when the folder could not be opened or locked.
    bool held() const { return m_held; }
    // True when another program held it for the whole wait.
    bool busy() const { return m_busy; }
    // How often, in this process so far, a lock was found taken and tried
    // again: what shows that a reader waits (the tests watch it).
    static int busyRetries();
    // How often, in this process so far, a lock was found taken and waited
    // for (once a wait, however long).
    static int waitsBegun();
    // How many locks of the system this process has taken so far (a lock
    // inside another of the same folder takes none).
    static int taken();

private:
    QString m_dir;
    bool m_held = false;
    bool m_busy = false;
    qintptr m_handle = -1; // the system's handle when this is the outermost lock
};

// While it lives, the locks this thread takes share one wait: a lock held by
// another program is waited for at most waitMs in all, however many locks
// one command or action takes (each later one only tries, once the time is
// spent). Scopes nest; the outermost sets the time.
class LockWaitScope {
public:
    explicit LockWaitScope(int waitMs = LockWaitMs);
    ~LockWaitScope();
    LockWaitScope(const LockWaitScope&) = delete;
    LockWaitScope& operator=(const LockWaitScope&) = delete;

private:
    bool m_outermost = false;
};

} // namespace zv
