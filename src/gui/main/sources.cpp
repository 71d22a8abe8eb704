#include "gui/main/sources.h"

#include "core/base/globals.h"
#include "core/base/interaction.h"
#include "core/base/net.h"
#include "core/game/game.h"
#include "core/pool/draws.h"
#include "core/sources/update.h"
#include "gui/base/controls.h"
#include "gui/main/entry.h"
#include "gui/main/storeaction.h"

#include <QSettings>

namespace zv::pool {

namespace {

QString offeredKey() {
    return QStringLiteral("builtinOffered/") + gameKey(CurrentGame);
}

// The built-in history as draws; empty only if the program lacks it.
QList<store::DrawRecord> builtinDraws() {
    return importCsv(builtinHistory(CurrentGame), CurrentGame).draws;
}

void replaceByBuiltin(const QList<store::DrawRecord>& draws) {
    if (const auto result = store::writeStoreTexts(textsOfDraws(draws));
        result != store::UpdateResult::Written) {
        messageBox(store::updateErrorMessage(result), MbIconStop, errorCaption());
    } else {
        messageBox(builtinLoadedMessage(int(draws.size())), MbIconInformation, successCaption());
    }
    showReplacedPool();
}

} // namespace

void loadBuiltinHistory() {
    StoreAction action;
    if (!action.started())
        return;
    const QList<store::DrawRecord> draws = builtinDraws();
    const store::PoolRead current = store::readPool();
    const int poolDraws = textLength(current.texts[1]);
    // Every replacement of a pool that holds draws is asked first.
    const Text question =
        int(draws.size()) < poolDraws
            ? shrinkQuestion(int(draws.size()), poolDraws)
            : gbk(QStringLiteral(
                      "用内置的%1期历史号码替换号库中现有的%2期号码吗？原号库会保存为备份，"
                      "可以用“恢复上一个号库”找回。")
                      .arg(draws.size())
                      .arg(poolDraws));
    if ((poolDraws > 0 || !current.ok()) &&
        messageBox(question, MbOkCancel | MbIconQuestion, deleteQuestionCaption()) != AnswerOk)
        return;
    replaceByBuiltin(draws);
}

void updateToNewest() {
    StoreAction action;
    if (!action.started())
        return;
    const store::PoolRead read = store::readPool();
    if (!read.ok()) {
        messageBox(store::readErrorMessage(read), MbIconStop, errorCaption());
        return;
    }
    // The transfers run on a thread of their own; the windows stay usable.
    const UpdatePlan plan = planUpdate(read.texts, CurrentGame,
                                       *sourcesFor(QStringLiteral("all"), resultsSourcesBase()),
                                       [](const Text& address) { return fetchUrl(address); });
    if (!plan.refusal.isEmpty()) {
        messageBox(updateRefusedMessage(plan.refusal), MbIconStop, errorCaption());
        return;
    }
    Text said = plan.added.isEmpty() ? upToDateMessage(plan.newest)
                                     : updatedMessage(int(plan.added.size()), plan.newest);
    for (const QString& note : plan.notes)
        said += gbk(QStringLiteral("\n（") + note + QStringLiteral("）"));
    if (!plan.added.isEmpty()) {
        if (const auto result = store::appendDraws(plan.added);
            result != store::UpdateResult::Written) {
            messageBox(store::updateErrorMessage(result), MbIconStop, errorCaption());
            showReplacedPool();
            return;
        }
        showReplacedPool();
    }
    messageBox(said, MbIconInformation, successCaption());
}

void offerBuiltinHistory() {
    const store::PoolRead read = store::readPool();
    QSettings settings;
    if (!read.ok() || textLength(read.texts[1]) > 0 || settings.value(offeredKey()).toBool())
        return;
    settings.setValue(offeredKey(), true);
    const int draws = int(builtinDraws().size());
    offer(builtinQuestion(draws), gbk("号库"), [] {
        StoreAction action;
        // Still empty when the user says yes (nothing was typed meanwhile).
        if (action.started() && store::poolSize() == 0)
            replaceByBuiltin(builtinDraws());
    });
}

} // namespace zv::pool
