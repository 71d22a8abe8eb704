#include "gui/main/mainwindow.h"

#include "core/help/links.h"
#include "gui/main/entry.h"
#include "gui/main/fetch.h"
#include "gui/main/gamechoice.h"
#include "gui/main/mainwindow_layout.h"
#include "gui/main/run.h"
#include "gui/main/secondary.h"
#include "gui/main/sources.h"
#include "gui/widgets/framedwindow.h"
#include "gui/widgets/widgets.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>

namespace zv::ui {

namespace {

template <typename W> W* child(QWidget* window, const char* name) {
    return window->findChild<W*>(QString::fromUtf8(name));
}

void onClick(QWidget* window, const char* button, void (*handler)()) {
    QObject::connect(child<QPushButton>(window, button), &QPushButton::clicked, window,
                     [handler] { handler(); });
}

void onLeftPress(QWidget* window, const char* label, void (*handler)()) {
    QObject::connect(child<TransparentLabel>(window, label), &TransparentLabel::pressed, window,
                     [handler](Qt::MouseButton button, QPoint) {
                         if (button == Qt::LeftButton)
                             handler();
                     });
}

} // namespace

MainWindow::MainWindow(MainWindowHooks hooks) : m_hooks(std::move(hooks)) {
    setObjectName(MainWindowName);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("客户区"));
    setCentralWidget(m_client);
    buildControls(m_client, mainWindowControls());
    buildMenus();
    setOuterSize(LaidOutSize);
    centreOnScreen(this, LaidOutSize);
    registerWindow(MainWindowName, this);
    bindEvents();
    if (m_hooks.created)
        m_hooks.created();
}

MainWindow::~MainWindow() {
    if (m_hooks.destroyed)
        m_hooks.destroyed();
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
    auto item = [this](QMenu* menu, const char* text, void (*handler)()) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        connect(action, &QAction::triggered, this, [handler] { handler(); });
        return action;
    };
    QMenu* update = bar->addMenu(QStringLiteral("升级更新"));
    update->setObjectName(QStringLiteral("升级更新"));
    item(update, "检查更新", help::checkForUpdateFromMenu);
    update->addSeparator();
    item(update, "Korvane科技官方网站", help::openMakerSite);

    QMenu* manual = bar->addMenu(QStringLiteral("软件帮助"));
    manual->setObjectName(QStringLiteral("软件帮助"));
    item(manual, "使用说明", openHelpWindow);
    manual->addSeparator();
    item(manual, "关于我们", openAboutWindow);

    QMenu* analysis = bar->addMenu(QStringLiteral("统计分析"));
    analysis->setObjectName(QStringLiteral("统计分析"));
    item(analysis, "号码走势图", openTrendWindow);
    item(analysis, "历史回测", openBacktestWindow);
    item(analysis, "对奖", openTicketWindow);

    QMenu* games = bar->addMenu(QStringLiteral("彩种"));
    games->setObjectName(QStringLiteral("彩种"));
    auto* choice = new QActionGroup(this);
    for (const auto& [text, game] : {std::pair{"七星彩（2004–2020 旧规则）", Game::Classic},
                                     {"七星彩（2020 起 新规则）", Game::New}}) {
        QAction* action = games->addAction(QString::fromUtf8(text));
        action->setCheckable(true);
        action->setChecked(game == CurrentGame);
        choice->addAction(action);
        connect(action, &QAction::triggered, this, [choice, game = game] {
            if (!chooseGame(game)) // refused: the mark goes back to the game in use
                for (QAction* a : choice->actions())
                    a->setChecked(a->data().toInt() == int(CurrentGame));
        });
        action->setData(int(game));
    }

    QMenu* pool = bar->addMenu(QStringLiteral("号库"));
    pool->setObjectName(QStringLiteral("号库"));
    item(pool, "更新到最新一期", pool::updateToNewest);
    item(pool, "载入内置历史号码", pool::loadBuiltinHistory);
    pool->addSeparator();
    item(pool, "恢复上一个号库", pool::restorePreviousPool);

    m_shortcutMenu = new QMenu(this);
    m_shortcutMenu->setObjectName(QStringLiteral("ShortcutMenu"));
    item(m_shortcutMenu, "软件升级", help::checkForUpdateFromMenu);
    item(m_shortcutMenu, "Korvane科技官网", help::openMakerSite);
    m_shortcutMenu->addSeparator();
    item(m_shortcutMenu, "帮助", openHelpWindow);
    item(m_shortcutMenu, "关于", openAboutWindow);
}

void MainWindow::bindEvents() {
    onClick(this, "按钮1", engine::runRecommendation);
    onClick(this, "按钮2", pool::confirmEntry);
    onClick(this, "按钮3", pool::deleteLastEntry);
    onClick(this, "按钮5", pool::togglePanel);
    onClick(this, "按钮4", pool::fetchPastDraws);
    onLeftPress(this, "透明标签1", help::openMakerSite);
    onLeftPress(this, "透明标签2", help::openContactLink);
    connect(child<QLineEdit>(this, "编辑框2"), &QLineEdit::textChanged, this,
            [] { pool::periodBoxChanged(); });
    child<QLineEdit>(this, "编辑框1")->installEventFilter(this);

    // Right-clicks: the window's background and the two group boxes here,
    // the two covering labels through their own presses.
    m_client->installEventFilter(this);
    child<QGroupBox>(this, "分组框1")->installEventFilter(this);
    child<QGroupBox>(this, "分组框2")->installEventFilter(this);
    for (const char* cover : {"透明标签3", "透明标签4"})
        connect(child<TransparentLabel>(this, cover), &TransparentLabel::pressed, this,
                [this](Qt::MouseButton button, QPoint globalPos) {
                    if (button == Qt::RightButton)
                        popUpShortcutMenu(globalPos);
                });

    closeOnEscape(this);
}

void MainWindow::popUpShortcutMenu(QPoint globalPos) {
    m_shortcutMenu->popup(globalPos + QPoint(3, 3));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->objectName() == QStringLiteral("编辑框1")) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pool::confirmEntry();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress &&
        watched != control(QStringLiteral("编辑框1"))) {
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
        if (QWidget* period = child<QWidget>(this, "编辑框2"))
            period->setFocus(Qt::ActiveWindowFocusReason);
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
}

} // namespace zv::ui
