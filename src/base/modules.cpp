#include "base/modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPluginLoader>

namespace zv {

namespace {

QStringList& folderOverride() {
    static QStringList folders;
    return folders;
}

QString fileName(const QString& name) {
#ifdef Q_OS_WIN
    return name + QStringLiteral(".dll");
#else
    return name + QStringLiteral(".so");
#endif
}

} // namespace

QStringList moduleFolders() {
    if (!folderOverride().isEmpty())
        return folderOverride();
    const QString program = QCoreApplication::applicationDirPath();
    return {program, QDir::cleanPath(program + QStringLiteral("/" ZANVELO_MODULE_FROM_PROGRAM)),
            QStringLiteral(ZANVELO_MODULE_BUILD_DIR)};
}

void setModuleFolders(const QStringList& folders) {
    folderOverride() = folders;
}

QObject* loadModule(const QString& name, const std::function<void()>& beforeLoading) {
    static QHash<QString, QObject*> loaded;
    for (const QString& folder : moduleFolders()) {
        const QString path = QDir(folder).filePath(fileName(name));
        if (const auto it = loaded.constFind(path); it != loaded.constEnd())
            return *it;
        if (!QFileInfo::exists(path))
            continue;
        if (beforeLoading)
            beforeLoading();
        QPluginLoader loader(path);
        if (QObject* instance = loader.instance()) {
            loaded.insert(path, instance);
            return instance;
        }
        qWarning("zanvelo: the module %s could not be loaded: %s", qPrintable(path),
                 qPrintable(loader.errorString()));
    }
    return nullptr;
}

} // namespace zv
