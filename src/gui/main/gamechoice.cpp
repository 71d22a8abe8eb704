#include "gui/main/gamechoice.h"

#include "core/base/globals.h"
#include "core/base/interaction.h"
#include "gui/base/controls.h"
#include "gui/main/entry.h"
#include "gui/main/secondary.h"
#include "gui/main/sources.h"
#include "gui/main/storeaction.h"

#include <QSettings>

namespace zv::ui {

namespace {

// The controls that show a back number: row 7's cells and 上期号码.
const char* const BackNumberControls[] = {"号7",  "号17",    "号27",     "号37",    "号47",
                                          "号57", "推荐号7", "推荐号14", "上期号码"};

const QString GameKey = QStringLiteral("game");

// Every cell a run writes: the tiers, 精选推荐, 三维推荐 and the two numbers.
void clearResults() {
    for (int p = 1; p <= PositionCount; ++p) {
        for (int tier = 0; tier < 6; ++tier)
            setControlText(QStringLiteral("号%1").arg(tier == 0 ? p : tier * 10 + p), {});
        setControlText(QStringLiteral("推荐号%1").arg(p), {});
        setControlText(QStringLiteral("推荐号%1").arg(p + PositionCount), {});
    }
    setControlText(QStringLiteral("推荐号码框"), {});
    setControlText(QStringLiteral("随机号码框"), {});
}

} // namespace

Game savedGame() {
    return gameFromKey(QSettings().value(GameKey).toString()).value_or(Game::Classic);
}

Text mainWindowCaption() {
    return ProductName + " v" + versionText() +
           (CurrentGame == Game::New ? gbk(" (新规则)") : Text());
}

void showGame() {
    setWindowCaption(mainWindowCaption());
    setControlText(QStringLiteral("标签9"), gbk(CurrentGame == Game::New ? "后区" : "第七位："));
    setControlMaxLength(QStringLiteral("编辑框1"), CurrentGame == Game::New ? 8 : 7);
    for (const char* name : BackNumberControls)
        setControlTextFitted(QString::fromUtf8(name), CurrentGame == Game::New);
}

bool chooseGame(Game game) {
    if (game == CurrentGame)
        return true;
    // A change of the pool under way (an update waiting for the network, a
    // fetch) must end in the pool it started with.
    if (pool::StoreAction::running()) {
        messageBox(gbk("号库正在更新：请等它完成后再切换彩种。"), MbIconInformation, gbk("注意："));
        return false;
    }
    CurrentGame = game;
    QSettings().setValue(GameKey, gameKey(game));
    clearResults();
    showGame();
    pool::refreshPoolDisplay();
    if (windowOuterWidth() != pool::NarrowWidth)
        pool::fillPoolList();
    reopenAnalysisWindows();
    pool::offerBuiltinHistory();
    return true;
}

} // namespace zv::ui
