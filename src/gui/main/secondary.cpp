#include "gui/main/secondary.h"

#include "gui/about/aboutwindow.h"
#include "gui/about/showcasewindow.h"
#include "gui/help/helpwindow.h"

#include <QPointer>

namespace zv::ui {

void openHelpWindow() {
    static QPointer<HelpWindow> open;
    // A window closed but not yet deleted does not count.
    if (open && open->isVisible()) {
        open->showNormal();
        open->raise();
        open->activateWindow();
        return;
    }
    auto* window = new HelpWindow;
    if (!window->documentShown()) {
        window->close();
        return;
    }
    open = window;
    window->show();
}

void openAboutWindow(QWidget* over) {
    AboutWindow window(over);
    window.exec();
}

void showShowcaseWindow() {
    ShowcaseWindow window;
    window.exec();
}

} // namespace zv::ui
