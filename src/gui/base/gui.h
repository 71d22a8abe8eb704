// GUI services: the real message boxes, the control skin, fonts.
#pragma once

#include "core/base/interaction.h"

class QFileDialog;
class QWidget;

namespace zv {

// Makes the real interaction (modal message boxes, the system's handler for
// addresses) the default one.
void useWindowInteraction();
// Where a file dialog opens: the folder last chosen in one, else the user's
// Documents (never the program's working folder); with a suggested name, the
// path of that file there.
QString fileDialogStart(const QString& suggested = {});
// The filters of a file dialog for a kind of file ("txt", "csv"): that kind
// by its Chinese name first, then every file.
QString fileDialogFilter(const QString& suffix);
// The file dialog the program opens, to open or to save a kind of file
// ("txt", "csv") from `start`: Qt's own where the system has none, its
// columns worded in Chinese whatever the system's language.
QFileDialog* makeFileDialog(QWidget* parent, const QString& caption, const QString& start,
                            const QString& suffix, bool save);
// Remembers the folder of a file chosen in a dialog.
void noteFileDialogChoice(const QString& chosen);

// Style 1, 2 or 3 selects one of the program's looks; anything else the system's.
void setSkinStyle(int style);

// Maps the program's font faces to the CJK faces installed on this system.
void installFontSubstitutions();

} // namespace zv
