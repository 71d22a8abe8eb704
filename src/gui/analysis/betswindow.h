// 我的投注: the book of bets of the game chosen. The table of bets with their
// cost and result, the totals beside chance, 添加 (typed tickets, the current
// 推荐号码 or 随机号码, or a file saved by 选号方案), 删除, 导出 CSV, and a chart of
// the cumulative net against the line chance gives. The same functions as
// zanvelo-cli bets.
#pragma once

#include "core/book/check.h"
#include "gui/analysis/betsmodel.h"

#include <QFutureWatcher>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QVBoxLayout;

namespace zv::ui {

class BetsWindow : public QWidget {
    Q_OBJECT
public:
    explicit BetsWindow(Game game, QWidget* parent = nullptr);

    // The numbers the main window shows now, for 添加.
    void setCurrentNumbers(const QString& recommended, const QString& random);
    // Reads the book and the pool anew, off the window's thread, and shows
    // them when they are read (shown() then).
    void refresh();
    // Whether a read is under way.
    bool reading() const { return m_read.isRunning(); }
    // The 期号 box: the period on sale now.
    void showPeriodOnSale();

signals:
    void shown();

private slots:
    void addTyped();
    void addFromFile();
    void removeSelected();
    void exportCsv();
    void recordAmount();
    void selectionChanged();
    void showRead();

protected:
    void changeEvent(QEvent* event) override;

private:
    void tell(const book::BookChange& change);
    // Whether the bet may go to the period in the box: a drawn one is asked
    // about first, its draw named (否 the default).
    bool periodAgreed();
    // The day of the period in the box, beside it (约 where it is estimated).
    void showPeriodDay();
    // What the files of the book and the pool were when last shown.
    QString filesStamp() const;
    slip::Play currentPlay() const;
    int currentRow() const;

    Game m_game;
    QString m_recommended;
    QString m_random;
    QTableView* m_table = nullptr;
    BetsModel* m_model = nullptr;
    QFutureWatcher<BooksView> m_read;
    bool m_readAgain = false; // a change came while a read was under way
    QLabel* m_totals = nullptr;
    QComboBox* m_play = nullptr; // the play of the bet added
    QLineEdit* m_tickets = nullptr;
    QLineEdit* m_period = nullptr;
    QLabel* m_periodDay = nullptr;
    QSpinBox* m_times = nullptr;
    QLineEdit* m_note = nullptr; // 备注
    QWidget* m_chart = nullptr;
    QLineEdit* m_amount = nullptr;   // the yuan a floating prize paid
    QPushButton* m_record = nullptr; // records it for the bet selected
    QString m_shownStamp;
};

} // namespace zv::ui
