#include "base/manualviews.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPluginLoader>

namespace zv {

namespace {

const QString ModuleName = QStringLiteral("zanvelo-manualview.so");

QStringList& folderOverride() {
    static QStringList folders;
    return folders;
}

} // namespace

QStringList manualViewsFolders() {
    if (!folderOverride().isEmpty())
        return folderOverride();
    return {QCoreApplication::applicationDirPath(), QStringLiteral(ZANVELO_MODULE_INSTALL_DIR),
            QStringLiteral(ZANVELO_MODULE_BUILD_DIR)};
}

void setManualViewsFolders(const QStringList& folders) {
    folderOverride() = folders;
}

ManualViews* manualViews() {
    // A module, once loaded, stays for the life of the process.
    static QHash<QString, ManualViews*> loaded;
    for (const QString& folder : manualViewsFolders()) {
        const QString path = QDir(folder).filePath(ModuleName);
        if (const auto it = loaded.constFind(path); it != loaded.constEnd())
            return *it;
        if (!QFileInfo::exists(path))
            continue;
        QPluginLoader loader(path);
        if (auto* views = qobject_cast<ManualViews*>(loader.instance())) {
            loaded.insert(path, views);
            return views;
        }
        qWarning("zanvelo: the manual view %s could not be loaded: %s", qPrintable(path),
                 qPrintable(loader.errorString()));
    }
    return nullptr;
}

} // namespace zv
