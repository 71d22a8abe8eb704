// The walk-forward backtest (历史回测) of the recommendation, each figure beside
// what chance gives, with a chart of the lead hits against the chance line.
#pragma once

#include "core/engine/backtest.h"
#include "gui/widgets/linechart.h"

#include <QFutureWatcher>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTableWidget;
class QVBoxLayout;

namespace zv::ui {

class BacktestWindow : public QWidget {
    Q_OBJECT
public:
    explicit BacktestWindow(Game game, QWidget* parent = nullptr);
    ~BacktestWindow() override;

    // True once the figures are shown (or the pool was too short for them).
    bool finished() const { return m_finished; }

signals:
    void backtestShown();

public:
    // The chart of the lead hits of all positions, summed over the targets,
    // against the chance line (at most 2,000 points a line).
    static LineChart leadChart(const engine::Backtest& b);

private slots:
    void showBacktest();
    void showProgress(int targetsDone);

private:
    QLabel* m_summary = nullptr;
    QProgressBar* m_progress = nullptr;
    QTableWidget* m_hits = nullptr;
    QTableWidget* m_prizes = nullptr;
    QWidget* m_chart = nullptr;
    QLabel* m_sentence = nullptr;
    // The replay on a worker of the pool, its progress reported through the
    // promise; cancelled when the window goes.
    QFutureWatcher<engine::Backtest> m_replay;
    bool m_finished = false;
    // The draws replayed, first to last, with their days (empty for a short pool).
    QString m_span;
};

} // namespace zv::ui
