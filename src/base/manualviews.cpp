#include "base/manualviews.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QOpenGLContext>
#include <QPluginLoader>

// Qt's global share context (exported by Qt GUI; QtWebEngineQuick's own
// initialisation sets it the same way).
QOpenGLContext* qt_gl_global_share_context();
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace zv {

namespace {

// The web engine draws through OpenGL in a context shared with the windows'.
// Asked for before the application object exists, Qt makes that context at
// start, which loads the whole OpenGL stack (with a software renderer, tens
// of megabytes) into every start. Made here, before the module first loads,
// only a program that opens help pays for it.
void prepareSharedContext() {
    if (qt_gl_global_share_context())
        return;
    // The windows the engine makes share with that context only under the
    // attribute. Qt warns that it belongs before the application object; here
    // it is set on purpose, together with the context, so the warning goes.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (!message.contains(QLatin1String("AA_ShareOpenGLContexts")) && previous)
                previous(type, context, message);
        });
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(previous);
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    if (context->create())
        qt_gl_set_global_share_context(context);
}

#ifdef Q_OS_WIN
const QString ModuleName = QStringLiteral("zanvelo-manualview.dll");
#else
const QString ModuleName = QStringLiteral("zanvelo-manualview.so");
#endif

QStringList& folderOverride() {
    static QStringList folders;
    return folders;
}

} // namespace

QStringList manualViewsFolders() {
    if (!folderOverride().isEmpty())
        return folderOverride();
    const QString program = QCoreApplication::applicationDirPath();
    return {program, QDir::cleanPath(program + QStringLiteral("/" ZANVELO_MODULE_FROM_PROGRAM)),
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
        prepareSharedContext();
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
