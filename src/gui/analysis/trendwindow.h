// The trend chart (号码走势图): per position, one row per draw with the
// digit drawn on a ball and every other digit's omission at that draw.
#pragma once

#include "core/base/text.h"
#include "core/engine/omission.h"
#include "core/game/game.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

class QComboBox;
class QLabel;
class QTableWidget;

namespace zv::ui {

// The rows of one position: column 0 the period, columns 1 to A the values
// 0 to A - 1 (10 digits, or the 15 back numbers of the new game). DisplayRole gives the period, the
// digit drawn or the omission; DrawnRole whether the cell holds the digit drawn.
class TrendModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int DrawnRole = Qt::UserRole + 1;
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QStringList& periods, const QList<engine::TrendRow>& rows,
                 int alphabet = engine::DigitAlphabet);
    // The column of the ball in the row, or -1 when the row has none.
    int ballColumn(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_periods;
    QList<engine::TrendRow> m_rows;
    int m_alphabet = engine::DigitAlphabet;
};

// Balls for the digits drawn, omissions in grey.
class TrendDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// The table with the line that joins the balls from row to row, drawn under
// the cells of the rows in sight.
class TrendView : public QTableView {
public:
    using QTableView::QTableView;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TrendWindow : public QWidget {
    Q_OBJECT
public:
    explicit TrendWindow(Game game, QWidget* parent = nullptr);

    // Shows position 1 to 7 and scrolls to the newest draw.
    void showPosition(int position);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Game m_game;
    int m_valueWidth = 0;
    History m_history;
    QStringList m_periods;
    engine::OmissionTable m_omission;
    QComboBox* m_chooser = nullptr;
    TrendModel* m_model = nullptr;
    TrendView* m_view = nullptr;
    QTableWidget* m_footer = nullptr;
    QLabel* m_message = nullptr;
    bool m_scrolledOnce = false;
};

} // namespace zv::ui
