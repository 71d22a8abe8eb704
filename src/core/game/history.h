// The pool of a game as the program works with it: its draws, oldest first,
// each a period and one value a position. What the analyses, the sources and
// the front ends take and give; the store alone knows how it lies on disk.
//
// It keeps its draws as the store reads them: the periods, and one column a
// position (a character a draw, the values as the store keeps them, 0-9 and
// A-E), which the counting loops walk as they are. Its size is the draws of
// its first position; a pool torn by a cut-off write of an earlier version
// may hold fewer periods or shorter columns, and gives empty ones there.
#pragma once

#include "core/base/text.h"
#include "core/game/game.h"

#include <QList>
#include <array>
#include <functional>

namespace zv {

// One past draw: its period as the game writes it (26224) and its values as
// the store keeps them, position 1 first.
struct DrawRecord {
    Text period;
    Text digits;
    bool operator==(const DrawRecord&) const = default;
};

class History {
public:
    History() = default;
    explicit History(Game game) : m_game(game) {}
    // From the records as the store keeps them: the period text ("#" and the
    // period, a draw) and one column a position (index 1 to 7).
    History(Game game, std::array<Text, PositionCount + 1> records)
        : m_game(game), m_records(std::move(records)) {}
    static History of(Game game, const QList<DrawRecord>& draws);

    Game game() const { return m_game; }
    // The draws (the values of position 1).
    int size() const { return int(m_records[1].size()); }
    bool isEmpty() const { return size() == 0; }
    // The values of a position (1 to 7), a character a draw, oldest first.
    const Text& column(int position) const { return m_records[size_t(position)]; }
    // The periods, oldest first, as texts and as numbers.
    QList<Text> periodTexts() const;
    QList<int> periods() const;
    // The newest draw (an empty period and values for an empty pool), and
    // draw i (0 the oldest).
    DrawRecord newest() const;
    DrawRecord draw(int i) const;
    // Visits the draws newest first, field by field: after each field and
    // after each draw `step` runs and may stop the walk by returning false.
    // A period text of fewer records gives empty periods.
    void walkNewestFirst(const std::function<void(const Text& period, const Text& digits)>& draw,
                         const std::function<bool()>& step = {}) const;

    // Adds a draw as the newest; the pool without its newest draw.
    void append(const DrawRecord& draw);
    History withoutNewest() const;
    // The pool (periods strictly ascending) with each draw of a period it
    // does not hold put in its place; `merged` gets the draws that went in,
    // oldest first.
    History withMerged(QList<DrawRecord> draws, QList<DrawRecord>* merged = nullptr) const;

    // The records as the store keeps them: the period text, then a column a
    // position (for the store alone).
    const std::array<Text, PositionCount + 1>& records() const { return m_records; }
    bool operator==(const History&) const = default;

private:
    Game m_game = Game::Classic;
    std::array<Text, PositionCount + 1> m_records;
};

} // namespace zv
