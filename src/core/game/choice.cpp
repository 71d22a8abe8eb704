#include "core/game/choice.h"

#include <QCoreApplication>
#include <QSettings>

namespace zv {

namespace {

// (Made when asked, not at the start: the settings may be read before every
// file's statics are made.)
QString organisation() {
    return QStringLiteral("Korvane");
}
QString program() {
    return QStringLiteral("Zanvelo");
}
QString gameSetting() {
    return QStringLiteral("game");
}

} // namespace

void nameProgramSettings() {
    QCoreApplication::setOrganizationName(organisation());
    QCoreApplication::setApplicationName(program());
}

Game chosenGame() {
    // (Named here, not through the application: zanvelo-cli and the tests
    // read the window's choice whatever the process calls itself.)
    const QSettings settings(QSettings::defaultFormat(), QSettings::UserScope, organisation(),
                             program());
    return gameFromKey(settings.value(gameSetting()).toString()).value_or(FirstStartGame);
}

void saveChosenGame(Game game) {
    QSettings(QSettings::defaultFormat(), QSettings::UserScope, organisation(), program())
        .setValue(gameSetting(), gameKey(game));
}

} // namespace zv
