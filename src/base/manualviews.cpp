#include "base/manualviews.h"

#include "base/modules.h"

#include <QCoreApplication>
#include <QOpenGLContext>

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

} // namespace

ManualViews* manualViews() {
    return qobject_cast<ManualViews*>(
        loadModule(QStringLiteral("zanvelo-manualview"), prepareSharedContext));
}

} // namespace zv
