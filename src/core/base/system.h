// The few services that each system gives in its own way; base/system.cpp
// holds the POSIX ones (and every other POSIX-only call of the program).
#pragma once

#include "core/base/files.h"
#include "core/base/text.h"

#include <QIODevice>
#include <QString>

#include <memory>

namespace zv {

// Makes a new file and writes the bytes, only where nothing of that name (not
// even a link) exists; readable by the user alone.
enum class FileCreation { Made, Taken, Failed };
FileCreation createFileExclusively(const QString& path, const Bytes& bytes);

// The system's lock of a store folder (FolderLock, base/files.h): the handle
// it is taken on (the folder itself, or a lock file in it), -1 when that
// cannot be opened; one attempt to take it, without waiting; and the end of
// the handle, which ends the lock.
qintptr openFolderLock(const QString& dir);
enum class LockAttempt { Taken, Busy, Failed };
LockAttempt tryLockFolder(qintptr handle, bool exclusive);
void closeFolderLock(qintptr handle);

// Standard input read whole (at most maxBytes: more is FileTooLargeError), and bytes written to
// standard output as they are (no line-end translation), every write checked; false with
// lastFileError when a write fails (a full disk, a closed pipe).
FileContent readStandardInput(qint64 maxBytes = MaxFileBytes);
bool writeStandardOutput(const Bytes& bytes);
// Whether standard output (1) or standard error (2) is a terminal (on
// Windows: a console window), not a pipe or a file.
bool isTerminal(int stream);
// Where standard output (1) or standard error (2) is a console window on
// Windows, a device that writes to it in the console's own wide characters
// (the UTF-8 it is given, decoded); null elsewhere, and for a pipe or a file,
// which take the UTF-8 bytes as they are.
std::unique_ptr<QIODevice> consoleDevice(int stream);

// Makes sure that the standard streams 0 to 2 are open: one that was closed
// gets a handle on which every write fails. No file the program opens later
// takes its number, and what is written to it is a failure, not a success.
void guardStandardStreams();

// GBK (code page 936) to and from the toolkit's strings: ICU's converter on
// Linux, Windows' own code page 936 there.
Bytes encodeGbk(const QString& s);
QString decodeGbk(const Bytes& bytes);

// Ends the process with the code at once: output flushed, no destructor run.
[[noreturn]] void exitAtOnce(int code);

// A shared library by its file name, and a function of it; nullptr when missing.
void* loadLibrary(const char* name);
void* librarySymbol(void* library, const char* name);

} // namespace zv
