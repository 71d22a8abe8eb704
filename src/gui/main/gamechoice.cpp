#include "gui/main/gamechoice.h"

#include "core/base/globals.h"

#include <QSettings>

namespace zv::ui {

namespace {
const QString GameKey = QStringLiteral("game");
}

Game savedGame() {
    // Before any choice, the game that is drawn today.
    return gameFromKey(QSettings().value(GameKey).toString()).value_or(FirstStartGame);
}

void saveGame(Game game) {
    QSettings().setValue(GameKey, gameKey(game));
}

QString mainWindowCaption(Game game) {
    return fromGbk(ProductName + " v" + versionText()) +
           QString::fromUtf8(rulesOf(game).captionSuffix);
}

} // namespace zv::ui
