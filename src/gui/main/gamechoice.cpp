#include "gui/main/gamechoice.h"

#include "core/base/globals.h"

#include <QSettings>

namespace zv::ui {

namespace {
const QString GameKey = QStringLiteral("game");
}

Game savedGame() {
    return gameFromKey(QSettings().value(GameKey).toString()).value_or(Game::Classic);
}

void saveGame(Game game) {
    QSettings().setValue(GameKey, gameKey(game));
}

Text mainWindowCaption(Game game) {
    return ProductName + " v" + versionText() + gbk(QString::fromUtf8(rulesOf(game).captionSuffix));
}

} // namespace zv::ui
