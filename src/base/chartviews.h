// Charts live in a module of their own (Qt Charts and the OpenGL libraries it
// brings), loaded the first time a window shows one: the program starts
// without them.
#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <QtPlugin>

namespace zv {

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

// What the module offers.
class ChartViews {
public:
    virtual ~ChartViews() = default;
    // A new view of the chart, a child of parent.
    virtual QWidget* createLineChart(const LineChart& chart, QWidget* parent) = 0;
};

// The views of the module zanvelo-charts, loaded on the first call
// (base/modules.h); nullptr when it cannot be loaded.
ChartViews* chartViews();

} // namespace zv

#define ZANVELO_CHART_VIEWS_IID "org.zanvelo.ChartViews/1"
Q_DECLARE_INTERFACE(zv::ChartViews, ZANVELO_CHART_VIEWS_IID)
