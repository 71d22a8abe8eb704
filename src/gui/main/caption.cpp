#include "gui/main/caption.h"

#include "core/base/globals.h"

namespace zv::ui {

QString mainWindowCaption(Game game) {
    return fromGbk(ProductName + " v" + productVersionText()) +
           QString::fromUtf8(rulesOf(game).captionSuffix);
}

} // namespace zv::ui
