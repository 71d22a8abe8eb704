#include "gui/main/gamechoice.h"

#include "core/base/globals.h"
#include "core/game/choice.h"

namespace zv::ui {

Game savedGame() {
    return chosenGame();
}

void saveGame(Game game) {
    saveChosenGame(game);
}

QString mainWindowCaption(Game game) {
    return fromGbk(ProductName + " v" + versionText()) +
           QString::fromUtf8(rulesOf(game).captionSuffix);
}

} // namespace zv::ui
