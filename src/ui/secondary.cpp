#include "ui/secondary.h"

#include "base/controls.h"
#include "ui/aboutwindow.h"
#include "ui/backtestwindow.h"
#include "ui/helpwindow.h"
#include "ui/showcasewindow.h"
#include "ui/trendwindow.h"

namespace zv::ui {

namespace {

// Brings the open window of that name to the front; false when none is open.
// (A window closed but not yet deleted does not count.)
bool raiseOpenWindow(const QString& name) {
    QWidget* open = findWindow(name);
    if (!open || !open->isVisible())
        return false;
    open->showNormal();
    open->raise();
    open->activateWindow();
    return true;
}

} // namespace

void openHelpWindow() {
    if (raiseOpenWindow(QStringLiteral("HelpWindow")))
        return;
    auto* window = new HelpWindow;
    if (!window->documentShown()) {
        window->close();
        return;
    }
    window->show();
}

namespace {

void showActive(QWidget* window) {
    window->show();
    window->activateWindow();
}

} // namespace

void openTrendWindow() {
    if (!raiseOpenWindow(QStringLiteral("TrendWindow")))
        showActive(new TrendWindow);
}

void openBacktestWindow() {
    if (!raiseOpenWindow(QStringLiteral("BacktestWindow")))
        showActive(new BacktestWindow);
}

void openAboutWindow() {
    AboutWindow window(findWindow(MainWindowName));
    window.exec();
}

void showShowcaseWindow() {
    ShowcaseWindow window;
    window.exec();
}

} // namespace zv::ui
