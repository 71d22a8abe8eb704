// The process entry of the desktop program.
#include "core/base/globals.h"
#include "gui/about/startwindow.h"
#include "gui/main/startup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    zv::app::setUpApplication();
    zv::releaseGlobals();
    zv::ui::StartWindow start(zv::app::runStartup);
    return application.exec();
}
