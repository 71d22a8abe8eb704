#include "core/game/choice.h"

#include "core/base/settings.h"

#include <QCoreApplication>

namespace zv {

void nameProgramSettings() {
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Zanvelo"));
}

Game chosenGame() {
    return gameFromKey(settings::value(settings::GameKey).toString()).value_or(FirstStartGame);
}

void saveChosenGame(Game game) {
    settings::setValue(settings::GameKey, gameKey(game));
}

} // namespace zv
