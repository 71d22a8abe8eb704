// Another program's hold of a store folder, as the store itself takes it
// (flock on the folder; LockFileEx on its pool.lock on Windows), for tests of
// what waits for it.
#pragma once

#include <QFile>
#include <QString>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

class HeldStoreLock {
public:
    explicit HeldStoreLock(const QString& dir) {
#ifdef Q_OS_WIN
        m_file = CreateFileW(reinterpret_cast<const wchar_t*>((dir + "/pool.lock").utf16()),
                             GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
        OVERLAPPED at{};
        m_held = m_file != INVALID_HANDLE_VALUE &&
                 LockFileEx(m_file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at);
#else
        m_fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
        m_held = m_fd >= 0 && ::flock(m_fd, LOCK_EX) == 0;
#endif
    }
    ~HeldStoreLock() {
        release();
    }
    HeldStoreLock(const HeldStoreLock&) = delete;
    HeldStoreLock& operator=(const HeldStoreLock&) = delete;

    bool held() const {
        return m_held;
    }
    void release() {
#ifdef Q_OS_WIN
        if (m_file != INVALID_HANDLE_VALUE)
            CloseHandle(m_file);
        m_file = INVALID_HANDLE_VALUE;
#else
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
#endif
        m_held = false;
    }

private:
    bool m_held = false;
#ifdef Q_OS_WIN
    HANDLE m_file = INVALID_HANDLE_VALUE;
#else
    int m_fd = -1;
#endif
};
