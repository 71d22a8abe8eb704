// The backtest on the real draws: replays the recommendation on the built-in
// history of each game and writes, for each, the table of docs/real-history.md's
// section (the lead hits of each position beside chance, the prizes, the
// winnings against the stake and against random tickets) and the picture of
// the cumulative lead hits against the chance line.
//
//   QT_QPA_PLATFORM=offscreen build/tools/real_history docs > table.md
#include "core/engine/backtest.h"
#include "core/game/prizes.h"
#include "core/pool/csv.h"
#include "core/pool/draws.h"
#include "core/report/reports.h"
#include "core/sources/update.h"
#include "gui/analysis/backtestwindow.h"
#include "gui/widgets/linechart.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QPainter>
#include <QTextStream>
#include <cstdio>

using namespace zv;

namespace {

QString figure(const engine::Figure& f) {
    return QStringLiteral("%1 / %2 (%3)").arg(f.hits).arg(f.tries).arg(f.expected, 0, 'f', 1);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    QTextStream out(stdout);
    for (const Game game : allGames()) {
        const GameRules& rules = rulesOf(game);
        const pool::CsvImport history = pool::importCsv(pool::builtinHistory(game), game);
        const engine::Backtest b = engine::backtest(History::of(game, history.draws));
        const QString name = gameKey(game);
        out << "#### " << QString::fromUtf8(rules.menuName) << ", " << history.draws.first().period
            << " to " << history.draws.last().period << ": " << b.tickets << " targets\n\n";
        out << "| position | lead hits (chance) | hit rate | 精选推荐 hits (chance) "
               "|\n|---|---|---|---|\n";
        int hits = 0, tries = 0;
        double chance = 0;
        for (int p = 0; p < rules.positions; ++p) {
            const engine::PositionFigures& f = b.positions[size_t(p)];
            hits += f.lead.hits;
            tries += f.lead.tries;
            chance += f.lead.expected;
            out << "| " << positionName(p + 1, game) << " | " << figure(f.lead) << " | "
                << QString::number(100.0 * f.lead.hits / std::max(1, f.lead.tries), 'f', 1)
                << " % (chance " << QString::number(100.0 / positionAlphabet(game, p + 1), 'f', 1)
                << " %) | " << figure(f.candidates) << " |\n";
        }
        out << "| all | " << hits << " / " << tries << " (" << QString::number(chance, 'f', 1)
            << ") | | |\n\n";
        QString head = QStringLiteral("|"), rule = QStringLiteral("|");
        for (int r = 1; r <= rules.straightRanks; ++r) {
            head += QLatin1Char(' ') + prizeName(r, game) + QStringLiteral(" |");
            rule += QStringLiteral("---|");
        }
        out << head << " stake | fixed winnings | random tickets would win |\n"
            << rule << "---|---|---|\n|";
        for (int r = 0; r < rules.straightRanks; ++r)
            out << ' ' << b.prizes[size_t(r)] << " |";
        out << ' ' << b.stake << " yuan | " << b.fixedWinnings << " yuan | "
            << QString::number(b.chanceFixedWinnings, 'f', 2) << " yuan |\n\n";

        ui::LineChartView chart(ui::BacktestWindow::leadChart(b));
        chart.resize(760, 340);
        const QString path = QDir(folder).filePath(QStringLiteral("real-history-%1.png").arg(name));
        if (!chart.grab().save(path)) {
            std::fprintf(stderr, "real_history: could not write %s\n", qPrintable(path));
            return 1;
        }
        out << "![" << name << "](" << path << ")\n\n";
    }
    return 0;
}
