#include "ui/gamechoice.h"

#include "base/controls.h"
#include "base/globals.h"
#include "base/interaction.h"
#include "pool/entry.h"
#include "pool/sources.h"
#include "pool/storeaction.h"
#include "ui/secondary.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionFrame>

namespace zv::ui {

namespace {

const char* const BackNumberCells[BackNumberCellCount] = {"号7",  "号17", "号27",    "号37",
                                                          "号47", "号57", "推荐号7", "推荐号14"};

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

const char* const* backNumberCells() {
    return BackNumberCells;
}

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

void fitBackNumberCell(QLineEdit* cell, int designPixelSize) {
    QFont font = cell->font();
    int size = designPixelSize;
    if (CurrentGame == Game::New) {
        QStyleOptionFrame option;
        option.initFrom(cell);
        const int room =
            cell->style()->subElementRect(QStyle::SE_LineEditContents, &option, cell).width() - 4;
        for (; size > 7; --size) {
            font.setPixelSize(size);
            if (QFontMetrics(font).horizontalAdvance(cell->text()) <= room)
                break;
        }
    }
    if (font.pixelSize() != size || cell->font().pixelSize() != size) {
        font.setPixelSize(size);
        cell->setFont(font);
    }
}

} // namespace zv::ui
