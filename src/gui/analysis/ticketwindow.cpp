#include "gui/analysis/ticketwindow.h"

#include "core/base/interaction.h"
#include "core/base/limits.h"
#include "core/engine/ticket.h"
#include "core/game/game.h"
#include "core/game/prizes.h"
#include "core/pool/draws.h"
#include "core/report/reports.h"
#include "core/slip/plays.h"
#include "core/store/historystore.h"
#include "core/store/messages.h"
#include "gui/widgets/framedwindow.h"
#include "gui/widgets/widgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace zv::ui {

namespace {

// A list of periods longer than this shows its newest ones in its row (the
// row stays a few lines high, its name, count and chance in view), and the
// tip holds up to TipPeriods of them, ten a line.
constexpr int RowPeriods = 20;
constexpr int TipPeriods = 200;

void setCell(QTableWidget* table, int row, int column, const QString& text,
             const QString& tip = {}) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(column == 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    item->setToolTip(tip.isEmpty() ? text : tip);
    table->setItem(row, column, item);
}

// The periods of a prize, oldest first, as the row shows them and as its tip.
std::pair<QString, QString> periodsCell(const QList<Text>& prizes) {
    QStringList periods;
    for (const Text& p : prizes)
        periods << QString::fromLatin1(p);
    const qsizetype n = periods.size();
    if (n <= RowPeriods)
        return {periods.join(u' '), periods.join(u' ')};
    const QString shown = QStringLiteral("……（前 %1 期略）").arg(n - RowPeriods) +
                          periods.sliced(n - RowPeriods).join(u' ');
    QStringList lines;
    const qsizetype from = std::max<qsizetype>(0, n - TipPeriods);
    for (qsizetype i = from; i < n; i += 10)
        lines << periods.mid(i, 10).join(u' ');
    if (from > 0)
        lines.prepend(QStringLiteral("……（更早的 %1 期略）").arg(from));
    return {shown, lines.join(u'\n')};
}

} // namespace

TicketWindow::TicketWindow(Game game, QWidget* parent) : QWidget(parent), m_game(game) {
    setObjectName(QStringLiteral("TicketWindow"));
    const GameRules& rules = rulesOf(m_game);
    setWindowTitle(QStringLiteral("Zanvelo 对奖") + QString::fromUtf8(rules.captionSuffix));
    makeSideWindow(this);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("号码："), this));
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("对奖号码"));
    m_number->setProperty(EntryLimitProperty, longestTypedNumber(m_game));
    m_number->setValidator(new EntryValidator(m_number));
    m_number->setPlaceholderText(rules.backNumber
                                     ? QStringLiteral("如 12345612 即 123456+12")
                                     : QStringLiteral("%1位号码").arg(rules.positions));
    top->addWidget(m_number, 1);
    // The play: a number as 直选 or 组选, or a pick of another play of 排列3
    // (组合, 组选3, 组选6 and 胆拖, the sums), each of its bets checked.
    m_play = makePlayChoice(m_game, QStringLiteral("对奖玩法"), this);
    m_play->setVisible(m_play->count() > 1);
    top->addWidget(m_play);
    connect(m_play, &QComboBox::currentIndexChanged, this,
            [this, placeholder = m_number->placeholderText()] {
                const auto play = slip::Play(m_play->currentData().toInt());
                const bool number = play == slip::Play::Direct || play == slip::Play::Group;
                // A pick has '+' and ',' that a number has not.
                m_number->setValidator(number ? new EntryValidator(m_number) : nullptr);
                m_number->setPlaceholderText(number ? placeholder : slip::pickExample(play));
            });
    auto* check = new QPushButton(QStringLiteral("对奖"), this);
    check->setObjectName(QStringLiteral("对奖按钮"));
    top->addWidget(check);
    layout->addLayout(top);

    m_newest = new QLabel(this);
    m_newest->setObjectName(QStringLiteral("最新一期奖级"));
    m_newest->setWordWrap(true);
    layout->addWidget(m_newest);

    m_prizes = new QTableWidget(0, 3, this);
    m_prizes->setObjectName(QStringLiteral("对奖奖级表"));
    m_prizes->setHorizontalHeaderLabels(
        {QStringLiteral("次数"), QStringLiteral("随机期望"), QStringLiteral("期号")});
    showRanks(betRanks(m_game, Bet::Straight, {}));
    m_prizes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_prizes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_prizes->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Every period shows: long lists wrap, and the rows grow to hold them.
    m_prizes->setWordWrap(true);
    m_prizes->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_prizes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_prizes->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_prizes, 1);

    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("对奖奖金"));
    m_total->setWordWrap(true);
    layout->addWidget(m_total);
    auto* note = new QLabel(QString::fromUtf8(rules.prizeNote), this);
    layout->addWidget(note);

    connect(check, &QPushButton::clicked, this, &TicketWindow::checkTypedTicket);
    connect(m_number, &QLineEdit::returnPressed, this, &TicketWindow::checkTypedTicket);
    resize(560, 380);
    centreOnScreen(this, outerSizeOf(size()));
}

void TicketWindow::showRanks(const QList<int>& ranks) {
    m_prizes->setRowCount(int(ranks.size()));
    QStringList levels;
    for (const int rank : ranks)
        levels << prizeName(rank, m_game);
    m_prizes->setVerticalHeaderLabels(levels);
}

void TicketWindow::checkTypedTicket() {
    const auto play = slip::Play(m_play->currentData().toInt());
    const bool number = play == slip::Play::Direct || play == slip::Play::Group;
    const Bet bet = play == slip::Play::Group ? Bet::Group : Bet::Straight;
    engine::TicketEntry ticket;
    slip::Slip pick;
    pick.game = m_game;
    pick.play = play;
    if (number)
        ticket = engine::parseTicket(typedText(m_number->text()), m_game, bet);
    else if (const QString problem = slip::parsePick(pick, m_number->text()); !problem.isEmpty())
        ticket.error = problem;
    else if (slip::fullSize(pick) > MaxBetCombinations)
        ticket.error = QStringLiteral("一次对奖最多%1注").arg(MaxBetCombinations);
    if (!ticket.error.isEmpty()) {
        messageBox(ticket.error, MbIconStop, pool::errorCaption());
        return;
    }
    // One read of the pool.
    const store::PoolRead read = store::readPool(store::storeSite(m_game));
    if (!read.ok()) {
        messageBox(store::readErrorMessage(read), MbIconStop, pool::errorCaption());
        return;
    }
    const engine::TicketCheck result = number ? engine::checkTicket(read.history, ticket.codes, bet)
                                              : slip::checkPick(read.history, pick);
    const QString shown = number ? QString::fromLatin1(numberText(ticket.codes, m_game))
                                 : m_play->currentText() + QLatin1Char(' ') + slip::pickText(pick);
    m_newest->setText(result.draws == 0
                          ? QStringLiteral("号库中还没有号码。")
                          : QStringLiteral("%1 对最新一期（第%2期）：%3。共对奖 %4 期。")
                                .arg(shown, QString::fromLatin1(result.newestPeriod),
                                     prizeName(result.newestRank, m_game))
                                .arg(result.draws));
    showRanks(result.ranks);
    for (int r = 0; r < result.ranks.size(); ++r) {
        const auto [periods, tip] = periodsCell(result.prizes[r]);
        setCell(m_prizes, r, 0, QString::number(result.prizes[r].size()));
        setCell(m_prizes, r, 1, QString::number(result.chance[r], 'f', 2));
        setCell(m_prizes, r, 2, periods, tip);
    }
    m_total->setText(report::ticketMoneyText(result) + QStringLiteral("。"));
}

} // namespace zv::ui
