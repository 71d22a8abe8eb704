// Every file of a folder by name, with its bytes: what the tests compare to
// see that nothing was changed, or exactly what was. (pool.lock, the file the
// Windows build takes its lock on, is no content.)
#pragma once

#include "core/base/files.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>

namespace zv {

// The whole file; empty when it is missing or cannot be read.
inline Bytes readFile(const QString& path) {
    return readFileContent(path).bytes;
}

// Creates or truncates the file and writes the bytes; 1 on success, else 0.
inline int writeFile(const QString& path, const Bytes& bytes) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    return file.write(bytes) == bytes.size() && file.flush() ? 1 : 0;
}

} // namespace zv

inline QMap<QString, QByteArray> filesIn(const QString& dir) {
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::System | QDir::Hidden))
        if (name != QLatin1String("pool.lock"))
            files[name] = zv::readFile(dir + '/' + name);
    return files;
}
