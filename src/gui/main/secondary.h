// The help, about and showcase windows.
#pragma once

class QWidget;

namespace zv::ui {

// Opens HelpWindow (not modal); a second request brings the open one forward.
void openHelpWindow();
// Opens AboutWindow modally over the window.
void openAboutWindow(QWidget* over);
// Shows ShowcaseWindow modally and returns when it is closed.
void showShowcaseWindow();

} // namespace zv::ui
