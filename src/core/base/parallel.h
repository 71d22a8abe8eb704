// Work over a long run of independent items, split among the machine's
// cores: a book of 100,000 bets is checked and listed in parts.
#pragma once

#include <QtGlobal>
#include <algorithm>
#include <thread>
#include <vector>

namespace zv {

// Calls work(begin, end) on consecutive parts of [0, count), each on a thread
// of its own, the first on the caller's; one part when count is below
// minPart. work must touch nothing but its own part and what it only reads.
template <typename Work> void inParts(qsizetype count, qsizetype minPart, const Work& work) {
    if (count <= 0)
        return; // nothing to do: no part at all
    const qsizetype cores = qsizetype(std::max(1u, std::thread::hardware_concurrency()));
    const qsizetype parts = std::clamp<qsizetype>(count / std::max<qsizetype>(minPart, 1), 1,
                                                  std::min<qsizetype>(cores, 8));
    if (parts <= 1) {
        work(qsizetype(0), count);
        return;
    }
    std::vector<std::thread> helpers;
    const qsizetype each = (count + parts - 1) / parts;
    for (qsizetype p = 1; p < parts; ++p)
        helpers.emplace_back(
            [&work, p, each, count] { work(p * each, std::min(count, (p + 1) * each)); });
    work(qsizetype(0), std::min(count, each));
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace zv
