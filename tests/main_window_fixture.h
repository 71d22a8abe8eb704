// The main window as start-up makes it, for GUI tests: created with the
// frame's creation and destruction handlers, shown and active, its store in a
// fresh folder of its own. The end of the process is recorded instead of
// ending the test.
#pragma once

#include "core/base/files.h"
#include "core/base/globals.h"
#include "core/base/number.h"
#include "core/base/program.h"
#include "core/game/game.h"
#include "folder_files.h"
#include "gui/base/gui.h"
#include "gui/main/mainwindow.h"
#include "gui/main/startup.h"
#include "test_settings.h"

#include "core/game/choice.h"
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

// The child of a window with that object name.
template <typename W = QWidget> W* in(QWidget* window, const char* name) {
    return window->findChild<W*>(QString::fromUtf8(name));
}

class MainWindowFixture {
public:
    MainWindowFixture() {
        useSettingsIn(storeDir.filePath("settings"));
        zv::saveChosenGame(zv::Game::Classic); // the game of the window below
        zv::setRunDirectory(storeDir.path());
        zv::setProgramEndAction([this](int code) { endCodes.append(code); });
        zv::resetProgramEnd();
        zv::app::setUpApplication();
        zv::setProductGlobals();
        zv::InstallationId = zv::installationIdFor("test");
        window = new zv::ui::MainWindow(zv::Game::Classic,
                                        {zv::app::setUpMainWindow, zv::app::endProgram});
        window->show();
        zv::app::setUpMainWindow(window);
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window);
    }
    ~MainWindowFixture() {
        delete window.data();
        zv::setCurrentTimeOverride({}); // a clock a test set goes with it
        zv::resetProgramEnd();
        zv::setProgramEndAction({});
        zv::setRunDirectory({});
        useProcessSettings();
    }

    template <typename W = QWidget> W* get(const char* name) const {
        return window ? window->findChild<W*>(QString::fromUtf8(name)) : nullptr;
    }

    // The item of that text in the menu bar's menu of that title, or null.
    QAction* menuItem(const char* title, const char* item) const {
        for (QAction* menu : window->menuBar()->actions())
            if (menu->text() == QString::fromUtf8(title))
                for (QAction* action : menu->menu()->actions())
                    if (action->text() == QString::fromUtf8(item))
                        return action;
        return nullptr;
    }

    QTemporaryDir storeDir;
    QPointer<zv::ui::MainWindow> window;
    QList<int> endCodes;
};
