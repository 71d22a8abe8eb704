// Parts of the desktop program that bring large libraries with them (the web
// engine, the charts) live in modules of their own, loaded the first time a
// window needs them: the program starts without those libraries.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace zv {

// The module's plugin object, loaded on the first call and kept for the life
// of the process; nullptr when no module of that name can be loaded. name is
// the file name without its suffix ("zanvelo-manualview"). A module is looked
// for beside the program, then in its install folder, then in the folder the
// program was built in. beforeLoading runs once a module file is found, just
// before it is loaded.
QObject* loadModule(const QString& name, const std::function<void()>& beforeLoading = {});
QStringList moduleFolders();
// Looks in these folders instead (tests); an empty list brings back the usual ones.
void setModuleFolders(const QStringList& folders);

} // namespace zv
