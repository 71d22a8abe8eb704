// Benchmarks of the recommendation: the seven-position analysis alone, and a
// whole run in the window (offscreen) from the click to the last cell written.
//   build/tests/benchmarks/bench_engine
#include "../store_site.h"
#include "core/base/files.h"
#include "core/base/globals.h"
#include "core/book/book.h"
#include "core/engine/analysis.h"
#include "core/pool/actions.h"
#include "core/store/historystore.h"
#include "gui/analysis/backtestwindow.h"
#include "gui/analysis/betswindow.h"
#include "gui/analysis/slipwindow.h"
#include "gui/analysis/trendwindow.h"
#include "gui/base/gui.h"
#include "gui/main/mainwindow.h"
#include "gui/main/startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <random>

using namespace zv;

namespace {

std::array<Text, 7> randomPositions(int n) {
    std::mt19937 random(1234);
    std::array<Text, 7> positions;
    for (Text& t : positions) {
        t.resize(n);
        for (char& c : t)
            c = char('0' + random() % 10);
    }
    return positions;
}

void SevenPositions(benchmark::State& state) {
    const int n = int(state.range(0));
    const auto positions = randomPositions(n);
    for (auto _ : state) {
        for (const Text& t : positions)
            benchmark::DoNotOptimize(engine::analysePosition(t, n));
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * 7 * int64_t(n));
}
BENCHMARK(SevenPositions)
    ->Arg(280)
    ->Arg(10'000)
    ->Arg(1'000'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

// The main window over a store of n draws with random digits, in a folder of its own.
struct WindowOverPool {
    QTemporaryDir dir;
    ui::MainWindow* window = nullptr;

    explicit WindowOverPool(int n) {
        setRunDirectory(dir.path());
        setProductGlobals();
        InstallationId = installationIdFor("bench");
        DataFileExtension = ".dll";
        store::StoreTexts texts;
        for (int i = 0; i < n; ++i)
            texts[0] +=
                "#" + QByteArray::number(i).rightJustified(5, '0'); // ascending, as a store must be
        const auto positions = randomPositions(n);
        for (int p = 1; p <= 7; ++p)
            texts[size_t(p)] = positions[size_t(p - 1)];
        store::writeStoreTexts(testSite(), texts);
        window = new ui::MainWindow(Game::Classic, {app::setUpMainWindow, {}});
        window->show();
        app::setUpMainWindow(window);
    }
    ~WindowOverPool() {
        delete window;
        setRunDirectory({});
    }
};

void WindowRun(benchmark::State& state) {
    WindowOverPool fixture(int(state.range(0)));
    for (auto _ : state)
        fixture.window->runRecommendation();
}
BENCHMARK(WindowRun)->Arg(280)->Arg(10'000)->Unit(benchmark::kMillisecond);

// A click on 展开高级功能 with N draws stored: reading the store and filling
// 列表框1 with every row.
void WidenList(benchmark::State& state) {
    WindowOverPool fixture(int(state.range(0)));
    for (auto _ : state) {
        fixture.window->togglePanel(); // widen: the whole list
        state.PauseTiming();
        fixture.window->togglePanel(); // narrow again
        state.ResumeTiming();
    }
}
BENCHMARK(WidenList)->Arg(10'000)->Unit(benchmark::kMillisecond);

// 统计分析's windows over a pool of n draws: opening the trend chart (the
// store read, the rows of position 1, a first paint), one frame of scrolling
// through it, and the backtest window from its opening to its figures and
// chart painted.
void TrendOpen(benchmark::State& state) {
    WindowOverPool fixture(int(state.range(0)));
    for (auto _ : state) {
        auto* trend = new ui::TrendWindow(Game::Classic);
        trend->show();
        benchmark::DoNotOptimize(trend->grab());
        state.PauseTiming();
        delete trend;
        state.ResumeTiming();
    }
}
BENCHMARK(TrendOpen)->Arg(3'300)->Unit(benchmark::kMillisecond);

void TrendScrollFrame(benchmark::State& state) {
    WindowOverPool fixture(int(state.range(0)));
    auto* trend = new ui::TrendWindow(Game::Classic);
    trend->show();
    auto* view = trend->findChild<QTableView*>(QStringLiteral("走势表"));
    QScrollBar* bar = view->verticalScrollBar();
    int step = -bar->pageStep() / 4;
    for (auto _ : state) {
        if (bar->value() + step < 0 || bar->value() + step > bar->maximum())
            step = -step;
        bar->setValue(bar->value() + step);
        // The whole view painted again: more than a scroll repaints.
        benchmark::DoNotOptimize(view->viewport()->grab());
    }
    delete trend;
}
BENCHMARK(TrendScrollFrame)->Arg(3'300)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BacktestOpen(benchmark::State& state) {
    WindowOverPool fixture(int(state.range(0)));
    for (auto _ : state) {
        auto* window = new ui::BacktestWindow(Game::Classic);
        window->show();
        QEventLoop loop;
        QObject::connect(window, &ui::BacktestWindow::backtestShown, &loop, &QEventLoop::quit);
        if (!window->finished())
            loop.exec();
        benchmark::DoNotOptimize(window->grab());
        state.PauseTiming();
        delete window;
        state.ResumeTiming();
    }
}
BENCHMARK(BacktestOpen)->Arg(3'300)->Unit(benchmark::kMillisecond)->UseRealTime();

// 选号方案 over the whole space of the classic game (10,000,000 tickets) with
// filters on: one change (the sum's upper end) until the count is shown.
void SlipWindowChange(benchmark::State& state) {
    WindowOverPool fixture(int(state.range(0)));
    auto* window = new ui::SlipWindow(Game::Classic);
    window->show();
    for (QToolButton* toggle : window->findChildren<QToolButton*>())
        toggle->setChecked(true);
    for (const char* filter : {"和值", "奇数个数", "大数个数", "重号个数", "同号上限"})
        window->findChild<QCheckBox*>(QString::fromUtf8(filter))->setChecked(true);
    auto* high = window->findChild<QSpinBox*>(QStringLiteral("和值上限"));
    auto waitForCount = [&] {
        QEventLoop loop;
        QObject::connect(window, &ui::SlipWindow::countShown, &loop, &QEventLoop::quit);
        loop.exec();
    };
    waitForCount();
    int sum = 30;
    for (auto _ : state) {
        high->setValue(sum = sum == 30 ? 40 : 30);
        waitForCount();
    }
    delete window;
}
BENCHMARK(SlipWindowChange)->Arg(280)->Unit(benchmark::kMillisecond)->UseRealTime();

// 我的投注 over a book of n bets of 排列3 (the whole pool of 7,741 draws):
// from the window's construction until its table is shown. The book is read
// and checked off the window's thread; a timer of 10 ms on the window's
// thread measures the longest time it went without handling its events.
void BetsOpen(benchmark::State& state) {
    const int n = int(state.range(0));
    QTemporaryDir dir;
    setRunDirectory(dir.path());
    setProductGlobals();
    InstallationId = installationIdFor("bench");
    DataFileExtension = ".dll";
    const store::StoreSite site = testSite(Game::Pl3);
    if (!pool::importBuiltin(site, false).ok()) {
        state.SkipWithError("the built-in history was not imported");
        return;
    }
    const QList<Text> periods = store::readPool(site).history.periodTexts();
    book::Book book;
    std::mt19937 random(4242);
    for (int i = 1; i <= n; ++i) {
        book::Bet bet;
        bet.id = i;
        bet.period = periods[int(random() % unsigned(periods.size()))];
        bet.tickets = {QString::number(random() % 1000).rightJustified(3, QLatin1Char('0'))};
        bet.entered = QStringLiteral("2026-12-13T20:00:00");
        book.bets << bet;
    }
    book.nextId = n + 1;
    writeFile(book::bookPath(site), book::bookText(book, Game::Pl3));
    double longestStall = 0;
    for (auto _ : state) {
        QElapsedTimer sinceLastTick;
        double stall = 0;
        QTimer ticks;
        ticks.setInterval(10);
        QObject::connect(&ticks, &QTimer::timeout,
                         [&] { stall = std::max(stall, double(sinceLastTick.restart())); });
        sinceLastTick.start();
        ticks.start();
        auto* window = new ui::BetsWindow(Game::Pl3);
        window->show();
        QEventLoop loop;
        QObject::connect(window, &ui::BetsWindow::shown, &loop, &QEventLoop::quit);
        loop.exec();
        benchmark::DoNotOptimize(window->grab());
        stall = std::max(stall, double(sinceLastTick.elapsed()));
        state.PauseTiming();
        if (window->findChild<QTableView*>()->model()->rowCount() != n)
            state.SkipWithError("the table does not hold every bet");
        longestStall = std::max(longestStall, stall);
        delete window;
        state.ResumeTiming();
    }
    state.counters["longestStallMs"] = longestStall;
    setRunDirectory({});
}
BENCHMARK(BetsOpen)
    ->Arg(100)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    app::setUpApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
