// The program's windows as a player sees them, found by their object names:
// the visible top-level window of that name, else any (a window closed but
// not yet deleted), else null.
#pragma once

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

inline QWidget* findWindow(const QString& name) {
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != name)
            continue;
        if (w->isVisible())
            return w;
        found = w;
    }
    return found;
}

// Deletes every window of that name an earlier test left: each test finds its own.
inline void deleteWindowsNamed(const QString& name) {
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            windows << w;
    qDeleteAll(windows);
}
