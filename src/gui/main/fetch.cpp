#include "gui/main/fetch.h"

#include "core/base/globals.h"
#include "core/base/net.h"
#include "core/base/number.h"
#include "core/pool/draws.h"
#include "core/sources/pagewalk.h"
#include "gui/base/controls.h"
#include "gui/base/gui.h"
#include "gui/main/entry.h"
#include "gui/main/storeaction.h"

namespace zv::pool {

namespace {

const QString FetchButton = QStringLiteral("按钮4");
const QString PoolList = QStringLiteral("列表框1");

} // namespace

void fetchPastDraws() {
    if (CurrentGame != Game::Classic) {
        // The service's yearly pages list seven digits a draw: the classic game.
        messageBox(gbk("自动获取只适用于旧规则的号码：新规则的号码请用“号库 → 更新到最新一期”。"),
                   MbIconInformation, errorCaption());
        return;
    }
    StoreAction action;
    if (!action.started())
        return;
    setControlEnabled(FetchButton, false);
    listClear(PoolList);
    const PageWalk walk = walkPages(
        yearOf(currentTime()),
        [](int year) {
            const Bytes page = fetchUrl(pageAddress(resultsService(), year));
            processEvents();
            return page;
        },
        [](const PageWalk& w) {
            // The newest draw is the first one read: the last of every text.
            Text newest = lastDrawCaptionHead(textRight(w.texts[0], 5));
            for (int k = 1; k < store::StoreFileCount; ++k)
                newest += textRight(w.texts[size_t(k)], 1);
            setControlText(QStringLiteral("上期号码"), newest);
            setControlText(QStringLiteral("号库显示"), poolSizeCaption(w.count));
            const store::DrawRecord draw = drawJustRead(w);
            listAppend(PoolList, listRowText(draw.period, draw.digits));
            processEvents();
        });
    if (walk.count == 0) {
        // Nothing could be read: the pool stays as it was.
        messageBox(fetchErrorMessage(), MbIconStop, errorCaption());
    } else if (confirmReplacement(walk.count)) {
        if (const store::UpdateResult result = store::writeStoreTexts(walk.texts);
            result == store::UpdateResult::Written) {
            messageBox(fetchDoneMessage(textLength(walk.texts[1])), MbIconInformation,
                       fetchDoneCaption());
            setControlEnabled(FetchButton, true);
            return;
        } else {
            messageBox(store::updateErrorMessage(result), MbIconStop, errorCaption());
        }
    }
    // The pool as it now stands, in place of the draws the walk showed.
    showReplacedPool();
    setControlEnabled(FetchButton, true);
}

} // namespace zv::pool
