#include "gui/analysis/betsmodel.h"

#include "core/report/bets.h"
#include "core/store/historystore.h"
#include "core/store/messages.h"

namespace zv::ui {

BooksView readBooksView(Game game) {
    BooksView view;
    const store::StoreSite site = store::storeSite(game);
    const book::BookRead read = book::readBook(site, game);
    if (!read.ok()) {
        view.ok = false;
        view.message = read.message;
        return view;
    }
    const store::PoolRead pool = store::readPool(site);
    view.check = book::checkBook(read.book, pool.ok() ? pool.history : History(game));
    view.calendar = std::make_shared<const calendar::Calendar>(store::calendarOf(site));
    return view;
}

BetsModel::BetsModel(Game game, QObject* parent) : QAbstractTableModel(parent), m_game(game) {}

void BetsModel::show(const BooksView& view) {
    beginResetModel();
    m_view = view;
    endResetModel();
}

int BetsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_view.check.book.bets.size());
}

int BetsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 6;
}

QString BetsModel::text(int row, int column) const {
    const book::Bet& bet = m_view.check.book.bets[row];
    switch (column) {
    case 0:
        return QStringLiteral("#%1").arg(bet.id);
    case 1: {
        const calendar::Draw day =
            m_view.calendar ? m_view.calendar->dayOf(bet.period.toInt()) : calendar::Draw{};
        return QString::fromLatin1(bet.period) +
               (day.valid() ? QStringLiteral(" ") + calendar::shortDayText(day) : QString());
    }
    case 2:
        return report::betTickets(bet);
    case 3:
        return QString::number(bet.times);
    case 4:
        return QStringLiteral("%1 元").arg(m_view.check.costs[row]);
    case 5:
        return report::betResultText(bet, m_view.check.results[row], m_game);
    default:
        return {};
    }
}

QVariant BetsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return text(index.row(), index.column());
    return {};
}

QVariant BetsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const names[] = {"编号", "期号", "号码", "倍数", "投入", "结果"};
    return section >= 0 && section < 6 ? QString::fromUtf8(names[section]) : QVariant();
}

} // namespace zv::ui
