// 选号方案: a slip for the game chosen, in a play (玩法) of it. For 直选 each
// position is a row of toggles for its values; another play of 排列3 takes
// its pick as typed (digits, 胆拖, sums). The recommendation can fill either
// with K values a position; the twelve 缩水 filters each can be left off.
// The count of the 复式 and of the tickets that pass follows every change
// (counted on a worker thread), the tickets show in a list that loads as it
// scrolls, and they can be copied or saved. The slip made from the
// recommendation with the same K, play and filters can be replayed on the
// pool beside chance, also off this thread. What the player set (the play,
// the pick, K and the filters) can be kept for the next window of the game.
#pragma once

#include "core/engine/recommendation.h"
#include "core/slip/slip.h"

#include <QAbstractListModel>
#include <QFutureWatcher>
#include <QVariantHash>
#include <QWidget>
#include <atomic>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace zv::ui {

// The tickets of a slip as a list model: rows loaded a thousand at a time as
// the view asks for more, never one widget a ticket.
class SlipTicketModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    // A new slip and its count: the list starts over.
    void setSlip(const slip::Slip& slip, long long count);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // The widest ticket the slip's game prints.
    static QString widestTicket(Game game);

private:
    slip::Slip m_slip;
    long long m_count = 0;
    QStringList m_rows;
};

class SlipWindow : public QWidget {
    Q_OBJECT
public:
    // `kept` holds the controls' states by object name: the window starts
    // from them and leaves its own there when it goes.
    explicit SlipWindow(Game game, QWidget* parent = nullptr,
                        std::shared_ptr<QVariantHash> kept = {});
    ~SlipWindow() override;

    // The slip as the window holds it now.
    slip::Slip currentSlip() const;

signals:
    // The count of the slip as it stands is shown.
    void countShown();
    // The replay of the recommendation's slip is shown.
    void backtestShown();

private slots:
    void slipChanged();
    void playChanged();
    void fillFromRecommendation();
    void copyTickets();
    void saveTickets();
    void runBacktest();

protected:
    void changeEvent(QEvent* event) override;

private:
    void countFinished();
    void backtestFinished();
    // The filters as the controls give them, and what is wrong with them.
    slip::Filters currentFilters(QString* problem = nullptr) const;
    slip::Play currentPlay() const;
    void makeFilters(QGridLayout* grid, int front);
    void fitTicketGrid();
    QVariantHash controlStates() const;
    void restoreControls(const QVariantHash& states);
    // What the replay depends on (the play, K and the filters), as text.
    QString replayKey() const;

    // A filter's controls: whether it is on, and its range.
    struct FilterRow {
        QCheckBox* on = nullptr;
        QSpinBox* low = nullptr;
        QSpinBox* high = nullptr;
    };

    Game m_game;
    engine::Recommendation m_recommendation;
    Text m_newest; // the pool's newest draw, for the repeat filter
    History m_history;
    QComboBox* m_play = nullptr;
    QStackedWidget* m_pickPages = nullptr; // the toggles of 直选, or the pick typed
    QLineEdit* m_pick = nullptr;
    QLabel* m_pickHint = nullptr;             // an example of the pick, or what is wrong with it
    QList<QList<QAbstractButton*>> m_toggles; // by position and value
    QSpinBox* m_k = nullptr;
    QPushButton* m_fill = nullptr;
    std::array<FilterRow, 5> m_ranges{}; // sum, span, odd, big, repeat
    QCheckBox* m_maxSameOn = nullptr;
    QSpinBox* m_maxSame = nullptr;
    // 胆码, 杀码, 形态, 012路, 连号 and 和尾.
    QCheckBox* m_danOn = nullptr;
    QLineEdit* m_dan = nullptr;
    QSpinBox* m_danLeast = nullptr;
    QCheckBox* m_killOn = nullptr;
    QLineEdit* m_kill = nullptr;
    QCheckBox* m_shapeOn = nullptr;
    std::array<QCheckBox*, 3> m_shapes{}; // 组三, 组六, 豹子
    QCheckBox* m_roadOn = nullptr;
    std::array<QSpinBox*, 3> m_road{};
    QCheckBox* m_consecOn = nullptr;
    QComboBox* m_consec = nullptr;
    QCheckBox* m_tailOn = nullptr;
    QLineEdit* m_tails = nullptr;
    QLabel* m_count = nullptr;
    QListView* m_list = nullptr;
    SlipTicketModel* m_model = nullptr;
    QLabel* m_backtest = nullptr;
    QPushButton* m_backtestButton = nullptr;
    QLabel* m_copied = nullptr; // "已复制 N 注" until the slip changes
    QString m_replayed;         // the replayKey() of the replay shown or under way
    std::shared_ptr<QVariantHash> m_kept;

    // The count under way, and whether the slip changed since it started.
    QFutureWatcher<long long>* m_counting = nullptr;
    slip::Slip m_counted;
    bool m_recount = false;
    QFutureWatcher<slip::SlipBacktest>* m_replay = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
};

} // namespace zv::ui
