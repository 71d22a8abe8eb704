#include "gui/main/run.h"

#include "core/base/number.h"
#include "core/engine/analysis.h"
#include "core/engine/recommendation.h"
#include "core/store/historystore.h"
#include "core/store/messages.h"
#include "gui/base/controls.h"
#include "gui/base/gui.h"

namespace zv::engine {

namespace {

QString cell(const char* prefix, int number) {
    return QString::fromUtf8(prefix) + QString::number(number);
}

// The tier cells of row p: 号p, 号1p, ..., 号5p.
QString tierCell(int tier, int p) {
    return cell("号", tier == 0 ? p : tier * 10 + p);
}

bool& running() {
    static bool inProgress = false;
    return inProgress;
}

} // namespace

void runRecommendation() {
    // A click that arrives while a run pumps events is ignored.
    if (running())
        return;
    running() = true;
    struct Done {
        ~Done() { running() = false; }
    } done;

    // 1. Clear the table (the 三维推荐 cells keep their text).
    for (int tier = 0; tier < 6; ++tier)
        for (int p = 1; p <= 7; ++p)
            setControlText(tierCell(tier, p), {});
    setControlText(QStringLiteral("推荐号码框"), {});
    setControlText(QStringLiteral("随机号码框"), {});
    for (int p = 1; p <= 7; ++p)
        setControlText(cell("推荐号", p), {});

    // 2.-6. One read of the pool, and the same computation as zanvelo-cli
    // recommend; the rows are then written one by one.
    const store::PoolRead read = store::readPool(store::PositionFiles);
    if (!read.ok()) {
        messageBox(store::readErrorMessage(read), MbIconStop, gbk("错误："));
    } else if (textLength(read.texts[1]) < MinimumPool) {
        messageBox(shortPoolMessage(), MbIconInformation, shortPoolCaption());
    } else {
        ThrottledPump throttled;
        const Recommendation r = recommend(read.texts, CurrentGame, [&throttled] { throttled(); });
        for (int p = 1; p <= PositionCount; ++p) {
            const PositionAnalysis& a = r.positions[p - 1];
            const int alphabet = positionAlphabet(CurrentGame, p);
            for (int tier = 0; tier < 6; ++tier)
                setControlText(tierCell(tier, p),
                               gbk(valuesText(a.tiers.tier[size_t(tier)], alphabet)));
            setControlTextColour(cell("推荐号", p),
                                 QColor(QString::fromLatin1(colourName(a.selection.colour))));
            setControlText(cell("推荐号", p + 7),
                           gbk(valuesText(a.rarity.dimensionList, alphabet)));
            setControlText(cell("推荐号", p), gbk(selectionText(a.selection, alphabet)));
            // The recommended number: the first character of each 精选推荐 cell
            // so far (the new game's back number whole, after "+").
            Text recommended;
            if (CurrentGame == Game::Classic) {
                for (int q = 1; q <= PositionCount; ++q)
                    recommended += textLeft(controlText(cell("推荐号", q)), 1);
            } else {
                Recommendation sofar = r;
                sofar.positions = r.positions.mid(0, p);
                recommended = numberText(recommendedCodes(sofar), CurrentGame);
            }
            setControlText(QStringLiteral("推荐号码框"), recommended);
            processEvents();
        }
    }

    // 7. The random number, after a run and after the message alike.
    setControlText(QStringLiteral("随机号码框"),
                   numberText(randomNumber(CurrentGame), CurrentGame));
}

} // namespace zv::engine
