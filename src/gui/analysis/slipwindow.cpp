#include "gui/analysis/slipwindow.h"

#include "core/base/files.h"
#include "core/base/interaction.h"
#include "core/engine/backtest.h"
#include "core/game/prizes.h"
#include "core/slip/plays.h"
#include "core/store/historystore.h"
#include "core/store/messages.h"
#include "gui/widgets/framedwindow.h"
#include "gui/widgets/widgets.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace zv::ui {

namespace {

constexpr int RowsAtATime = 1000;
// More tickets than this go to a file, not to the clipboard.
constexpr long long MostToCopy = 100'000;

} // namespace

QString SlipTicketModel::widestTicket(Game game) {
    return QString::fromLatin1(numberText(Text(rulesOf(game).positions, '8'), game));
}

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

SlipWindow::SlipWindow(Game game, QWidget* parent, std::shared_ptr<QVariantHash> kept)
    : QWidget(parent), m_game(game), m_kept(std::move(kept)) {
    setObjectName(QStringLiteral("SlipWindow"));
    const GameRules& rules = rulesOf(game);
    setWindowTitle(QStringLiteral("Zanvelo 选号方案") + QString::fromUtf8(rules.captionSuffix));
    makeSideWindow(this);

    // The pool is read once: the recommendation and the newest draw.
    const store::PoolRead read = store::readPool(store::storeSite(game));
    m_history = read.history;
    m_recommendation = engine::recommend(m_history);
    if (!m_history.isEmpty())
        m_newest = m_history.newest().digits;
    const int front = slip::frontPositions(game);
    m_counting = new QFutureWatcher<long long>(this);
    connect(m_counting, &QFutureWatcher<long long>::finished, this, &SlipWindow::countFinished);
    m_replay = new QFutureWatcher<slip::SlipBacktest>(this);
    connect(m_replay, &QFutureWatcher<slip::SlipBacktest>::finished, this,
            &SlipWindow::backtestFinished);

    auto* layout = new QVBoxLayout(this);
    // The play: 排列3 has seven, the other games 直选 alone.
    auto* playLine = new QHBoxLayout;
    playLine->addWidget(new QLabel(QStringLiteral("玩法"), this));
    m_play = makePlayChoice(game, QStringLiteral("玩法"), this);
    if (m_play->count() == 1) {
        m_play->setEnabled(false);
        m_play->setToolTip(QStringLiteral("%1只有直选；组选、和值、组合与胆拖用于排列3。")
                               .arg(QString::fromUtf8(rules.menuName)));
    }
    playLine->addWidget(m_play);
    playLine->addStretch();
    layout->addLayout(playLine);

    // 直选: a row of toggles a position. Another play: its pick, typed. The
    // two share their room, so that the window keeps its size.
    m_pickPages = new QStackedWidget(this);
    auto* togglesPage = new QWidget(m_pickPages);
    auto* grid = new QGridLayout(togglesPage);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    for (int p = 0; p < rules.positions; ++p) {
        grid->addWidget(new QLabel(positionName(p + 1, game), togglesPage), p, 0);
        QList<QAbstractButton*> row;
        for (int v = 0; v < positionAlphabet(game, p + 1); ++v) {
            auto* toggle = new QToolButton(togglesPage);
            toggle->setObjectName(QStringLiteral("选号%1-%2").arg(p + 1).arg(v));
            toggle->setText(QString::number(v));
            toggle->setCheckable(true);
            toggle->setMinimumWidth(28);
            toggle->setFixedHeight(toggle->fontMetrics().height() + 8);
            connect(toggle, &QToolButton::toggled, this, &SlipWindow::slipChanged);
            grid->addWidget(toggle, p, 1 + v);
            row << toggle;
        }
        m_toggles << row;
    }
    grid->setColumnStretch(16, 1);
    m_pickPages->addWidget(togglesPage);
    auto* pickPage = new QWidget(m_pickPages);
    auto* pickLayout = new QHBoxLayout(pickPage);
    pickLayout->setContentsMargins(0, 0, 0, 0);
    pickLayout->addWidget(new QLabel(QStringLiteral("选号"), pickPage));
    m_pick = new QLineEdit(pickPage);
    m_pick->setObjectName(QStringLiteral("选号内容"));
    m_pick->setMaxLength(40);
    pickLayout->addWidget(m_pick, 1);
    pickLayout->setAlignment(Qt::AlignTop);
    m_pickPages->addWidget(pickPage);
    layout->addWidget(m_pickPages);
    connect(m_pick, &QLineEdit::textChanged, this, &SlipWindow::slipChanged);
    m_pickHint = new QLabel(this);
    m_pickHint->setObjectName(QStringLiteral("选号提示"));
    m_pickHint->setMinimumHeight(m_pickHint->fontMetrics().height());
    layout->addWidget(m_pickHint);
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

    // The filters (缩水), each off until checked.
    auto* filters = new QGridLayout;
    makeFilters(filters, front);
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
    fitTicketGrid();
    m_list->setMinimumHeight(96); // (the window fits a screen 768 pixels high)
    layout->addWidget(m_list, 1);

    auto* buttons = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("复制"), this);
    copy->setObjectName(QStringLiteral("复制"));
    auto* save = new QPushButton(QStringLiteral("保存…"), this);
    save->setObjectName(QStringLiteral("保存"));
    m_backtestButton = new QPushButton(QStringLiteral("历史回测按推荐选取的方案"), this);
    m_backtestButton->setObjectName(QStringLiteral("回测方案"));
    m_copied = new QLabel(this);
    m_copied->setObjectName(QStringLiteral("复制结果"));
    m_copied->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored); // the buttons' height
    buttons->addWidget(copy);
    buttons->addWidget(save);
    buttons->addWidget(m_copied);
    buttons->addStretch();
    buttons->addWidget(m_backtestButton);
    layout->addLayout(buttons);
    m_backtest = new QLabel(this);
    m_backtest->setObjectName(QStringLiteral("方案回测"));
    m_backtest->setWordWrap(true);
    // (Room for two lines from the start: the window does not move when
    // the replay's figures come.)
    m_backtest->setMinimumHeight(2 * m_backtest->fontMetrics().lineSpacing());
    layout->addWidget(m_backtest);

    connect(m_fill, &QPushButton::clicked, this, &SlipWindow::fillFromRecommendation);
    connect(copy, &QPushButton::clicked, this, &SlipWindow::copyTickets);
    connect(save, &QPushButton::clicked, this, &SlipWindow::saveTickets);
    connect(m_backtestButton, &QPushButton::clicked, this, &SlipWindow::runBacktest);
    connect(m_play, &QComboBox::currentIndexChanged, this, &SlipWindow::playChanged);
    connect(m_k, &QSpinBox::valueChanged, this, &SlipWindow::slipChanged);

    if (m_kept)
        restoreControls(*m_kept);
    resize(rules.backNumber ? 660 : 600, 620);
    centreOnScreen(this, outerSizeOf(size()));
    playChanged();
}

void SlipWindow::fitTicketGrid() {
    // Each ticket whole, in the font of the day (a cell of a fixed width cut
    // them to "003⋯" in a wider font).
    const QFontMetrics metrics = m_list->fontMetrics();
    m_list->setGridSize(QSize(metrics.horizontalAdvance(SlipTicketModel::widestTicket(m_game)) +
                                  metrics.averageCharWidth() * 3,
                              metrics.height() + 6));
}

void SlipWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_list)
        fitTicketGrid();
}

slip::Play SlipWindow::currentPlay() const {
    return slip::Play(m_play->currentData().toInt());
}

void SlipWindow::playChanged() {
    const slip::Play play = currentPlay();
    const bool direct = play == slip::Play::Direct;
    m_pickPages->setCurrentIndex(direct ? 0 : 1);
    m_pick->setPlaceholderText(slip::pickExample(play));
    // 重号 compares positions with the newest draw: 直选 alone.
    if (!m_newest.isEmpty()) {
        m_ranges[4].on->setEnabled(direct);
        m_ranges[4].on->setToolTip(direct ? QString()
                                          : QStringLiteral("重号比较各位与最新一期：只用于直选。"));
    }
    // The recommendation gives no sums.
    slip::Slip probe;
    probe.game = m_game;
    probe.play = play;
    const bool sums = play == slip::Play::DirectSum || play == slip::Play::GroupSum;
    const QString noFill =
        m_recommendation.positions.isEmpty() ? engine::shortPoolMessage()
        : sums ? QStringLiteral("%1不能从推荐号码得出：请填入和值。").arg(m_play->currentText())
               : QString();
    m_fill->setEnabled(noFill.isEmpty());
    m_fill->setToolTip(noFill);
    m_backtestButton->setEnabled(!sums && !m_replay->isRunning());
    m_backtestButton->setToolTip(sums ? noFill : QString());
    slipChanged();
}

SlipWindow::~SlipWindow() {
    // The work under way ends first; a replay stops at its next target.
    m_stop->store(true);
    m_counting->waitForFinished();
    m_replay->waitForFinished();
    if (m_kept)
        *m_kept = controlStates();
}

QVariantHash SlipWindow::controlStates() const {
    QVariantHash states;
    for (const QWidget* control : findChildren<QWidget*>()) {
        const QString name = control->objectName();
        if (name.isEmpty())
            continue;
        if (const auto* box = qobject_cast<const QComboBox*>(control))
            states[name] = box->currentIndex();
        else if (const auto* spin = qobject_cast<const QSpinBox*>(control))
            states[name] = spin->value();
        else if (const auto* edit = qobject_cast<const QLineEdit*>(control))
            states[name] = edit->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(control);
                 button && button->isCheckable())
            states[name] = button->isChecked();
    }
    return states;
}

void SlipWindow::restoreControls(const QVariantHash& states) {
    if (states.isEmpty())
        return;
    for (QWidget* control : findChildren<QWidget*>()) {
        const auto state = states.constFind(control->objectName());
        if (control->objectName().isEmpty() || state == states.cend())
            continue;
        const QSignalBlocker quiet(control);
        if (auto* box = qobject_cast<QComboBox*>(control))
            box->setCurrentIndex(state->toInt());
        else if (auto* spin = qobject_cast<QSpinBox*>(control))
            spin->setValue(state->toInt());
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(state->toString());
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setChecked(state->toBool());
    }
}

QString SlipWindow::replayKey() const {
    // The filters as the controls set them (those that are off count too:
    // checking one changes what is replayed).
    QStringList parts{QString::number(m_play->currentIndex()), QString::number(m_k->value())};
    const QVariantHash states = controlStates();
    QStringList names = states.keys();
    names.sort();
    for (const QString& name : names)
        if (!name.startsWith(QStringLiteral("选号")) && name != QStringLiteral("玩法") &&
            name != QStringLiteral("每位个数"))
            parts << name + u'=' + states[name].toString();
    return parts.join(u';');
}

slip::Slip SlipWindow::currentSlip() const {
    slip::Slip s;
    s.game = m_game;
    s.play = currentPlay();
    if (s.play == slip::Play::Direct) {
        for (const QList<QAbstractButton*>& row : m_toggles) {
            unsigned set = 0;
            for (int v = 0; v < row.size(); ++v)
                if (row[v]->isChecked())
                    set |= 1u << v;
            s.sets << set;
        }
    } else if (!m_pick->text().trimmed().isEmpty()) {
        slip::parsePick(s, m_pick->text()); // (a wrong pick has no bets)
    }
    s.filters = currentFilters();
    s.newest = m_newest;
    return s;
}

void SlipWindow::slipChanged() {
    if (!m_count || !m_play || !m_copied)
        return; // the controls are still being made
    m_copied->clear();
    if (!m_replayed.isEmpty() && m_replayed != replayKey()) {
        // The replay shown was of another play, K or filters.
        m_replayed.clear();
        if (!m_replay->isRunning())
            m_backtest->clear();
    }
    // What is wrong with the pick or the filters, else how a pick is written.
    QString hint;
    bool wrong = false;
    if (currentPlay() != slip::Play::Direct && !m_pick->text().trimmed().isEmpty()) {
        slip::Slip probe;
        probe.game = m_game;
        probe.play = currentPlay();
        hint = slip::parsePick(probe, m_pick->text());
        wrong = !hint.isEmpty();
    }
    if (!wrong) {
        currentFilters(&hint);
        wrong = !hint.isEmpty();
    }
    if (!wrong && currentPlay() != slip::Play::Direct)
        hint = slip::pickExample(currentPlay());
    m_pickHint->setText(hint);
    m_pickHint->setStyleSheet(wrong ? QStringLiteral("color: #b00000;") : QString());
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
    if (currentPlay() != slip::Play::Direct) {
        // The play's pick from the same values: their digits, or a 组选 number.
        slip::Slip pick;
        pick.game = m_game;
        pick.play = currentPlay();
        if (const QString why = slip::pickFromRecommendation(pick, sets); !why.isEmpty()) {
            m_pickHint->setText(why);
            m_pickHint->setStyleSheet(QStringLiteral("color: #b00000;"));
            return;
        }
        m_pick->setText(slip::pickText(pick));
        return;
    }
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
    m_copied->setText(QStringLiteral("已复制 %1 注").arg(count));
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
    messageBox(QStringLiteral("已保存%1注号码：%2").arg(slip::countTickets(s)).arg(shownPath(file)),
               MbIconInformation, QStringLiteral("选号方案"));
}

void SlipWindow::runBacktest() {
    if (m_replay->isRunning())
        return;
    const auto ks = slip::ksFor({m_k->value()}, m_game);
    if (!ks)
        return;
    if (!m_recommendation.positions.isEmpty()) {
        // A play the recommendation cannot give with this K is said at once.
        slip::Slip probe;
        probe.game = m_game;
        probe.play = currentPlay();
        if (const QString why = slip::pickFromRecommendation(
                probe, slip::setsFromRecommendation(m_recommendation, *ks));
            !why.isEmpty()) {
            m_backtest->setText(why);
            m_replayed = replayKey();
            emit backtestShown();
            return;
        }
    }
    m_backtestButton->setEnabled(false);
    m_backtest->setText(QStringLiteral("正在回测……"));
    m_replayed = replayKey();
    const History history = m_history;
    const slip::Filters filters = currentFilters();
    const slip::Play play = currentPlay();
    const std::shared_ptr<std::atomic<bool>> stop = m_stop;
    m_replay->setFuture(QtConcurrent::run([history, ks, filters, stop, play] {
        return slip::backtestSlip(
            history, *ks, filters, [stop](int) { return !stop->load(); }, play);
    }));
}

void SlipWindow::backtestFinished() {
    m_backtestButton->setEnabled(currentPlay() != slip::Play::DirectSum &&
                                 currentPlay() != slip::Play::GroupSum);
    const slip::SlipBacktest b = m_replay->result();
    if (m_replayed != replayKey()) {
        // The play, K or a filter changed while it ran: its figures are not
        // those of the slip shown.
        m_backtest->clear();
        m_replayed.clear();
    } else if (b.poolSize < engine::MinimumBacktestPool) {
        m_backtest->setText(engine::shortBacktestPoolMessage());
    } else {
        const QString play = currentPlay() == slip::Play::Direct
                                 ? QString()
                                 : QStringLiteral("（%1）").arg(m_play->currentText());
        QString line = QStringLiteral("每期按推荐每位选%1个%2并缩水：回测%3期，共%4注，投入 %5 元，"
                                      "固定奖金 %6 元")
                           .arg(m_k->value())
                           .arg(play)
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
