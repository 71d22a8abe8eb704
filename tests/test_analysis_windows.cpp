// The windows of 统计分析: the trend chart and the backtest, opened from the
// main window's menu on a stored pool.
#include "core/base/files.h"
#include "core/engine/backtest.h"
#include "core/engine/omission.h"
#include "core/game/prizes.h"
#include "core/pool/draws.h"
#include "core/store/historystore.h"
#include "engine_fixtures.h"
#include "gui/analysis/backtestwindow.h"
#include "gui/analysis/trendwindow.h"
#include "gui/widgets/linechart.h"
#include "main_window_fixture.h"
#include "store_site.h"
#include "top_level.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableWidget>

using namespace zv;

namespace {

// n draws with periods 20001, 20002, ...; position p holds the digits of
// WorkedExample shifted by p - 1 (so the positions differ), or seeded random
// digits past its 60 draws.
store::StoreTexts poolOf(int n) {
    QRandomGenerator random(n);
    QList<DrawRecord> draws;
    for (int i = 0; i < n; ++i) {
        Text digits;
        for (int p = 0; p < 7; ++p)
            digits += n <= WorkedExample.size() ? WorkedExample[(i + p) % n]
                                                : char('0' + random.bounded(10));
        draws.append({Text::number(20001 + i), digits});
    }
    return pool::textsOfDraws(draws);
}

// Every file of the store folder with its bytes.
QMap<QString, QByteArray> folderBytes(const QString& path) {
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(path).entryList(QDir::Files)) {
        QFile f(QDir(path).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            files.insert(name, f.readAll());
    }
    return files;
}

// Esc in the window, once it is the active one.
void pressEscape(QWidget* window) {
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Escape);
}

QString cell(QAbstractItemModel* model, int row, int column) {
    return model->index(row, column).data().toString();
}

QString figureCell(const engine::Figure& f) {
    return QStringLiteral("%1/%2\n期望 %3").arg(f.hits).arg(f.tries).arg(f.expected, 0, 'f', 1);
}

} // namespace

class AnalysisWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuOpensBothBesideTheMainWindow();
    void trendChart();
    void trendOfAnEmptyPool();
    void backtestFigures();
    void backtestOfAShortPool();
    void backtestClosedWhileReplaying();
    void backtestChartOfALongPool();
    void chartOfMorePointsThanPixels();
    void gameChangedWithTheWindowsOpen();

private:
    // Stores the pool, then picks the item of 统计分析 and gives the window it opened.
    QWidget* openFromMenu(const char* item, const char* windowName);
    void store(const store::StoreTexts& texts) {
        QCOMPARE(store::writeStoreTexts(testSite(), texts), store::UpdateResult::Written);
    }

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void AnalysisWindowsTest::init() {
    m_fixture = std::make_unique<MainWindowFixture>();
}

void AnalysisWindowsTest::cleanup() {
    for (const char* name : {"TrendWindow", "BacktestWindow", "TicketWindow"})
        delete findWindow(QString::fromUtf8(name));
    m_fixture.reset();
}

QWidget* AnalysisWindowsTest::openFromMenu(const char* item, const char* windowName) {
    QMenu* menu = m_fixture->window->menuBar()->findChild<QMenu*>(QStringLiteral("统计分析"));
    if (!menu)
        return nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QString::fromUtf8(item))
            action->trigger();
    QWidget* window = findWindow(QString::fromUtf8(windowName));
    return window && window->isVisible() ? window : nullptr;
}

void AnalysisWindowsTest::menuOpensBothBesideTheMainWindow() {
    store(poolOf(40));
    const auto before = folderBytes(m_fixture->storeDir.path());
    QWidget* trend = openFromMenu("号码走势图", "TrendWindow");
    QWidget* backtest = openFromMenu("历史回测", "BacktestWindow");
    QVERIFY(trend && backtest);
    QCOMPARE(trend->windowTitle(), QStringLiteral("Zanvelo 号码走势图"));
    QCOMPARE(backtest->windowTitle(), QStringLiteral("Zanvelo 历史回测"));
    QVERIFY(!trend->isModal() && !backtest->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    QTRY_VERIFY(static_cast<ui::BacktestWindow*>(backtest)->finished());
    QVERIFY(m_fixture->window->isVisible());

    // A second request brings the open window forward instead of another.
    QCOMPARE(openFromMenu("号码走势图", "TrendWindow"), trend);
    QCOMPARE(openFromMenu("历史回测", "BacktestWindow"), backtest);
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows += qobject_cast<ui::TrendWindow*>(w) || qobject_cast<ui::BacktestWindow*>(w);
    QCOMPARE(windows, 2);
    // In another game, the titles name it, as the other windows' do.
    QVERIFY(m_fixture->window->chooseGame(Game::Pl3));
    QTRY_COMPARE(findWindow(QStringLiteral("TrendWindow"))->windowTitle(),
                 QStringLiteral("Zanvelo 号码走势图 (排列3)"));
    QCOMPARE(findWindow(QStringLiteral("BacktestWindow"))->windowTitle(),
             QStringLiteral("Zanvelo 历史回测 (排列3)"));
    QVERIFY(m_fixture->window->chooseGame(Game::Classic));
    trend = findWindow(QStringLiteral("TrendWindow"));
    backtest = findWindow(QStringLiteral("BacktestWindow"));
    QTRY_VERIFY(static_cast<ui::BacktestWindow*>(backtest)->finished());

    // Esc closes each; the main window stays, and the store is as it was.
    QPointer<QWidget> trendAlive = trend, backtestAlive = backtest;
    pressEscape(trend);
    pressEscape(backtest);
    QTRY_VERIFY(!trendAlive && !backtestAlive);
    QVERIFY(m_fixture->window->isVisible());
    QVERIFY(m_fixture->endCodes.isEmpty());
    QCOMPARE(folderBytes(m_fixture->storeDir.path()), before);
}

void AnalysisWindowsTest::trendChart() {
    const store::StoreTexts texts = poolOf(60);
    store(texts);
    QWidget* window = openFromMenu("号码走势图", "TrendWindow");
    QVERIFY(window);
    auto* view = in<QTableView>(window, "走势表");
    auto* footer = in<QTableWidget>(window, "遗漏统计表");
    auto* chooser = in<QComboBox>(window, "位置选择");
    QVERIFY(view && footer && chooser);
    QAbstractItemModel* model = view->model();
    QCOMPARE(chooser->count(), 7);
    QCOMPARE(chooser->itemText(6), QStringLiteral("第七位"));

    // Newest draw at the bottom, and the view scrolled there.
    QCOMPARE(model->rowCount(), 60);
    // Each period with the day of its draw: 20001 on Friday 3 January 2020.
    QCOMPARE(cell(model, 0, 0), QStringLiteral("20001 01-03"));
    QVERIFY(cell(model, 59, 0).startsWith(QStringLiteral("20060 ")));
    QVERIFY(view->verticalScrollBar()->maximum() > 0);
    QTRY_COMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());

    const engine::OmissionTable table = engine::omissionTable(History(Game::Classic, texts));
    for (int position : {1, 7}) {
        chooser->setCurrentIndex(position - 1);
        const Text digits = texts[size_t(position)];
        const QList<engine::TrendRow> rows = engine::trendRows(digits);
        for (int r : {0, 1, 30, 59}) {
            // The ball holds the digit drawn; every other cell its omission.
            const int drawn = digits[r] - '0';
            for (int d = 0; d < 10; ++d) {
                const QModelIndex index = model->index(r, d + 1);
                QCOMPARE(index.data(ui::TrendModel::DrawnRole).toBool(), d == drawn);
                QCOMPARE(index.data().toString(),
                         d == drawn ? QString::number(d)
                                    : QString::number(rows[r].omission[size_t(d)]));
            }
        }
        // The first row: every digit not drawn has missed exactly that one draw.
        QCOMPARE(cell(model, 0, 1 + (digits[0] == '0' ? 1 : 0)), QStringLiteral("1"));
        // The footer: the figures of the whole pool, column by column.
        QCOMPARE(cell(footer->model(), 0, 0), QStringLiteral("出现次数"));
        QCOMPARE(cell(footer->model(), 3, 0), QStringLiteral("当前遗漏"));
        int total = 0;
        for (int d = 0; d < 10; ++d) {
            const engine::Omission& o = table.positions[size_t(position - 1)][size_t(d)];
            QCOMPARE(cell(footer->model(), 0, d + 1), QString::number(o.count));
            QCOMPARE(cell(footer->model(), 1, d + 1), QString::number(o.average, 'f', 2));
            QCOMPARE(cell(footer->model(), 2, d + 1), QString::number(o.max));
            QCOMPARE(cell(footer->model(), 3, d + 1), QString::number(o.current));
            total += o.count;
        }
        QCOMPARE(total, 60);
        QCOMPARE(cell(footer->model(), 3, 1 + (digits[59] - '0')), QStringLiteral("0"));
    }
    // Columns line up with the rows above.
    for (int c = 0; c < 11; ++c)
        QCOMPARE(footer->columnWidth(c), view->columnWidth(c));
    // It paints its balls: in the newest draw's row, exactly one cell holds
    // the ball colour, the one of the value drawn.
    const QImage drawn = view->viewport()->grab().toImage();
    auto holdsBall = [&](const QRect& cell) {
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (drawn.rect().contains(x, y) &&
                    drawn.pixelColor(x, y) == QColor(0xd0, 0x21, 0x2b))
                    return true;
        return false;
    };
    QList<int> balls;
    for (int c = 1; c <= 10; ++c)
        if (holdsBall(view->visualRect(model->index(59, c))))
            balls.append(c - 1);
    QCOMPARE(balls.size(), 1);
    QCOMPARE(cell(model, 59, 1 + balls[0]), QString::number(balls[0]));
}

void AnalysisWindowsTest::trendOfAnEmptyPool() {
    QWidget* window = openFromMenu("号码走势图", "TrendWindow");
    QVERIFY(window);
    QCOMPARE(in<QTableView>(window, "走势表")->model()->rowCount(), 0);
    QVERIFY(in<QLabel>(window, "走势提示")->isVisible());
    QVERIFY(!in<QWidget>(window, "走势表")->isVisible());
    // A few draws already make a chart.
    delete window;
    store(poolOf(5));
    window = openFromMenu("号码走势图", "TrendWindow");
    QCOMPARE(in<QTableView>(window, "走势表")->model()->rowCount(), 5);
    QVERIFY(!in<QLabel>(window, "走势提示")->isVisible());
    // A pool that cannot be read is said to be so, not shown as empty.
    delete window;
    QCOMPARE(writeFile(testSite().filePath(4), "foreign bytes"), 1);
    window = openFromMenu("号码走势图", "TrendWindow");
    QVERIFY(in<QLabel>(window, "走势提示")->isVisible());
    QVERIFY2(in<QLabel>(window, "走势提示")->text().startsWith(QStringLiteral("号库文件读取失败")),
             qPrintable(in<QLabel>(window, "走势提示")->text()));
    delete window;
    window = openFromMenu("历史回测", "BacktestWindow");
    QVERIFY(in<QLabel>(window, "回测概要")->text().startsWith(QStringLiteral("号库文件读取失败")));
}

void AnalysisWindowsTest::backtestFigures() {
    const store::StoreTexts texts = poolOf(60);
    store(texts);
    auto* window = qobject_cast<ui::BacktestWindow*>(openFromMenu("历史回测", "BacktestWindow"));
    QVERIFY(window);
    QTRY_VERIFY(window->finished());
    const engine::Backtest b = engine::backtest(History(Game::Classic, texts));
    QCOMPARE(b.tickets, 30);

    auto* hits = in<QTableWidget>(window, "命中表");
    QCOMPARE(hits->rowCount(), 7);
    QCOMPARE(hits->horizontalHeaderItem(0)->text(), QStringLiteral("首选"));
    QCOMPARE(hits->horizontalHeaderItem(7)->text(), QStringLiteral("⑥"));
    for (int p = 0; p < 7; ++p) {
        const engine::PositionFigures& f = b.positions[size_t(p)];
        QCOMPARE(hits->item(p, 0)->text(), figureCell(f.lead));
        QCOMPARE(hits->item(p, 1)->text(), figureCell(f.candidates));
        for (int k = 0; k < 6; ++k)
            QCOMPARE(hits->item(p, 2 + k)->text(), figureCell(f.tiers[size_t(k)]));
    }
    // Every target tries a lead: each position's chance is a tenth of its tries.
    QCOMPARE(hits->item(0, 0)->text().section('\n', 1),
             QStringLiteral("期望 %1").arg(b.positions[0].lead.tries / 10.0, 0, 'f', 1));

    auto* prizes = in<QTableWidget>(window, "奖级表");
    for (int r = 0; r < 6; ++r)
        QCOMPARE(prizes->item(0, r)->text(), QString::number(b.prizes[size_t(r)]));
    QCOMPARE(prizes->item(0, 6)->text(), QStringLiteral("60 元"));
    QCOMPARE(prizes->item(0, 7)->text(), QStringLiteral("%1 元").arg(b.fixedWinnings));
    QCOMPARE(prizes->item(0, 8)->text(),
             QStringLiteral("%1 元").arg(30 * chanceWinningsPerTicket(Game::Classic), 0, 'f', 2));
    QVERIFY(in<QLabel>(window, "回测概要")->text().contains(QStringLiteral("回测期数：30")));
    // It fits a screen of 1366 x 768 with its task bar (40 pixels) and the
    // window's frame (30): every table whole, the chart at its least.
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    QVERIFY2(least.width() <= 1366 && least.height() <= 768 - 40 - 30,
             qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
    QVERIFY(in<QLabel>(window, "回测结论")->isVisible());
    QVERIFY(!in<QProgressBar>(window, "回测进度")->isVisible());

    // The chart: the cumulative lead hits of all positions and the chance line.
    auto* chart = dynamic_cast<ui::LineChartView*>(in<QWidget>(window, "命中走势图表"));
    QVERIFY(chart);
    QCOMPARE(chart->chart().lines.size(), 2);
    const QList<QPointF>& hitLine = chart->chart().lines[0].points;
    const QList<QPointF>& chanceLine = chart->chart().lines[1].points;
    QVERIFY(chart->chart().lines[1].dashed);
    QCOMPARE(hitLine.size(), 31); // the origin and one point a target
    int leadHits = 0, leads = 0;
    for (const engine::PositionFigures& f : b.positions) {
        leadHits += f.lead.hits;
        leads += f.lead.tries;
    }
    QCOMPARE(hitLine.at(30), QPointF(30, leadHits));
    QCOMPARE(chanceLine.at(30), QPointF(30, leads / 10.0));
    // Drawn: the two lines' colours are on the chart.
    const QImage drawn = chart->grab().toImage();
    bool red = false, grey = false;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            red = red || c == chart->chart().lines[0].colour;
            grey = grey || c == chart->chart().lines[1].colour;
        }
    QVERIFY(red && grey);
}

void AnalysisWindowsTest::backtestOfAShortPool() {
    store(poolOf(30));
    auto* window = qobject_cast<ui::BacktestWindow*>(openFromMenu("历史回测", "BacktestWindow"));
    QVERIFY(window);
    QVERIFY(window->finished());
    QCOMPARE(in<QLabel>(window, "回测概要")->text(),
             QStringLiteral("号库不足：历史回测需要至少三十一期的号码。"));
    QVERIFY(!in<QWidget>(window, "命中表")->isVisible());
    QVERIFY(!in<QWidget>(window, "命中走势图")->isVisible());
    QVERIFY(!in<QWidget>(window, "命中走势图表"));
}

void AnalysisWindowsTest::backtestClosedWhileReplaying() {
    // A pool long enough that the replay takes a while: the window is up and
    // answering before its figures come, and closing it stops the replay.
    store(poolOf(4000));
    auto* window = qobject_cast<ui::BacktestWindow*>(openFromMenu("历史回测", "BacktestWindow"));
    QVERIFY(window);
    QVERIFY(!window->finished());
    QVERIFY(in<QProgressBar>(window, "回测进度")->isVisible());
    QCOMPARE(in<QProgressBar>(window, "回测进度")->maximum(), 3970);
    QPointer<QWidget> alive = window;
    pressEscape(window);
    QTRY_VERIFY(!alive);
    QVERIFY(m_fixture->window->isVisible());
    QVERIFY(m_fixture->endCodes.isEmpty());
}

void AnalysisWindowsTest::backtestChartOfALongPool() {
    // 4,070 targets: a point every third target, and the last one.
    const store::StoreTexts texts = poolOf(4100);
    store(texts);
    auto* window = qobject_cast<ui::BacktestWindow*>(openFromMenu("历史回测", "BacktestWindow"));
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(window->finished(), 60000);
    const engine::Backtest b = engine::backtest(History(Game::Classic, texts));
    auto* chart = dynamic_cast<ui::LineChartView*>(in<QWidget>(window, "命中走势图表"));
    QVERIFY(chart);
    const QList<QPointF>& hitLine = chart->chart().lines[0].points;
    QVERIFY(hitLine.size() <= 2001);
    QCOMPARE(hitLine.at(1), QPointF(3, b.leadHitsSoFar[2]));
    QCOMPARE(hitLine.last(), QPointF(4070, b.leadHitsSoFar.last()));
}

void AnalysisWindowsTest::chartOfMorePointsThanPixels() {
    // 100,000 points over 500 pixels: at most four a pixel column are drawn,
    // and a lone high or low among them is one of those kept.
    QList<QPointF> points;
    for (int i = 0; i < 100'000; ++i)
        points.append({i * 500.0 / 100'000, double(i % 7)});
    points[54'321].setY(1000);
    points[77'777].setY(-1000);
    const QList<QPointF> drawn = ui::onePixelApart(points);
    QVERIFY(drawn.size() <= 4 * 500);
    QVERIFY(drawn.size() >= 2 * 500);
    QVERIFY(drawn.contains(points[54'321]));
    QVERIFY(drawn.contains(points[77'777]));
    QCOMPARE(drawn.first(), points.first());
    QCOMPARE(drawn.last(), points.last());
    for (qsizetype i = 1; i < drawn.size(); ++i)
        QVERIFY(drawn[i].x() >= drawn[i - 1].x());
    // A line of fewer points than pixels is drawn as it is.
    const QList<QPointF> few{{0, 1}, {1.5, 3}, {2.5, 2}};
    QCOMPARE(ui::onePixelApart(few), few);
}

void AnalysisWindowsTest::gameChangedWithTheWindowsOpen() {
    // The three windows open on the classic pool, the backtest still replaying;
    // the game changes: each is opened anew where it was, on the new game's
    // pool, and the old replay stops with its window.
    store(poolOf(4000));
    store::StoreTexts fresh;
    for (int i = 0; i < 40; ++i)
        store::appendDrawTo(fresh, {QByteArray::number(20100 + i),
                                    "123456" + QByteArray(1, "0123456789ABCDE"[i % 15])});
    QCOMPARE(store::writeStoreTexts(testSite(Game::New), fresh), store::UpdateResult::Written);
    QWidget* trend = openFromMenu("号码走势图", "TrendWindow");
    auto* backtest = qobject_cast<ui::BacktestWindow*>(openFromMenu("历史回测", "BacktestWindow"));
    QWidget* ticket = openFromMenu("对奖", "TicketWindow");
    QVERIFY(trend && backtest && ticket);
    QVERIFY(!backtest->finished()); // replaying
    trend->move(30, 40);
    const QRect trendWhere = trend->geometry();
    QPointer<QWidget> oldTrend = trend, oldBacktest = backtest, oldTicket = ticket;

    QVERIFY(m_fixture->window->chooseGame(Game::New));
    QVERIFY(!oldTrend && !oldBacktest && !oldTicket);
    auto* newTrend = findWindow("TrendWindow");
    auto* newBacktest = qobject_cast<ui::BacktestWindow*>(findWindow("BacktestWindow"));
    QWidget* newTicket = findWindow("TicketWindow");
    QVERIFY(newTrend && newBacktest && newTicket);
    QVERIFY(newTrend->isVisible() && newBacktest->isVisible() && newTicket->isVisible());
    QCOMPARE(newTrend->geometry(), trendWhere);
    // The new game's pool: 40 draws, the back number as 后区.
    QCOMPARE(in<QComboBox>(newTrend, "位置选择")->itemText(6), QStringLiteral("后区"));
    QCOMPARE(in<QTableView>(newTrend, "走势表")->model()->rowCount(), 40);
    QTRY_VERIFY_WITH_TIMEOUT(newBacktest->finished(), 60'000);
    QVERIFY(in<QLabel>(newBacktest, "回测概要")->text().contains(QStringLiteral("号库数量：40")));
    QCOMPARE(newTicket->windowTitle(), QStringLiteral("Zanvelo 对奖 (新规则)"));
}

QTEST_MAIN(AnalysisWindowsTest)
#include "test_analysis_windows.moc"
