#include "app/startup.h"

#include "base/controls.h"
#include "base/files.h"
#include "base/globals.h"
#include "base/gui.h"
#include "base/net.h"
#include "base/number.h"
#include "base/program.h"
#include "base/system.h"
#include "help/document.h"
#include "help/links.h"
#include "pool/entry.h"
#include "pool/sources.h"
#include "store/historystore.h"
#include "ui/gamechoice.h"
#include "ui/mainwindow.h"
#include "ui/secondary.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace zv::app {

void setUpApplication() {
    useWindowInteraction();
    // Where the settings (the chosen game) are kept.
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Zanvelo"));
    installFontSubstitutions();
    // The system's default GUI font of the layout: 宋体 at 12 pixels.
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    QApplication::setQuitOnLastWindowClosed(false);
}

void runStartup() {
    const QStringList arguments = QCoreApplication::arguments(); // read, never used
    Q_UNUSED(arguments);
    setSkinStyle(1);
    setProductGlobals();
    // The store folder's own identifier (install.id), so that a pool moved to
    // another computer or kept over a new system reads as before.
    DataFileExtension = ".dll";
    InstallationId = store::establishInstallationId(storeDirectory());
    CurrentGame = ui::savedGame();
    ui::showShowcaseWindow();
    auto* window = new ui::MainWindow({setUpMainWindow, endProgram});
    window->show();
    setUpMainWindow();
    pool::reportUnreadablePool();
    pool::offerBuiltinHistory();
    help::requestProductPage();
    VersionText = bytesToText(fetchUrl(help::versionFileAddress()));
    help::checkForUpdate();
}

void setUpMainWindow() {
    setWindowOuterSize(648, 328);
    setSkinStyle(1);
    ui::showGame(); // the caption, and the rest as the game has it
    DataFileExtension = ".dll";
    pool::refreshPoolDisplay();
}

void endProgram() {
    releaseGlobals();
    endProcess(0);
}

} // namespace zv::app
