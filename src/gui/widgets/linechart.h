// A line chart drawn with QPainter: lines over one x axis and one y axis,
// with round ticks and a legend of their names (the backtest's lead hits
// against the chance line).
#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>

namespace zv::ui {

// One line of a line chart.
struct ChartLine {
    QString name;
    QList<QPointF> points;
    QColor colour;
    bool dashed = false;
};
// Lines over one x axis and one y axis, with a legend of their names.
struct LineChart {
    QString xTitle;
    QString yTitle;
    QList<ChartLine> lines;
};

// The round step (1, 2 or 5 times a power of ten) nearest above rough.
double niceStep(double rough);
// A line of more points than the screen has pixels across, as it is drawn:
// of the points (in screen coordinates, x ascending) that fall in one pixel
// column, the first, the lowest, the highest and the last, in their order.
// The line looks the same; its highs and lows are all kept.
QList<QPointF> onePixelApart(const QList<QPointF>& points);

class LineChartView : public QWidget {
public:
    explicit LineChartView(LineChart chart, QWidget* parent = nullptr);
    const LineChart& chart() const { return m_chart; }
    QSize sizeHint() const override { return {640, 320}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LineChart m_chart;
    double m_right = 1;
    double m_top = 1;
    double m_bottom = 0; // below 0 where a line goes below it (a net loss)
};

} // namespace zv::ui
