// The help document: the program's manual, carried inside the program and
// shown in HelpWindow from a temporary file that is gone afterwards.
#pragma once

#include "core/base/text.h"

class QWidget;

namespace zv::ui {
class ManualView;
}

namespace zv::help {

// The manual as a MIME HTML document (multipart/related).
Bytes helpDocument();

// The creation handler of HelpWindow: sets the window's caption, writes the
// document to a new temporary file and tells its HTML view to open it; the
// view reads the file whole, and the file is deleted at once. False (after
// telling the user) when the file could not be written or shown; the window
// is then to be closed.
bool showHelpDocument(QWidget* window, ui::ManualView* view);

} // namespace zv::help
