#include "gui/main/entry.h"

#include "core/base/text.h"
#include "core/pool/draws.h"
#include "core/store/historystore.h"
#include "gui/base/controls.h"
#include "gui/base/gui.h"
#include "gui/main/storeaction.h"

namespace zv::pool {

namespace {

const QString PeriodBox = QStringLiteral("编辑框2");
const QString NumberBox = QStringLiteral("编辑框1");
const QString PanelButton = QStringLiteral("按钮5");
const QString PoolList = QStringLiteral("列表框1");
const QString PoolSizeLabel = QStringLiteral("号库显示");
const QString LastDrawLabel = QStringLiteral("上期号码");

// Counts the widenings, so that a filling interrupted by another one stops.
int& fillingGeneration() {
    static int generation = 0;
    return generation;
}

} // namespace

void showPoolDisplay(const store::PoolRead& read) {
    // A pool that cannot be read is not shown as an empty one.
    setControlText(PoolSizeLabel, read.ok() ? poolSizeCaption(textLength(read.texts[1]))
                                            : unreadablePoolCaption());
    Text caption = lastDrawCaptionHead(textRight(read.texts[0], 5));
    setControlText(LastDrawLabel, caption);
    processEvents();
    for (int k = 1; k < store::StoreFileCount; ++k) {
        const Text last = textRight(read.texts[size_t(k)], 1);
        // The new game's back number: "+" and its value (142695+12).
        caption += CurrentGame == Game::Classic || k < PositionCount
                       ? last
                       : numberText(Text(PositionCount - 1, ' ') + last, CurrentGame).trimmed();
        setControlText(LastDrawLabel, caption);
        processEvents();
    }
}

void refreshPoolDisplay() {
    showPoolDisplay(store::readPool());
}

void reportUnreadablePool() {
    const store::PoolRead read = store::readPool();
    if (!read.ok())
        messageBox(store::readErrorMessage(read), MbIconStop, errorCaption());
}

void periodBoxChanged() {
    if (textLength(controlText(PeriodBox)) == 5)
        setControlFocus(NumberBox);
}

void confirmEntry() {
    const Entry entry = parseEntry(controlText(PeriodBox), controlText(NumberBox), CurrentGame);
    if (!entry.error.isEmpty()) {
        messageBox(entry.error, MbIconStop, errorCaption());
        return;
    }
    StoreAction action;
    if (!action.started())
        return; // another change of the pool is under way
    if (const auto result = store::appendDraw(entry.draw); result != store::UpdateResult::Written) {
        messageBox(store::updateErrorMessage(result), MbIconStop, errorCaption());
        refreshPoolDisplay();
        return;
    }
    messageBox(addedMessage(), MbIconInformation, successCaption());
    setControlText(NumberBox, {});
    setControlText(PeriodBox, {});
    setControlFocus(PeriodBox);
    refreshPoolDisplay();
}

void deleteLastEntry() {
    StoreAction action;
    if (!action.started())
        return;
    if (messageBox(deleteQuestion(), MbOkCancel | MbIconQuestion, deleteQuestionCaption()) !=
        AnswerOk)
        return;
    if (const auto result = store::removeLastDraw(); result != store::UpdateResult::Written) {
        messageBox(store::updateErrorMessage(result), MbIconStop, errorCaption());
        refreshPoolDisplay();
        return;
    }
    messageBox(removedMessage(), MbIconInformation, successCaption());
    refreshPoolDisplay();
}

void fillPoolList() {
    const int generation = ++fillingGeneration();
    listClear(PoolList);
    int index = 0;
    ThrottledPump pump;
    buildPoolRows(
        store::readPool().texts, CurrentGame,
        [&](const Text& row) { listInsert(PoolList, index++, row); },
        [&] {
            pump();
            // Narrowed (or widened anew) meanwhile: this filling is over.
            return windowOuterWidth() == WideWidth && fillingGeneration() == generation;
        });
}

void togglePanel() {
    if (windowOuterWidth() == NarrowWidth) {
        listClear(PoolList);
        setWindowOuterWidth(WideWidth);
        setControlText(PanelButton, gbk("收回高级功能"));
        fillPoolList();
    } else {
        ++fillingGeneration();
        setWindowOuterWidth(NarrowWidth);
        setControlText(PanelButton, gbk("展开高级功能"));
    }
}

bool confirmReplacement(int newDraws) {
    const store::PoolRead current = store::readPool();
    const int poolDraws = textLength(current.texts[1]);
    return newDraws >= poolDraws ||
           messageBox(shrinkQuestion(newDraws, poolDraws), MbOkCancel | MbIconQuestion,
                      deleteQuestionCaption()) == AnswerOk;
}

void showReplacedPool() {
    refreshPoolDisplay();
    if (windowOuterWidth() != NarrowWidth)
        fillPoolList();
}

void restorePreviousPool() {
    StoreAction action;
    if (!action.started())
        return;
    const store::BackupSet backup = store::backupSet();
    if (!backup.present) {
        messageBox(noBackupMessage(), MbIconInformation, errorCaption());
        return;
    }
    if (!confirmReplacement(backup.draws))
        return;
    if (const auto result = store::swapWithBackup(); result != store::UpdateResult::Written) {
        messageBox(store::updateErrorMessage(result), MbIconStop, errorCaption());
    } else {
        messageBox(restoredMessage(store::poolSize()), MbIconInformation, successCaption());
    }
    showReplacedPool();
}

} // namespace zv::pool
