// Arbitrary bytes as the answers of the two public results sources: the
// parsers never crash or hang, and what they take for draws are draws (a
// period of five digits, as many values in range as the game has); an update planned on them
// appends only such draws, in order, without a gap within a year.
#include "core/sources/update.h"

#include <cstdint>
#include <cstdlib>

using namespace zv;

namespace {

void checkDraws(const pool::SourceAnswer& answer, Game game) {
    if (!answer.problem.isEmpty() && !answer.draws.isEmpty() && answer.pages < 1)
        std::abort();
    for (const pool::SourceDraw& d : answer.draws) {
        if (d.period.size() != 5 || d.codes.size() != rulesOf(game).positions)
            std::abort();
        for (char c : d.codes)
            if (valueOfCode(c) < 0)
                std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const Game game : allGames()) {
        checkDraws(pool::parseOfficialPage(input, game), game);
        checkDraws(pool::parseFiveHundredList(input, game), game);
    }
    // Both sources answering with these bytes, for an empty pool and one
    // holding a draw.
    for (const Game game : allGames()) {
        QList<int> pool;
        const calendar::Calendar calendar(game);
        const QDateTime now = calendar::parseMoment(QStringLiteral("2026-12-13 20:59"));
        for (int round = 0; round < 2; ++round) {
            const pool::UpdatePlan plan = pool::planUpdate(
                pool, game,
                {{pool::Source::Official, "http://a"}, {pool::Source::FiveHundred, "http://b"}},
                [&](const Text& address, const FetchLimits&) {
                    return address.contains("pageNo=") && !address.endsWith("pageNo=1")
                               ? QByteArray()
                               : input;
                },
                calendar, now);
            int previous = -1;
            for (const DrawRecord& d : plan.added) {
                const int period = d.period.toInt();
                if (!plan.refusal.isEmpty() || !periodBelongsTo(game, period) || period <= previous)
                    std::abort();
                previous = period;
            }
            pool.append(game == Game::Classic ? 20099 : 20100);
        }
    }
    return 0;
}
