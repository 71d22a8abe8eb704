// The ticket check (对奖): what a ticket would have won against every draw of
// the pool, each prize level beside what chance gives.
#pragma once

#include "core/game/game.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace zv::ui {

class TicketWindow : public QWidget {
    Q_OBJECT
public:
    explicit TicketWindow(Game game, QWidget* parent = nullptr);

private:
    // 对奖按钮, or Enter in the number box: checks the ticket typed.
    void checkTypedTicket();
    // The rows of the prize table: the ranks the bet can win.
    void showRanks(const QList<int>& ranks);

    Game m_game;
    QLineEdit* m_number = nullptr;
    QComboBox* m_play = nullptr; // the play of the ticket, in 排列3
    QLabel* m_newest = nullptr;
    QTableWidget* m_prizes = nullptr;
    QLabel* m_total = nullptr;
};

} // namespace zv::ui
