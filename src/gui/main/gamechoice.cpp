#include "gui/main/gamechoice.h"

#include "core/base/globals.h"

namespace zv::ui {

QString mainWindowCaption(Game game) {
    return fromGbk(ProductName + " v" + versionText()) +
           QString::fromUtf8(rulesOf(game).captionSuffix);
}

} // namespace zv::ui
