#include "gui/help/document.h"

#include "core/base/files.h"
#include "core/base/globals.h"
#include "gui/base/gui.h"
#include "gui/help/manualview.h"

#include <QFile>
#include <QWidget>

namespace zv::help {

Bytes helpDocument() {
    QFile resource(QStringLiteral(":/manual/zanvelo-help.mht"));
    return resource.open(QIODevice::ReadOnly) ? resource.readAll() : Bytes();
}

bool showHelpDocument(QWidget* window, ui::ManualView* view) {
    window->setWindowTitle(fromGbk(ProductName) + QStringLiteral(" 使用帮助"));
    // The document goes to a new temporary file; the view reads it whole and
    // the file is deleted at once, whatever the result.
    const Bytes document = helpDocument();
    const QString path = document.isEmpty()
                             ? QString()
                             : writeNewTempFile(tempDirectory(), QStringLiteral(".mht"), document);
    bool shown = false;
    if (!path.isEmpty()) {
        shown = view->openDocument(path);
        deleteFile(path);
    }
    if (!shown) {
        messageBox(QStringLiteral("帮助文档打开失败：请重试！"), MbIconStop,
                   QStringLiteral("错误"));
        return false;
    }
    return true;
}

} // namespace zv::help
