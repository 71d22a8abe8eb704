#include "gui/analysis/backtestwindow.h"

#include "core/game/calendar.h"
#include "core/game/prizes.h"
#include "core/store/historystore.h"
#include "core/store/messages.h"
#include "gui/widgets/framedwindow.h"
#include "gui/widgets/linechart.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <algorithm>

namespace zv::ui {

namespace {

QTableWidget* figureTable(QWidget* parent, const char* name, int rows, const QStringList& columns,
                          int linesPerRow) {
    auto* table = new QTableWidget(rows, int(columns.size()), parent);
    table->verticalHeader()->setDefaultSectionSize(
        linesPerRow * table->fontMetrics().lineSpacing() + 10);
    table->setObjectName(QString::fromUtf8(name));
    table->setHorizontalHeaderLabels(columns);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
    for (int r = 0; r < rows; ++r)
        height += table->verticalHeader()->defaultSectionSize();
    table->setFixedHeight(height);
    return table;
}

void setCell(QTableWidget* table, int row, int column, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    table->setItem(row, column, item);
}

// "hits/tries" over the hits chance gives.
QString figureCell(const engine::Figure& f) {
    return QStringLiteral("%1/%2\n期望 %3").arg(f.hits).arg(f.tries).arg(f.expected, 0, 'f', 1);
}

constexpr qsizetype MaxChartPoints = 2000;

} // namespace

LineChart BacktestWindow::leadChart(const engine::Backtest& b) {
    ChartLine hits{QStringLiteral("首选号码累计命中"), {}, QColor(0xd0, 0x21, 0x2b), false};
    ChartLine chance{QStringLiteral("随机期望"), {}, QColor(0x40, 0x40, 0x40), true};
    hits.points.append({0, 0});
    chance.points.append({0, 0});
    // A point a target, or one every few targets for long pools (and the
    // last): a chart a few hundred pixels wide shows no more.
    const qsizetype count = b.leadHitsSoFar.size();
    const qsizetype every = std::max<qsizetype>(1, (count + MaxChartPoints - 1) / MaxChartPoints);
    for (qsizetype i = 0; i < count; ++i) {
        if ((i + 1) % every != 0 && i != count - 1)
            continue;
        hits.points.append({double(i + 1), double(b.leadHitsSoFar[i])});
        chance.points.append({double(i + 1), b.leadChanceSoFar[i]});
    }
    return {QStringLiteral("回测期数"), QStringLiteral("命中次数"), {hits, chance}};
}

BacktestWindow::BacktestWindow(Game game, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BacktestWindow"));
    setWindowTitle(QStringLiteral("Zanvelo 历史回测") +
                   QString::fromUtf8(rulesOf(game).captionSuffix));
    makeSideWindow(this);

    auto* layout = new QVBoxLayout(this);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("回测概要"));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("回测进度"));
    layout->addWidget(m_progress);

    auto* legend = new QLabel(
        QStringLiteral("每格为 命中/次数，下面是随机选号同样次数的期望命中数。首选为精选推荐的"
                       "第一个号码，精选为精选推荐的全部号码，①至⑥为六个优先级。"),
        this);
    legend->setWordWrap(true);
    layout->addWidget(legend);
    const int positions = rulesOf(game).positions;
    m_hits = figureTable(this, "命中表", positions,
                         {QStringLiteral("首选"), QStringLiteral("精选"), QStringLiteral("①"),
                          QStringLiteral("②"), QStringLiteral("③"), QStringLiteral("④"),
                          QStringLiteral("⑤"), QStringLiteral("⑥")},
                         2);
    QStringList rows;
    for (int p = 1; p <= positions; ++p)
        rows << positionName(p, game);
    m_hits->setVerticalHeaderLabels(rows);
    layout->addWidget(m_hits);
    QStringList prizeColumns;
    for (int rank = 1; rank <= rulesOf(game).straightRanks; ++rank)
        prizeColumns << prizeName(rank, game);
    prizeColumns << QStringLiteral("投入") << QStringLiteral("固定奖金")
                 << QStringLiteral("随机期望");
    m_prizes = figureTable(this, "奖级表", 1, prizeColumns, 1);
    m_prizes->setVerticalHeaderLabels({QStringLiteral("首选号码")});
    layout->addWidget(m_prizes);

    m_chart = new QWidget(this);
    m_chart->setObjectName(QStringLiteral("命中走势图"));
    m_chart->setMinimumHeight(150); // the window fits a screen 768 pixels high
    new QVBoxLayout(m_chart);
    m_chart->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chart, 1);
    m_sentence = new QLabel(engine::noEdgeSentence(), this);
    m_sentence->setObjectName(QStringLiteral("回测结论"));
    m_sentence->setWordWrap(true);
    layout->addWidget(m_sentence);

    // The whole window on a screen of 1366×768 with a taskbar, its frame and
    // title bar included; on a smaller screen, on that screen.
    resize(780, 680);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(size().boundedTo(screen->availableSize() - QSize(16, 40)));
    centreOnScreen(this, outerSizeOf(size()));

    // The store is read once, here; the replay runs on a thread of its own
    // and the window takes its figures when it is done.
    const store::PoolRead read = store::readPool(store::storeSite(game));
    const History history = read.history;
    const int n = history.size();
    // The draws replayed, from the 31st to the newest, with their days.
    const QList<Text> periods = history.periodTexts();
    if (periods.size() > engine::MinimumBacktestPool - 1) {
        const calendar::Calendar calendar = store::calendarOf(store::storeSite(game));
        auto named = [&](const Text& period) {
            const calendar::Draw day = calendar.dayOf(period.toInt());
            return QStringLiteral("第%1期").arg(QString::fromLatin1(period)) +
                   (day.valid() ? QStringLiteral("（%1%2）")
                                      .arg(day.estimated ? QStringLiteral("约") : QString(),
                                           day.date.toString(Qt::ISODate))
                                : QString());
        };
        m_span = QStringLiteral("，%1至%2").arg(named(periods[30]), named(periods.last()));
    }
    const bool enough = n >= engine::MinimumBacktestPool;
    for (QWidget* w : {static_cast<QWidget*>(legend), static_cast<QWidget*>(m_hits),
                       static_cast<QWidget*>(m_prizes), m_chart, static_cast<QWidget*>(m_sentence)})
        w->setVisible(enough);
    if (!enough) {
        m_progress->hide();
        m_summary->setText(read.ok() ? engine::shortBacktestPoolMessage()
                                     : store::readErrorMessage(read));
        m_finished = true;
        return;
    }
    m_summary->setText(QStringLiteral("正在回测：号库数量 %1，回测期数 %2……").arg(n).arg(n - 30));
    m_progress->setRange(0, n - 30);
    connect(&m_replay, &QFutureWatcher<engine::Backtest>::progressValueChanged, this,
            &BacktestWindow::showProgress);
    connect(&m_replay, &QFutureWatcher<engine::Backtest>::finished, this,
            &BacktestWindow::showBacktest);
    m_replay.setFuture(QtConcurrent::run([history](QPromise<engine::Backtest>& promise) {
        promise.setProgressRange(0, history.size() - 30);
        const engine::Backtest b = engine::backtest(history, [&promise](int done) {
            promise.setProgressValue(done);
            return !promise.isCanceled();
        });
        if (!promise.isCanceled())
            promise.addResult(b);
    }));
}

BacktestWindow::~BacktestWindow() {
    // A window closed before the replay is done stops it, and waits for it.
    m_replay.cancel();
    m_replay.waitForFinished();
}

void BacktestWindow::showProgress(int targetsDone) {
    m_progress->setValue(targetsDone);
}

void BacktestWindow::showBacktest() {
    if (m_replay.isCanceled() || m_replay.future().resultCount() == 0)
        return;
    const engine::Backtest b = m_replay.result();
    m_progress->hide();
    m_summary->setText(
        QStringLiteral("号库数量：%1  回测期数：%2%3（每一期都只用它之前的号码推荐）")
            .arg(b.poolSize)
            .arg(b.tickets)
            .arg(m_span));
    const int ranks = rulesOf(b.game).straightRanks;
    for (int p = 0; p < rulesOf(b.game).positions; ++p) {
        const engine::PositionFigures& f = b.positions[size_t(p)];
        setCell(m_hits, p, 0, figureCell(f.lead));
        setCell(m_hits, p, 1, figureCell(f.candidates));
        for (int k = 0; k < 6; ++k)
            setCell(m_hits, p, 2 + k, figureCell(f.tiers[size_t(k)]));
    }
    for (int r = 0; r < ranks; ++r)
        setCell(m_prizes, 0, r, QString::number(b.prizes[size_t(r)]));
    setCell(m_prizes, 0, ranks, QStringLiteral("%1 元").arg(b.stake));
    setCell(m_prizes, 0, ranks + 1, QStringLiteral("%1 元").arg(b.fixedWinnings));
    setCell(m_prizes, 0, ranks + 2, QStringLiteral("%1 元").arg(b.chanceFixedWinnings, 0, 'f', 2));

    auto* chart = new LineChartView(leadChart(b), m_chart);
    chart->setObjectName(QStringLiteral("命中走势图表"));
    m_chart->layout()->addWidget(chart);
    m_finished = true;
    emit backtestShown();
}

} // namespace zv::ui
