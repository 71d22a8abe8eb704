// Writes a pool of N draws for the benchmarks (tools/bench_cli.sh): periods
// 00000, 00001, ... ascending as a store must be, digits from a fixed
// pseudo-random sequence. Such a pool holds no real draws, and periods the
// calendar would never give (import refuses them): it is written straight
// through the store, for timing what reads it.
//
//   bench_pool DIR GAME N        (N at most 100,000)
#include "core/base/globals.h"
#include "core/base/program.h"
#include "core/game/game.h"
#include "core/game/history.h"
#include "core/store/historystore.h"

#include <QCoreApplication>
#include <cstdio>

using namespace zv;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const std::optional<Game> game = args.size() == 4 ? gameFromKey(args[2]) : std::nullopt;
    const int n = args.value(3).toInt();
    if (!game || n < 1 || n > 100'000) {
        std::fprintf(stderr, "usage: bench_pool DIR classic|new|pl3|pl5 N (N at most 100000)\n");
        return 2;
    }
    setProductGlobals();
    const QString dir = args[1];
    const store::StoreSite site =
        store::storeSiteOf(*game, dir, store::establishInstallationId(dir));
    const GameRules& rules = rulesOf(*game);
    QList<DrawRecord> draws;
    draws.reserve(n);
    quint32 s = 12345;
    for (int i = 0; i < n; ++i) {
        DrawRecord draw{QByteArray::number(i).rightJustified(5, '0'), {}};
        for (int p = 1; p <= rules.positions; ++p) {
            s = s * 1103515245u + 12345u;
            draw.digits += valueCode(int((s >> 16) % quint32(positionAlphabet(*game, p))));
        }
        draws << draw;
    }
    const store::UpdateResult written = store::writePool(site, History::of(*game, draws));
    if (written != store::UpdateResult::Written) {
        std::fprintf(stderr, "bench_pool: the pool could not be written (%s)\n",
                     qPrintable(written.reason));
        return 1;
    }
    return 0;
}
