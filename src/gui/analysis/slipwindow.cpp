#include "gui/analysis/slipwindow.h"

#include "core/base/interaction.h"
#include "core/engine/backtest.h"
#include "core/store/historystore.h"
#include "core/store/messages.h"
#include "gui/widgets/framedwindow.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace zv::ui {

namespace {

constexpr int RowsAtATime = 1000;
// More tickets than this go to a file, not to the clipboard.
constexpr long long MostToCopy = 100'000;

// The filters' rows: name, and the key of the window's object names.
const char* const RangeNames[5] = {"和值", "跨度", "奇数个数", "大数个数", "重号个数"};

} // namespace

void SlipTicketModel::setSlip(const slip::Slip& slip, long long count) {
    beginResetModel();
    m_slip = slip;
    m_count = count;
    m_rows.clear();
    endResetModel();
    if (canFetchMore({}))
        fetchMore({});
}

int SlipTicketModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SlipTicketModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    return m_rows[index.row()];
}

bool SlipTicketModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_rows.size() < m_count;
}

void SlipTicketModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid())
        return;
    // The next rows: the walk passes over those loaded already.
    const qsizetype from = m_rows.size();
    QStringList more;
    qsizetype seen = 0;
    slip::forEachTicket(m_slip, [&](const Text& codes) {
        if (seen++ >= from)
            more << QString::fromLatin1(numberText(codes, m_slip.game));
        return more.size() < RowsAtATime;
    });
    if (more.isEmpty())
        return;
    beginInsertRows({}, int(from), int(from + more.size() - 1));
    m_rows += more;
    endInsertRows();
}

SlipWindow::SlipWindow(Game game, QWidget* parent) : QWidget(parent), m_game(game) {
    setObjectName(QStringLiteral("SlipWindow"));
    const GameRules& rules = rulesOf(game);
    setWindowTitle(QStringLiteral("Zanvelo 选号方案") + QString::fromUtf8(rules.captionSuffix));
    makeSideWindow(this);

    // The pool is read once: the recommendation and the newest draw.
    const store::PoolRead read = store::readPool(store::storeSite(game));
    m_texts = read.texts;
    m_recommendation = engine::recommend(m_texts, game);
    if (!store::drawPeriods(m_texts).isEmpty())
        m_newest = store::lastDraw(m_texts).digits;
    const int front = slip::frontPositions(game);
    m_counting = new QFutureWatcher<long long>(this);
    connect(m_counting, &QFutureWatcher<long long>::finished, this, &SlipWindow::countFinished);
    m_replay = new QFutureWatcher<slip::SlipBacktest>(this);
    connect(m_replay, &QFutureWatcher<slip::SlipBacktest>::finished, this,
            &SlipWindow::backtestFinished);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    for (int p = 0; p < rules.positions; ++p) {
        grid->addWidget(new QLabel(positionName(p + 1, game), this), p, 0);
        QList<QAbstractButton*> row;
        for (int v = 0; v < positionAlphabet(game, p + 1); ++v) {
            auto* toggle = new QToolButton(this);
            toggle->setObjectName(QStringLiteral("选号%1-%2").arg(p + 1).arg(v));
            toggle->setText(QString::number(v));
            toggle->setCheckable(true);
            toggle->setMinimumWidth(28);
            connect(toggle, &QToolButton::toggled, this, &SlipWindow::slipChanged);
            grid->addWidget(toggle, p, 1 + v);
            row << toggle;
        }
        m_toggles << row;
    }
    grid->setColumnStretch(16, 1);
    layout->addLayout(grid);
    // A value in the slip stands out, as a ball marked on a slip.
    setStyleSheet(QStringLiteral("QToolButton:checked { background: #d0212b; color: white; "
                                 "border: 1px solid #901018; border-radius: 3px; }"));

    auto* fill = new QHBoxLayout;
    fill->addWidget(new QLabel(QStringLiteral("从推荐号码中每位选取"), this));
    m_k = new QSpinBox(this);
    m_k->setObjectName(QStringLiteral("每位个数"));
    m_k->setRange(1, 10);
    m_k->setValue(2);
    fill->addWidget(m_k);
    fill->addWidget(new QLabel(QStringLiteral("个"), this));
    m_fill = new QPushButton(QStringLiteral("按推荐填入"), this);
    m_fill->setObjectName(QStringLiteral("按推荐填入"));
    fill->addWidget(m_fill);
    fill->addStretch();
    layout->addLayout(fill);
    if (m_recommendation.positions.isEmpty()) {
        m_fill->setEnabled(false);
        m_fill->setToolTip(engine::shortPoolMessage());
    }

    // The filters (缩水), each off until checked.
    auto* filters = new QGridLayout;
    const int highs[5] = {9 * front, 9, front, front, front};
    const int defaults[5][2] = {{0, 9 * front}, {0, 9}, {0, front}, {0, front}, {0, front}};
    for (int f = 0; f < 5; ++f) {
        const QString name = QString::fromUtf8(RangeNames[f]);
        FilterRow& row = m_ranges[size_t(f)];
        row.on = new QCheckBox(name, this);
        row.on->setObjectName(name);
        row.low = new QSpinBox(this);
        row.low->setObjectName(name + QStringLiteral("下限"));
        row.high = new QSpinBox(this);
        row.high->setObjectName(name + QStringLiteral("上限"));
        for (QSpinBox* box : {row.low, row.high}) {
            box->setRange(0, highs[f]);
            connect(box, &QSpinBox::valueChanged, this, &SlipWindow::slipChanged);
        }
        row.low->setValue(defaults[f][0]);
        row.high->setValue(defaults[f][1]);
        connect(row.on, &QCheckBox::toggled, this, &SlipWindow::slipChanged);
        filters->addWidget(row.on, f / 3, (f % 3) * 4);
        filters->addWidget(row.low, f / 3, (f % 3) * 4 + 1);
        filters->addWidget(new QLabel(QStringLiteral("至"), this), f / 3, (f % 3) * 4 + 2);
        filters->addWidget(row.high, f / 3, (f % 3) * 4 + 3);
    }
    if (m_newest.isEmpty()) {
        m_ranges[4].on->setEnabled(false);
        m_ranges[4].on->setToolTip(QStringLiteral("号库中还没有号码：重号与最新一期比较。"));
    }
    m_maxSameOn = new QCheckBox(QStringLiteral("同号不超过"), this);
    m_maxSameOn->setObjectName(QStringLiteral("同号上限"));
    m_maxSame = new QSpinBox(this);
    m_maxSame->setObjectName(QStringLiteral("同号上限个数"));
    m_maxSame->setRange(1, front);
    m_maxSame->setValue(std::min(2, front));
    connect(m_maxSameOn, &QCheckBox::toggled, this, &SlipWindow::slipChanged);
    connect(m_maxSame, &QSpinBox::valueChanged, this, &SlipWindow::slipChanged);
    filters->addWidget(m_maxSameOn, 1, 8);
    filters->addWidget(m_maxSame, 1, 9);
    layout->addLayout(filters);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("方案注数"));
    layout->addWidget(m_count);
    m_model = new SlipTicketModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("方案号码"));
    m_list->setModel(m_model);
    m_list->setUniformItemSizes(true);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setGridSize(QSize(rules.backNumber ? 90 : 72, 20));
    m_list->setMinimumHeight(160);
    layout->addWidget(m_list, 1);

    auto* buttons = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("复制"), this);
    copy->setObjectName(QStringLiteral("复制"));
    auto* save = new QPushButton(QStringLiteral("保存…"), this);
    save->setObjectName(QStringLiteral("保存"));
    m_backtestButton = new QPushButton(QStringLiteral("历史回测按推荐选取的方案"), this);
    m_backtestButton->setObjectName(QStringLiteral("回测方案"));
    buttons->addWidget(copy);
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(m_backtestButton);
    layout->addLayout(buttons);
    m_backtest = new QLabel(this);
    m_backtest->setObjectName(QStringLiteral("方案回测"));
    m_backtest->setWordWrap(true);
    layout->addWidget(m_backtest);

    connect(m_fill, &QPushButton::clicked, this, &SlipWindow::fillFromRecommendation);
    connect(copy, &QPushButton::clicked, this, &SlipWindow::copyTickets);
    connect(save, &QPushButton::clicked, this, &SlipWindow::saveTickets);
    connect(m_backtestButton, &QPushButton::clicked, this, &SlipWindow::runBacktest);


    resize(rules.backNumber ? 640 : 520, 560);
    centreOnScreen(this, outerSizeOf(size()));
    slipChanged();
}

SlipWindow::~SlipWindow() {
    // The work under way ends first; a replay stops at its next target.
    m_stop->store(true);
    m_counting->waitForFinished();
    m_replay->waitForFinished();
}

slip::Filters SlipWindow::currentFilters() const {
    slip::Filters f;
    std::optional<slip::Range> slip::Filters::*const ranges[5] = {
        &slip::Filters::sum, &slip::Filters::span, &slip::Filters::odd, &slip::Filters::big,
        &slip::Filters::repeat};
    for (size_t i = 0; i < m_ranges.size(); ++i)
        if (m_ranges[i].on->isChecked())
            f.*ranges[i] = slip::Range{m_ranges[i].low->value(), m_ranges[i].high->value()};
    if (m_maxSameOn->isChecked())
        f.maxSame = m_maxSame->value();
    return f;
}

slip::Slip SlipWindow::currentSlip() const {
    slip::Slip s;
    s.game = m_game;
    for (const QList<QAbstractButton*>& row : m_toggles) {
        unsigned set = 0;
        for (int v = 0; v < row.size(); ++v)
            if (row[v]->isChecked())
                set |= 1u << v;
        s.sets << set;
    }
    s.filters = currentFilters();
    s.newest = m_newest;
    return s;
}

void SlipWindow::slipChanged() {
    if (!m_count)
        return; // the controls are still being made
    // One count at a time; a change meanwhile is counted after it.
    if (m_counting->isRunning()) {
        m_recount = true;
        return;
    }
    m_counted = currentSlip();
    const slip::Slip counted = m_counted;
    m_counting->setFuture(QtConcurrent::run([counted] { return slip::countTickets(counted); }));
}

void SlipWindow::countFinished() {
    if (m_recount) {
        m_recount = false;
        slipChanged();
        return;
    }
    const long long count = m_counting->result();
    m_count->setText(slip::summaryLine(slip::fullSize(m_counted), count));
    m_model->setSlip(m_counted, count);
    emit countShown();
}

void SlipWindow::fillFromRecommendation() {
    if (m_recommendation.positions.isEmpty())
        return;
    const auto ks = slip::ksFor({m_k->value()}, m_game);
    if (!ks)
        return;
    const slip::Sets sets = slip::setsFromRecommendation(m_recommendation, *ks);
    for (int p = 0; p < m_toggles.size(); ++p) {
        for (int v = 0; v < m_toggles[p].size(); ++v) {
            QAbstractButton* toggle = m_toggles[p][v];
            const QSignalBlocker quiet(toggle);
            toggle->setChecked(sets.value(p) & (1u << v));
        }
    }
    slipChanged();
}

void SlipWindow::copyTickets() {
    const slip::Slip s = currentSlip();
    const long long count = slip::countTickets(s);
    if (count > MostToCopy) {
        messageBox(QStringLiteral("方案有%1注，太多了，无法复制到剪贴板：请用“保存…”存为文件。")
                       .arg(count),
                   MbIconInformation, QStringLiteral("选号方案"));
        return;
    }
    QGuiApplication::clipboard()->setText(QString::fromLatin1(slip::ticketLines(s)));
}

void SlipWindow::saveTickets() {
    const QString file =
        saveFileName(QStringLiteral("保存选号方案"), QStringLiteral("选号方案.txt"));
    if (file.isEmpty())
        return; // cancelled
    const slip::Slip s = currentSlip();
    if (const QString failed = slip::saveTickets(s, file); !failed.isEmpty()) {
        messageBox(failed, MbIconStop, QStringLiteral("错误："));
        return;
    }
    messageBox(QStringLiteral("已保存%1注号码：%2").arg(slip::countTickets(s)).arg(file),
               MbIconInformation, QStringLiteral("选号方案"));
}

void SlipWindow::runBacktest() {
    if (m_replay->isRunning())
        return;
    const auto ks = slip::ksFor({m_k->value()}, m_game);
    if (!ks)
        return;
    m_backtestButton->setEnabled(false);
    m_backtest->setText(QStringLiteral("正在回测……"));
    const store::StoreTexts texts = m_texts;
    const Game game = m_game;
    const slip::Filters filters = currentFilters();
    const std::shared_ptr<std::atomic<bool>> stop = m_stop;
    m_replay->setFuture(QtConcurrent::run([texts, game, ks, filters, stop] {
        return slip::backtestSlip(texts, game, *ks, filters, [stop](int) { return !stop->load(); });
    }));
}

void SlipWindow::backtestFinished() {
    m_backtestButton->setEnabled(true);
    const slip::SlipBacktest b = m_replay->result();
    if (b.poolSize < engine::MinimumBacktestPool) {
        m_backtest->setText(engine::shortBacktestPoolMessage());
    } else {
        QString line = QStringLiteral("每期按推荐每位选%1个并缩水：回测%2期，共%3注，投入 %4 元，"
                                      "固定奖金 %5 元")
                           .arg(m_k->value())
                           .arg(b.targets)
                           .arg(b.tickets)
                           .arg(b.stake)
                           .arg(b.fixedWinnings);
        if (b.floating > 0)
            line += QStringLiteral("（另有浮动奖 %1 注）").arg(b.floating);
        line += QStringLiteral("，随机期望 %1 元。").arg(b.chanceFixedWinnings, 0, 'f', 2);
        m_backtest->setText(line);
    }
    emit backtestShown();
}

} // namespace zv::ui
