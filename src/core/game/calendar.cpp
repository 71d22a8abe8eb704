#include "core/game/calendar.h"

#include "core/base/number.h"

#include <QFile>
#include <QHash>
#include <QTimeZone>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace zv::calendar {

namespace {

QDate day(int y, int m, int d) {
    return QDate(y, m, d);
}

// The stops the tables of the past show (排列3 and 排列5 are drawn daily, so
// their dates show every stop; 七星彩 skips the same days): the Spring
// Festival of each year, 1 to 7 October 2019, and the long stop of 2020.
Schedule makeSchedule() {
    Schedule s;
    s.times = {{day(2004, 1, 1), QTime(20, 0), QTime(20, 30)},
               {day(2023, 1, 1), QTime(21, 0), QTime(21, 25)}};
    s.stops = {
        {day(2005, 2, 9), day(2005, 2, 15)},  {day(2006, 1, 28), day(2006, 2, 4)},
        {day(2007, 2, 17), day(2007, 2, 24)}, {day(2008, 2, 6), day(2008, 2, 12)},
        {day(2009, 1, 25), day(2009, 1, 31)}, {day(2010, 2, 13), day(2010, 2, 19)},
        {day(2011, 2, 2), day(2011, 2, 8)},   {day(2012, 1, 22), day(2012, 1, 28)},
        {day(2013, 2, 9), day(2013, 2, 15)},  {day(2014, 1, 30), day(2014, 2, 6)},
        {day(2015, 2, 18), day(2015, 2, 24)}, {day(2016, 2, 7), day(2016, 2, 13)},
        {day(2017, 1, 27), day(2017, 2, 2)},  {day(2018, 2, 15), day(2018, 2, 21)},
        {day(2019, 2, 4), day(2019, 2, 10)},  {day(2019, 10, 1), day(2019, 10, 7)},
        {day(2020, 1, 22), day(2020, 3, 11)}, {day(2021, 2, 9), day(2021, 2, 18)},
        {day(2022, 1, 29), day(2022, 2, 7)},  {day(2023, 1, 19), day(2023, 1, 28)},
        {day(2024, 2, 8), day(2024, 2, 17)},  {day(2025, 1, 27), day(2025, 2, 5)},
        {day(2026, 2, 14), day(2026, 2, 23)},
    };
    s.octoberStopsFrom = 2020;
    s.knownUntil = 2026;
    // 正月初一 of the years to come.
    s.lunarNewYears = {day(2027, 2, 6),  day(2028, 1, 26), day(2029, 2, 13), day(2030, 2, 3),
                       day(2031, 1, 23), day(2032, 2, 11), day(2033, 1, 31), day(2034, 2, 19),
                       day(2035, 2, 8),  day(2036, 1, 28), day(2037, 2, 15), day(2038, 2, 4)};
    // Since 2021 ten days: three before 正月初一 and six after (2021, 2022,
    // 2023, 2026), or two before and seven after (2024, 2025).
    s.beforeNewYear = 3;
    s.afterNewYear = 6;
    return s;
}

// The built-in table of a game's days, read once.
const QMap<int, QDate>& builtInDays(Game game) {
    static std::mutex mutex;
    static QHash<QString, QMap<int, QDate>> tables;
    const QString resource = QString::fromLatin1(rulesOf(game).dayTable);
    const std::lock_guard<std::mutex> lock(mutex);
    auto it = tables.find(resource);
    if (it == tables.end()) {
        QFile file(resource);
        it = tables.insert(resource, file.open(QIODevice::ReadOnly) ? parseDays(file.readAll())
                                                                    : QMap<int, QDate>());
    }
    return *it;
}

// The foreseen Spring Festival stop of a year after the known ones: its days,
// or an invalid stop when the year is beyond the table.
Stop foreseenStop(const Schedule& s, int year) {
    for (const QDate& newYear : s.lunarNewYears)
        if (newYear.year() == year)
            return {newYear.addDays(-s.beforeNewYear), newYear.addDays(s.afterNewYear)};
    return {};
}

// Whether a known day shows the foreseen stop of its year as past: the days
// after it follow from it, not from a guess.
bool stopSettledBy(const Schedule& s, const QDate& known) {
    if (!known.isValid() || known.year() <= s.knownUntil)
        return false;
    const Stop foreseen = foreseenStop(s, known.year());
    return foreseen.first.isValid() && known >= foreseen.first;
}

} // namespace

const Schedule& lotterySchedule() {
    static const Schedule schedule = makeSchedule();
    return schedule;
}

QTimeZone beijingZone() {
    return QTimeZone(8 * 3600);
}

QDateTime inBeijing(const QDateTime& moment) {
    return moment.toTimeZone(beijingZone());
}

QDateTime beijingNow() {
    return inBeijing(currentTime());
}

QDateTime parseMoment(const QString& text) {
    const QDateTime local =
        QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!local.isValid())
        return {};
    return QDateTime(local.date(), local.time(), beijingZone());
}

bool setClock(const QString& text) {
    const QDateTime moment = parseMoment(text);
    if (moment.isValid())
        setCurrentTimeOverride(moment);
    return moment.isValid();
}

QString momentText(const QDateTime& moment) {
    return inBeijing(moment).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

Text Draw::periodText() const {
    // YYNNN with its leading zero; a period of seven digits (YYYYNNN) has none.
    return QByteArray::number(period).rightJustified(5, '0');
}

QMap<int, QDate> parseDays(const QByteArray& table) {
    // "26224,2026-08-22": read in place, a line at a time (the built-in tables
    // are read at every start of a command that needs the calendar).
    QMap<int, QDate> days;
    const char* at = table.constData();
    const char* const end = at + table.size();
    auto number = [](const char* p, int n) {
        int value = 0;
        for (int i = 0; i < n; ++i) {
            if (p[i] < '0' || p[i] > '9')
                return -1;
            value = value * 10 + (p[i] - '0');
        }
        return value;
    };
    while (at < end) {
        const char* next = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
        const char* lineEnd = next ? next : end;
        qsizetype length = lineEnd - at;
        while (length > 0 && (at[length - 1] == '\r' || at[length - 1] == ' '))
            --length;
        // PPPPP,YYYY-MM-DD
        if (length == 16 && at[5] == ',' && at[10] == '-' && at[13] == '-') {
            const int period = number(at, 5);
            const QDate date(number(at + 6, 4), number(at + 11, 2), number(at + 14, 2));
            if (period >= 0 && date.isValid())
                days.insert(period, date);
        }
        at = lineEnd + 1;
    }
    return days;
}

QByteArray daysTable(Game game, const QMap<int, QDate>& days) {
    QByteArray table = "period,date\n";
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        table +=
            periodText(game, it.key()) + ',' + it.value().toString(Qt::ISODate).toLatin1() + '\n';
    return table;
}

CheckedDays checkDays(Game game, const QByteArray& table, const QDate& today) {
    CheckedDays checked;
    Calendar calendar(game);
    const QList<QByteArray> lines = table.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int number = int(i) + 1;
        if (line.isEmpty() || (number == 1 && line == "period,date"))
            continue;
        const QMap<int, QDate> day = parseDays(line);
        if (day.size() != 1) {
            checked.problems.append(
                {number,
                 QStringLiteral("不是“期号,日期”（%1）").arg(QString::fromUtf8(line.left(40)))});
            continue;
        }
        const int period = day.firstKey();
        if (checked.days.contains(period)) {
            checked.problems.append(
                {number, QStringLiteral("第%1期的日期重复")
                             .arg(QString::fromLatin1(Draw{period, day.first()}.periodText()))});
            continue;
        }
        if (const QString refusal = calendar.dayRefusal(period, day.first(), today);
            !refusal.isEmpty()) {
            checked.problems.append({number, refusal});
            continue;
        }
        calendar.learn(period, day.first());
        checked.days.insert(period, day.first());
    }
    return checked;
}

QString dayProblemText(const DayProblem& problem) {
    return QStringLiteral("days.csv 第%1行：%2").arg(problem.line).arg(problem.problem);
}

QString weekdayName(const QDate& date) {
    static const char* const names[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    if (!date.isValid())
        return {};
    return QString::fromUtf8(names[date.dayOfWeek() - 1]);
}

QString shortDayText(const Draw& draw) {
    return (draw.estimated ? QStringLiteral("约") : QString()) + QStringLiteral("%1月%2日（%3）")
                                                                     .arg(draw.date.month())
                                                                     .arg(draw.date.day())
                                                                     .arg(weekdayName(draw.date));
}

QString monthDayText(const Draw& draw) {
    return (draw.estimated ? QStringLiteral("约") : QString()) +
           draw.date.toString(QStringLiteral("MM-dd"));
}

QString dayText(const Draw& draw) {
    return (draw.estimated ? QStringLiteral("约") : QString()) + draw.date.toString(Qt::ISODate) +
           QStringLiteral("（%1）").arg(weekdayName(draw.date));
}

Outlook outlook(const Calendar& calendar, const QList<int>& periods, const QDateTime& now,
                int days) {
    Outlook o;
    const int newest = periods.isEmpty() ? 0 : periods.last();
    o.ended = calendar.ended(now);
    o.newest = newest > 0 ? calendar.dayOf(newest) : Draw{};
    o.behind = calendar.behind(newest, now);
    o.missing = calendar.missingWithin(periods);
    if (o.ended)
        return o;
    o.onSale = calendar.onSale(now);
    if (o.onSale.valid()) {
        o.close = calendar.closeOf(o.onSale.date);
        o.draw = calendar.drawTimeOf(o.onSale.date);
    }
    o.next = calendar.nextDraws(now, days);
    return o;
}

Calendar::Calendar(Game game, const QMap<int, QDate>& reported, Known known)
    : m_game(game), m_schedule(lotterySchedule()),
      m_known(known == Known::Table ? builtInDays(game) : QMap<int, QDate>()) {
    for (auto it = reported.cbegin(); it != reported.cend(); ++it)
        m_known.insert(it.key(), it.value());
}

bool Calendar::isDrawDay(const QDate& date, bool* estimated) const {
    if (estimated)
        *estimated = false;
    if (!date.isValid() || !(rulesOf(m_game).drawDays & (1 << (date.dayOfWeek() - 1))))
        return false;
    for (const Stop& stop : m_schedule.stops)
        if (date >= stop.first && date <= stop.last)
            return false;
    if (date.year() >= m_schedule.octoberStopsFrom && date.month() == 10 && date.day() <= 4)
        return false;
    if (date.year() <= m_schedule.knownUntil)
        return true;
    // A day of the foreseen stop, or on its edge (it has run one day later),
    // is a guess; so is every day of a year beyond the table.
    const Stop foreseen = foreseenStop(m_schedule, date.year());
    if (!foreseen.first.isValid()) {
        if (estimated)
            *estimated = true;
        return true;
    }
    if (estimated)
        *estimated = date >= foreseen.first && date <= foreseen.last.addDays(1);
    return !(date >= foreseen.first && date <= foreseen.last);
}

QDateTime Calendar::closeOf(const QDate& date) const {
    QTime close = m_schedule.times.first().close;
    for (const DrawTimes& t : m_schedule.times)
        if (date >= t.from)
            close = t.close;
    return QDateTime(date, close, beijingZone());
}

QDateTime Calendar::drawTimeOf(const QDate& date) const {
    QTime draw = m_schedule.times.first().draw;
    for (const DrawTimes& t : m_schedule.times)
        if (date >= t.from)
            draw = t.draw;
    return QDateTime(date, draw, beijingZone());
}

std::optional<Draw> Calendar::knownAtOrBefore(int period) const {
    auto it = m_known.upperBound(period);
    if (it == m_known.cbegin())
        return std::nullopt;
    --it;
    if (periodYear(m_game, it.key()) != periodYear(m_game, period))
        return std::nullopt;
    return Draw{it.key(), it.value(), false};
}

std::optional<Draw> Calendar::knownAfter(int period) const {
    const auto it = m_known.upperBound(period);
    if (it == m_known.cend() || periodYear(m_game, it.key()) != periodYear(m_game, period))
        return std::nullopt;
    return Draw{it.key(), it.value(), false};
}

Draw Calendar::dayOf(int period) const {
    const int year = periodYear(m_game, period);
    if (period % 1000 == 0 || !periodBelongsTo(m_game, period))
        return {};
    if (const auto it = m_known.constFind(period); it != m_known.cend())
        return {period, *it, false};
    const std::optional<Draw> anchor = knownAtOrBefore(period);
    if (!anchor) {
        // Before the first known day of its year: counted back from that day
        // (a year whose records start late), so that no period's day comes
        // after a later one's.
        if (const std::optional<Draw> later = knownAfter(period)) {
            QDate date = later->date;
            for (int left = later->period - period; left > 0;) {
                date = date.addDays(-1);
                if (date.year() != year)
                    return {}; // before the first draw of its year
                if (isDrawDay(date))
                    --left;
            }
            return {period, date, false};
        }
    }
    // From the nearest known day before it in its year, or from 1 January.
    QDate date = anchor ? anchor->date : QDate(year, 1, 1).addDays(-1);
    int left = period - (anchor ? anchor->period : periodOfYear(m_game, year, 0));
    bool estimated = false;
    while (left > 0) {
        date = date.addDays(1);
        if (date.year() != year)
            return {}; // beyond the draws of its year
        bool guessed = false;
        if (isDrawDay(date, &guessed))
            --left;
        estimated = estimated || guessed;
    }
    return {period, date, estimated && !(anchor && stopSettledBy(m_schedule, anchor->date))};
}

Draw Calendar::drawOn(const QDate& date) const {
    bool estimated = false;
    if (!isDrawDay(date, &estimated))
        return {};
    const int year = date.year();
    // The known day nearest before or at it in its year.
    int period = periodOfYear(m_game, year, 0);
    QDate from = QDate(year, 1, 1).addDays(-1);
    std::optional<Draw> firstKnown;
    for (auto it = m_known.upperBound(periodOfYear(m_game, year + 1, 0)); it != m_known.cbegin();) {
        --it;
        if (periodYear(m_game, it.key()) != year)
            break;
        if (it.value() <= date) {
            period = it.key();
            from = it.value();
            if (from == date)
                return periodBelongsTo(m_game, period) ? Draw{period, date, false} : Draw{};
            firstKnown.reset();
            break;
        }
        firstKnown = Draw{it.key(), it.value(), false};
    }
    if (firstKnown && period == periodOfYear(m_game, year, 0)) {
        // Before the first known day of its year: counted back from it, as
        // dayOf counts.
        int back = firstKnown->period;
        for (QDate d = firstKnown->date.addDays(-1); d >= date; d = d.addDays(-1))
            if (isDrawDay(d))
                --back;
        return back > periodOfYear(m_game, year, 0) && periodBelongsTo(m_game, back)
                   ? Draw{back, date, false}
                   : Draw{};
    }
    bool guessed = false;
    for (QDate d = from.addDays(1); d <= date; d = d.addDays(1)) {
        bool step = false;
        if (isDrawDay(d, &step))
            ++period;
        guessed = guessed || step;
    }
    guessed = guessed && !stopSettledBy(m_schedule, from);
    return periodBelongsTo(m_game, period) ? Draw{period, date, guessed} : Draw{};
}

Draw Calendar::onSale(const QDateTime& moment) const {
    const QDateTime now = inBeijing(moment);
    for (QDate d = now.date(); d <= now.date().addDays(400); d = d.addDays(1)) {
        if (!isDrawDay(d) || (d == now.date() && now >= closeOf(d)))
            continue;
        return drawOn(d); // invalid past the game's last period
    }
    return {};
}

QList<Draw> Calendar::nextDraws(const QDateTime& moment, int n) const {
    QList<Draw> draws;
    Draw draw = onSale(moment);
    while (draw.valid() && draws.size() < n) {
        draws << draw;
        draw = after(draw.period);
    }
    return draws;
}

Draw Calendar::lastHeld(const QDateTime& moment) const {
    const QDateTime now = inBeijing(moment);
    const GameRules& rules = rulesOf(m_game);
    for (QDate d = now.date(); d >= now.date().addDays(-800); d = d.addDays(-1)) {
        if (!isDrawDay(d) || drawTimeOf(d) > now)
            continue;
        const Draw held = drawOn(d);
        if (held.valid())
            return held;
        // A day beyond the game's periods: its last one, when that is held.
        const Draw last = dayOf(rules.lastPeriod);
        return last.valid() && drawTimeOf(last.date) <= now ? last : Draw{};
    }
    return {};
}

Draw Calendar::lastOfYear(int year) const {
    for (QDate d(year, 12, 31); d.year() == year; d = d.addDays(-1))
        if (isDrawDay(d))
            return drawOn(d);
    return {};
}

Draw Calendar::after(int period) const {
    const Draw next = dayOf(period + 1);
    if (next.valid())
        return next;
    return dayOf(periodOfYear(m_game, periodYear(m_game, period) + 1, 1));
}

int Calendar::between(int older, int newer) const {
    if (newer <= older)
        return 0;
    const int first = periodYear(m_game, older);
    const int last = periodYear(m_game, newer);
    if (first == last)
        return newer - older - 1;
    int count = std::max(0, lastOfYear(first).period - older);
    for (int year = first + 1; year < last; ++year)
        count += lastOfYear(year).period % 1000;
    return count + newer % 1000 - 1;
}

int Calendar::behind(int newest, const QDateTime& moment) const {
    const Draw held = lastHeld(moment);
    if (!held.valid())
        return 0;
    if (newest <= 0) {
        // An empty pool lacks every draw from the game's first known one.
        auto first = m_known.cbegin();
        while (first != m_known.cend() && !periodBelongsTo(m_game, first.key()))
            ++first;
        if (first == m_known.cend())
            return 0;
        return held.period < first.key() ? 0 : between(first.key(), held.period) + 2;
    }
    return held.period <= newest ? 0 : between(newest, held.period) + 1;
}

bool Calendar::hasPeriod(int period) const {
    if (period % 1000 == 0 || !periodBelongsTo(m_game, period))
        return false;
    const int year = periodYear(m_game, period);
    auto span = m_yearSpans.constFind(year);
    if (span == m_yearSpans.cend()) {
        // The draws of a year run without a gap: dayOf gives a day to the
        // periods from the first to the last, to no other.
        const int base = periodOfYear(m_game, year, 0);
        int first = 1;
        while (first < 1000 && !dayOf(base + first).valid())
            ++first;
        int low = first, high = 999; // the last: the largest that has a day
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (dayOf(base + middle).valid())
                low = middle;
            else
                high = middle - 1;
        }
        span = m_yearSpans.insert(year, {first, first < 1000 ? low : 0});
    }
    const int n = period % 1000;
    return n >= span->first && n <= span->second;
}

QList<int> Calendar::periodsBetween(int older, int newer) const {
    QList<int> periods;
    if (newer <= older)
        return periods;
    for (int year = periodYear(m_game, older); year <= periodYear(m_game, newer); ++year) {
        const int first =
            year == periodYear(m_game, older) ? older + 1 : periodOfYear(m_game, year, 0) + 1;
        const int last = year == periodYear(m_game, newer) ? newer - 1 : lastOfYear(year).period;
        for (int period = first; period <= last; ++period)
            periods.append(period);
    }
    return periods;
}

QList<int> Calendar::missingWithin(const QList<int>& periods) const {
    QList<int> missing;
    for (qsizetype i = 1; i < periods.size(); ++i)
        if (between(periods[i - 1], periods[i]) > 0)
            missing += periodsBetween(periods[i - 1], periods[i]);
    return missing;
}

QString Calendar::dayRefusal(int period, const QDate& day, const QDate& today) const {
    const QString shown =
        QStringLiteral("第%1期的日期%2")
            .arg(QString::fromLatin1(Draw{period, day}.periodText()), day.toString(Qt::ISODate));
    if (!periodBelongsTo(m_game, period) || !dayOf(period).valid())
        return QStringLiteral("第%1期不是%2的期号")
            .arg(QString::fromLatin1(Draw{period, day}.periodText()),
                 QString::fromUtf8(rulesOf(m_game).menuName));
    if (day.year() != periodYear(m_game, period))
        return shown + QStringLiteral("不在它的年份");
    if (const auto it = builtInDays(m_game).constFind(period); it != builtInDays(m_game).cend())
        return *it == day
                   ? QString()
                   : shown + QStringLiteral("与内置的日期%1不同").arg(it->toString(Qt::ISODate));
    if (!isDrawDay(day))
        return shown + QStringLiteral("不是开奖日");
    if (day > today)
        return shown + QStringLiteral("还没有到");
    // After the day of every earlier period, before that of every later one.
    if (auto it = m_known.lowerBound(period); it != m_known.cbegin() && (--it).value() >= day)
        return shown + QStringLiteral("不在第%1期（%2）之后")
                           .arg(QString::fromLatin1(Draw{it.key(), *it}.periodText()),
                                it->toString(Qt::ISODate));
    if (auto it = m_known.upperBound(period); it != m_known.cend() && it.value() <= day)
        return shown + QStringLiteral("不在第%1期（%2）之前")
                           .arg(QString::fromLatin1(Draw{it.key(), *it}.periodText()),
                                it->toString(Qt::ISODate));
    const Draw expected = dayOf(period);
    if (std::abs(day.daysTo(expected.date)) > 15)
        return shown +
               QStringLiteral("与日历推算的%1相差太远").arg(expected.date.toString(Qt::ISODate));
    return {};
}

bool Calendar::ended(const QDateTime& moment) const {
    const GameRules& rules = rulesOf(m_game);
    if (rules.lastPeriod >= 99999)
        return false;
    const Draw last = dayOf(rules.lastPeriod);
    return last.valid() && drawTimeOf(last.date) <= inBeijing(moment);
}

} // namespace zv::calendar
