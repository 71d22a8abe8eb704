// MainWindow: the frame, its controls and menus, the game, and the
// recommendation run. The pool's actions are in mainwindow_pool.cpp.
#include "gui/main/mainwindow.h"

#include "core/base/globals.h"
#include "core/base/interaction.h"
#include "core/base/settings.h"
#include "core/book/book.h"
#include "core/engine/analysis.h"
#include "core/engine/recommendation.h"
#include "core/game/choice.h"
#include "core/help/links.h"
#include "core/pool/draws.h"
#include "core/store/messages.h"
#include "gui/analysis/backtestwindow.h"
#include "gui/analysis/betswindow.h"
#include "gui/analysis/slipwindow.h"
#include "gui/analysis/ticketwindow.h"
#include "gui/analysis/trendwindow.h"
#include "gui/help/updatecheck.h"
#include "gui/main/caption.h"
#include "gui/main/mainwindow_layout.h"
#include "gui/main/secondary.h"
#include "gui/widgets/framedwindow.h"
#include "gui/widgets/widgets.h"

#include <QAction>
#include <QActionGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace zv::ui {

MainWindow::MainWindow(Game game, MainWindowHooks hooks) : m_hooks(std::move(hooks)), m_game(game) {
    setObjectName(QStringLiteral("MainWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("客户区"));
    setCentralWidget(m_client);
    bindControls(buildControls(m_client, mainWindowControls()));
    buildMenus();
    setOuterSize(LaidOutSize);
    centreOnScreen(this, LaidOutSize);
    bindEvents();
    if (m_hooks.created)
        m_hooks.created(this);
}

MainWindow::~MainWindow() {
    if (m_hooks.destroyed)
        m_hooks.destroyed();
}

void MainWindow::bindControls(const QList<QWidget*>& built) {
    const QList<ControlRow>& table = mainWindowControls();
    for (int i = 0; i < table.size(); ++i) {
        QWidget* w = built[i];
        const int index = table[i].index;
        switch (MainWindowSlot(table[i].slot)) {
        case NoSlot:
            break;
        case PeriodBox:
            m_periodBox = static_cast<QLineEdit*>(w);
            break;
        case NumberBox:
            m_numberBox = static_cast<QLineEdit*>(w);
            break;
        case RecommendButton:
            m_recommendButton = static_cast<QPushButton*>(w);
            break;
        case AddButton:
            m_addButton = static_cast<QPushButton*>(w);
            break;
        case DeleteButton:
            m_deleteButton = static_cast<QPushButton*>(w);
            break;
        case FetchButton:
            m_fetchButton = static_cast<QPushButton*>(w);
            break;
        case PanelButton:
            m_panelButton = static_cast<QPushButton*>(w);
            break;
        case PoolList:
            m_poolList = static_cast<QListWidget*>(w);
            break;
        case PoolSizeLabel:
            m_poolSizeLabel = static_cast<QLabel*>(w);
            break;
        case LastDrawLabel:
            m_lastDrawLabel = static_cast<QLabel*>(w);
            break;
        case RowLabel:
            m_rowLabels[size_t(index)] = static_cast<QLabel*>(w);
            break;
        case CalendarLine:
            // Narrower, then smaller letters where the line is long (an
            // offline update's word beside the count): never cut off.
            m_calendarLine = static_cast<QLabel*>(w);
            setTextFitted(m_calendarLine, true);
            break;
        case RecentDraws:
            m_recentDraws = static_cast<QLabel*>(w);
            m_recentDraws->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            break;
        case UpdateNowButton:
            m_updateNowButton = static_cast<QPushButton*>(w);
            break;
        case EntryLabel:
            m_entryLabel = static_cast<QLabel*>(w);
            m_entryLabel->setProperty("layoutText", m_entryLabel->text());
            break;
        case RecommendedBox:
            m_recommendedBox = static_cast<QLineEdit*>(w);
            break;
        case RandomBox:
            m_randomBox = static_cast<QLineEdit*>(w);
            break;
        case MakerLink:
            m_makerLink = static_cast<TransparentLabel*>(w);
            break;
        case ContactLink:
            m_contactLink = static_cast<TransparentLabel*>(w);
            break;
        case GridCover:
            m_gridCover = static_cast<TransparentLabel*>(w);
            break;
        case NumbersCover:
            m_numbersCover = static_cast<TransparentLabel*>(w);
            break;
        case GridGroup:
            m_gridGroup = static_cast<QGroupBox*>(w);
            break;
        case EntryGroup:
            m_entryGroup = static_cast<QGroupBox*>(w);
            break;
        case TierCell:
            m_tierCells[size_t(index / PositionCount)][size_t(index % PositionCount)] =
                static_cast<QLineEdit*>(w);
            break;
        case SelectedCell:
            m_selectedCells[size_t(index)] = static_cast<QLineEdit*>(w);
            break;
        case DimensionCell:
            m_dimensionCells[size_t(index)] = static_cast<QLineEdit*>(w);
            break;
        }
    }
}

void MainWindow::setOuterSize(QSize size) {
    m_outerSize = size;
    const QSize client = clientSizeOf(size) - QSize(0, NominalMenuBarHeight);
    m_client->setFixedSize(client);
    // The controls keep the area the layout gives them whatever the menu bar's height.
    setFixedSize(client.width(), client.height() + menuBar()->sizeHint().height());
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("菜单栏"));
    auto item = [this](QMenu* menu, const char* text, auto handler) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QMenu* update = bar->addMenu(QStringLiteral("升级更新"));
    update->setObjectName(QStringLiteral("升级更新"));
    item(update, "检查更新", [this] { help::checkVersionAsked(this); });
    update->addSeparator();
    item(update, "Korvane科技官方网站", [] { help::openMakerSite(); });

    QMenu* manual = bar->addMenu(QStringLiteral("软件帮助"));
    manual->setObjectName(QStringLiteral("软件帮助"));
    item(manual, "使用说明", [] { openHelpWindow(); });
    manual->addSeparator();
    item(manual, "关于我们", [this] { openAboutWindow(this); });

    QMenu* analysis = bar->addMenu(QStringLiteral("统计分析"));
    analysis->setObjectName(QStringLiteral("统计分析"));
    item(analysis, "号码走势图", &MainWindow::openTrendWindow);
    item(analysis, "历史回测", &MainWindow::openBacktestWindow);
    item(analysis, "对奖", &MainWindow::openTicketWindow);
    item(analysis, "选号方案", &MainWindow::openSlipWindow);

    m_gameMenu = bar->addMenu(QStringLiteral("彩种"));
    m_gameMenu->setObjectName(QStringLiteral("彩种"));
    auto* choice = new QActionGroup(this);
    for (const Game game : allGames()) {
        QAction* action = m_gameMenu->addAction(QString::fromUtf8(rulesOf(game).menuName));
        action->setCheckable(true);
        action->setChecked(game == m_game);
        action->setData(int(game));
        choice->addAction(action);
        connect(action, &QAction::triggered, this, [this, choice, game] {
            if (!chooseGame(game)) // refused: the mark goes back to the game in use
                for (QAction* a : choice->actions())
                    a->setChecked(a->data().toInt() == int(m_game));
        });
    }

    m_poolMenu = bar->addMenu(QStringLiteral("号库"));
    m_poolMenu->setObjectName(QStringLiteral("号库"));
    item(m_poolMenu, "更新到最新一期", &MainWindow::updateToNewest);
    item(m_poolMenu, "载入内置历史号码", &MainWindow::loadBuiltinHistory);
    m_poolMenu->addSeparator();
    item(m_poolMenu, "恢复上一个号库", &MainWindow::restorePreviousPool);
    m_poolMenu->addSeparator();
    m_updateAtStartItem = m_poolMenu->addAction(QStringLiteral("启动时自动更新开奖号码"));
    m_updateAtStartItem->setCheckable(true);
    m_updateAtStartItem->setChecked(updatesAtStart());
    connect(m_updateAtStartItem, &QAction::toggled, this,
            [](bool on) { settings::setValue(settings::UpdateAtStartKey, on); });

    QMenu* bets = bar->addMenu(QStringLiteral("投注"));
    bets->setObjectName(QStringLiteral("投注"));
    item(bets, "我的投注", &MainWindow::openBetsWindow);

    m_shortcutMenu = new QMenu(this);
    m_shortcutMenu->setObjectName(QStringLiteral("ShortcutMenu"));
    item(m_shortcutMenu, "软件升级", [this] { help::checkVersionAsked(this); });
    item(m_shortcutMenu, "Korvane科技官网", [] { help::openMakerSite(); });
    m_shortcutMenu->addSeparator();
    item(m_shortcutMenu, "帮助", [] { openHelpWindow(); });
    item(m_shortcutMenu, "关于", [this] { openAboutWindow(this); });
    m_shortcutMenu->addSeparator();
    m_recordBetAction = item(m_shortcutMenu, "记入我的投注", &MainWindow::recordRecommendedBet);
}

void MainWindow::bindEvents() {
    connect(m_recommendButton, &QPushButton::clicked, this, &MainWindow::runRecommendation);
    connect(m_addButton, &QPushButton::clicked, this, &MainWindow::confirmEntry);
    connect(m_deleteButton, &QPushButton::clicked, this, &MainWindow::deleteLastEntry);
    connect(m_panelButton, &QPushButton::clicked, this, &MainWindow::togglePanel);
    connect(m_fetchButton, &QPushButton::clicked, this, &MainWindow::fetchPastDraws);
    connect(m_updateNowButton, &QPushButton::clicked, this, &MainWindow::updateToNewest);
    // The line follows the clock: sales close, draws are held.
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, qOverload<>(&MainWindow::showCalendarLine));
    clock->start(30'000);
    auto onLeftPress = [this](TransparentLabel* label, void (*handler)()) {
        connect(label, &TransparentLabel::pressed, this, [handler](Qt::MouseButton button, QPoint) {
            if (button == Qt::LeftButton)
                handler();
        });
    };
    onLeftPress(m_makerLink, help::openMakerSite);
    onLeftPress(m_contactLink, help::openContactLink);
    connect(m_periodBox, &QLineEdit::textChanged, this, &MainWindow::periodBoxChanged);
    m_numberBox->installEventFilter(this);

    // Right-clicks: the window's background and the two group boxes here,
    // the two covering labels through their own presses.
    m_client->installEventFilter(this);
    m_gridGroup->installEventFilter(this);
    m_entryGroup->installEventFilter(this);
    for (TransparentLabel* cover : {m_gridCover, m_numbersCover})
        connect(cover, &TransparentLabel::pressed, this,
                [this](Qt::MouseButton button, QPoint globalPos) {
                    if (button == Qt::RightButton)
                        popUpShortcutMenu(globalPos);
                });

    // Esc ends the program only once nothing typed is left in the boxes: the
    // number first, then a period the player typed (not the one offered).
    closeOnEscape(this, [this] {
        if (clearTypedText(m_numberBox))
            return true;
        if (m_periodBox->text() != m_offeredPeriod && clearTypedText(m_periodBox)) {
            m_periodBox->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        return false;
    });
}

void MainWindow::popUpShortcutMenu(QPoint globalPos) {
    m_shortcutMenu->popup(globalPos + QPoint(3, 3));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == m_numberBox) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            confirmEntry();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress && watched != m_numberBox) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* container = static_cast<QWidget*>(watched);
        if (mouse->button() == Qt::RightButton) {
            // Presses reach the containers also when a child passes them on
            // (labels, buttons); only the background and plain labels count.
            QWidget* under = container->childAt(mouse->position().toPoint());
            if (!under || qobject_cast<QLabel*>(under) || qobject_cast<QGroupBox*>(under)) {
                popUpShortcutMenu(mouse->globalPosition().toPoint());
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_activatedOnce) {
        m_activatedOnce = true;
        // The period box, or the number box where the period is there already.
        (!m_offeredPeriod.isEmpty() && m_periodBox->text() == m_offeredPeriod ? m_numberBox
                                                                              : m_periodBox)
            ->setFocus(Qt::ActiveWindowFocusReason);
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::periodBoxChanged() {
    if (m_periodBox->text().size() == periodWidth(m_game))
        m_numberBox->setFocus(Qt::OtherFocusReason);
}

// The game.

void MainWindow::showGame() {
    const GameRules& rules = rulesOf(m_game);
    const bool back = rules.backNumber;
    setWindowTitle(mainWindowCaption(m_game));
    // A row a position; the rows a game does not have are not shown.
    for (size_t p = 0; p < size_t(PositionCount); ++p) {
        const bool shown = int(p) < rules.positions;
        const QString name = positionName(int(p) + 1, m_game);
        m_rowLabels[p]->setText(
            back && int(p) == rules.positions - 1 ? name : name + QStringLiteral("："));
        m_rowLabels[p]->setVisible(shown);
        for (const auto& row : m_tierCells)
            row[p]->setVisible(shown);
        m_selectedCells[p]->setVisible(shown);
    }
    // A game of fewer rows shows its newest draws in the room they leave.
    const int rowsEnd = 48 + 24 * rules.positions + 6;
    m_recentDraws->setGeometry(8, rowsEnd, 424, 216 - rowsEnd);
    m_recentDraws->setVisible(rules.positions < PositionCount);
    setEntryLimit(m_numberBox, longestTypedNumber(m_game));
    setEntryLimit(m_periodBox, periodWidth(m_game));
    keepTypedInSight(m_periodBox, nullptr, periodWidth(m_game));
    // The whole number in sight as it is typed, the back number included:
    // 确认输入 covers the box's right end.
    keepTypedInSight(m_numberBox, m_addButton, longestTypedNumber(m_game));
    // What the game cannot do is not offered: 自动获取 reads the maker's
    // yearly pages, which hold the classic game alone (setPoolActionsEnabled);
    // a game no longer drawn takes no bets (showCalendarLine).
    setPoolActionsEnabled(!poolTaskRunning());
    m_fetchButton->setToolTip(rules.yearlyPages ? QString() : pool::fetchRefusal(m_game));
    m_entryLabel->setText(rules.entryHint ? QString::fromUtf8(rules.entryHint)
                                          : m_entryLabel->property("layoutText").toString());
    // The controls that show a back number: its row's cells and 上期号码.
    const size_t last = size_t(PositionCount - 1);
    for (const auto& row : m_tierCells)
        setTextFitted(row[last], back);
    setTextFitted(m_selectedCells[last], back);
    setTextFitted(m_dimensionCells[last], back);
    setTextFitted(m_lastDrawLabel, back);
}

bool MainWindow::chooseGame(Game game) {
    if (game == m_game)
        return true;
    // A change of the pool under way (an update waiting for the network, a
    // fetch) ends in the pool it started with; the game waits for it.
    if (poolTaskRunning()) {
        messageBox(QStringLiteral("号库正在更新：请等它完成后再切换彩种。"), MbIconInformation,
                   QStringLiteral("注意："));
        return false;
    }
    m_game = game;
    m_shownPeriods.reset();
    saveChosenGame(game);
    for (QAction* action : m_gameMenu->actions())
        action->setChecked(action->data().toInt() == int(game));
    clearResults(true);
    showGame();
    // The period box suggests the next period of the game now shown.
    m_periodBox->clear();
    refreshPoolDisplay();
    if (m_outerSize.width() != NarrowWidth)
        fillPoolList();
    reopenAnalysisWindows();
    offerBuiltinHistory();
    return true;
}

void MainWindow::clearResults(bool dimensions) {
    m_gridPool.reset();
    for (const auto& row : m_tierCells)
        for (QLineEdit* cell : row)
            setControlText(cell, {});
    for (QLineEdit* cell : m_selectedCells)
        setControlText(cell, {});
    if (dimensions)
        for (QLineEdit* cell : m_dimensionCells)
            setControlText(cell, {});
    m_recommendedBox->clear();
    m_randomBox->clear();
}

// The recommendation.

void MainWindow::runRecommendation() {
    // The table cleared (the 三维推荐 cells keep their text), then one read of
    // the pool and the same computation as zanvelo-cli recommend.
    clearResults(false);
    const store::PoolRead read = store::readPool(site(), store::PositionFiles);
    if (!read.ok()) {
        messageBox(store::readErrorMessage(read), MbIconStop, QStringLiteral("错误："));
    } else if (read.history.size() < engine::MinimumPool) {
        // The way to more draws: the built-in history, or the update.
        const bool updates = !store::calendarOf(site()).ended(calendar::beijingNow());
        messageBox(engine::shortPoolMessage() + QLatin1Char('\n') +
                       pool::shortPoolWay(m_game, read.history.size(), updates),
                   MbIconInformation, engine::shortPoolCaption());
    } else {
        const engine::Recommendation r = engine::recommend(read.history);
        for (int p = 0; p < r.positions.size(); ++p) {
            const engine::PositionAnalysis& a = r.positions[p];
            const int alphabet = positionAlphabet(m_game, p + 1);
            for (size_t tier = 0; tier < 6; ++tier)
                setControlText(m_tierCells[tier][size_t(p)],
                               engine::valuesText(a.tiers.tier[tier], alphabet));
            QLineEdit* selected = m_selectedCells[size_t(p)];
            setTextColour(selected,
                          QColor(QString::fromLatin1(engine::colourName(a.selection.colour))));
            setControlText(m_dimensionCells[size_t(p)],
                           engine::valuesText(a.rarity.dimensionList, alphabet));
            setControlText(selected, engine::selectionText(a.selection, alphabet));
        }
        m_recommendedBox->setText(
            QString::fromLatin1(numberText(engine::recommendedCodes(r), m_game)));
    }
    m_gridPool = read.ok() && read.history.size() >= engine::MinimumPool
                     ? std::optional<std::pair<int, Text>>(
                           {read.history.size(), read.history.newest().period})
                     : std::nullopt;
    // The random number, after a run and after the message alike.
    m_randomBox->setText(QString::fromLatin1(numberText(engine::randomNumber(m_game), m_game)));
    if (m_betsWindow)
        m_betsWindow->setCurrentNumbers(m_recommendedBox->text(), m_randomBox->text());
}

// The analysis windows.

namespace {

// Brings an open window to the front; false when none is open. (A window
// closed but not yet deleted does not count.)
bool raiseOpen(QWidget* window) {
    if (!window || !window->isVisible())
        return false;
    window->showNormal();
    window->raise();
    window->activateWindow();
    return true;
}

template <typename W, typename... More>
void openSide(QPointer<W>& held, Game game, More&&... more) {
    if (raiseOpen(held))
        return;
    held = new W(game, std::forward<More>(more)...);
    held->setAttribute(Qt::WA_DeleteOnClose);
    held->show();
    held->activateWindow();
}

} // namespace

void MainWindow::openTrendWindow() {
    openSide(m_trendWindow, m_game);
}

void MainWindow::openBacktestWindow() {
    openSide(m_backtestWindow, m_game);
}

void MainWindow::openTicketWindow() {
    openSide(m_ticketWindow, m_game);
}

void MainWindow::openSlipWindow() {
    // The window starts from what the player left in the game's last one.
    std::shared_ptr<QVariantHash>& kept = m_slipKept[int(m_game)];
    if (!kept)
        kept = std::make_shared<QVariantHash>();
    openSide(m_slipWindow, m_game, nullptr, kept);
}

void MainWindow::openBetsWindow() {
    openSide(m_betsWindow, m_game);
    if (m_betsWindow) {
        m_betsWindow->setCurrentNumbers(m_recommendedBox->text(), m_randomBox->text());
        m_betsWindow->showPeriodOnSale();
    }
}

void MainWindow::recordRecommendedBet() {
    const QString number = m_recommendedBox->text().trimmed();
    if (number.isEmpty() || number.contains(QLatin1Char(' '))) {
        messageBox(QStringLiteral("请先点击“推荐号码”：每一位都有推荐号码时才能记入。"),
                   MbIconInformation, QStringLiteral("我的投注"));
        return;
    }
    const book::AddedBet added =
        book::addBet(site(), m_game, {number}, {}, 1, {}, calendar::beijingNow());
    if (!added.change.ok()) {
        messageBox(added.change.message, MbIconStop, pool::errorCaption());
        return;
    }
    messageBox(QStringLiteral("已记入我的投注 #%1：第%2期 %3，2 元。")
                   .arg(added.bet.id)
                   .arg(QString::fromLatin1(added.bet.period), added.bet.tickets.join(' ')),
               MbIconInformation, QStringLiteral("我的投注"));
    if (m_betsWindow)
        m_betsWindow->refresh();
}

void MainWindow::reopenAnalysisWindows() {
    // The open ones are closed and opened anew where they were, on the new
    // game's pool.
    auto reopen = [this](auto& held, void (MainWindow::*open)()) {
        if (!held || !held->isVisible())
            return;
        const QRect geometry = held->geometry();
        held->close();
        delete held.data();
        (this->*open)();
        if (held)
            held->setGeometry(geometry);
    };
    reopen(m_trendWindow, &MainWindow::openTrendWindow);
    reopen(m_backtestWindow, &MainWindow::openBacktestWindow);
    reopen(m_ticketWindow, &MainWindow::openTicketWindow);
    reopen(m_slipWindow, &MainWindow::openSlipWindow);
    reopen(m_betsWindow, &MainWindow::openBetsWindow);
}

} // namespace zv::ui
