#include "core/sources/update.h"

#include "core/base/number.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <chrono>
#include <map>

namespace zv::pool {

namespace {

constexpr int MaxOfficialPages = 2000;

// A JSON field that the service writes as a string, or as a number or a boolean.
QString fieldText(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isDouble())
        return QString::number(value.toDouble());
    return {};
}

// Reads one draw; on a problem, the answer gets it and false comes back.
bool addDraw(SourceAnswer& answer, Game game, const Text& period, const QList<Text>& numbers,
             const QString& when) {
    if (!isPeriodText(game, period)) {
        answer.problem =
            QStringLiteral("期号“%1”不是五位数字").arg(QString::fromUtf8(period.left(20)));
        return false;
    }
    QString problem;
    const std::optional<Text> codes = drawCodes(game, period, numbers, &problem);
    if (!codes) {
        answer.problem = problem;
        return false;
    }
    // "2026-08-21", or "2026-06-23 21:25:00": the day comes first.
    answer.draws.append({period, *codes, QDate::fromString(when.left(10), Qt::ISODate)});
    return true;
}

} // namespace

QString sourceName(Source source) {
    return source == Source::Official ? QStringLiteral("中国体彩网") : QStringLiteral("500彩票网");
}

Text officialPageAddress(const Text& base, Game game, int pageSize, int pageNo) {
    return base +
           "/gateway/lottery/getHistoryPageListV1.qry?gameNo=" + rulesOf(game).officialGameNo +
           "&provinceId=0&pageSize=" + toText(pageSize) + "&isVerify=1&pageNo=" + toText(pageNo);
}

Text fiveHundredAddress(const Text& base, Game game) {
    return base + "/static/info/kaijiang/xml/" + rulesOf(game).fiveHundredList + "/list.xml";
}

std::optional<QList<std::pair<Source, Text>>> sourcesFor(const QString& which, const Text& base) {
    if (which != QLatin1String("official") && which != QLatin1String("500") &&
        which != QLatin1String("all"))
        return std::nullopt;
    QList<std::pair<Source, Text>> sources;
    if (which != QLatin1String("500"))
        sources.append({Source::Official, base.isEmpty() ? Text(OfficialBase) : base});
    if (which != QLatin1String("official"))
        sources.append({Source::FiveHundred, base.isEmpty() ? Text(FiveHundredBase) : base});
    return sources;
}

namespace {

// The game a listed draw belongs to: games that share a list (the two games
// of 七星彩) are told apart by the period.
Game gameOfDraw(Game game, int period) {
    const GameRules& rules = rulesOf(game);
    for (const Game other : allGames())
        if (qstrcmp(rulesOf(other).fiveHundredList, rules.fiveHundredList) == 0 &&
            periodBelongsTo(other, period))
            return other;
    return game;
}

// 三, 五, 七: the count of numbers in a draw as the messages write it.
QString chineseCount(int n) {
    static const char16_t digits[] = u"零一二三四五六七八九";
    return n >= 0 && n <= 9 ? QString(QChar(digits[n])) : QString::number(n);
}

} // namespace

std::optional<Text> drawCodes(Game game, const Text& period, const QList<Text>& numbers,
                              QString* problem) {
    const QString shown = QString::fromUtf8(period);
    const Game drawn = gameOfDraw(game, period.toInt());
    const GameRules& rules = rulesOf(drawn);
    if (numbers.size() != rules.positions) {
        *problem =
            QStringLiteral("第%1期的号码不是%2个数").arg(shown, chineseCount(rules.positions));
        return std::nullopt;
    }
    Text codes;
    for (int p = 0; p < rules.positions; ++p) {
        const Text& number = numbers[p];
        const bool digits = (number.size() == 1 || number.size() == 2) && allAsciiDigits(number);
        const int value = digits ? number.toInt() : -1;
        const int alphabet = positionAlphabet(drawn, p + 1);
        const bool back = rules.backNumber && p == rules.positions - 1;
        if (value < 0 || value >= alphabet) {
            *problem = back ? QStringLiteral("第%1期的后区号码“%2”不在0至%3之间")
                                  .arg(shown, QString::fromUtf8(number.left(10)))
                                  .arg(alphabet - 1)
                            : QStringLiteral("第%1期第%2位的号码“%3”不在0至%4之间")
                                  .arg(shown)
                                  .arg(p + 1)
                                  .arg(QString::fromUtf8(number.left(10)))
                                  .arg(alphabet - 1);
            return std::nullopt;
        }
        codes += valueCode(value);
    }
    return codes;
}

SourceAnswer parseOfficialPage(const Bytes& body, Game game) {
    SourceAnswer answer;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        answer.problem =
            QStringLiteral("回答不是约定的JSON格式（%1）")
                .arg(body.isEmpty() ? QStringLiteral("没有回答") : error.errorString());
        return answer;
    }
    const QJsonObject root = document.object();
    const QString success = fieldText(root.value(QStringLiteral("success")));
    const QString code = fieldText(root.value(QStringLiteral("errorCode")));
    if (success != QLatin1String("true") || code != QLatin1String("0")) {
        answer.problem = QStringLiteral("回答了错误（errorCode %1：%2）")
                             .arg(code, fieldText(root.value(QStringLiteral("errorMessage"))));
        return answer;
    }
    const QJsonObject value = root.value(QStringLiteral("value")).toObject();
    const QJsonValue list = value.value(QStringLiteral("list"));
    if (!list.isArray()) {
        answer.problem = QStringLiteral("回答不是约定的格式（没有value.list）");
        return answer;
    }
    answer.pages = std::max(1, value.value(QStringLiteral("pages")).toInt(1));
    for (const QJsonValue& item : list.toArray()) {
        const QJsonObject draw = item.toObject();
        const Text period = fieldText(draw.value(QStringLiteral("lotteryDrawNum"))).toUtf8();
        const Text result = fieldText(draw.value(QStringLiteral("lotteryDrawResult"))).toUtf8();
        if (!addDraw(answer, game, period, result.simplified().split(' '),
                     fieldText(draw.value(QStringLiteral("lotteryDrawTime")))))
            return answer;
    }
    return answer;
}

SourceAnswer parseFiveHundredList(const Bytes& body, Game game) {
    SourceAnswer answer;
    QXmlStreamReader xml(body);
    bool rows = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            rows = true;
            const Text period = xml.attributes().value(QStringLiteral("expect")).toUtf8();
            const Text code = xml.attributes().value(QStringLiteral("opencode")).toUtf8();
            if (!addDraw(answer, game, period, code.split(','),
                         xml.attributes().value(QStringLiteral("opentime")).toString()))
                return answer;
        }
    }
    if (xml.hasError() || !rows) {
        answer.draws.clear();
        answer.problem = QStringLiteral("回答不是约定的XML格式（%1）")
                             .arg(body.isEmpty()   ? QStringLiteral("没有回答")
                                  : xml.hasError() ? xml.errorString()
                                                   : QStringLiteral("没有开奖记录"));
    }
    return answer;
}

namespace {

// What a source's failure is told as: no connection at all, or what was
// wrong with the answer.
QString sourceFailure(Source source, const QString& problem) {
    return problem.isEmpty() ? QString() : sourceName(source) + QStringLiteral("：") + problem;
}

QString unreachableSource(Source source) {
    return QStringLiteral("无法连接%1（网络不通或地址无法解析）").arg(sourceName(source));
}

// The draws of one source down to `floor` (the official service page by
// page, until a page reaches it, at most maxPages pages, while time is left);
// failure says why it gave none.
struct SourceDraws {
    QList<SourceDraw> draws;
    QString failure;
};

// The limits of one request, within what is left of the update's time.
FetchLimits limitsWithin(const std::chrono::steady_clock::time_point deadline) {
    FetchLimits limits;
    const long left = long(std::chrono::duration_cast<std::chrono::milliseconds>(
                               deadline - std::chrono::steady_clock::now())
                               .count());
    limits.totalTimeoutMs = std::max(1L, std::min(limits.totalTimeoutMs, left));
    limits.connectTimeoutMs = std::min(limits.connectTimeoutMs, limits.totalTimeoutMs);
    return limits;
}

QString outOfTime(int budgetMs) {
    return QStringLiteral("%1秒内没有取完所需的号码").arg(budgetMs / 1000);
}

// maxDraws: the most draws the list can hold from its newest down to the
// floor; the official service is asked for the pages they fill (at the page
// size it answers with) and three more.
SourceDraws askSource(Source source, Game game, const Text& base, int floor, int maxDraws,
                      const Fetch& fetch, std::chrono::steady_clock::time_point deadline,
                      int budgetMs) {
    int maxPages = MaxOfficialPages;
    SourceDraws all;
    auto timeUp = [&] { return std::chrono::steady_clock::now() >= deadline; };
    if (timeUp()) {
        all.failure = sourceFailure(source, outOfTime(budgetMs));
        return all;
    }
    if (source == Source::FiveHundred) {
        const FetchAnswer fetched = fetch(fiveHundredAddress(base, game), limitsWithin(deadline));
        if (fetched.failure == FetchAnswer::Unreachable) {
            all.failure = unreachableSource(source);
            return all;
        }
        if (fetched.failure == FetchAnswer::Cut && timeUp()) {
            all.failure = sourceFailure(source, outOfTime(budgetMs));
            return all;
        }
        const SourceAnswer answer = parseFiveHundredList(fetched.body, game);
        all.draws = answer.draws;
        all.failure = sourceFailure(source, answer.problem);
        return all;
    }
    for (int page = 1;; ++page) {
        if (page > maxPages) {
            all.failure = sourceFailure(
                source, QStringLiteral("问了%1页仍没有列到第%2期").arg(maxPages).arg(floor + 1));
            return all;
        }
        if (timeUp()) {
            all.failure = sourceFailure(source, outOfTime(budgetMs));
            return all;
        }
        const FetchAnswer fetched =
            fetch(officialPageAddress(base, game, OfficialPageSize, page), limitsWithin(deadline));
        if (fetched.failure == FetchAnswer::Unreachable) {
            all.failure = unreachableSource(source);
            return all;
        }
        if (fetched.failure == FetchAnswer::Cut && timeUp()) {
            all.failure = sourceFailure(source, outOfTime(budgetMs));
            return all;
        }
        const SourceAnswer answer = parseOfficialPage(fetched.body, game);
        if (!answer.problem.isEmpty()) {
            all.failure = sourceFailure(
                source, answer.pages > 1 || page > 1
                            ? QStringLiteral("第%1页：%2").arg(page).arg(answer.problem)
                            : answer.problem);
            return all;
        }
        all.draws += answer.draws;
        if (page == 1 && !answer.draws.isEmpty())
            maxPages =
                std::min(MaxOfficialPages,
                         (maxDraws + int(answer.draws.size()) - 1) / int(answer.draws.size()) + 3);
        const bool reached = !answer.draws.isEmpty() && answer.draws.last().period.toInt() <= floor;
        if (reached || page >= answer.pages || answer.draws.isEmpty())
            break;
    }
    return all;
}

} // namespace

UpdatePlan planUpdate(const QList<int>& held, Game game,
                      const QList<std::pair<Source, Text>>& sources, const Fetch& fetch,
                      const calendar::Calendar& known, const QDateTime& now, int budgetMs) {
    UpdatePlan plan;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs);
    const bool empty = held.isEmpty();
    const int newestPeriod = empty ? 0 : held.last();
    const Text newest = empty ? Text() : periodText(game, newestPeriod);
    plan.newest = newest;
    // Down to the oldest period the pool lacks between its oldest and newest
    // draw, else to its newest; an empty pool down to its game's first draw.
    const QList<int> missing = known.missingWithin(held);
    const int floor = empty               ? rulesOf(game).firstPeriod - 1
                      : missing.isEmpty() ? newestPeriod
                                          : missing.first() - 1;
    // The most draws a list (shared by the games of 七星彩) can hold from now
    // back to the floor: a full year of draw days for each year it spans.
    int drawDays = 0;
    for (int day = 0; day < 7; ++day)
        drawDays += (rulesOf(game).drawDays >> day) & 1;
    const int years = std::max(1, now.date().year() - periodYear(game, std::max(floor, 1)) + 1);
    const int maxDraws = years * std::min(366, 53 * drawDays);
    const QSet<int> holds(held.cbegin(), held.cend());

    // Each source's draws of the game that the pool lacks, above the floor.
    std::map<int, std::pair<Text, Text>> merged; // period -> (codes, first source's name)
    QMap<int, QDate> days;                       // the first source's day that has one
    QStringList failures;
    int answered = 0;
    for (const auto& [source, base] : sources) {
        const SourceDraws answer =
            askSource(source, game, base, floor, maxDraws, fetch, deadline, budgetMs);
        if (!answer.failure.isEmpty()) {
            failures << answer.failure;
            continue;
        }
        ++answered;
        bool listsNewest = empty;
        for (const SourceDraw& draw : answer.draws) {
            const int period = draw.period.toInt();
            if (!periodBelongsTo(game, period))
                continue;
            listsNewest = listsNewest || draw.period == newest;
            // Nothing the calendar refuses, wherever the source lists it: a
            // period of no draw, or one not drawn yet.
            const calendar::Draw day = known.dayOf(period);
            if (!day.valid()) {
                plan.refusal = QStringLiteral("%1列出的第%2期不是%3的期号")
                                   .arg(sourceName(source), QString::fromUtf8(draw.period),
                                        QString::fromUtf8(rulesOf(game).menuName));
                return plan;
            }
            if (known.drawTimeOf(day.date) > now) {
                plan.refusal =
                    QStringLiteral("%1列出的第%2期还没有开奖（%3 %4 开奖）")
                        .arg(sourceName(source), QString::fromUtf8(draw.period),
                             calendar::shortDayText(day),
                             known.drawTimeOf(day.date).toString(QStringLiteral("HH:mm")));
                return plan;
            }
            if (period <= floor || holds.contains(period))
                continue;
            const auto [at, fresh] =
                merged.try_emplace(period, draw.codes, sourceName(source).toUtf8());
            if (draw.date.isValid() && !days.contains(period))
                days.insert(period, draw.date);
            if (!fresh && at->second.first != draw.codes) {
                plan.refusal = QStringLiteral("第%1期在%2和%3不一致（%4与%5）")
                                   .arg(QString::fromUtf8(draw.period),
                                        QString::fromUtf8(at->second.second), sourceName(source),
                                        QString::fromUtf8(numberText(at->second.first, game)),
                                        QString::fromUtf8(numberText(draw.codes, game)));
                return plan;
            }
        }
        if (!listsNewest) {
            plan.refusal = QStringLiteral("%1没有列出号库的最新一期第%2期")
                               .arg(sourceName(source), QString::fromUtf8(newest));
            return plan;
        }
    }
    if (answered == 0) {
        plan.refusal = failures.join(QStringLiteral("；"));
        return plan;
    }
    for (const QString& failure : failures)
        plan.notes << failure + QStringLiteral("；已用其他来源更新");

    // The days the sources gave that fit the calendar, oldest first; the
    // calendar then counts the turn of a year with them.
    calendar::Calendar calendar = known;
    for (const auto& [period, value] : merged) {
        const QDate day = days.value(period);
        if (day.isValid() && calendar.dayRefusal(period, day, now.date()).isEmpty()) {
            calendar.learn(period, day);
            plan.days.insert(period, day);
        }
    }
    // No period missing after the pool's newest: each new draw follows the
    // one before it on the calendar.
    int previous = empty ? -1 : newestPeriod;
    for (const auto& [period, value] : merged) {
        if (period < newestPeriod)
            continue; // fills a gap of the pool
        if (previous >= 0 && calendar.between(previous, period) > 0) {
            plan.refusal = QStringLiteral("第%1期之后缺少第%2期")
                               .arg(QString::fromLatin1(periodText(game, previous)),
                                    QString::fromLatin1(calendar.after(previous).periodText()));
            return plan;
        }
        previous = period;
    }
    for (const auto& [period, value] : merged)
        plan.added.append({periodText(game, period), value.first});
    if (!plan.added.isEmpty() && plan.added.last().period.toInt() > newestPeriod)
        plan.newest = plan.added.last().period;
    return plan;
}

QByteArray builtinHistory(Game game) {
    QFile file(QString::fromLatin1(rulesOf(game).builtinHistory));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace zv::pool
