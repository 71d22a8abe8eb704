#include "gui/analysis/betswindow.h"

#include "core/base/files.h"
#include "core/base/interaction.h"
#include "core/engine/recommendation.h"
#include "core/game/prizes.h"
#include "core/pool/draws.h"
#include "core/report/bets.h"
#include "core/slip/plays.h"
#include "core/store/messages.h"
#include "gui/widgets/framedwindow.h"
#include "gui/widgets/linechart.h"
#include "gui/widgets/widgets.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace zv::ui {

namespace {

// Books up to this many bets have their rows sized to their contents (a
// row's size asks every cell of it for its text, wrapped); a bigger book has
// rows of one line, a long cell's whole text in its tooltip.
constexpr int RowsSizedToContents = 200;
// The columns sized to their contents look at the rows in sight and this many
// more.
constexpr int RowsMeasuredForColumns = 200;

} // namespace

BetsWindow::BetsWindow(Game game, QWidget* parent) : QWidget(parent), m_game(game) {
    setObjectName(QStringLiteral("BetsWindow"));
    setWindowTitle(QStringLiteral("Zanvelo 我的投注") +
                   QString::fromUtf8(rulesOf(game).captionSuffix));
    makeSideWindow(this);

    auto* layout = new QVBoxLayout(this);
    m_model = new BetsModel(game, this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("投注表"));
    m_table->setModel(m_model);
    // The tickets and the result shown whole: they share the room left, and
    // a long one wraps onto more lines of its row (rows sized to their
    // contents while the book is small: a view of 100,000 would measure all).
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setResizeContentsPrecision(RowsMeasuredForColumns);
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    m_table->setWordWrap(true);
    m_table->setTextElideMode(Qt::ElideNone);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_table, 3);
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("投注合计"));
    m_totals->setWordWrap(true);
    layout->addWidget(m_totals);

    // 添加: typed tickets (numbers or SETS, separated by spaces), the
    // numbers of the main window, or a file of 选号方案.
    auto* add = new QHBoxLayout;
    m_play = makePlayChoice(game, QStringLiteral("投注玩法"), this);
    m_play->setEnabled(m_play->count() > 1);
    add->addWidget(m_play);
    add->addWidget(new QLabel(QStringLiteral("号码："), this));
    m_tickets = new QLineEdit(this);
    m_tickets->setObjectName(QStringLiteral("投注号码"));
    m_tickets->setPlaceholderText(QStringLiteral("号码或复式，空格分开"));
    add->addWidget(m_tickets, 1);
    add->addWidget(new QLabel(QStringLiteral("期号："), this));
    m_period = new QLineEdit(this);
    m_period->setObjectName(QStringLiteral("投注期号"));
    m_period->setPlaceholderText(QStringLiteral("下一期"));
    m_period->setMaxLength(5);
    m_period->setFixedWidth(64);
    add->addWidget(m_period);
    m_periodDay = new QLabel(this);
    m_periodDay->setObjectName(QStringLiteral("投注期号日期"));
    add->addWidget(m_periodDay);
    add->addWidget(new QLabel(QStringLiteral("倍数："), this));
    m_times = new QSpinBox(this);
    m_times->setObjectName(QStringLiteral("投注倍数"));
    m_times->setRange(1, 99);
    add->addWidget(m_times);
    layout->addLayout(add);
    // 备注: a note kept with the bet.
    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(new QLabel(QStringLiteral("备注："), this));
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("投注备注"));
    m_note->setPlaceholderText(QStringLiteral("可不填，如在哪里买的"));
    m_note->setMaxLength(200);
    noteRow->addWidget(m_note, 1);
    layout->addLayout(noteRow);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* text, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromUtf8(name));
        buttons->addWidget(b);
        return b;
    };
    QPushButton* addTyped = button("添加", "添加投注");
    QPushButton* recommended = button("填入推荐号码", "填入推荐号码");
    QPushButton* random = button("填入随机号码", "填入随机号码");
    QPushButton* fromFile = button("从方案文件添加…", "从文件添加");
    buttons->addStretch();
    QPushButton* remove = button("删除", "删除投注");
    QPushButton* exportCsv = button("导出 CSV…", "导出投注");
    layout->addLayout(buttons);

    // The yuan a floating prize (一等奖, 二等奖) paid, for the bet selected.
    auto* prize = new QHBoxLayout;
    prize->addWidget(new QLabel(QStringLiteral("所选投注中了浮动奖，实得奖金（元）："), this));
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("浮动奖金额"));
    m_amount->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{1,11}")), m_amount));
    m_amount->setMaximumWidth(120);
    prize->addWidget(m_amount);
    m_record = button("记入奖金", "记入奖金");
    buttons->removeWidget(m_record);
    prize->addWidget(m_record);
    prize->addStretch();
    layout->addLayout(prize);
    // 排列3 and 排列5 pay fixed prizes alone: no amount to record.
    if (!hasFloatingPrizes(game))
        for (int i = 0; i < prize->count(); ++i)
            if (QWidget* widget = prize->itemAt(i)->widget())
                widget->hide();

    m_chart = new QWidget(this);
    m_chart->setObjectName(QStringLiteral("投注走势图"));
    m_chart->setMinimumHeight(180);
    m_chart->setMaximumHeight(240);
    new QVBoxLayout(m_chart);
    m_chart->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chart);

    connect(m_play, &QComboBox::currentIndexChanged, this, [this] {
        // How a ticket of the play is written.
        const slip::Play play = currentPlay();
        m_tickets->setPlaceholderText(
            play == slip::Play::Direct ? QStringLiteral("号码或复式，空格分开")
            : play == slip::Play::Group ? slip::pickExample(play) + QStringLiteral("；几注空格分开")
                                        : slip::pickExample(play));
    });
    connect(m_period, &QLineEdit::textChanged, this, &BetsWindow::showPeriodDay);
    connect(addTyped, &QPushButton::clicked, this, &BetsWindow::addTyped);
    connect(m_tickets, &QLineEdit::returnPressed, this, &BetsWindow::addTyped);
    connect(recommended, &QPushButton::clicked, this, [this] {
        // The recommendation of the pool, where the main window has shown
        // none yet.
        if (m_recommended.isEmpty()) {
            const store::PoolRead read = store::readPool(store::storeSite(m_game));
            const engine::Recommendation r = engine::recommend(read.history);
            if (!read.ok() || r.positions.isEmpty()) {
                const store::StoreSite site = store::storeSite(m_game);
                const bool updates = !store::calendarOf(site).ended(calendar::beijingNow());
                messageBox(read.ok() ? engine::shortPoolMessage() + QLatin1Char('\n') +
                                           pool::shortPoolWay(m_game, read.history.size(), updates)
                                     : store::readErrorMessage(read),
                           MbIconStop, engine::shortPoolCaption());
                return;
            }
            m_recommended = QString::fromLatin1(numberText(engine::recommendedCodes(r), m_game));
        }
        m_play->setCurrentIndex(0); // a number: 直选
        m_tickets->setText(m_recommended);
    });
    connect(random, &QPushButton::clicked, this, [this] { m_tickets->setText(m_random); });
    connect(fromFile, &QPushButton::clicked, this, &BetsWindow::addFromFile);
    connect(remove, &QPushButton::clicked, this, &BetsWindow::removeSelected);
    connect(exportCsv, &QPushButton::clicked, this, &BetsWindow::exportCsv);
    connect(m_record, &QPushButton::clicked, this, &BetsWindow::recordAmount);
    connect(m_amount, &QLineEdit::returnPressed, this, &BetsWindow::recordAmount);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &BetsWindow::selectionChanged);
    connect(&m_read, &QFutureWatcher<BooksView>::finished, this, &BetsWindow::showRead);

    resize(720, 620);
    centreOnScreen(this, outerSizeOf(size()));
    refresh();
    showPeriodOnSale();
}

void BetsWindow::showPeriodOnSale() {
    const calendar::Draw sale =
        store::calendarOf(store::storeSite(m_game)).onSale(calendar::beijingNow());
    m_period->setText(sale.valid() ? QString::fromLatin1(sale.periodText()) : QString());
}

void BetsWindow::showPeriodDay() {
    const Text period = m_period->text().trimmed().toLatin1();
    const calendar::Draw day =
        isPeriodText(m_game, period)
            ? store::calendarOf(store::storeSite(m_game)).dayOf(period.toInt())
            : calendar::Draw{};
    m_periodDay->setText(day.valid() ? calendar::shortDayText(day) : QString());
}

bool BetsWindow::periodAgreed() {
    const Text period = m_period->text().trimmed().toLatin1();
    if (!isPeriodText(m_game, period))
        return true; // (the add says what is wrong)
    const store::StoreSite site = store::storeSite(m_game);
    const calendar::Calendar calendar = store::calendarOf(site);
    const calendar::Draw day = calendar.dayOf(period.toInt());
    if (!day.valid() || calendar.drawTimeOf(day.date) > calendar::beijingNow())
        return true;
    // Drawn already: named with its draw where the pool has it.
    const store::PoolRead read = store::readPool(site);
    const book::DrawsByPeriod draws(read.history);
    const Text* drawn = draws.find(period);
    const QString number =
        drawn ? QStringLiteral("开奖号码 %1").arg(QString::fromLatin1(numberText(*drawn, m_game)))
              : QStringLiteral("号库中还没有这一期");
    return messageBox(QStringLiteral("第%1期已于%2开奖（%3）。仍要把这笔投注记入第%1期吗？")
                          .arg(QString::fromLatin1(period), calendar::shortDayText(day), number),
                      MbYesNo | MbIconQuestion | MbDefaultSecond,
                      QStringLiteral("我的投注")) == AnswerYes;
}

void BetsWindow::setCurrentNumbers(const QString& recommended, const QString& random) {
    m_recommended = recommended;
    m_random = random;
}

QString BetsWindow::filesStamp() const {
    // The book and the pool's file of periods: what another program (zanvelo-cli)
    // changes when it adds a bet or a draw.
    const store::StoreSite site = store::storeSite(m_game);
    QString stamp;
    for (const QString& path : {book::bookPath(site), site.path(site.fileName(0))}) {
        const QFileInfo info(path);
        stamp += QStringLiteral("%1:%2:%3;")
                     .arg(info.exists())
                     .arg(info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch());
    }
    return stamp;
}

void BetsWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Back to the window: the bets or draws added meanwhile are shown.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() &&
        filesStamp() != m_shownStamp)
        refresh();
}

int BetsWindow::currentRow() const {
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void BetsWindow::selectionChanged() {
    const int row = currentRow();
    const book::Check& check = m_model->check();
    const bool floating = row >= 0 && row < check.results.size() && check.results[row].drawn &&
                          check.results[row].floating > 0;
    m_record->setEnabled(floating);
    m_amount->setEnabled(floating);
    m_amount->setText(floating && check.book.bets[row].amount
                          ? QString::number(*check.book.bets[row].amount)
                          : QString());
}

void BetsWindow::recordAmount() {
    const int row = currentRow();
    const book::Check& check = m_model->check();
    if (row < 0 || row >= check.book.bets.size() || !m_record->isEnabled())
        return;
    bool number = false;
    const long long amount = m_amount->text().toLongLong(&number);
    if (!number) {
        messageBox(book::amountRefusal(), MbIconStop, pool::errorCaption());
        return;
    }
    const int id = check.book.bets[row].id;
    tell(book::setAmount(store::storeSite(m_game), m_game, id, amount));
    // The bet stays selected once the book is read again.
    connect(
        this, &BetsWindow::shown, this,
        [this, id] {
            const book::Check& shown = m_model->check();
            for (int r = 0; r < shown.book.bets.size(); ++r)
                if (shown.book.bets[r].id == id)
                    m_table->selectRow(r);
        },
        Qt::SingleShotConnection);
}

void BetsWindow::refresh() {
    m_shownStamp = filesStamp();
    if (m_read.isRunning()) {
        m_readAgain = true; // once this one is shown
        return;
    }
    const Game game = m_game;
    m_read.setFuture(QtConcurrent::run([game] { return readBooksView(game); }));
}

void BetsWindow::showRead() {
    if (m_read.future().resultCount() == 0)
        return;
    const BooksView view = m_read.result();
    if (m_readAgain) {
        m_readAgain = false;
        refresh();
    }
    if (!view.ok) {
        m_model->show(BooksView{});
        m_totals->setText(view.message);
        emit shown();
        return;
    }
    m_model->show(view);
    const int rows = m_model->rowCount();
    m_table->verticalHeader()->setSectionResizeMode(
        rows <= RowsSizedToContents ? QHeaderView::ResizeToContents : QHeaderView::Fixed);
    m_totals->setText(report::betsTotals(view.check.totals, m_game).trimmed());
    selectionChanged();

    // The cumulative net over the drawn bets, beside chance.
    const book::NetLine line = book::netLine(view.check);
    ChartLine net{QStringLiteral("累计净额"), {}, QColor(0xd0, 0x21, 0x2b), false};
    ChartLine chance{QStringLiteral("随机期望"), {}, QColor(0x40, 0x40, 0x40), true};
    net.points.append({0, 0});
    chance.points.append({0, 0});
    for (qsizetype i = 0; i < line.net.size(); ++i) {
        net.points.append({double(i + 1), line.net[i]});
        chance.points.append({double(i + 1), line.chance[i]});
    }
    while (QLayoutItem* old = m_chart->layout()->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    auto* chart = new LineChartView(
        {QStringLiteral("已开奖的投注"), QStringLiteral("元"), {net, chance}}, m_chart);
    chart->setObjectName(QStringLiteral("投注走势图表"));
    m_chart->layout()->addWidget(chart);
    chart->show(); // at once, not when the event loop next runs
    emit shown();
}

void BetsWindow::tell(const book::BookChange& change) {
    if (!change.ok())
        messageBox(change.message, MbIconStop, pool::errorCaption());
    refresh();
    if (change.ok())
        showPeriodOnSale();
}

void BetsWindow::addTyped() {
    if (!periodAgreed())
        return;
    const book::AddedBet added =
        book::addBet(store::storeSite(m_game), m_game,
                     m_tickets->text().split(QLatin1Char(' '), Qt::SkipEmptyParts),
                     m_period->text().trimmed().toLatin1(), m_times->value(), m_note->text(),
                     calendar::beijingNow(), currentPlay());
    if (added.change.ok()) {
        m_tickets->clear();
        m_note->clear();
    }
    tell(added.change);
}

void BetsWindow::addFromFile() {
    const QString name = openFileName(QStringLiteral("从选号方案文件添加"), QStringLiteral("txt"));
    if (name.isEmpty())
        return;
    const FileContent content = readFileContent(name, MaxTicketFileBytes);
    if (content.status != FileContent::Read) {
        messageBox(QStringLiteral("无法读取%1：%2")
                       .arg(shownPath(name), content.status == FileContent::Missing
                                                 ? QStringLiteral("文件不存在")
                                                 : systemErrorText(content.error)),
                   MbIconStop, pool::errorCaption());
        return;
    }
    const book::TicketFile file = book::readTicketFile(content.bytes, m_game, name);
    if (!file.error.isEmpty()) {
        messageBox(file.error, MbIconStop, pool::errorCaption());
        return;
    }
    // A slip's file names its play; a file of bare numbers takes the play chosen.
    if (file.play)
        m_play->setCurrentIndex(m_play->findData(int(*file.play)));
    if (!periodAgreed())
        return;
    const book::AddedBet added =
        book::addBet(store::storeSite(m_game), m_game, file.tickets,
                     m_period->text().trimmed().toLatin1(), m_times->value(), m_note->text(),
                     calendar::beijingNow(), file.play.value_or(currentPlay()));
    if (added.change.ok())
        m_note->clear();
    tell(added.change);
}

slip::Play BetsWindow::currentPlay() const {
    return slip::Play(m_play->currentData().toInt());
}

void BetsWindow::removeSelected() {
    const int row = currentRow();
    const book::Check& check = m_model->check();
    if (row < 0 || row >= check.book.bets.size())
        return;
    // Asked first, the bet named; 否 is the default.
    const book::Bet bet = check.book.bets[row];
    if (messageBox(QStringLiteral("删除投注 #%1（第%2期 %3）吗？删除后不能恢复。")
                       .arg(bet.id)
                       .arg(QString::fromLatin1(bet.period), report::betTickets(bet)),
                   MbYesNo | MbIconQuestion | MbDefaultSecond,
                   QStringLiteral("我的投注")) != AnswerYes)
        return;
    tell(book::removeBet(store::storeSite(m_game), m_game, bet.id));
}

void BetsWindow::exportCsv() {
    const QString name =
        saveFileName(QStringLiteral("导出我的投注"), QStringLiteral("我的投注.csv"));
    if (name.isEmpty())
        return;
    if (const QString problem = store::saveOutsideStore(name, report::betsCsv(m_model->check()));
        !problem.isEmpty())
        messageBox(QStringLiteral("无法写入%1：%2").arg(shownPath(name), problem), MbIconStop,
                   pool::errorCaption());
}

} // namespace zv::ui
