#include "core/pool/csv.h"

#include "core/base/files.h"
#include "core/base/limits.h"
#include "core/pool/draws.h"

#include <optional>

namespace zv::pool {

namespace {

QByteArray csvHeader(Game game) {
    return rulesOf(game).csvHeader;
}

} // namespace

QByteArray exportCsv(const History& history) {
    const Game game = history.game();
    QList<QByteArray> lines;
    history.walkNewestFirst([&](const Text& period, const Text& digits) {
        // Oldest first; the new game's number as front,back.
        Text number = numberText(digits, game);
        number.replace('+', ',');
        lines.prepend(period + ',' + number);
    });
    QByteArray csv = csvHeader(game) + TextLineEnd;
    for (const QByteArray& line : lines)
        csv += line + TextLineEnd;
    return csv;
}

CsvImport importCsv(const QByteArray& csv, Game game,
                    const std::function<QString(const Text& period)>& periodCheck) {
    const GameRules& rules = rulesOf(game);
    CsvImport result;
    QList<QByteArray> lines = csv.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line break
    auto fail = [&](int line, const QString& problem) {
        result.draws.clear();
        result.badLine = line;
        result.problem = problem;
        return result;
    };
    // Each draw newer than the one before: a line doubled, a period twice
    // or the newest first would make a pool that no draw could follow.
    auto after = [&](int line, const QByteArray& period) -> std::optional<CsvImport> {
        if (periodCheck)
            if (const QString refusal = periodCheck(period); !refusal.isEmpty())
                return fail(line, refusal);
        if (!result.draws.isEmpty() && period.toInt() <= result.draws.last().period.toInt())
            return fail(line, QStringLiteral("第%1期不在第%2期之后：期号应从早到晚排列")
                                  .arg(QString::fromLatin1(period),
                                       QString::fromLatin1(result.draws.last().period)));
        if (result.draws.size() == MaxPoolDraws)
            return fail(line, QStringLiteral("超过%1期，号库最多保存这么多").arg(MaxPoolDraws));
        return std::nullopt;
    };
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (i == 0) {
            if (line.startsWith("\xEF\xBB\xBF"))
                line.remove(0, 3);
            if (line.trimmed() == csvHeader(game))
                continue;
            // No header: the first line is a draw.
        }
        const QList<QByteArray> fields = line.split(',');
        if (!rules.backNumber) {
            if (fields.size() != 2)
                return fail(i + 1, QStringLiteral("应为两项：期号,号码"));
            const QByteArray period = fields[0].trimmed();
            const QByteArray digits = fields[1].trimmed();
            if (!isPeriodText(game, period) || digits.size() != rules.positions ||
                !allAsciiDigits(digits))
                return fail(i + 1, QStringLiteral("应为%1位期号和%2位号码")
                                       .arg(periodWidth(game))
                                       .arg(rules.positions));
            if (auto refused = after(i + 1, period))
                return *refused;
            result.draws.append({period, digits});
            continue;
        }
        const int fronts = rules.positions - 1;
        const QByteArray period = fields.value(0).trimmed();
        const QByteArray front = fields.value(1).trimmed();
        const int back = parseBackNumber(fields.value(2).trimmed());
        if (fields.size() != 3 || !isPeriodText(game, period) || front.size() != fronts ||
            !allAsciiDigits(front) || back < 0)
            return fail(i + 1,
                        QStringLiteral("应为 期号,前区,后区：%1位期号、%2位前区号码和后区号码0至%3")
                            .arg(periodWidth(game))
                            .arg(fronts)
                            .arg(rules.alphabets[size_t(fronts)] - 1));
        if (auto refused = after(i + 1, period))
            return *refused;
        result.draws.append({period, front + valueCode(back)});
    }
    if (lines.isEmpty())
        return fail(1, QStringLiteral("文件是空的"));
    return result;
}

} // namespace zv::pool
