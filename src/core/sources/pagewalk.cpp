#include "core/sources/pagewalk.h"

#include "core/base/number.h"
#include "core/game/game.h"

#include <algorithm>

namespace zv::pool {

namespace {

const Text EntryMarker = "bgcolor";
const Text PeriodEndMarker = "</a>";
const Text DigitMarker = "<span class=\"ball_1\">";

// The 1-based position of the first marker at or after byte position from,
// or -1. The markers are ASCII and found wherever they stand: a page in UTF-8
// reads as the same page in GBK (a search by GBK characters would step over
// a marker right after a three-byte UTF-8 character).
int findMarker(const Text& page, const Text& marker, int from) {
    const qsizetype at = page.indexOf(marker, std::max(from, 1) - 1);
    return at < 0 ? -1 : int(at) + 1;
}

// Reads the draw whose entry starts at or after pos; on success pos is left
// on its last digit.
bool readDraw(const Text& page, int& pos, DrawRecord& draw) {
    const int entry = findMarker(page, EntryMarker, pos);
    if (entry < 0)
        return false;
    const int periodEnd = findMarker(page, PeriodEndMarker, entry + 1);
    if (periodEnd < 0)
        return false;
    draw.period = textMid(page, periodEnd - 5, 5);
    int at = periodEnd;
    draw.digits.clear();
    for (int k = 1; k <= 7; ++k) {
        const int marker = findMarker(page, DigitMarker, at + 1);
        if (marker < 0)
            return false;
        at = marker + textLength(DigitMarker);
        const Text digit = textMid(page, at, 1);
        if (digit.isEmpty())
            return false;
        draw.digits += digit;
    }
    pos = at;
    // Only a draw of the game whose pages these are reaches the store: a
    // period of five digits and seven digits 0 to 9.
    return isRecordOf(Game::Classic, draw.period, draw.digits);
}

} // namespace

Text pageAddress(const Text& serviceBase, int year) {
    return serviceBase + "/lottery/draw/list/2?d=" + toText(year) + "-01-01";
}

DrawRecord drawJustRead(const PageWalk& walk) {
    return walk.draws.value(0);
}

PageWalk walkPages(int year, const std::function<Bytes(int year)>& fetchPage,
                   const std::function<void(const PageWalk&)>& drawRead) {
    PageWalk walk;
    for (; year >= LowestYear && walk.count < FetchLimit; --year) {
        const Text page = bytesToText(fetchPage(year));
        ++walk.pagesRequested;
        int pos = 0;
        // Between draws: is there another entry on this page?
        while (walk.count < FetchLimit && findMarker(page, EntryMarker, pos + 1) >= 0) {
            DrawRecord draw;
            if (!readDraw(page, pos, draw))
                break;
            walk.draws.prepend(draw);
            walk.count = int(walk.draws.size());
            if (drawRead)
                drawRead(walk);
        }
    }
    return walk;
}

} // namespace zv::pool
