#include "gui/main/secondary.h"

#include "gui/about/aboutwindow.h"
#include "gui/about/showcasewindow.h"
#include "gui/analysis/backtestwindow.h"
#include "gui/analysis/ticketwindow.h"
#include "gui/analysis/trendwindow.h"
#include "gui/base/controls.h"
#include "gui/help/helpwindow.h"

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

void openTicketWindow() {
    if (!raiseOpenWindow(QStringLiteral("TicketWindow")))
        showActive(new TicketWindow);
}

void reopenAnalysisWindows() {
    const std::pair<const char*, void (*)()> windows[] = {{"TrendWindow", openTrendWindow},
                                                          {"BacktestWindow", openBacktestWindow},
                                                          {"TicketWindow", openTicketWindow}};
    for (const auto& [name, open] : windows) {
        QWidget* window = findWindow(QString::fromLatin1(name));
        if (!window || !window->isVisible())
            continue;
        const QRect geometry = window->geometry();
        window->close();
        delete window; // deleted on close later; gone from the registry now
        open();
        if (QWidget* again = findWindow(QString::fromLatin1(name)))
            again->setGeometry(geometry);
    }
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
