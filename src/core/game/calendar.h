// The calendar of a game: the day of every period, the period on sale at a
// moment, the draws a pool lacks, the next draws. In 北京时间 (UTC+8),
// whatever the machine's time zone.
//
// Within a year the periods run from 001 without a gap, one a draw day; a day
// without a draw (a weekday the game is not drawn on, a stop) uses no number.
// The days of the past are known (the game's table, built in, and the days
// the sources reported, kept beside the pool); the others follow from the
// nearest known day before them in the same year, or from 1 January, by the
// game's draw days and the stops. A day is estimated when it lies past a stop
// that is only foreseen (the Spring Festival of a year to come).
#pragma once

#include "core/base/text.h"
#include "core/game/game.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

namespace zv::calendar {

// When sales close and the draw is held, from a day on.
struct DrawTimes {
    QDate from;
    QTime close;
    QTime draw;
};
// Days without draws, first to last.
struct Stop {
    QDate first;
    QDate last;
};
// The schedule the digit games of the lottery share: their times, the stops
// that were, the rule for 1 to 4 October, and the Spring Festival to come.
struct Schedule {
    QList<DrawTimes> times;     // oldest first
    QList<Stop> stops;          // the stops that were (every one the tables show)
    int octoberStopsFrom;       // 1 to 4 October have no draws from this year on
    int knownUntil;             // the last year whose stops are all known
    QList<QDate> lunarNewYears; // 正月初一 of the years after knownUntil
    int beforeNewYear;          // a foreseen Spring Festival stop: this many days before
    int afterNewYear;           // 正月初一 to this many after it
};
const Schedule& lotterySchedule();

// The time zone of the draws.
QTimeZone beijingZone();
// A moment in 北京时间.
QDateTime inBeijing(const QDateTime& moment);
// The program's clock (currentTime: --now, ZANVELO_NOW, or the system's) in 北京时间.
QDateTime beijingNow();
// "YYYY-MM-DD HH:MM" read as 北京时间; invalid when it is not that.
QDateTime parseMoment(const QString& text);
// Sets the program's clock (currentTime) to a moment as parseMoment reads it
// (--now, ZANVELO_NOW); false, the clock untouched, when it is not one.
bool setClock(const QString& text);
// The moment as "YYYY-MM-DD HH:MM" in 北京时间.
QString momentText(const QDateTime& moment);

// A draw: its period (YYNNN as a number), its day and whether that day is
// only estimated.
struct Draw {
    int period = 0;
    QDate date;
    bool estimated = false;
    bool valid() const { return period > 0 && date.isValid(); }
    Text periodText() const;
};

class Calendar {
public:
    // The calendar of a game with the days its sources reported (by period),
    // over its table of known days; or the schedule alone, from 1 January of
    // each year (what the rules give, for the tests).
    enum class Known { Table, RulesOnly };
    explicit Calendar(Game game, const QMap<int, QDate>& reported = {}, Known known = Known::Table);

    Game game() const { return m_game; }
    // The day of a period; invalid when the game has no such period (NNN 0,
    // more than its year holds, outside the game's periods).
    Draw dayOf(int period) const;
    // The period drawn on a day; invalid when the game has no draw that day.
    Draw drawOn(const QDate& date) const;
    // Whether the day of a period is known (the table, or reported by a source).
    bool knows(int period) const { return m_known.contains(period); }
    // Whether the game draws on that day (a draw day, no stop); `estimated`
    // set when that rests on a foreseen stop.
    bool isDrawDay(const QDate& date, bool* estimated = nullptr) const;
    // When sales close and when the draw is held on a day, in 北京时间.
    QDateTime closeOf(const QDate& date) const;
    QDateTime drawTimeOf(const QDate& date) const;

    // The draw on sale at a moment: the first whose sales have not closed.
    // Invalid when the game has ended.
    Draw onSale(const QDateTime& moment) const;
    // The draws from the one on sale on, n of them.
    QList<Draw> nextDraws(const QDateTime& moment, int n) const;
    // The newest draw held at a moment (its draw time passed).
    Draw lastHeld(const QDateTime& moment) const;
    // The draw after a period (the next year's first after a year's last).
    Draw after(int period) const;
    // The draws strictly between two periods of the game (0 when newer does
    // not come after older).
    int between(int older, int newer) const;
    // The draws held at a moment after the newest of a pool (all held ones
    // when the pool is empty: newest 0).
    int behind(int newest, const QDateTime& moment) const;
    // Whether the game's last period (its row's) is held.
    bool ended(const QDateTime& moment) const;

    // Whether the game has the period (dayOf would give it a day): a table of
    // each year's first and last period, made as the years are asked for, for
    // readers that ask it of every record (not to be shared by threads).
    bool hasPeriod(int period) const;

    // The periods of the calendar strictly between two periods, oldest first
    // (none when newer does not come after older).
    QList<int> periodsBetween(int older, int newer) const;
    // The periods a pool of these periods (strictly ascending) lacks between
    // its oldest and its newest, oldest first.
    QList<int> missingWithin(const QList<int>& periods) const;

    // What is wrong with a day reported for a period, as the calendar stands
    // (empty when it fits): a period of the game; a day in its period's
    // year, on one of the game's draw days, not after `today`, after the
    // known day of every earlier period and before that of every later one,
    // within a fortnight of the day the calendar gives the period; a day of
    // the built-in table is never replaced by another.
    QString dayRefusal(int period, const QDate& day, const QDate& today) const;
    // Takes a day for a period (one that dayRefusal let through).
    void learn(int period, const QDate& day) { m_known.insert(period, day); }

private:
    // The known day nearest before or at the period in its year.
    std::optional<Draw> knownAtOrBefore(int period) const;
    // The known day nearest after the period in its year.
    std::optional<Draw> knownAfter(int period) const;
    // The last draw day of a year, and its period.
    Draw lastOfYear(int year) const;

    Game m_game;
    const Schedule& m_schedule;
    QMap<int, QDate> m_known;                            // by period
    mutable QHash<int, std::pair<int, int>> m_yearSpans; // year -> first, last period
};

// The days a table of "period,date" lines gives (the built-in tables, the
// days kept beside a pool); lines of another form are passed over.
QMap<int, QDate> parseDays(const QByteArray& table);
QByteArray daysTable(Game game, const QMap<int, QDate>& days);

// The days kept beside a pool (days.csv), checked line by line as they are
// read: a line of another form, or a day the calendar refuses (dayRefusal,
// with the lines before it taken), is left out and named.
struct DayProblem {
    int line = 0; // 1 the first line of the file
    QString problem;
};
struct CheckedDays {
    QMap<int, QDate> days;
    QList<DayProblem> problems;
};
CheckedDays checkDays(Game game, const QByteArray& table, const QDate& today);
// "days.csv 第N行：…"
QString dayProblemText(const DayProblem& problem);

// What the player's evening needs: the draw on sale with its close and draw
// time, the next draws from it, the pool's newest draw (period 0 for an
// empty pool) with its day, how many held draws the pool lacks, and whether
// the game has ended (then there is nothing on sale).
struct Outlook {
    Draw onSale;
    QDateTime close;
    QDateTime draw;
    QList<Draw> next;
    Draw newest;
    int behind = 0;
    QList<int> missing; // the periods the pool lacks between its oldest and newest
    bool ended = false;
    // All the held draws the pool lacks: behind its newest and within it.
    int lacking() const { return behind + int(missing.size()); }
};
// The pool's periods, strictly ascending (empty for an empty pool).
Outlook outlook(const Calendar& calendar, const QList<int>& periods, const QDateTime& now,
                int days);

// 12月14日（周一）, and 2026-12-14（周一）; "约" before an estimated day.
QString shortDayText(const Draw& draw);
// 12-14, where a row has little room; "约" before an estimated day.
QString monthDayText(const Draw& draw);
QString dayText(const Draw& draw);
QString weekdayName(const QDate& date); // 周一 ... 周日

} // namespace zv::calendar
