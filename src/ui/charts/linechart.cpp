// The module that holds Qt Charts: line charts for the program's windows. The
// program loads it the first time a window shows a chart (base/chartviews.h).
#include "base/chartviews.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QObject>
#include <QPen>
#include <QValueAxis>

#include <algorithm>

namespace {

// The round step (1, 2 or 5 times a power of ten) nearest above rough.
qreal niceStep(qreal rough) {
    qreal power = 1;
    while (power * 10 <= rough)
        power *= 10;
    for (const qreal m : {1, 2, 5})
        if (m * power >= rough)
            return m * power;
    return 10 * power;
}

class QtChartViews : public QObject, public zv::ChartViews {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZANVELO_CHART_VIEWS_IID)
    Q_INTERFACES(zv::ChartViews)

public:
    QWidget* createLineChart(const zv::LineChart& chart, QWidget* parent) override {
        auto* c = new QChart;
        c->setAnimationOptions(QChart::NoAnimation);
        c->legend()->setAlignment(Qt::AlignTop);
        c->setMargins(QMargins(4, 4, 4, 4));
        auto* x = new QValueAxis;
        auto* y = new QValueAxis;
        x->setTitleText(chart.xTitle);
        y->setTitleText(chart.yTitle);
        x->setLabelFormat(QStringLiteral("%d"));
        y->setLabelFormat(QStringLiteral("%d"));
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        qreal right = 1, top = 1;
        for (const zv::ChartLine& line : chart.lines) {
            auto* series = new QLineSeries;
            series->setName(line.name);
            series->replace(line.points);
            QPen pen(line.colour, 2);
            if (line.dashed)
                pen.setStyle(Qt::DashLine);
            series->setPen(pen);
            c->addSeries(series);
            series->attachAxis(x);
            series->attachAxis(y);
            for (const QPointF& p : line.points) {
                right = std::max(right, p.x());
                top = std::max(top, p.y());
            }
        }
        x->setRange(0, right);
        x->setTickType(QValueAxis::TicksDynamic);
        x->setTickAnchor(0);
        x->setTickInterval(niceStep(right / 5));
        y->setRange(0, top * 1.05);
        y->applyNiceNumbers();
        auto* view = new QChartView(c, parent);
        view->setRenderHint(QPainter::Antialiasing);
        return view;
    }
};

} // namespace

#include "linechart.moc"
