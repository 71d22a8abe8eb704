// The program's working window and its controller: the grid of the
// recommendation, the entry of draws, the pool's display and list, and the
// menus. It holds the game it works on; every action takes that game and its
// store site when it starts, so a change of game cannot reach an action under
// way. The pool's long actions (fetch, update, the built-in history, restore)
// run on a worker thread and report back here; meanwhile only what would
// change the pool, or the game, waits.
#pragma once

#include "core/game/calendar.h"
#include "core/game/game.h"
#include "core/pool/actions.h"
#include "core/store/historystore.h"

#include <QFutureWatcher>
#include <QMainWindow>
#include <QPointer>
#include <QVariantHash>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace zv::ui {

class BacktestWindow;
class TicketWindow;
class SlipWindow;
class BetsWindow;
class TransparentLabel;
class TrendWindow;
class MainWindow;

// What the frame runs when the window is created and when it goes away.
struct MainWindowHooks {
    std::function<void(MainWindow*)> created;
    std::function<void()> destroyed;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The window as laid out, before the creation handler sets its size. Outer
    // sizes include the frame and the menu bar (gui/widgets/framedwindow.h).
    static constexpr QSize LaidOutSize{808, 350};
    // The outer widths: narrow, and wide with the pool list.
    static constexpr int NarrowWidth = 648;
    static constexpr int WideWidth = 808;
    // The menu bar height the layout reckons with; a taller bar makes the window taller.
    static constexpr int NominalMenuBarHeight = 20;

    explicit MainWindow(Game game, MainWindowHooks hooks = {});
    ~MainWindow() override;

    Game game() const { return m_game; }
    QSize outerSize() const { return m_outerSize; }
    void setOuterSize(QSize size);
    QMenu* shortcutMenu() const { return m_shortcutMenu; }
    // The area below the menu bar that holds the controls.
    QWidget* clientArea() const { return m_client; }

    // The window as its game has it: the caption, the grid's rows (one a
    // position, each named; the last 后区 in the new game), the number box's
    // length and the line above it, and in the new game the back number's
    // cells and 上期号码 fitted to their texts.
    void showGame();
    // 彩种: the game becomes the window's and is remembered; the results grid
    // is cleared, and the display, the list and the open analysis windows are
    // read anew from that game's pool. False (after saying so) while a change
    // of the pool is under way: the game stays.
    bool chooseGame(Game game);

    // Shows the pool size and the newest draw, from one read of the pool.
    void refreshPoolDisplay();
    // After a read of the pool: what the bets of periods it did not hold
    // before won, in a notice.
    void tellDrawnBets(const History& history);
    // At start: a pool that cannot be read is said once, in a message.
    void reportUnreadablePool();
    // When the pool is empty (and readable), offers its built-in history once,
    // beside the window: declining changes nothing and is not asked again for
    // that game.
    void offerBuiltinHistory();
    // Whether a change of the pool runs on the worker thread now.
    bool poolTaskRunning() const { return m_poolTask || m_fetchRows; }
    // At start, when the pool lacks draws of the calendar and the setting
    // (号库 → 启动时自动更新开奖号码) is on: the update, in the background,
    // without a box; what came of it is said on the calendar line.
    void updateAtStart();
    // The setting, kept with the chosen game (on unless turned off).
    static bool updatesAtStart();
    // The calendar line (下期) as the clock and the pool stand now.
    void showCalendarLine();

signals:
    // A change of the pool that ran on the worker thread has ended and been shown.
    void poolTaskFinished();

public slots:
    // 按钮1 "推荐号码": fills the results grid and the two number boxes.
    void runRecommendation();
    // 按钮2, or Enter in 编辑框1: adds the typed draw.
    void confirmEntry();
    // 按钮3: asks, then removes the newest draw.
    void deleteLastEntry();
    // 按钮5: widens the window and lists the pool, or narrows it.
    void togglePanel();
    // 按钮4: fetches the past draws year by year and replaces the pool.
    void fetchPastDraws();
    // 更新到最新一期: appends the draws newer than the pool's newest.
    void updateToNewest();
    // 载入内置历史号码: replaces the pool by the game's built-in history.
    void loadBuiltinHistory();
    // 恢复上一个号库: puts the backup set in the place of the pool.
    void restorePreviousPool();
    // The analysis windows (号码走势图, 历史回测, 对奖) of the window's game.
    void openTrendWindow();
    void openBacktestWindow();
    void openTicketWindow();
    void openSlipWindow();
    // 投注 → 我的投注.
    void openBetsWindow();
    // 记入我的投注 (the right-click menu): the number just recommended as a
    // bet for the period on sale.
    void recordRecommendedBet();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void periodBoxChanged();

private:
    // The calendar line, and the newest draws in the room a short grid
    // leaves, with the calendar of the game read once.
    void showCalendarLine(const calendar::Calendar& days);
    void showRecentDraws(const store::PoolRead& read, const calendar::Calendar& days);
    void bindControls(const QList<QWidget*>& built);
    void buildMenus();
    void bindEvents();
    void popUpShortcutMenu(QPoint globalPos);

    store::StoreSite site() const { return store::storeSite(m_game); }
    void showPoolDisplay(const store::PoolRead& read, const calendar::Calendar& days);
    // Lists the stored draws, newest first, in 列表框1.
    void fillPoolList();
    void fillPoolList(const History& history, const calendar::Calendar& calendar);
    // After a replacement: the display and, when it shows, the list anew.
    void showReplacedPool();
    // Empties the grid and the two numbers; the 三维推荐 cells too when asked.
    void clearResults(bool dimensions);
    void reopenAnalysisWindows();

    // Runs work on the worker thread as the one change of the pool under way
    // (the pool's buttons, its menu and the game menu wait meanwhile); done
    // runs here with its outcome (the watcher is the window's: it goes with it).
    void startPoolTask(std::function<pool::Outcome()> work,
                       std::function<void(const pool::Outcome&)> done);
    void setPoolActionsEnabled(bool enabled);
    // After a step of a change of the pool: when no other step follows, the
    // pool's actions are back and poolTaskFinished says so.
    void endPoolChangeIfIdle();
    // After a replacement of the whole pool: one that would shrink it is
    // asked, and its forced step (pool::Outcome::forced) runs when agreed;
    // done gets the outcome (Unchanged when declined).
    void finishReplacement(const pool::Outcome& outcome,
                           std::function<void(const pool::Outcome&)> done);
    void showFetched(const pool::Outcome& outcome);
    // An action's outcome in a box: its message as a success, or as an error.
    void tell(const pool::Outcome& outcome);
    // tell, then the pool as it now stands.
    void tellAndShowPool(const pool::Outcome& outcome);

    MainWindowHooks m_hooks;
    Game m_game;
    QWidget* m_client = nullptr;
    QMenu* m_shortcutMenu = nullptr;
    QAction* m_recordBetAction = nullptr; // 记入我的投注, where the game takes bets
    QMenu* m_gameMenu = nullptr;
    QMenu* m_poolMenu = nullptr;
    QSize m_outerSize = LaidOutSize;
    bool m_activatedOnce = false;

    // The controls, bound from the layout table (gui/main/mainwindow_layout.h).
    QLineEdit* m_periodBox = nullptr;           // 编辑框2
    QLineEdit* m_numberBox = nullptr;           // 编辑框1
    QPushButton* m_recommendButton = nullptr;   // 按钮1
    QPushButton* m_addButton = nullptr;         // 按钮2
    QPushButton* m_deleteButton = nullptr;      // 按钮3
    QPushButton* m_fetchButton = nullptr;       // 按钮4
    QPushButton* m_panelButton = nullptr;       // 按钮5
    QListWidget* m_poolList = nullptr;          // 列表框1
    QLabel* m_poolSizeLabel = nullptr;          // 号库显示
    QLabel* m_lastDrawLabel = nullptr;          // 上期号码
    QLabel* m_entryLabel = nullptr;             // 标签2, above the number box
    QLineEdit* m_recommendedBox = nullptr;      // 推荐号码框
    QLineEdit* m_randomBox = nullptr;           // 随机号码框
    TransparentLabel* m_makerLink = nullptr;    // 透明标签1
    TransparentLabel* m_contactLink = nullptr;  // 透明标签2
    TransparentLabel* m_gridCover = nullptr;    // 透明标签3
    TransparentLabel* m_numbersCover = nullptr; // 透明标签4
    QGroupBox* m_gridGroup = nullptr;           // 分组框1
    QGroupBox* m_entryGroup = nullptr;          // 分组框2
    // The grid, by tier (0 to 5) and position: 号p, 号1p, ..., 号5p.
    std::array<std::array<QLineEdit*, PositionCount>, 6> m_tierCells{};
    std::array<QLineEdit*, PositionCount> m_selectedCells{};  // 推荐号1-7 (精选推荐)
    std::array<QLineEdit*, PositionCount> m_dimensionCells{}; // 推荐号8-14 (三维推荐)
    std::array<QLabel*, PositionCount> m_rowLabels{}; // 标签1, 标签4-9 (第一位：...)

    QLabel* m_recentDraws = nullptr;
    QLabel* m_calendarLine = nullptr;         // 下期
    QPushButton* m_updateNowButton = nullptr; // 立即更新
    QAction* m_updateAtStartItem = nullptr;   // 号库 → 启动时自动更新开奖号码
    // The pool's newest period as last shown (0: empty), and what the update
    // at start came to when it could not run (the line says it).
    int m_newest = 0;
    bool m_poolEmpty = false; // read, and no draw in it
    // The pool the grid was made on (its size and newest period), while the
    // grid shows a recommendation.
    std::optional<std::pair<int, Text>> m_gridPool;
    QList<int> m_heldPeriods;              // the pool's periods as last shown, oldest first
    QString m_updateNote;                  // what the update at start came to, when it failed,
    Game m_updateNoteGame = Game::Classic; // for this game
    QString m_offeredPeriod;               // the period the box was given, not typed

    QFutureWatcher<pool::Outcome>* m_poolTask = nullptr;
    // A fetch's rows as the worker reads them (the watcher of the walk).
    QFutureWatcher<DrawRecord>* m_fetchRows = nullptr;
    int m_fetchCount = 0;

    QPointer<TrendWindow> m_trendWindow;
    QPointer<BacktestWindow> m_backtestWindow;
    QPointer<TicketWindow> m_ticketWindow;
    QPointer<SlipWindow> m_slipWindow;
    // What the player set in 选号方案, by game, until the program ends.
    std::map<int, std::shared_ptr<QVariantHash>> m_slipKept;
    QPointer<BetsWindow> m_betsWindow;
    // The periods of the pool as last shown: a change that brings others
    // tells what the bets of those periods won. Unknown after a change of game.
    std::optional<QList<int>> m_shownPeriods;
};

} // namespace zv::ui
