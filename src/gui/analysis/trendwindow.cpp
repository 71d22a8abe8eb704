#include "gui/analysis/trendwindow.h"

#include "core/game/calendar.h"
#include "core/game/game.h"
#include "core/pool/draws.h"
#include "core/store/historystore.h"
#include "core/store/messages.h"
#include "gui/widgets/framedwindow.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zv::ui {

namespace {

constexpr int PeriodWidth = 100; // the period and its day
constexpr int DigitWidth = 34;
constexpr int RowHeight = 24;
const QColor BallColour(0xd0, 0x21, 0x2b);
const QColor LineColour(0xd0, 0x21, 0x2b, 170);
const QColor OmissionColour(0x9a, 0x9a, 0x9a);

const char* const FooterNames[4] = {"出现次数", "平均遗漏", "最大遗漏", "当前遗漏"};

// The stored periods, oldest first, one per draw of the pool, each with the
// month and day of its draw (约 before an estimated one).
QStringList periodsOf(const History& history, const calendar::Calendar& calendar) {
    QStringList periods;
    for (const Text& period : history.periodTexts()) {
        const calendar::Draw day = calendar.dayOf(period.toInt());
        periods.append(fromGbk(period) +
                       (day.valid() ? QLatin1Char(' ') + calendar::monthDayText(day) : QString()));
    }
    return periods;
}

// The footer's figure of a value: 出现次数, 平均遗漏, 最大遗漏 or 当前遗漏.
QString footerFigure(const engine::Omission& o, int row) {
    return row == 0   ? QString::number(o.count)
           : row == 1 ? QString::number(o.average, 'f', 2)
           : row == 2 ? QString::number(o.max)
                      : QString::number(o.current);
}

void fixColumns(QTableView* view, int values, int valueWidth) {
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setMinimumSectionSize(1);
    view->setColumnWidth(0, PeriodWidth);
    for (int c = 1; c <= values; ++c)
        view->setColumnWidth(c, valueWidth);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setMinimumSectionSize(1);
    view->verticalHeader()->setDefaultSectionSize(RowHeight);
    view->verticalHeader()->hide();
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFocusPolicy(Qt::NoFocus);
}

} // namespace

void TrendModel::setRows(const QStringList& periods, const QList<engine::TrendRow>& rows,
                         int alphabet) {
    beginResetModel();
    m_periods = periods;
    m_rows = rows;
    m_alphabet = alphabet;
    endResetModel();
}

int TrendModel::ballColumn(int row) const {
    if (row < 0 || row >= m_rows.size() || m_rows[row].drawn < 0)
        return -1;
    return 1 + m_rows[row].drawn;
}

int TrendModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TrendModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1 + m_alphabet;
}

QVariant TrendModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const engine::TrendRow& row = m_rows[index.row()];
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == DrawnRole)
        return column > 0 && column == ballColumn(index.row());
    if (role != Qt::DisplayRole)
        return {};
    if (column == 0)
        return index.row() < m_periods.size() ? m_periods[index.row()] : QString();
    if (column == ballColumn(index.row()))
        return QString::number(row.drawn);
    return row.omission[size_t(column - 1)];
}

QVariant TrendModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == 0 ? QStringLiteral("期号") : QString::number(section - 1);
}

void TrendDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    if (index.column() == 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (index.data(TrendModel::DrawnRole).toBool()) {
        const int d = std::min(option.rect.width(), option.rect.height()) - 4;
        const QRect ball(option.rect.center() - QPoint(d / 2, d / 2), QSize(d, d));
        painter->setPen(Qt::NoPen);
        painter->setBrush(BallColour);
        painter->drawEllipse(ball);
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(Qt::white);
        painter->drawText(ball, Qt::AlignCenter, text);
    } else {
        painter->setFont(option.font);
        painter->setPen(OmissionColour);
        painter->drawText(option.rect, Qt::AlignCenter, text);
    }
    painter->restore();
}

void TrendView::paintEvent(QPaintEvent* event) {
    auto* trend = static_cast<TrendModel*>(model());
    const int rows = trend ? trend->rowCount() : 0;
    if (rows > 0) {
        // The rows in sight, and one beyond at each end so that the line
        // enters and leaves the view.
        int first = rowAt(0);
        int last = rowAt(viewport()->height() - 1);
        first = std::max(0, (first < 0 ? 0 : first) - 1);
        last = std::min(rows - 1, (last < 0 ? rows - 1 : last) + 1);
        QPainterPath line;
        bool started = false;
        for (int r = first; r <= last; ++r) {
            const int column = trend->ballColumn(r);
            if (column < 0)
                continue;
            const QPointF centre = QRectF(visualRect(trend->index(r, column))).center();
            if (started)
                line.lineTo(centre);
            else
                line.moveTo(centre);
            started = true;
        }
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(LineColour, 1.5));
        painter.drawPath(line);
    }
    QTableView::paintEvent(event);
}

TrendWindow::TrendWindow(Game game, QWidget* parent) : QWidget(parent), m_game(game) {
    setObjectName(QStringLiteral("TrendWindow"));
    setWindowTitle(QStringLiteral("Zanvelo 号码走势图") +
                   QString::fromUtf8(rulesOf(game).captionSuffix));
    makeSideWindow(this);

    // The store is read once, here; the window changes nothing.
    const store::PoolRead read = store::readPool(store::storeSite(m_game));
    m_history = read.history;
    m_periods = periodsOf(m_history, store::calendarOf(store::storeSite(m_game)));
    m_omission = engine::omissionTable(m_history);
    int values = 0;
    for (int p = 1; p <= rulesOf(m_game).positions; ++p)
        values = std::max(values, positionAlphabet(m_game, p));
    // Every footer figure is shown whole: the columns are as wide as the widest.
    QFontMetrics metrics(font());
    m_valueWidth = DigitWidth;
    for (int p = 0; p < rulesOf(m_game).positions; ++p)
        for (int d = 0; d < positionAlphabet(m_game, p + 1); ++d)
            for (int r = 0; r < 4; ++r)
                m_valueWidth =
                    std::max(m_valueWidth, metrics.horizontalAdvance(footerFigure(
                                               m_omission.positions[size_t(p)][size_t(d)], r)) +
                                               12);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("位置："), this);
    m_chooser = new QComboBox(this);
    m_chooser->setObjectName(QStringLiteral("位置选择"));
    for (int p = 1; p <= rulesOf(m_game).positions; ++p)
        m_chooser->addItem(positionName(p, m_game));
    auto* poolSize = new QLabel(QStringLiteral("号库数量：%1").arg(m_omission.poolSize), this);
    poolSize->setObjectName(QStringLiteral("走势号库数量"));
    top->addWidget(caption);
    top->addWidget(m_chooser);
    top->addStretch();
    top->addWidget(poolSize);
    layout->addLayout(top);

    m_model = new TrendModel(this);
    m_view = new TrendView(this);
    m_view->setObjectName(QStringLiteral("走势表"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new TrendDelegate(m_view));
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_model->setRows({}, {}, values);
    fixColumns(m_view, values, m_valueWidth);
    // The keys scroll the rows (arrows, Page Up and Down, Home and End).
    m_view->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_view);
    layout->addWidget(m_view, 1);

    // The figures of the whole pool, in the columns of the rows above.
    m_footer = new QTableWidget(4, 1 + values, this);
    m_footer->setObjectName(QStringLiteral("遗漏统计表"));
    fixColumns(m_footer, values, m_valueWidth);
    m_footer->horizontalHeader()->hide();
    m_footer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_footer->verticalScrollBar()->setEnabled(false);
    m_footer->setFixedHeight(4 * RowHeight + 2 * m_footer->frameWidth());
    layout->addWidget(m_footer);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("走势提示"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setText(read.ok() ? QStringLiteral("号库中还没有号码。")
                                 : store::readErrorMessage(read));
    layout->addWidget(m_message, 1);
    const bool empty = m_omission.poolSize == 0;
    m_message->setVisible(empty);
    m_view->setVisible(!empty);
    m_footer->setVisible(!empty);

    connect(m_chooser, &QComboBox::currentIndexChanged, this,
            [this](int index) { showPosition(index + 1); });

    showPosition(1);
    const int width = PeriodWidth + values * m_valueWidth +
                      m_view->verticalScrollBar()->sizeHint().width() + 2 * m_view->frameWidth() +
                      layout->contentsMargins().left() + layout->contentsMargins().right();
    resize(width, 640);
    centreOnScreen(this, outerSizeOf(size()));
}

void TrendWindow::showPosition(int position) {
    if (position < 1 || position > 7)
        return;
    if (m_chooser->currentIndex() != position - 1) {
        m_chooser->setCurrentIndex(position - 1); // the chooser's handler comes back here
        return;
    }
    const int n = m_omission.poolSize;
    // A shorter position text (a torn pool) leaves its missing draws without a ball.
    Text text = textLeft(m_history.column(position), n);
    text.append(Text(n - text.size(), ' '));
    const int alphabet = positionAlphabet(m_game, position);
    m_model->setRows(m_periods, engine::trendRows(text, alphabet), alphabet);
    // The columns of the other positions' values (the back number's 10 to 14)
    // stay empty and out of the way.
    for (int c = 1; c < m_footer->columnCount(); ++c) {
        m_view->setColumnWidth(c, m_valueWidth);
        m_footer->setColumnHidden(c, c > alphabet);
    }
    const auto& digits = m_omission.positions[size_t(position - 1)];
    for (int r = 0; r < 4; ++r) {
        auto* name = new QTableWidgetItem(QString::fromUtf8(FooterNames[r]));
        name->setTextAlignment(Qt::AlignCenter);
        m_footer->setItem(r, 0, name);
        for (int d = 0; d < alphabet; ++d) {
            auto* item = new QTableWidgetItem(footerFigure(digits[size_t(d)], r));
            item->setTextAlignment(Qt::AlignCenter);
            m_footer->setItem(r, d + 1, item);
        }
    }
    m_view->scrollToBottom();
}

void TrendWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The newest draw, at the bottom, once the view has its height.
    if (!m_scrolledOnce) {
        m_scrolledOnce = true;
        QMetaObject::invokeMethod(m_view, &QAbstractItemView::scrollToBottom, Qt::QueuedConnection);
    }
}

} // namespace zv::ui
