#include "core/pool/actions.h"

#include "core/pool/csv.h"
#include "core/pool/draws.h"
#include "core/store/messages.h"

namespace zv::pool {

namespace {

Outcome outcome(Outcome::Status status, const QString& message) {
    Outcome o;
    o.status = status;
    o.message = message;
    return o;
}

// The outcome of a store update: Done with the message, or Failed with what
// went wrong.
Outcome written(const store::UpdateResult& result, const QString& done) {
    if (result != store::UpdateResult::Written)
        return outcome(Outcome::Failed, store::updateErrorMessage(result));
    return outcome(Outcome::Done, done);
}

// The draws the pool holds, for the check before a replacement; nullopt
// (with the outcome) when another program holds the store.
std::optional<int> poolDrawsBeforeReplacement(const store::StoreSite& site, Outcome* busy) {
    const store::PoolRead current = store::readPool(site, 1U << 1);
    if (current.status == store::PoolRead::Busy) {
        *busy = outcome(Outcome::Failed, store::busyMessage());
        return std::nullopt;
    }
    // A pool that cannot be read counts as empty: the replacement keeps its
    // files as the backup set.
    return textLength(current.texts[1]);
}

// A replacement of the pool by one of `draws` draws, which `replace` writes
// (its outcome with its message): unless forced, not written when it would
// leave fewer draws than the pool holds (WouldShrink, with `replace` as the
// forced step).
Outcome replacement(const store::StoreSite& site, int draws, bool force,
                    const std::function<Outcome()>& replace) {
    Outcome o;
    const std::optional<int> poolDraws = poolDrawsBeforeReplacement(site, &o);
    if (!poolDraws)
        return o;
    const int before = *poolDraws;
    auto counted = [replace, draws, before] {
        Outcome done = replace();
        done.draws = draws;
        done.poolDraws = before;
        return done;
    };
    if (force || draws >= before)
        return counted();
    o.status = Outcome::WouldShrink;
    o.draws = draws;
    o.poolDraws = before;
    o.forced = counted;
    return o;
}

// The whole pool replaced by the texts, with the message of its success.
std::function<Outcome()> writingPool(const store::StoreSite& site, const store::StoreTexts& texts,
                                     const QString& done) {
    return [site, texts, done] { return written(store::writeStoreTexts(site, texts), done); };
}

QString importedMessage(int draws) {
    return QStringLiteral("已导入%1期号码").arg(draws);
}

} // namespace

Outcome addDraw(Game game, const store::StoreSite& site, const Text& period, const Text& number,
                const QDateTime& now, bool force) {
    const Entry entry = parseEntry(period, number, game);
    if (!entry.error.isEmpty())
        return outcome(Outcome::Refused, entry.error);
    const calendar::Calendar calendar = store::calendarOf(site);
    if (const QString refusal = calendarRefusal(calendar, period, now); !refusal.isEmpty())
        return outcome(Outcome::Refused, refusal + QStringLiteral("。号库未作任何改动。"));
    const int p = period.toInt();
    int skipped = 0;
    bool filled = false;
    QList<store::DrawRecord> merged;
    const store::UpdateResult result = store::updateStore(
        site,
        [&](const store::StoreTexts& old) {
            return store::withDrawsMerged(old, {entry.draw}, &merged);
        },
        store::AllStoreFiles, store::UpdateKind::Change,
        [&](const store::StoreTexts& old) -> QString {
            const QList<Text> periods = store::drawPeriods(old);
            if (periods.isEmpty())
                return {};
            const Text& newest = periods.last();
            if (periods.contains(period))
                return alreadyStoredMessage(period, newest);
            if (p < periods.first().toInt())
                return olderMessage(period, periods.first());
            // A period the pool lacks between its oldest and newest goes in its place.
            filled = p < newest.toInt();
            skipped = force || filled ? 0 : calendar.between(newest.toInt(), p);
            return skipped > 0 ? gapMessage(period, newest, skipped) : QString();
        });
    if (result.status == store::UpdateResult::Declined) {
        Outcome o = outcome(skipped > 0 ? Outcome::WouldSkip : Outcome::Refused, result.reason);
        o.skipped = skipped;
        if (skipped > 0)
            o.forced = [=] { return addDraw(game, site, period, number, now, true); };
        return o;
    }
    Outcome o = written(result, filled ? filledMessage(period) : addedMessage());
    if (o.ok())
        o.added = merged;
    return o;
}

Outcome removeLastDraw(const store::StoreSite& site) {
    return written(store::removeLastDraw(site), removedMessage());
}

Outcome replacePool(const store::StoreSite& site, const store::StoreTexts& texts, bool force) {
    return replacement(site, textLength(texts[1]), force, writingPool(site, texts, {}));
}

Outcome importCsvFile(Game game, const store::StoreSite& site, const QByteArray& csv,
                      const QDateTime& now, bool force) {
    const calendar::Calendar calendar = store::calendarOf(site);
    const CsvImport parsed = importCsv(
        csv, game, [&](const Text& period) { return calendarRefusal(calendar, period, now); });
    if (parsed.badLine)
        return outcome(
            Outcome::Refused,
            QStringLiteral("第%1行：%2；号库未作任何改动").arg(parsed.badLine).arg(parsed.problem));
    const int draws = int(parsed.draws.size());
    return replacement(site, draws, force,
                       writingPool(site, textsOfDraws(parsed.draws), importedMessage(draws)));
}

QList<store::DrawRecord> builtinDraws(Game game) {
    return importCsv(builtinHistory(game), game).draws;
}

Outcome importBuiltin(Game game, const store::StoreSite& site, bool force) {
    const QList<store::DrawRecord> draws = builtinDraws(game);
    const int count = int(draws.size());
    return replacement(site, count, force,
                       writingPool(site, textsOfDraws(draws), builtinLoadedMessage(count)));
}

QString fetchRefusal() {
    return QStringLiteral(
        "自动获取只适用于旧规则的号码：新规则的号码请用“号库 → 更新到最新一期”。");
}

Outcome fetchPool(Game game, const store::StoreSite& site, const Text& service, int year,
                  const std::function<Bytes(const Text& address)>& fetch,
                  const std::function<void(const PageWalk&)>& read, const QDateTime& now,
                  bool force) {
    if (!rulesOf(game).yearlyPages)
        return outcome(Outcome::Refused, fetchRefusal());
    const PageWalk walk = walkPages(
        year, [&](int y) { return fetch(pageAddress(service, y)); },
        [&](const PageWalk& w) {
            if (read)
                read(w);
        });
    if (walk.count == 0) // nothing could be read: the pool stays as it was
        return outcome(Outcome::Failed, fetchErrorMessage());
    // Nothing the calendar refuses, whatever the pages say.
    const calendar::Calendar calendar = store::calendarOf(site);
    for (const Text& period : store::drawPeriods(walk.texts))
        if (const QString refusal = calendarRefusal(calendar, period, now); !refusal.isEmpty())
            return outcome(Outcome::Refused, refusal + QStringLiteral("。号库未作任何改动。"));
    return replacement(site, walk.count, force,
                       writingPool(site, walk.texts, fetchDoneMessage(walk.count)));
}

Outcome updatePool(Game game, const store::StoreSite& site,
                   const QList<std::pair<Source, Text>>& sources, const Fetch& fetch,
                   const QDateTime& now, int budgetMs) {
    const store::PoolRead read = store::readPool(site, 1U);
    if (!read.ok())
        return outcome(Outcome::Failed, store::readErrorMessage(read));
    const QList<int> held = store::periodNumbers(read.texts[0]);
    const UpdatePlan plan =
        planUpdate(held, game, sources, fetch, store::calendarOf(site), now, budgetMs);
    Outcome o;
    o.poolDraws = int(held.size());
    if (!plan.refusal.isEmpty()) {
        o = outcome(Outcome::Failed, updateRefusedMessage(plan.refusal));
    } else if (plan.added.isEmpty()) {
        o = outcome(Outcome::Unchanged, upToDateMessage(plan.newest));
    } else {
        // Decided under the lock, from the pool as it is then: what another
        // program stored meanwhile is not stored again.
        QList<store::DrawRecord> merged;
        bool daysKept = true;
        const store::UpdateResult result =
            store::mergeDraws(site, plan.added, plan.days, &merged, &daysKept);
        if (result.status == store::UpdateResult::Declined &&
            result.reason == store::NothingNewReason) {
            o = outcome(Outcome::Unchanged, upToDateMessage(plan.newest));
        } else {
            const int newest = held.isEmpty() ? 0 : held.last();
            int filled = 0;
            for (const store::DrawRecord& draw : merged)
                filled += draw.period.toInt() < newest ? 1 : 0;
            o = written(result, updatedMessage(int(merged.size()), plan.newest, filled));
            if (o.ok())
                o.added = merged;
            if (o.ok() && !daysKept)
                o.notes << daysNotKeptNote();
        }
    }
    o.notes = plan.notes + o.notes;
    o.poolDraws = int(held.size());
    o.draws = o.poolDraws + int(o.added.size());
    return o;
}

Outcome restorePool(const store::StoreSite& site, bool force) {
    const store::BackupSet backup = store::backupSet(site);
    if (!backup.present)
        return outcome(Outcome::Refused, noBackupMessage());
    return replacement(site, backup.draws, force, [site] {
        const store::UpdateResult result = store::swapWithBackup(site);
        return result == store::UpdateResult::Written
                   ? outcome(Outcome::Done, restoredMessage(store::poolSize(site)))
                   : outcome(Outcome::Failed, store::updateErrorMessage(result));
    });
}

} // namespace zv::pool
