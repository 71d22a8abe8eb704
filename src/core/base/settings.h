// The program's settings, shared by the window, zanvelo-cli and the tools:
// every key is named here, and the settings are opened one way.
//
// They live where the system keeps a user's settings (an INI file under the
// user's configuration folder; the registry on Windows), or in an INI file in
// a folder given with useFolder. A settings file that is there but is no
// regular file (a FIFO, a device, a folder) or is past its cap is never read
// nor written: the program goes on with the defaults and says so once.
#pragma once

#include <QString>
#include <QVariant>

namespace zv::settings {

// The keys.
// The game chosen last (its key: classic, new, pl3, pl5).
inline constexpr char GameKey[] = "game";
// Whether the window updates the pool at its start (true unless turned off).
inline constexpr char UpdateAtStartKey[] = "updateAtStart";
// Whether the built-in history was offered for a game's empty pool in a
// store folder (a key of its own for each folder and game).
QString builtinOfferedKey(const QString& storeFolder, const QString& gameKey);

// The value of a key, or the default where it is not set or the settings
// cannot be read.
QVariant value(const char* key, const QVariant& fallback = {});
QVariant value(const QString& key, const QVariant& fallback = {});
// Sets a key; nothing where the settings cannot be written.
void setValue(const char* key, const QVariant& value);
void setValue(const QString& key, const QVariant& value);

// What is wrong with the settings file (it is not read), or empty.
QString problem();
// The problem, the first time it is asked for in this process; empty after
// (and when there is none): what the program says once.
QString problemOnce();

// Settings in an INI file in that folder, on every system (the tests, the
// tools); an empty folder brings back the user's own.
void useFolder(const QString& folder);
// The settings file (empty on Windows, where they are in the registry).
QString filePath();

} // namespace zv::settings
