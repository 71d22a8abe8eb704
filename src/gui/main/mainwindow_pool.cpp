// MainWindow: the pool's display and list, the entry of draws, and the long
// actions that replace or extend the pool (fetch, update, the built-in
// history, restore). Each asks the core's action (core/pool/actions.h) and
// shows its outcome; the long ones run on a worker thread.
#include "gui/main/mainwindow.h"

#include "core/book/check.h"
#include "core/report/bets.h"
#include "gui/analysis/betswindow.h"

#include "core/base/files.h"
#include "core/base/globals.h"
#include "core/base/interaction.h"
#include "core/base/net.h"
#include "core/base/number.h"
#include "core/base/settings.h"
#include "core/game/calendar.h"
#include "core/pool/actions.h"
#include "core/pool/draws.h"
#include "core/store/messages.h"
#include "gui/widgets/widgets.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtConcurrent>

namespace zv::ui {

namespace {

Bytes fetchAddress(const Text& address) {
    return fetchUrl(address);
}

} // namespace

// The display and the list.

void MainWindow::showPoolDisplay(const store::PoolRead& read, const calendar::Calendar& days) {
    // A pool that cannot be read is not shown as an empty one.
    m_poolSizeLabel->setText(read.ok() ? pool::poolSizeCaption(read.history.size())
                                       : pool::unreadablePoolCaption());
    // The newest draw as the player reads it (142695+12); nothing of it in an
    // empty pool.
    const DrawRecord last = read.history.newest();
    setControlText(
        m_lastDrawLabel,
        pool::lastDrawCaptionHead(last.period) +
            QString::fromLatin1(last.digits.isEmpty() ? Text() : numberText(last.digits, m_game)));
    m_heldPeriods = read.ok() ? read.history.periods() : QList<int>();
    if (read.ok())
        tellDrawnBets(read.history);
    m_newest = read.ok() ? last.period.toInt() : 0;
    // A grid made on another pool (a draw entered, deleted or fetched since)
    // is cleared: it would be taken for the pool's as it is now.
    if (m_gridPool && read.ok() &&
        *m_gridPool != std::pair<int, Text>(read.history.size(), last.period)) {
        clearResults(true);
        if (m_betsWindow)
            m_betsWindow->setCurrentNumbers({}, {});
    }
    m_poolEmpty = read.ok() && read.history.size() == 0;
    showRecentDraws(read, days);
    // The period box holds the next period to enter, the one after the
    // newest draw, or the newest drawn when the pool of a game still drawn
    // is empty (a period the player typed stays). The number is typed
    // next: where the focus was in the period box, it goes to the number box,
    // as when a period is typed whole.
    if (read.ok() && (m_periodBox->text().isEmpty() || m_periodBox->text() == m_offeredPeriod)) {
        // (An empty pool: the newest draw held, the first a player enters.)
        const QDateTime now = calendar::beijingNow();
        const calendar::Draw next = m_newest > 0      ? days.after(m_newest)
                                    : days.ended(now) ? calendar::Draw{}
                                                      : days.lastHeld(now);
        m_offeredPeriod = next.valid() ? QString::fromLatin1(next.periodText()) : QString();
        const QSignalBlocker quiet(m_periodBox);
        m_periodBox->setText(m_offeredPeriod);
        if (m_periodBox->hasFocus() && !m_offeredPeriod.isEmpty())
            m_numberBox->setFocus(Qt::OtherFocusReason);
    }
    showCalendarLine(days);
}

void MainWindow::showRecentDraws(const store::PoolRead& read, const calendar::Calendar& days) {
    if (rulesOf(m_game).positions >= PositionCount)
        return; // no room: the grid has every row
    const int lines =
        std::max(1, m_recentDraws->height() / QFontMetrics(m_recentDraws->font()).lineSpacing());
    QStringList shown;
    if (read.ok()) {
        const QStringList draws = pool::recentDrawLines(read.history, days, lines);
        for (const QString& draw : draws)
            shown << (shown.isEmpty() ? QStringLiteral("近期开奖：")
                                      : QStringLiteral("　　　　　")) +
                         draw;
    }
    m_recentDraws->setText(shown.join(QLatin1Char('\n')));
}

void MainWindow::showCalendarLine() {
    showCalendarLine(store::calendarOf(site()));
}

void MainWindow::showCalendarLine(const calendar::Calendar& days) {
    const calendar::Outlook o = calendar::outlook(days, m_heldPeriods, calendar::beijingNow(), 1);
    QString line;
    if (o.ended)
        line = QStringLiteral("%1已于第%2期停止，没有下期")
                   .arg(QString::fromUtf8(rulesOf(m_game).menuName))
                   .arg(QString::fromLatin1(periodText(m_game, rulesOf(m_game).lastPeriod)));
    else if (o.onSale.valid())
        line = QStringLiteral("下期 第%1期 %2%3 截止 %4 开奖")
                   .arg(QString::fromLatin1(o.onSale.periodText()),
                        calendar::shortDayText(o.onSale), o.close.toString(QStringLiteral("HH:mm")),
                        o.draw.toString(QStringLiteral("HH:mm")));
    // The draws held that the pool lacks: after its newest, and between its
    // oldest and newest; an empty pool lacks them all.
    const bool lacking = (o.lacking() > 0 || m_poolEmpty) && !o.ended;
    const QString missing = m_poolEmpty ? QStringLiteral("号库还没有号码")
                            : o.missing.isEmpty()
                                ? QStringLiteral("号库缺少最近 %1 期").arg(o.behind)
                                : QStringLiteral("号库缺少 %1 期").arg(o.lacking());
    // What the update at start came to, when it could not run, beside the
    // count, for the game it updated.
    if (lacking) {
        line += QStringLiteral("　") + missing;
        if (!m_updateNote.isEmpty() && m_updateNoteGame == m_game)
            line += QStringLiteral("（") + m_updateNote + QStringLiteral("）");
    }
    setControlText(m_calendarLine, line);
    m_recordBetAction->setVisible(!o.ended); // an ended game takes no bets
    m_updateNowButton->setVisible(lacking);
    m_updateNowButton->setToolTip(lacking ? missing + QStringLiteral("：更新到最新一期")
                                          : QString());
}

bool MainWindow::updatesAtStart() {
    return settings::value(settings::UpdateAtStartKey, true).toBool();
}

void MainWindow::updateAtStart() {
    if (!updatesAtStart() || poolTaskRunning() || m_newest <= 0)
        return;
    const calendar::Calendar calendar = store::calendarOf(site());
    if (calendar::outlook(calendar, m_heldPeriods, calendar::beijingNow(), 1).lacking() <= 0)
        return;
    const Game game = m_game;
    const store::StoreSite target = site();
    const auto sources = *pool::sourcesFor(QStringLiteral("all"), resultsSourcesBase());
    m_updateNote.clear();
    startPoolTask(
        [game, target, sources] {
            return pool::updatePool(
                target, sources,
                [](const Text& address, const FetchLimits& limits) {
                    return fetchAnswer(address, limits);
                },
                calendar::beijingNow());
        },
        [this, game](const pool::Outcome& updated) {
            // Quiet: the line says what came of it; no box at all.
            m_updateNoteGame = game;
            m_updateNote = updated.ok() ? QString()
                           : updated.message.contains(QStringLiteral("无法连接"))
                               ? QStringLiteral("无法连接，号库未更新")
                               : QStringLiteral("号库未更新");
            showReplacedPool();
        });
}

void MainWindow::tellDrawnBets(const History& history) {
    // Once a period, without blocking: a notice beside the window. Whatever
    // brought the draws (this window, or another program meanwhile), the
    // pool shown before and now tell which.
    const std::optional<QList<int>> before = m_shownPeriods;
    m_shownPeriods = history.periods();
    if (!before)
        return;
    const QStringList lines = report::drawNotices(book::newlyDrawn(site(), *before, history));
    if (lines.isEmpty())
        return;
    notice(lines.join(QLatin1Char('\n')), QStringLiteral("我的投注"));
    if (m_betsWindow)
        m_betsWindow->refresh();
}

void MainWindow::refreshPoolDisplay() {
    showPoolDisplay(store::readPool(site()), store::calendarOf(site()));
}

void MainWindow::reportUnreadablePool() {
    const store::PoolRead read = store::readPool(site());
    if (!read.ok())
        messageBox(store::readErrorMessage(read), MbIconStop, pool::errorCaption());
}

void MainWindow::fillPoolList() {
    fillPoolList(store::readPool(site()).history, store::calendarOf(site()));
}

void MainWindow::fillPoolList(const History& history, const calendar::Calendar& calendar) {
    m_poolList->clear();
    // Each row with the day of its draw: beside the number where the row has
    // room for it (a number of five digits at most), in its tip always.
    const bool room = rulesOf(m_game).positions <= 5;
    history.walkNewestFirst([&](const Text& period, const Text& digits) {
        const calendar::Draw day = calendar.dayOf(period.toInt());
        QString row = pool::listRowText(period, digits, m_game);
        if (room && day.valid())
            row += QStringLiteral("  ") + calendar::monthDayText(day);
        auto* item = new QListWidgetItem(row, m_poolList);
        if (day.valid())
            item->setToolTip(calendar::dayText(day));
    });
}

void MainWindow::togglePanel() {
    if (m_outerSize.width() == NarrowWidth) {
        m_poolList->clear();
        setOuterSize({WideWidth, m_outerSize.height()});
        m_panelButton->setText(QStringLiteral("收回高级功能"));
        fillPoolList();
    } else {
        setOuterSize({NarrowWidth, m_outerSize.height()});
        m_panelButton->setText(QStringLiteral("展开高级功能"));
    }
}

void MainWindow::showReplacedPool() { // (and any other change of the pool)
    // The pool and its days read once, for the display and the open list.
    const store::PoolRead read = store::readPool(site());
    const calendar::Calendar days = store::calendarOf(site());
    showPoolDisplay(read, days);
    if (m_outerSize.width() != NarrowWidth)
        fillPoolList(read.history, days);
}

// Entry and deletion: short changes of the store, here on the GUI thread.

void MainWindow::confirmEntry() {
    if (poolTaskRunning())
        return; // the change under way ends first
    pool::Outcome added = pool::addDraw(site(), typedText(m_periodBox->text()),
                                        typedText(m_numberBox->text()), calendar::beijingNow());
    if (added.status == pool::Outcome::WouldSkip) {
        // Draws left out are asked first, 否 the default.
        if (messageBox(added.message + QStringLiteral("仍要添加吗？"),
                       MbYesNo | MbIconQuestion | MbDefaultSecond,
                       pool::deleteQuestionCaption()) != AnswerYes)
            return;
        added = added.forced();
    }
    tell(added);
    if (!added.ok()) {
        if (added.status == pool::Outcome::Failed)
            refreshPoolDisplay();
        return;
    }
    m_numberBox->clear();
    m_periodBox->clear();
    m_periodBox->setFocus(Qt::OtherFocusReason);
    showReplacedPool(); // the list of the panel too, where it is open
}

void MainWindow::deleteLastEntry() {
    if (poolTaskRunning())
        return;
    // The draw to delete, named, 否 the default; nothing asked of an empty pool.
    const store::PoolRead read = store::readPool(site());
    if (!read.ok()) {
        messageBox(store::readErrorMessage(read), MbIconStop, pool::errorCaption());
        return;
    }
    if (read.history.size() == 0) {
        messageBox(pool::emptyPoolRemoval(), MbIconInformation, pool::deleteQuestionCaption());
        return;
    }
    const DrawRecord newest = read.history.newest();
    if (messageBox(pool::deleteQuestion(newest, m_game), MbYesNo | MbIconQuestion | MbDefaultSecond,
                   pool::deleteQuestionCaption()) != AnswerYes)
        return;
    tell(pool::removeLastDraw(site(), newest.period));
    showReplacedPool();
}

void MainWindow::tell(const pool::Outcome& outcome) {
    if (outcome.ok())
        messageBox(outcome.message, MbIconInformation, pool::successCaption());
    else
        messageBox(outcome.message, MbIconStop, pool::errorCaption());
}

void MainWindow::tellAndShowPool(const pool::Outcome& outcome) {
    tell(outcome);
    showReplacedPool();
}

// The long actions.

void MainWindow::setPoolActionsEnabled(bool enabled) {
    // 自动获取 serves only the game whose yearly pages its maker keeps.
    m_fetchButton->setEnabled(enabled && rulesOf(m_game).yearlyPages);
    m_updateNowButton->setEnabled(enabled);
    for (QAction* action : m_poolMenu->actions())
        action->setEnabled(enabled);
    for (QAction* action : m_gameMenu->actions())
        action->setEnabled(enabled);
}

void MainWindow::startPoolTask(std::function<pool::Outcome()> work,
                               std::function<void(const pool::Outcome&)> done) {
    setPoolActionsEnabled(false);
    auto* task = new QFutureWatcher<pool::Outcome>(this);
    m_poolTask = task;
    connect(task, &QFutureWatcher<pool::Outcome>::finished, this, [this, task, done] {
        task->deleteLater();
        m_poolTask = nullptr;
        done(task->result());
        endPoolChangeIfIdle();
    });
    task->setFuture(QtConcurrent::run(std::move(work)));
}

void MainWindow::endPoolChangeIfIdle() {
    if (poolTaskRunning())
        return; // done started the next step
    setPoolActionsEnabled(true);
    emit poolTaskFinished();
}

void MainWindow::finishReplacement(const pool::Outcome& outcome,
                                   std::function<void(const pool::Outcome&)> done) {
    if (outcome.status != pool::Outcome::WouldShrink) {
        done(outcome);
        return;
    }
    if (messageBox(pool::shrinkQuestion(outcome.draws, outcome.poolDraws),
                   MbOkCancel | MbIconQuestion, pool::deleteQuestionCaption()) != AnswerOk) {
        pool::Outcome kept = outcome;
        kept.status = pool::Outcome::Unchanged;
        done(kept);
        return;
    }
    startPoolTask(outcome.forced, std::move(done));
}

void MainWindow::fetchPastDraws() {
    if (!rulesOf(m_game).yearlyPages) {
        messageBox(pool::fetchRefusal(m_game), MbIconInformation, pool::deleteQuestionCaption());
        return;
    }
    if (poolTaskRunning())
        return;
    setPoolActionsEnabled(false);
    m_poolList->clear();
    m_fetchCount = 0;
    // The fetch runs on the worker thread; each draw it reads comes back as a
    // result of its future and is shown at once, the newest first.
    const Game game = m_game;
    const Text service = resultsService();
    const int year = yearOf(currentTime());
    const store::StoreSite target = site();
    auto fetched = std::make_shared<pool::Outcome>();
    auto* rows = new QFutureWatcher<DrawRecord>(this);
    m_fetchRows = rows;
    connect(rows, &QFutureWatcher<DrawRecord>::resultsReadyAt, this,
            [this, rows](int begin, int end) {
                for (int i = begin; i < end; ++i) {
                    const DrawRecord draw = rows->resultAt(i);
                    if (m_fetchCount++ == 0)
                        setControlText(m_lastDrawLabel, pool::lastDrawCaptionHead(draw.period) +
                                                            QString::fromLatin1(draw.digits));
                    m_poolSizeLabel->setText(pool::poolSizeCaption(m_fetchCount));
                    m_poolList->addItem(pool::listRowText(draw.period, draw.digits, m_game));
                }
            });
    connect(rows, &QFutureWatcher<DrawRecord>::finished, this, [this, rows, fetched] {
        rows->deleteLater();
        m_fetchRows = nullptr;
        finishReplacement(*fetched, [this](const pool::Outcome& o) { showFetched(o); });
        endPoolChangeIfIdle();
    });
    rows->setFuture(
        QtConcurrent::run([fetched, game, target, service, year](QPromise<DrawRecord>& promise) {
            *fetched = pool::fetchPool(
                target, service, year, fetchAddress,
                [&](const pool::PageWalk& w) { promise.addResult(pool::drawJustRead(w)); },
                calendar::beijingNow(), false);
        }));
}

void MainWindow::showFetched(const pool::Outcome& outcome) {
    switch (outcome.status) {
    case pool::Outcome::Done:
        messageBox(outcome.message, MbIconInformation, pool::fetchDoneCaption());
        return;
    case pool::Outcome::Unchanged: // declined: the pool as it stands, in place of the walk's draws
        showReplacedPool();
        return;
    default:
        tellAndShowPool(outcome);
    }
}

void MainWindow::updateToNewest() {
    if (poolTaskRunning())
        return;
    const Game game = m_game;
    const store::StoreSite target = site();
    const auto sources = *pool::sourcesFor(QStringLiteral("all"), resultsSourcesBase());
    startPoolTask(
        [game, target, sources] {
            return pool::updatePool(
                target, sources,
                [](const Text& address, const FetchLimits& limits) {
                    return fetchAnswer(address, limits);
                },
                calendar::beijingNow());
        },
        [this](const pool::Outcome& updated) {
            m_updateNote.clear();
            if (!updated.ok()) {
                tellAndShowPool(updated);
                return;
            }
            QString said = updated.message;
            for (const QString& note : updated.notes)
                said += QStringLiteral("\n（") + note + QStringLiteral("）");
            if (!updated.added.isEmpty())
                showReplacedPool();
            messageBox(said, MbIconInformation, pool::successCaption());
        });
}

void MainWindow::loadBuiltinHistory() {
    if (poolTaskRunning())
        return;
    const Game game = m_game;
    const store::StoreSite target = site();
    // The core's check: a history of fewer draws than the pool is asked first.
    startPoolTask([game, target] { return pool::importBuiltin(target, false); },
                  [this](const pool::Outcome& loaded) {
                      finishReplacement(loaded, [this](const pool::Outcome& o) {
                          if (o.status != pool::Outcome::Unchanged) // declined
                              tellAndShowPool(o);
                      });
                  });
}

void MainWindow::offerBuiltinHistory() {
    const store::PoolRead read = store::readPool(site());
    const Game game = m_game;
    // Offered once for each game's pool in each store folder: a copy installed
    // after a portable one still offers it for its own folder.
    const QString offered = settings::builtinOfferedKey(storeDirectory(), gameKey(game));
    if (!read.ok() || !read.history.isEmpty() || settings::value(offered).toBool())
        return;
    settings::setValue(offered, true);
    const int draws = int(pool::builtinDraws(game).size());
    const QPointer<MainWindow> window(this);
    offer(pool::builtinQuestion(draws), QStringLiteral("号库"), [window, game] {
        // Still empty when the user says yes (nothing was typed meanwhile),
        // and nothing else changes the pool now.
        const store::StoreSite target = store::storeSite(game);
        if (!window || window->poolTaskRunning() || store::poolSize(target) != 0)
            return;
        window->startPoolTask(
            [game, target] { return pool::importBuiltin(target, true); },
            [w = window.data()](const pool::Outcome& o) { w->tellAndShowPool(o); });
    });
}

void MainWindow::restorePreviousPool() {
    if (poolTaskRunning())
        return;
    const store::StoreSite target = site();
    startPoolTask([target] { return pool::restorePool(target, false); },
                  [this](const pool::Outcome& restored) {
                      finishReplacement(restored, [this](const pool::Outcome& o) {
                          if (o.status == pool::Outcome::Unchanged)
                              return; // declined
                          if (o.status == pool::Outcome::Refused) {
                              messageBox(o.message, MbIconInformation, pool::errorCaption());
                              return;
                          }
                          tellAndShowPool(o);
                      });
                  });
}

} // namespace zv::ui
