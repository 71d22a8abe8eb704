// The help, about, showcase and analysis windows.
#pragma once

namespace zv::ui {

// Opens HelpWindow (not modal); a second request brings the open one forward.
void openHelpWindow();
// Opens AboutWindow modally over MainWindow.
void openAboutWindow();
// Open TrendWindow (号码走势图) and BacktestWindow (历史回测), not modal; a
// second request brings the open one forward.
void openTrendWindow();
void openBacktestWindow();
// Opens TicketWindow (对奖), not modal.
void openTicketWindow();
// The analysis windows that are open, read anew from the current game's pool
// (closed and opened again where they were).
void reopenAnalysisWindows();
// Shows ShowcaseWindow modally and returns when it is closed.
void showShowcaseWindow();

} // namespace zv::ui
