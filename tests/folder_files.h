// Every file of a folder by name, with its bytes: what the tests compare to
// see that nothing was changed, or exactly what was. (pool.lock, the file the
// Windows build takes its lock on, is no content.)
#pragma once

#include "core/base/files.h"

#include <QDir>
#include <QMap>
#include <QString>

inline QMap<QString, QByteArray> filesIn(const QString& dir) {
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::System | QDir::Hidden))
        if (name != QLatin1String("pool.lock"))
            files[name] = zv::readFile(dir + '/' + name);
    return files;
}
