// The bets of 我的投注 as a table model: each cell made when the view asks for
// it, so that a book of 100,000 bets is shown at once.
#pragma once

#include "core/book/check.h"
#include "core/game/calendar.h"

#include <QAbstractTableModel>
#include <memory>

namespace zv::ui {

// What a read of the book brings to the window: the bets checked against the
// pool, with the calendar of their days; or why the book could not be read.
struct BooksView {
    bool ok = true;
    QString message;
    book::Check check;
    std::shared_ptr<const calendar::Calendar> calendar;
};
// Reads the book, the pool and the days of a game (on a worker thread).
BooksView readBooksView(Game game);

class BetsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit BetsModel(Game game, QObject* parent = nullptr);

    void show(const BooksView& view);
    const book::Check& check() const { return m_view.check; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString text(int row, int column) const;

    Game m_game;
    BooksView m_view;
};

} // namespace zv::ui
