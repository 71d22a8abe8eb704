#include "gui/widgets/linechart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zv::ui {

double niceStep(double rough) {
    double power = 1;
    while (power * 10 <= rough)
        power *= 10;
    for (const double m : {1.0, 2.0, 5.0})
        if (m * power >= rough)
            return m * power;
    return 10 * power;
}

QList<QPointF> onePixelApart(const QList<QPointF>& points) {
    QList<QPointF> kept;
    qsizetype first = 0;
    while (first < points.size()) {
        const double column = std::floor(points[first].x());
        qsizetype last = first, low = first, high = first;
        while (last + 1 < points.size() && std::floor(points[last + 1].x()) == column) {
            ++last;
            if (points[last].y() < points[low].y())
                low = last;
            if (points[last].y() > points[high].y())
                high = last;
        }
        qsizetype picked[] = {first, low, high, last};
        std::sort(std::begin(picked), std::end(picked));
        for (qsizetype i = 0; i < 4; ++i)
            if (i == 0 || picked[i] != picked[i - 1])
                kept.append(points[picked[i]]);
        first = last + 1;
    }
    return kept;
}

namespace {

// A line's pen, in the plot and in the legend alike.
QPen linePen(const ChartLine& line) {
    QPen pen(line.colour, 2);
    if (line.dashed)
        pen.setStyle(Qt::DashLine);
    return pen;
}

} // namespace

LineChartView::LineChartView(LineChart chart, QWidget* parent)
    : QWidget(parent), m_chart(std::move(chart)) {
    for (const ChartLine& line : m_chart.lines) {
        for (const QPointF& p : line.points) {
            m_right = std::max(m_right, p.x());
            m_top = std::max(m_top, p.y());
            m_bottom = std::min(m_bottom, p.y());
        }
    }
    setMinimumSize(240, 160);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

void LineChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    const int line = metrics.height();

    // The y axis runs from a round value below the lowest point (0 for
    // lines that never go below it) up to a round value above the highest.
    const double yStep = niceStep((m_top - m_bottom) / 5);
    const double yTop = std::ceil(m_top * 1.05 / yStep) * yStep;
    const double yBottom = m_bottom < 0 ? std::floor(m_bottom * 1.05 / yStep) * yStep : 0;
    const double xStep = niceStep(m_right / 5);
    const int labelWidth = std::max(metrics.horizontalAdvance(QString::number(qint64(yTop))),
                                    metrics.horizontalAdvance(QString::number(qint64(yBottom)))) +
                           8;

    // The legend along the top, the axis titles, and the plot in between.
    const QRect plot(labelWidth + line + 8, 2 * line + 8, width() - labelWidth - line - 24,
                     height() - 5 * line - 8);
    if (plot.width() < 20 || plot.height() < 20)
        return;
    auto at = [&](QPointF p) {
        return QPointF(plot.left() + p.x() / m_right * plot.width(),
                       plot.bottom() - (p.y() - yBottom) / (yTop - yBottom) * plot.height());
    };

    // The grid and the ticks.
    painter.setPen(QPen(QColor(0xe0, 0xe0, 0xe0), 1));
    for (double y = yBottom; y <= yTop + 1e-9; y += yStep) {
        const QPointF left = at({0, y});
        painter.drawLine(QPointF(plot.left(), left.y()), QPointF(plot.right(), left.y()));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRectF(0, left.y() - line, labelWidth + line, 2 * line),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(qint64(y)));
        painter.setPen(QPen(QColor(0xe0, 0xe0, 0xe0), 1));
    }
    for (double x = 0; x <= m_right + 1e-9; x += xStep) {
        const QPointF bottom(at({x, yBottom}).x(), plot.bottom());
        painter.drawLine(QPointF(bottom.x(), plot.top()), QPointF(bottom.x(), plot.bottom()));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRectF(bottom.x() - 40, plot.bottom() + 4, 80, line), Qt::AlignCenter,
                         QString::number(qint64(x)));
        painter.setPen(QPen(QColor(0xe0, 0xe0, 0xe0), 1));
    }
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.drawRect(plot);

    // The axis titles.
    painter.drawText(QRect(plot.left(), plot.bottom() + line + 8, plot.width(), line),
                     Qt::AlignCenter, m_chart.xTitle);
    painter.save();
    painter.translate(line / 2.0 + 2, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRect(-plot.height() / 2, -line / 2, plot.height(), line), Qt::AlignCenter,
                     m_chart.yTitle);
    painter.restore();

    // The lines, clipped to the plot.
    painter.save();
    painter.setClipRect(plot.adjusted(-1, -1, 1, 1));
    for (const ChartLine& l : m_chart.lines) {
        QList<QPointF> screen;
        screen.reserve(l.points.size());
        for (const QPointF& p : l.points)
            screen.append(at(p));
        const QList<QPointF> drawn =
            screen.size() > 4 * plot.width() ? onePixelApart(screen) : screen;
        QPainterPath path;
        for (qsizetype i = 0; i < drawn.size(); ++i) {
            if (i == 0)
                path.moveTo(drawn[i]);
            else
                path.lineTo(drawn[i]);
        }
        painter.setPen(linePen(l));
        painter.drawPath(path);
    }
    painter.restore();

    // The legend: a short stroke and the name of each line.
    int x = plot.left();
    for (const ChartLine& l : m_chart.lines) {
        painter.setPen(linePen(l));
        const int y = line / 2 + 4;
        painter.drawLine(x, y, x + 24, y);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(x + 30, 4, metrics.horizontalAdvance(l.name) + 4, line),
                         Qt::AlignLeft | Qt::AlignVCenter, l.name);
        x += 30 + metrics.horizontalAdvance(l.name) + 24;
    }
}

} // namespace zv::ui
