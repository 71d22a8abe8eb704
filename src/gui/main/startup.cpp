#include "gui/main/startup.h"

#include "core/base/files.h"
#include "core/base/globals.h"
#include "core/base/interaction.h"
#include "core/base/net.h"
#include "core/base/number.h"
#include "core/base/program.h"
#include "core/base/settings.h"
#include "core/base/system.h"
#include "core/game/calendar.h"
#include "core/game/choice.h"
#include "core/help/links.h"
#include "core/store/historystore.h"
#include "gui/base/gui.h"
#include "gui/help/updatecheck.h"
#include "gui/main/caption.h"
#include "gui/main/mainwindow.h"
#include "gui/main/secondary.h"

#include <QApplication>
#include <QFont>
#include <QFutureWatcher>
#include <QStringList>
#include <QLocale>
#include <QTranslator>
#include <QtConcurrent>

namespace zv::app {

void setUpApplication() {
    useWindowInteraction();
    // Where the settings (the chosen game) are kept.
    nameProgramSettings();
    installFontSubstitutions();
    // The system's default GUI font of the layout: 宋体 at 12 pixels.
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own words (确定, 取消, 是, 否) in Chinese wherever the program runs:
    // its translation travels inside the program.
    static QTranslator qtWords;
    if (qtWords.load(QStringLiteral(":/translations/qtbase_zh_CN.qm")))
        QCoreApplication::installTranslator(&qtWords);
    // Days, sizes and kinds of file in Chinese too, on a system of any
    // language (the file dialogs show them).
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

void runStartup() {
    setSkinStyle(1);
    store::initProgram();
    // ZANVELO_NOW stands for the clock (北京时间), for tests and demonstrations.
    if (const QString now = qEnvironmentVariable("ZANVELO_NOW"); !now.isEmpty())
        calendar::setClock(now);
    ui::showShowcaseWindow();
    auto* window = new ui::MainWindow(chosenGame(), {setUpMainWindow, endProgram});
    window->show();
    setUpMainWindow(window);
    window->reportUnreadablePool();
    // Settings that could not be read: said once, beside the window.
    if (const QString note = settings::problemOnce(); !note.isEmpty())
        notice(note, QStringLiteral("设置"));
    window->offerBuiltinHistory();
    window->updateAtStart();
    help::requestProductPage();
    // The version file is read on the worker thread; the window is usable
    // meanwhile, and the check runs when it has come (or failed).
    auto* version = new QFutureWatcher<Bytes>(window);
    QObject::connect(version, &QFutureWatcher<Bytes>::finished, window, [version] {
        version->deleteLater();
        VersionText = bytesToText(version->result());
        help::tellVersionFinding(VersionText, false);
    });
    const Text address = help::versionFileAddress();
    version->setFuture(QtConcurrent::run([address] { return fetchUrl(address); }));
}

void setUpMainWindow(ui::MainWindow* window) {
    window->setOuterSize({ui::MainWindow::NarrowWidth, ui::MainWindow::LaidOutSize.height()});
    setSkinStyle(1);
    window->showGame(); // the caption, and the rest as the game has it
    window->refreshPoolDisplay();
}

void endProgram() {
    releaseGlobals();
    endProcess(0);
}

} // namespace zv::app
