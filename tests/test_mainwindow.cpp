// The main window: its controls against the layout, stacking, menus, focus
// flow, the input rule, right-clicks, the two widths and Esc.
#include "gui/widgets/widgets.h"
#include "main_window_fixture.h"
#include "scripted_interaction.h"
#include "top_level.h"

#include <QClipboard>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>

using namespace zv;

namespace {

struct LayoutRow {
    QString name, kind, in;
    QRect geometry;
    QString text, look, behaviour;
};

// The layout as written down beside the tests: one pipe-separated row per
// control, front to back within each container.
QList<LayoutRow> layoutRows() {
    QFile file(QStringLiteral(ZV_TEST_DATA "/main-window-controls.txt"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("layout table missing");
    QList<LayoutRow> rows;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.startsWith('|'))
            continue;
        QStringList c = line.mid(1, line.size() - 2).split('|');
        for (QString& s : c)
            s = s.trimmed();
        rows.append({c[0], c[1], c[2],
                     QRect(c[3].toInt(), c[4].toInt(), c[5].toInt(), c[6].toInt()), c[7], c[8],
                     c[9]});
    }
    return rows;
}

QString resolvedFamily(const QString& face) {
    if (face == "黑体" || face == "微软雅黑")
        return "Noto Sans CJK SC";
    if (face == "宋体")
        return "Noto Serif CJK SC";
    if (face == "楷体" || face == "楷体_GB2312")
        return "AR PL UKai CN";
    return face;
}

QStringList actionTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions()) {
        if (!a->isVisible())
            continue; // not offered
        // An item with a shortcut, greyed or with a check mark shows a "!" after it.
        const bool plain = a->shortcut().isEmpty() && a->isEnabled() && !a->isCheckable();
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text() + (plain ? "" : "!"));
    }
    return texts;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fixture = std::make_unique<MainWindowFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void controlsMatchLayout_data();
    void controlsMatchLayout();
    void everyControlIsInTheLayout();
    void stacking();
    void menus();
    void menuActions_data();
    void menuActions();
    void captionAndSize();
    void focusFlow();
    void inputRule_data();
    void inputRule();
    void pastedTextHeldToRule();
    void rightClicks_data();
    void rightClicks();
    void toggleWidths();
    void creditLineHotSpots();
    void escapeEndsProgram();

private:
    // The window's control of that object name; null once the window is gone.
    QWidget* control(const QString& name) const {
        return m_fixture->window ? m_fixture->window->findChild<QWidget*>(name) : nullptr;
    }

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void MainWindowTest::controlsMatchLayout_data() {
    QTest::addColumn<int>("row");
    const auto rows = layoutRows();
    QCOMPARE(rows.size(), 100);
    for (int i = 0; i < rows.size(); ++i)
        QTest::newRow(rows[i].name.toUtf8()) << i;
}

void MainWindowTest::everyControlIsInTheLayout() {
    // The other way round: every control the window has is a row of the
    // layout written down beside the tests, none added unseen.
    QSet<QString> laidOut;
    for (const LayoutRow& row : layoutRows())
        laidOut << row.name;
    int controls = 0;
    for (QWidget* w : m_fixture->window->clientArea()->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue; // the inside of a Qt widget
        QVERIFY2(laidOut.contains(name), qPrintable(name + " is not in the layout"));
        ++controls;
    }
    QCOMPARE(controls, laidOut.size());
}

void MainWindowTest::controlsMatchLayout() {
    QFETCH(int, row);
    const LayoutRow r = layoutRows().at(row);
    QWidget* w = control(r.name);
    QVERIFY2(w, "no control of that name");
    QCOMPARE(w->objectName(), r.name);

    const QMap<QString, QString> classes{
        {"label", "QLabel"},        {"transparent label", "zv::ui::TransparentLabel"},
        {"edit box", "QLineEdit"},  {"button", "QPushButton"},
        {"group box", "QGroupBox"}, {"list box", "QListWidget"}};
    QCOMPARE(QString(w->metaObject()->className()), classes.value(r.kind));
    QCOMPARE(w->parentWidget(), r.in == "window" ? m_fixture->window->clientArea() : control(r.in));
    if (!r.behaviour.contains(QLatin1String("placed in the room"))) // (by the game shown)
        QCOMPARE(w->geometry(), r.geometry);

    // Initial text.
    QString text = w->property("text").toString();
    if (auto* box = qobject_cast<QGroupBox*>(w))
        text = box->title();
    if (r.name == "下期")
        // The calendar as the game stands: the classic game has ended.
        QCOMPARE(text, QString("七星彩（2004–2020 旧规则）已于第20099期停止，没有下期"));
    else if (r.name == "号库显示" || r.name == "上期号码")
        // Empty as laid out; the creation handler shows the (empty) pool.
        QCOMPARE(text, r.name == "号库显示" ? QString("号库数量：0") : QString("上期号码(期)："));
    else if (r.text.startsWith('"'))
        QCOMPARE(text, r.text.mid(1, r.text.size() - 2));
    else if (r.text.startsWith('('))
        QVERIFY(text.contains("Korvane") && text.contains("www."));
    else
        QCOMPARE(text, QString());

    // Colours: "#fg on #bg", a lone "#fg" for labels, "title #fg" for group boxes.
    const QRegularExpressionMatch pair =
        QRegularExpression("(#[0-9a-f]{6}) on (#[0-9a-f]{6})").match(r.look);
    if (pair.hasMatch()) {
        QCOMPARE(w->palette().color(QPalette::Text).name(), pair.captured(1));
        QCOMPARE(w->palette().color(QPalette::Base).name(), pair.captured(2));
    } else if (r.look.startsWith("black on white")) {
        QCOMPARE(w->palette().color(QPalette::Text).name(), QString("#000000"));
        QCOMPARE(w->palette().color(QPalette::Base).name(), QString("#ffffff"));
    } else if (const auto lone = QRegularExpression("^(?:title )?(#[0-9a-f]{6})").match(r.look);
               lone.hasMatch()) {
        QCOMPARE(w->palette().color(QPalette::WindowText).name(), lone.captured(1));
    }

    // Font: a named face, the default face at a size, or the default font.
    if (r.kind != "transparent label") {
        const QFontInfo info(w->font());
        const QFontInfo standard(QApplication::font());
        const auto named = QRegularExpression("\"([^\"]+)\" (\\d+) px").match(r.look);
        const auto sized = QRegularExpression("default face (\\d+) px").match(r.look);
        if (named.hasMatch()) {
            QCOMPARE(info.family(), resolvedFamily(named.captured(1)));
            // The number box's size is fitted: the longest number of the
            // game ends before 确认输入 (numberReadableWhileTyped).
            if (w->objectName() == QStringLiteral("编辑框1"))
                QVERIFY(info.pixelSize() <= named.captured(2).toInt());
            else
                QCOMPARE(info.pixelSize(), named.captured(2).toInt());
        } else {
            QCOMPARE(info.family(), standard.family());
            QCOMPARE(info.family(), QString("Noto Serif CJK SC")); // 宋体, the system's GUI face
            QCOMPARE(info.pixelSize(), sized.hasMatch() ? sized.captured(1).toInt() : 12);
        }
        QCOMPARE(w->font().bold(), r.look.contains("bold"));
    }

    // Alignment and behaviour.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        const Qt::Alignment h = edit->alignment() & Qt::AlignHorizontal_Mask;
        QCOMPARE(h, r.look.contains("centred") ? Qt::AlignHCenter : Qt::AlignLeft);
        QCOMPARE(edit->isReadOnly(), r.behaviour.contains("read-only"));
        QCOMPARE(edit->hasFrame(), true);
    }
    if (auto* label = qobject_cast<QLabel*>(w))
        QCOMPARE(bool(label->alignment() & Qt::AlignHCenter), r.look.contains("centred"));
    QCOMPARE(w->isHidden(), r.behaviour.contains("hidden"));
    QCOMPARE(bool(w->focusPolicy() & Qt::TabFocus), r.behaviour.contains("tab stop"));
    if (r.kind == "edit box" && !r.behaviour.contains("tab stop"))
        QCOMPARE(w->focusPolicy(), Qt::NoFocus);
}

void MainWindowTest::stacking() {
    // Within a container, a control listed earlier lies in front.
    const auto rows = layoutRows();
    for (int i = 0; i < rows.size(); ++i) {
        for (int j = i + 1; j < rows.size(); ++j) {
            if (rows[i].in != rows[j].in)
                continue;
            QWidget* front = control(rows[i].name);
            QWidget* back = control(rows[j].name);
            const QObjectList& order = front->parentWidget()->children();
            QVERIFY2(order.indexOf(front) > order.indexOf(back),
                     qPrintable(rows[i].name + " behind " + rows[j].name));
        }
    }
    // What the pointer meets where controls overlap.
    auto topAt = [&](const char* container, const char* covered) {
        QWidget* c = m_fixture->get(container);
        return c->childAt(m_fixture->get(covered)->geometry().center())->objectName();
    };
    QCOMPARE(topAt("分组框1", "号1"), QString("透明标签3"));
    QCOMPARE(topAt("分组框1", "推荐号7"), QString("透明标签3"));
    QCOMPARE(topAt("分组框2", "推荐号码框"), QString("透明标签4"));
    QCOMPARE(topAt("分组框2", "随机号码框"), QString("透明标签4"));
    QCOMPARE(topAt("分组框2", "按钮2"), QString("按钮2"));
    QCOMPARE(m_fixture->get("分组框2")->childAt(20, 157)->objectName(), QString("编辑框1"));
}

void MainWindowTest::menus() {
    QMenuBar* bar = m_fixture->window->menuBar();
    QStringList titles;
    for (QAction* a : bar->actions())
        titles << a->text();
    QCOMPARE(titles, (QStringList{"升级更新", "软件帮助", "统计分析", "彩种", "号库", "投注"}));
    QCOMPARE(actionTexts(bar->actions()[0]->menu()),
             (QStringList{"检查更新", "-", "Korvane科技官方网站"}));
    QCOMPARE(actionTexts(bar->actions()[1]->menu()), (QStringList{"使用说明", "-", "关于我们"}));
    QCOMPARE(actionTexts(bar->actions()[2]->menu()),
             (QStringList{"号码走势图", "历史回测", "对奖", "选号方案"}));
    QCOMPARE(actionTexts(bar->actions()[3]->menu()),
             (QStringList{"七星彩（2004–2020 旧规则）!", "七星彩（2020 起 新规则）!", "排列3!",
                          "排列5!"}));
    const QList<QAction*> games = bar->actions()[3]->menu()->actions();
    QVERIFY(games[0]->isCheckable() && games[0]->isChecked());
    for (QAction* other : games.mid(1))
        QVERIFY(other->isCheckable() && !other->isChecked());
    QCOMPARE(actionTexts(bar->actions()[4]->menu()),
             (QStringList{"更新到最新一期", "载入内置历史号码", "-", "恢复上一个号库", "-",
                          "启动时自动更新开奖号码!"}));
    QCOMPARE(actionTexts(m_fixture->window->shortcutMenu()),
             (QStringList{"软件升级", "Korvane科技官网", "-", "帮助", "关于", "-"}));
    // 记入我的投注 only in a game still drawn: the classic one takes no bets.
    ScriptedInteraction declined; // (the offer of the built-in history)
    QVERIFY(m_fixture->window->chooseGame(Game::Pl3));
    QCOMPARE(
        actionTexts(m_fixture->window->shortcutMenu()),
        (QStringList{"软件升级", "Korvane科技官网", "-", "帮助", "关于", "-", "记入我的投注"}));
    QVERIFY(m_fixture->window->chooseGame(Game::Classic));

    // The site items open the maker's site through the one seam.
    ScriptedInteraction script;
    bar->actions()[0]->menu()->actions()[2]->trigger();
    m_fixture->window->shortcutMenu()->actions()[1]->trigger();
    QCOMPARE(script.openedUrls, QStringList(2, QString::fromLatin1(makerSite())));
}

void MainWindowTest::menuActions_data() {
    // The menu ("" for the right-click menu), the item, and what it does: a
    // box (its caption), an address opened, a window shown, a modal window.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("what");
    QTest::newRow("检查更新") << "升级更新"
                              << "检查更新"
                              << "box" << QStringLiteral("软件更新：");
    QTest::newRow("官方网站") << "升级更新"
                              << "Korvane科技官方网站"
                              << "address" << QString::fromLatin1(makerSite());
    QTest::newRow("使用说明") << "软件帮助"
                              << "使用说明"
                              << "window"
                              << "HelpWindow";
    QTest::newRow("关于我们") << "软件帮助"
                              << "关于我们"
                              << "modal"
                              << "AboutWindow";
    QTest::newRow("号码走势图") << "统计分析"
                                << "号码走势图"
                                << "window"
                                << "TrendWindow";
    QTest::newRow("历史回测") << "统计分析"
                              << "历史回测"
                              << "window"
                              << "BacktestWindow";
    QTest::newRow("对奖") << "统计分析"
                          << "对奖"
                          << "window"
                          << "TicketWindow";
    QTest::newRow("恢复上一个号库") << "号库"
                                    << "恢复上一个号库"
                                    << "box" << QStringLiteral("错误：");
    QTest::newRow("right-click 软件升级") << ""
                                          << "软件升级"
                                          << "box" << QStringLiteral("软件更新：");
    QTest::newRow("right-click 官网") << ""
                                      << "Korvane科技官网"
                                      << "address" << QString::fromLatin1(makerSite());
    QTest::newRow("right-click 帮助") << ""
                                      << "帮助"
                                      << "window"
                                      << "HelpWindow";
    QTest::newRow("right-click 关于") << ""
                                      << "关于"
                                      << "modal"
                                      << "AboutWindow";
}

void MainWindowTest::menuActions() {
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, effect);
    QFETCH(QString, what);
    QAction* action = nullptr;
    const QList<QAction*> items =
        menu.isEmpty() ? m_fixture->window->shortcutMenu()->actions() : [&] {
            for (QAction* m : m_fixture->window->menuBar()->actions())
                if (m->text() == menu)
                    return m->menu()->actions();
            return QList<QAction*>();
        }();
    for (QAction* a : items)
        if (a->text() == item)
            action = a;
    QVERIFY(action);
    ScriptedInteraction script;
    QString modal;
    if (effect == "modal")
        QTimer::singleShot(0, this, [&modal] {
            if (QWidget* shown = QApplication::activeModalWidget()) {
                modal = shown->objectName();
                shown->close();
            }
        });
    QSignalSpy finished(m_fixture->window.data(), &ui::MainWindow::poolTaskFinished);
    // The version file as read at start (an unread one is fetched again,
    // which VersionCheckTest tries on a stand-in).
    VersionText = "Zanvelov3.2";
    action->trigger();
    VersionText.clear();
    if (m_fixture->window->poolTaskRunning())
        QVERIFY(finished.wait(30'000));
    if (effect == "box") {
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].caption, what);
    } else if (effect == "address") {
        QCOMPARE(script.openedUrls, QStringList{what});
    } else if (effect == "window") {
        QWidget* shown = findWindow(what);
        QVERIFY(shown && shown->isVisible());
        delete shown;
    } else {
        QCOMPARE(modal, what);
    }
    if (effect != "box")
        QVERIFY(script.messages.isEmpty());
}

void MainWindowTest::captionAndSize() {
    ui::MainWindow* w = m_fixture->window;
    QCOMPARE(w->windowTitle(), QString("Zanvelo v3.2"));
    QCOMPARE(w->outerSize(), QSize(648, 350));
    QCOMPARE(w->clientArea()->size(), QSize(642, 305));
    QCOMPARE(w->height(), 305 + w->menuBar()->height());
    QCOMPARE(w->minimumSize(), w->maximumSize()); // fixed border
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(m_fixture->get<QListWidget>("列表框1")->count(), 0);
}

void MainWindowTest::focusFlow() {
    auto* period = m_fixture->get<QLineEdit>("编辑框2");
    auto* number = m_fixture->get<QLineEdit>("编辑框1");
    QCOMPARE(QApplication::focusWidget(), period); // first activation
    QTest::keyClicks(period, "1506");
    QCOMPARE(QApplication::focusWidget(), period);
    QTest::keyClick(period, '6');
    QCOMPARE(QApplication::focusWidget(), number);
    period->setFocus();
    QTest::keyClick(period, Qt::Key_Backspace);
    QCOMPARE(QApplication::focusWidget(), period);
    QTest::keyClick(period, '7');
    QCOMPARE(period->text(), QString("15067"));
    QCOMPARE(QApplication::focusWidget(), number);
    period->setFocus();
    QTest::keyClick(period, '8'); // a sixth character is refused
    QCOMPARE(period->text(), QString("15067"));

    // Tab walks the tab stops in the order of the layout.
    QStringList walk;
    period->setFocus();
    for (int i = 0; i < 8; ++i) {
        walk << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(walk, (QStringList{"编辑框2", "按钮5", "按钮4", "列表框1", "按钮3", "按钮2", "编辑框1",
                                "按钮1"}));
    QCOMPARE(QApplication::focusWidget(), period);
}

void MainWindowTest::inputRule_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letters dropped") << "编辑框1"
                                     << "12a-3.b4"
                                     << "12-34";
    QTest::newRow("eighth character refused") << "编辑框1"
                                              << "123456789"
                                              << "1234567";
    QTest::newRow("period letters only") << "编辑框2"
                                         << "abc"
                                         << "";
    QTest::newRow("period with dashes") << "编辑框2"
                                        << "1-2-3-4"
                                        << "1-2-3";
    QTest::newRow("full-width digits typed") << "编辑框1" << QStringLiteral("１２３４") << "1234";
    QTest::newRow("blank and plus dropped") << "编辑框2"
                                            << "1 +2"
                                            << "12";
}

void MainWindowTest::inputRule() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    auto* edit = qobject_cast<QLineEdit*>(control(box));
    edit->setFocus();
    if (std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        QTest::keyClicks(edit, typed);
    } else { // as a Chinese input method gives it
        QInputMethodEvent commit;
        commit.setCommitString(typed);
        QApplication::sendEvent(edit, &commit);
    }
    QCOMPARE(edit->text(), expected);
}

void MainWindowTest::pastedTextHeldToRule() {
    auto* number = m_fixture->get<QLineEdit>("编辑框1");
    number->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("１2x3456789"));
    QTest::keyClick(number, Qt::Key_V, Qt::ControlModifier);
    // The full-width digit is a digit (a Chinese input method's); the letter
    // goes, and the paste is held to seven characters.
    QCOMPARE(number->text(), QString("1234567"));
    number->setText("12");
    number->setCursorPosition(1);
    number->insert("abc999999"); // what a paste into the middle inserts
    QCOMPARE(number->text(), QString("1999992"));
    auto* period = m_fixture->get<QLineEdit>("编辑框2");
    period->setText(QStringLiteral("1５066期"));
    QCOMPARE(period->text(), QString("15066"));
}

void MainWindowTest::rightClicks_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("opens");
    QTest::newRow("window background") << "客户区" << QPoint(4, 100) << true;
    QTest::newRow("group box 1 frame") << "分组框1" << QPoint(20, 244) << true;
    QTest::newRow("group box 2") << "分组框2" << QPoint(4, 30) << true;
    QTest::newRow("cover of the grid") << "透明标签3" << QPoint(20, 40) << true;
    QTest::newRow("cover of the number boxes") << "透明标签4" << QPoint(60, 20) << true;
    QTest::newRow("row caption passes to the window") << "标签5" << QPoint(10, 10) << true;
    QTest::newRow("note label") << "标签15" << QPoint(5, 5) << true;
    QTest::newRow("credit line") << "标签3" << QPoint(5, 5) << true;
    QTest::newRow("period box") << "编辑框2" << QPoint(10, 10) << false;
    QTest::newRow("number box") << "编辑框1" << QPoint(10, 10) << false;
    QTest::newRow("button 1") << "按钮1" << QPoint(10, 10) << false;
    QTest::newRow("button 5") << "按钮5" << QPoint(10, 10) << false;
    QTest::newRow("maker link") << "透明标签1" << QPoint(10, 10) << false;
}

void MainWindowTest::rightClicks() {
    QFETCH(QString, target);
    QFETCH(QPoint, at);
    QFETCH(bool, opens);
    QWidget* w = target == "客户区" ? m_fixture->window->clientArea() : control(target);
    QVERIFY(w);
    QMenu* menu = m_fixture->window->shortcutMenu();
    QTest::mousePress(w, Qt::RightButton, {}, at);
    QCOMPARE(menu->isVisible(), opens);
    if (opens)
        QCOMPARE(menu->pos(), w->mapToGlobal(at) + QPoint(3, 3));
    menu->hide();
    QTest::mouseRelease(w, Qt::RightButton, {}, at);
    // A left press on the covers does nothing.
    ScriptedInteraction script;
    QTest::mouseClick(m_fixture->get("透明标签3"), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!menu->isVisible());
    QVERIFY(script.openedUrls.isEmpty());
}

void MainWindowTest::toggleWidths() {
    ui::MainWindow* w = m_fixture->window;
    auto* toggle = m_fixture->get<QPushButton>("按钮5");
    QWidget* list = m_fixture->get("列表框1");
    const QRect client = w->clientArea()->rect();
    // Collapsed: everything up to x = 641 shows, the list starts beyond the edge.
    QCOMPARE(client.right(), 641);
    QCOMPARE(list->geometry().left(), 642);
    QVERIFY(!client.intersects(list->geometry()));
    QVERIFY(client.contains(m_fixture->get("标签3")->geometry()));
    QVERIFY(client.contains(m_fixture->get("分组框2")->geometry()));

    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(w->outerSize(), QSize(808, 350));
    QCOMPARE(toggle->text(), QString("收回高级功能"));
    QVERIFY(w->clientArea()->rect().contains(list->geometry()));
    QVERIFY(w->clientArea()->rect().contains(m_fixture->get("按钮4")->geometry()));
    QVERIFY(w->clientArea()->height() >= 280); // the bottom line is never cut
    QVERIFY(m_fixture->get("号28")->isHidden());

    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(w->outerSize(), QSize(648, 350));
    QCOMPARE(w->clientArea()->width(), 642);
    QCOMPARE(toggle->text(), QString("展开高级功能"));
    for (int i = 8; i <= 14; ++i)
        QVERIFY(m_fixture->get(("推荐号" + std::to_string(i)).c_str())->isHidden());
}

void MainWindowTest::creditLineHotSpots() {
    // 透明标签1 lies over the maker and the web address, 透明标签2 over the contact number.
    auto* credit = m_fixture->get<QLabel>("标签3");
    const QString text = credit->text();
    const QFontMetrics fm(credit->font());
    const int start = (credit->width() - fm.horizontalAdvance(text)) / 2;
    auto span = [&](const QString& part) {
        const int at = int(text.indexOf(part));
        const int left = start + fm.horizontalAdvance(text.left(at));
        return std::pair{left, left + fm.horizontalAdvance(part)};
    };
    const QRect maker = m_fixture->get("透明标签1")->geometry();
    const QRect contact = m_fixture->get("透明标签2")->geometry();
    const auto [makerLeft, addressRight] =
        std::pair{span("Korvane").first, span("www.korvane.example").second};
    QVERIFY2(makerLeft >= maker.left() && addressRight <= maker.right(),
             qPrintable(QString("%1..%2").arg(makerLeft).arg(addressRight)));
    const auto [qqLeft, qqRight] = span("QQ：80008888");
    QVERIFY2(qqLeft >= contact.left() && qqRight <= contact.right() + 1,
             qPrintable(QString("%1..%2").arg(qqLeft).arg(qqRight)));
    // A press on each opens its address.
    ScriptedInteraction script;
    QTest::mousePress(m_fixture->get("透明标签1"), Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mousePress(m_fixture->get("透明标签2"), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mousePress(m_fixture->get("透明标签2"), Qt::RightButton, {}, QPoint(10, 10));
    QCOMPARE(script.openedUrls.size(), 2);
    QCOMPARE(script.openedUrls[0], QString::fromLatin1(makerSite()));
    QVERIFY(script.openedUrls[1].contains("Uin=") && script.openedUrls[1].contains("Site=") &&
            script.openedUrls[1].contains("Menu=yes"));
}

void MainWindowTest::escapeEndsProgram() {
    QPointer<QWidget> w = m_fixture->window.data();
    QTest::keyClick(m_fixture->get("编辑框1"), Qt::Key_Escape);
    QVERIFY(!w || !w->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w);
    QCOMPARE(m_fixture->endCodes, QList<int>{0});
    QVERIFY(ProductName.isEmpty()); // the globals are released
    QCOMPARE(control("号1"), nullptr);
}

QTEST_MAIN(MainWindowTest)
#include "test_mainwindow.moc"
