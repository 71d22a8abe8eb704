// The pool as CSV files: what zanvelo-cli exports and imports, and the form
// of the built-in history. The header line is the game's (its row).
#pragma once

#include "core/game/game.h"
#include "core/game/history.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace zv::pool {

// The pool as CSV, oldest first: the header period,digits and lines such as
// 15066,1234567 for the classic game; period,front,back and 20101,369543,12
// for the new one.
QByteArray exportCsv(const History& history);
// Reads a whole CSV file of that form; the header line may be left out (the
// first line is then a draw). On the first bad line gives its number (from 1)
// and no draws.
struct CsvImport {
    QList<DrawRecord> draws;
    int badLine = 0; // 0 when the file is good
    QString problem;
};
// `periodCheck` may refuse a line's period (its reason, or empty).
CsvImport importCsv(const QByteArray& csv, Game game,
                    const std::function<QString(const Text& period)>& periodCheck = {});

} // namespace zv::pool
