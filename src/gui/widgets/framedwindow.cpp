#include "gui/widgets/framedwindow.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QWidget>

namespace zv::ui {

bool clearTypedText(QLineEdit* edit) {
    if (!edit || !edit->isVisible() || !edit->isEnabled() || edit->isReadOnly() ||
        edit->text().isEmpty())
        return false;
    edit->clear(); // (Ctrl+Z brings it back)
    return true;
}

void closeOnEscape(QWidget* window, const std::function<bool()>& clearTyped) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, window, [window, clearTyped] {
        // Typed text is never lost to Esc: the first Esc clears it, and the
        // window closes once there is none.
        const bool cleared = clearTyped
                                 ? clearTyped()
                                 : clearTypedText(qobject_cast<QLineEdit*>(window->focusWidget()));
        if (!cleared)
            window->close();
    });
}

void makeSideWindow(QWidget* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint);
    closeOnEscape(window);
}

void centreOnScreen(QWidget* window, QSize outer, QMargins frame) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() -
                     QPoint(outer.width() / 2, outer.height() / 2) +
                     QPoint(frame.left(), frame.top()));
}

} // namespace zv::ui
