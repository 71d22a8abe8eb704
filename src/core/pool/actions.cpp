#include "core/pool/actions.h"

#include "core/base/files.h"
#include "core/pool/csv.h"
#include "core/pool/draws.h"
#include "core/store/messages.h"

#include <QFileInfo>
#include <QSet>
#include <optional>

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

// The folder's lock for the whole of an action, where the folder is there
// (the first change makes it): what the action reads and writes under it
// takes no lock of its own.
class ActionLock {
public:
    explicit ActionLock(const store::StoreSite& site) {
        if (site.valid() && QFileInfo(site.dir).isDir())
            m_lock.emplace(site.dir, true);
    }
    bool busy() const { return m_lock && m_lock->busy(); }

private:
    std::optional<FolderLock> m_lock;
};

Outcome busyOutcome() {
    return outcome(Outcome::Failed, store::busyMessage());
}

// What a change did to the pool, and what the bets of the draws it brought
// won; the outcome's counts.
void tellChange(Outcome& o, const store::StoreSite& site, const History& before,
                const History& after) {
    o.poolDraws = before.size();
    o.draws = after.size();
    const QList<int> held = before.periods();
    const QList<int> now = after.periods();
    const QSet<int> were(held.cbegin(), held.cend());
    const QSet<int> are(now.cbegin(), now.cend());
    o.added.clear();
    for (int i = 0; i < after.size(); ++i)
        if (i < now.size() && !were.contains(now[i]))
            o.added.append(after.draw(i));
    for (const int period : held)
        if (!are.contains(period))
            o.removed.append(period);
    if (!o.added.isEmpty())
        o.drawn = book::newlyDrawn(site, held, after);
}

// The pool as it is, for the check before a replacement; nullopt (with the
// outcome) when another program holds the store. A pool that cannot be read
// counts as empty: the replacement keeps its files as the backup set.
std::optional<History> poolBeforeReplacement(const store::StoreSite& site, Outcome* busy) {
    const store::PoolRead current = store::readPool(site);
    if (current.status == store::PoolRead::Busy) {
        *busy = busyOutcome();
        return std::nullopt;
    }
    return current.ok() ? current.history : History(site.game);
}

// A replacement of the pool by one of `draws` draws, which `replace` writes
// (its outcome with its message): unless forced, not written when it would
// leave fewer draws than the pool holds (WouldShrink, with `replace` as the
// forced step). The pool before and after are told in the outcome.
Outcome replacement(const store::StoreSite& site, int draws, bool force,
                    const std::function<Outcome()>& replace) {
    const ActionLock lock(site);
    if (lock.busy())
        return busyOutcome();
    Outcome o;
    const std::optional<History> before = poolBeforeReplacement(site, &o);
    if (!before)
        return o;
    auto counted = [site, replace, before = *before] {
        const ActionLock again(site); // (taken anew only when the player was asked)
        Outcome done = replace();
        const store::PoolRead after = store::readPool(site);
        if (done.ok() && after.ok())
            tellChange(done, site, before, after.history);
        done.poolDraws = before.size();
        return done;
    };
    if (force || draws >= before->size()) {
        Outcome done = counted();
        done.draws = draws;
        return done;
    }
    o.status = Outcome::WouldShrink;
    o.draws = draws;
    o.poolDraws = before->size();
    o.forced = [counted, draws] {
        Outcome done = counted();
        done.draws = draws;
        return done;
    };
    return o;
}

// The whole pool replaced, with the message of its success.
std::function<Outcome()> writingPool(const store::StoreSite& site, const History& history,
                                     const QString& done) {
    return [site, history, done] { return written(store::writePool(site, history), done); };
}

QString importedMessage(int draws) {
    return QStringLiteral("已导入%1期号码").arg(draws);
}

} // namespace

Outcome addDraw(const store::StoreSite& site, const Text& period, const Text& number,
                const QDateTime& now, bool force) {
    const Game game = site.game;
    const Entry entry = parseEntry(period, number, game);
    if (!entry.error.isEmpty())
        return outcome(Outcome::Refused, entry.error);
    const ActionLock lock(site);
    if (lock.busy())
        return busyOutcome();
    const calendar::Calendar calendar = store::calendarOf(site);
    if (const QString refusal = calendarRefusal(calendar, period, now); !refusal.isEmpty())
        return outcome(Outcome::Refused, refusal + QStringLiteral("。号库未作任何改动。"));
    const int p = period.toInt();
    int skipped = 0;
    bool filled = false;
    History before(game), after(game);
    const store::UpdateResult result =
        store::changePool(site, [&](const History& old, History& changed) -> QString {
            before = old;
            const QList<int> periods = old.periods();
            if (!periods.isEmpty()) {
                const int newest = periods.last();
                const Text newestText = periodText(game, newest);
                if (periods.contains(p))
                    return alreadyStoredMessage(period, newestText);
                if (p < periods.first())
                    return olderMessage(period, periodText(game, periods.first()));
                // A period the pool lacks between its oldest and newest goes in its place.
                filled = p < newest;
                skipped = force || filled ? 0 : calendar.between(newest, p);
                if (skipped > 0)
                    return gapMessage(period, newestText, skipped);
            }
            changed = old.withMerged({entry.draw});
            after = changed;
            return {};
        });
    if (result.status == store::UpdateResult::Declined) {
        Outcome o = outcome(skipped > 0 ? Outcome::WouldSkip : Outcome::Refused, result.reason);
        o.skipped = skipped;
        if (skipped > 0)
            o.forced = [=] { return addDraw(site, period, number, now, true); };
        return o;
    }
    Outcome o = written(result, filled ? filledMessage(period) : addedMessage());
    if (o.ok())
        tellChange(o, site, before, after);
    return o;
}

Outcome removeLastDraw(const store::StoreSite& site, const Text& expected) {
    const ActionLock lock(site);
    if (lock.busy())
        return busyOutcome();
    History before(site.game);
    const store::UpdateResult result =
        store::changePool(site, [&](const History& old, History& changed) {
            before = old;
            if (old.size() == 0)
                return emptyPoolRemoval();
            if (!expected.isEmpty() && old.newest().period != expected)
                return newestChangedMessage(expected, old.newest().period);
            changed = old.withoutNewest();
            return QString();
        });
    if (result.status == store::UpdateResult::Declined)
        return outcome(Outcome::Refused, result.reason);
    Outcome o = written(result, removedMessage());
    if (o.ok())
        tellChange(o, site, before, before.withoutNewest());
    return o;
}

Outcome replacePool(const store::StoreSite& site, const History& history, bool force) {
    return replacement(site, history.size(), force, writingPool(site, history, {}));
}

Outcome importCsvFile(const store::StoreSite& site, const QByteArray& csv, const QDateTime& now,
                      bool force) {
    const calendar::Calendar calendar = store::calendarOf(site);
    const CsvImport parsed = importCsv(
        csv, site.game, [&](const Text& period) { return calendarRefusal(calendar, period, now); });
    if (parsed.badLine)
        return outcome(
            Outcome::Refused,
            QStringLiteral("第%1行：%2；号库未作任何改动").arg(parsed.badLine).arg(parsed.problem));
    const int draws = int(parsed.draws.size());
    return replacement(
        site, draws, force,
        writingPool(site, History::of(site.game, parsed.draws), importedMessage(draws)));
}

QList<DrawRecord> builtinDraws(Game game) {
    return importCsv(builtinHistory(game), game).draws;
}

Outcome importBuiltin(const store::StoreSite& site, bool force) {
    const QList<DrawRecord> draws = builtinDraws(site.game);
    const int count = int(draws.size());
    return replacement(
        site, count, force,
        writingPool(site, History::of(site.game, draws), builtinLoadedMessage(count)));
}

QString fetchRefusal(Game game) {
    return QStringLiteral("自动获取只用于七星彩旧规则（2004–2020）的号码，它的年度页面只有这些；"
                          "%1的号码请用“号库 → 更新到最新一期”。")
        .arg(QString::fromUtf8(rulesOf(game).menuName));
}

Outcome fetchPool(const store::StoreSite& site, const Text& service, int year,
                  const std::function<Bytes(const Text& address)>& fetch,
                  const std::function<void(const PageWalk&)>& read, const QDateTime& now,
                  bool force) {
    if (!rulesOf(site.game).yearlyPages)
        return outcome(Outcome::Refused, fetchRefusal(site.game));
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
    for (const DrawRecord& draw : walk.draws)
        if (const QString refusal = calendarRefusal(calendar, draw.period, now); !refusal.isEmpty())
            return outcome(Outcome::Refused, refusal + QStringLiteral("。号库未作任何改动。"));
    return replacement(site, walk.count, force,
                       writingPool(site, walk.history(), fetchDoneMessage(walk.count)));
}

Outcome updatePool(const store::StoreSite& site, const QList<std::pair<Source, Text>>& sources,
                   const Fetch& fetch, const QDateTime& now, int budgetMs) {
    const Game game = site.game;
    // The pool and its days as they are; the sources are asked without the lock.
    const store::PoolRead read = store::readPool(site, 1U);
    if (!read.ok())
        return outcome(Outcome::Failed, store::readErrorMessage(read));
    const QList<int> held = read.history.periods();
    const UpdatePlan plan =
        planUpdate(held, game, sources, fetch, store::calendarOf(site), now, budgetMs);
    Outcome o;
    if (!plan.refusal.isEmpty()) {
        o = outcome(Outcome::Failed, updateRefusedMessage(plan.refusal));
    } else if (plan.added.isEmpty()) {
        o = outcome(Outcome::Unchanged, upToDateMessage(plan.newest));
    } else {
        // Decided under the lock, from the pool as it is then: what another
        // program stored meanwhile is not stored again.
        const ActionLock lock(site);
        if (lock.busy())
            return busyOutcome();
        const store::PoolRead before = store::readPool(site);
        QList<DrawRecord> merged;
        bool daysKept = true;
        const store::UpdateResult result =
            store::mergeDraws(site, plan.added, plan.days, &merged, &daysKept);
        if (result.status == store::UpdateResult::Declined &&
            result.reason == store::NothingNewReason) {
            o = outcome(Outcome::Unchanged, upToDateMessage(plan.newest));
        } else {
            const int newest = held.isEmpty() ? 0 : held.last();
            int filled = 0;
            for (const DrawRecord& draw : merged)
                filled += draw.period.toInt() < newest ? 1 : 0;
            o = written(result, updatedMessage(int(merged.size()), plan.newest, filled));
            if (o.ok() && before.ok())
                tellChange(o, site, before.history, before.history.withMerged(merged));
            if (o.ok() && !daysKept)
                o.notes << daysNotKeptNote();
        }
    }
    o.notes = plan.notes + o.notes;
    if (o.status != Outcome::Done) {
        o.poolDraws = int(held.size());
        o.draws = o.poolDraws;
    }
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
