// Reaching a window's controls by their names. Windows register themselves
// when they are built; handlers below the windows use only these functions,
// so they never include a window. A window that is gone makes every call a
// no-op (reads give empty values).
#pragma once

#include "core/base/text.h"

#include <QColor>
#include <QSize>
#include <QString>

class QWidget;

namespace zv {

inline const QString MainWindowName = QStringLiteral("MainWindow");

// Windows whose outer size (frame and menu bar included) differs from the
// toolkit's widget size implement this.
class OuterSized {
public:
    virtual ~OuterSized() = default;
    virtual QSize outerSize() const = 0;
    virtual void setOuterSize(QSize size) = 0;
};

// Makes the window and its named children reachable under windowName.
void registerWindow(const QString& windowName, QWidget* window);
QWidget* findWindow(const QString& windowName);
QWidget* findControl(const QString& windowName, const QString& controlName);

// Controls of MainWindow.
QWidget* control(const QString& name);
Text controlText(const QString& name);
void setControlText(const QString& name, const Text& text);
// A control whose text must never be cut off (fitted): from then on its text
// is drawn as large as the control allows, up to the pixel size it was built
// with, whenever setControlText writes it; unfitted, it has its own size back.
void setControlTextFitted(const QString& name, bool fitted);
void setControlTextColour(const QString& name, const QColor& colour);
QColor controlTextColour(const QString& name);
void setControlEnabled(const QString& name, bool enabled);
void setControlFocus(const QString& name);
// The longest text an entry box takes (its input rule reads the property
// "entryLimit"); a longer text is cut to it.
void setControlMaxLength(const QString& name, int length);

void listClear(const QString& name);
void listAppend(const QString& name, const Text& row);
void listInsert(const QString& name, int index, const Text& row);
int listCount(const QString& name);
Text listRow(const QString& name, int index);

// The outer size of MainWindow.
int windowOuterWidth();
int windowOuterHeight();
void setWindowOuterWidth(int width);
void setWindowOuterSize(int width, int height);
void setWindowCaption(const Text& caption);

} // namespace zv
