// The calendar: the day of every known period of the four games against the
// tables of the past; the schedule alone against the same tables (it must
// give every day but the few the tables show as exceptions); and a table of
// moments: before and after the close on a draw day, a day without a draw,
// 1 to 4 October, the turn of a year, the next Spring Festival (estimated),
// the end of the classic game, and a machine in another time zone.
#include "core/game/calendar.h"

#include <QFile>
#include <QTest>
#include <QTimeZone>

using namespace zv;
using calendar::Calendar;

Q_DECLARE_METATYPE(zv::Game)

namespace {

QMap<int, QDate> table(const char* file) {
    QFile f(QStringLiteral(ZV_HISTORY "/dates/") + QLatin1String(file));
    return f.open(QIODevice::ReadOnly) ? calendar::parseDays(f.readAll()) : QMap<int, QDate>();
}

QDateTime at(const char* moment) {
    return calendar::parseMoment(QString::fromLatin1(moment));
}

QDate date(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

} // namespace

class CalendarTest : public QObject {
    Q_OBJECT
private slots:
    void periodsOfEveryGame();
    void knownDaysOfEveryGame_data();
    void knownDaysOfEveryGame();
    void scheduleGivesThePast_data();
    void scheduleGivesThePast();
    void daysTheTablesLack_data();
    void daysTheTablesLack();
    void moments_data();
    void moments();
    void drawsBetween();
    void reportedDaysReplaceTheEstimate();
    void noDayAfterALaterOne_data();
    void noDayAfterALaterOne();
    void daysFileCheckedLineByLine_data();
    void daysFileCheckedLineByLine();
    void periodsMissingWithin();
};

void CalendarTest::knownDaysOfEveryGame_data() {
    QTest::addColumn<Game>("game");
    QTest::addColumn<QString>("file");
    QTest::newRow("classic") << Game::Classic << "qxc-dates.csv";
    QTest::newRow("new") << Game::New << "qxc-dates.csv";
    QTest::newRow("pl3") << Game::Pl3 << "pl-dates.csv";
    QTest::newRow("pl5") << Game::Pl5 << "pl-dates.csv";
}

void CalendarTest::knownDaysOfEveryGame() {
    QFETCH(Game, game);
    QFETCH(QString, file);
    const QMap<int, QDate> days = table(file.toLatin1().constData());
    QVERIFY(days.size() > 3000);
    const Calendar calendar(game);
    int checked = 0;
    for (auto it = days.cbegin(); it != days.cend(); ++it) {
        if (!periodBelongsTo(game, it.key()))
            continue;
        const calendar::Draw day = calendar.dayOf(it.key());
        QCOMPARE(day.date, it.value());
        QVERIFY(!day.estimated);
        QCOMPARE(calendar.drawOn(it.value()).period == it.key() || it.key() % 1000 != 0, true);
        ++checked;
    }
    QVERIFY(checked > 800);
}

void CalendarTest::scheduleGivesThePast_data() {
    knownDaysOfEveryGame_data();
}

void CalendarTest::scheduleGivesThePast() {
    // The schedule alone (the draw days, the stops, 1 to 4 October), counted
    // from each 1 January, gives every day of the tables from 2005 on; the
    // exceptions are three pairs of periods drawn on one day in the early
    // records (05022/05023, 05031/05032, 07169/07170), where it gives the
    // day before for the first of each pair.
    QFETCH(Game, game);
    QFETCH(QString, file);
    const QMap<int, QDate> days = table(file.toLatin1().constData());
    const Calendar rules(game, {}, Calendar::Known::RulesOnly);
    const QMap<int, QDate> exceptions = file.startsWith("pl")
                                            ? QMap<int, QDate>{{5022, date("2005-01-22")},
                                                               {5031, date("2005-01-31")},
                                                               {7169, date("2007-06-26")}}
                                            : QMap<int, QDate>{};
    QVERIFY(days.size() > 3000); // the table was read
    int checked = 0;
    for (auto it = days.cbegin(); it != days.cend(); ++it) {
        if (!periodBelongsTo(game, it.key()) || it.key() < 5000)
            continue;
        ++checked;
        const QDate expected = exceptions.value(it.key(), it.value());
        QVERIFY2(rules.dayOf(it.key()).date == expected,
                 qPrintable(QStringLiteral("%1: %2, the schedule gives %3")
                                .arg(it.key())
                                .arg(it.value().toString(Qt::ISODate),
                                     rules.dayOf(it.key()).date.toString(Qt::ISODate))));
    }
    // Each game's days of 2005 on, counted: none passed over.
    QVERIFY2(checked > 800, qPrintable(QString::number(checked)));
}

void CalendarTest::daysTheTablesLack_data() {
    // 排列3 and 排列5 periods the table lacks, from their neighbours: the
    // day between, and after 26224 day by day but 1 to 4 October.
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("day");
    QTest::newRow("26198") << 26198 << "2026-07-27";
    QTest::newRow("26207") << 26207 << "2026-08-05";
    QTest::newRow("26208") << 26208 << "2026-08-06";
    QTest::newRow("26225") << 26225 << "2026-08-23";
    QTest::newRow("26263") << 26263 << "2026-09-30";
    QTest::newRow("26264") << 26264 << "2026-10-05";
    QTest::newRow("26266, the built-in history's newest") << 26266 << "2026-10-07";
}

void CalendarTest::daysTheTablesLack() {
    QFETCH(int, period);
    QFETCH(QString, day);
    for (const Game game : {Game::Pl3, Game::Pl5}) {
        const calendar::Draw d = Calendar(game).dayOf(period);
        QCOMPARE(d.date, date(day.toLatin1().constData()));
        QVERIFY(!d.estimated);
    }
}

void CalendarTest::moments_data() {
    QTest::addColumn<Game>("game");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<int>("onSale"); // 0: nothing on sale (the game has ended)
    QTest::addColumn<QString>("day");
    QTest::addColumn<bool>("estimated");
    QTest::addColumn<int>("held"); // the newest draw held
    QTest::newRow("a draw day, before the close")
        << Game::Pl3 << at("2026-12-13 20:59") << 26333 << "2026-12-13" << false << 26332;
    QTest::newRow("at the close") << Game::Pl3 << at("2026-12-13 21:00") << 26334 << "2026-12-14"
                                  << false << 26332;
    QTest::newRow("after the draw")
        << Game::Pl3 << at("2026-12-13 21:25") << 26334 << "2026-12-14" << false << 26333;
    QTest::newRow("before 2023: close at 20:00")
        << Game::Pl5 << at("2022-06-01 20:00") << 22143 << "2022-06-02" << false << 22141;
    QTest::newRow("七星彩 on a Monday")
        << Game::New << at("2026-12-14 10:00") << 26144 << "2026-12-15" << false << 26143;
    QTest::newRow("1 to 4 October")
        << Game::Pl3 << at("2026-10-02 12:00") << 26264 << "2026-10-05" << false << 26263;
    QTest::newRow("the turn of a year")
        << Game::Pl3 << at("2026-12-31 21:30") << 27001 << "2027-01-01" << false << 26351;
    // 正月初一 2027 is 6 February: no draws from the 3rd to the 12th (foreseen).
    QTest::newRow("the next Spring Festival")
        << Game::Pl3 << at("2027-02-02 21:30") << 27034 << "2027-02-13" << true << 27033;
    QTest::newRow("the classic game has ended")
        << Game::Classic << at("2026-12-13 20:59") << 0 << "" << false << 20099;
    // 12:59 in UTC and 07:59 at UTC-5 are 20:59 in 北京时间.
    QTest::newRow("a machine in UTC")
        << Game::Pl3 << QDateTime(date("2026-12-13"), QTime(12, 59), QTimeZone::utc()) << 26333
        << "2026-12-13" << false << 26332;
    QTest::newRow("a machine at UTC-5")
        << Game::Pl3 << QDateTime(date("2026-12-13"), QTime(7, 59), QTimeZone(-5 * 3600)) << 26333
        << "2026-12-13" << false << 26332;
}

void CalendarTest::moments() {
    QFETCH(Game, game);
    QFETCH(QDateTime, moment);
    QFETCH(int, onSale);
    QFETCH(QString, day);
    QFETCH(bool, estimated);
    QFETCH(int, held);
    const Calendar calendar(game);
    const calendar::Draw sale = calendar.onSale(moment);
    QCOMPARE(sale.period, onSale);
    QCOMPARE(sale.date, date(day.toLatin1().constData()));
    QCOMPARE(sale.estimated, estimated);
    QCOMPARE(calendar.ended(moment), onSale == 0);
    QCOMPARE(calendar.lastHeld(moment).period, held);
    if (onSale != 0) {
        const QList<calendar::Draw> next = calendar.nextDraws(moment, 3);
        QCOMPARE(next.size(), 3);
        QCOMPARE(next.first().period, onSale);
        QCOMPARE(calendar.between(next.first().period, next.last().period), 1);
    }
}

void CalendarTest::drawsBetween() {
    const Calendar pl3(Game::Pl3);
    // The built-in history's newest, 26266, on 2026-12-13 before 21:25: 66
    // draws lacking (10-08 to 12-12); once 26333 is drawn, 67.
    QCOMPARE(pl3.behind(26266, at("2026-12-13 20:59")), 66);
    QCOMPARE(pl3.behind(26266, at("2026-12-13 21:25")), 67);
    QCOMPARE(pl3.behind(26333, at("2026-12-13 21:25")), 0);
    QCOMPARE(pl3.between(26266, 26267), 0);
    QCOMPARE(pl3.between(25350, 26002), 2); // 2025 ended with 25351
    QCOMPARE(pl3.between(26002, 25350), 0);
    QCOMPARE(pl3.dayOf(26352).valid(), false); // 2026 has 351 draws
    QCOMPARE(pl3.after(26351).period, 27001);
    // 七星彩: 26096 on Friday 2026-08-21; the next on the Sunday.
    const Calendar qxc(Game::New);
    QCOMPARE(qxc.after(26096).date, date("2026-08-23"));
    QCOMPARE(qxc.dayOf(20100).date, date("2020-10-13"));
    QVERIFY(!Calendar(Game::Classic).dayOf(20100).valid());
}

void CalendarTest::reportedDaysReplaceTheEstimate() {
    // A day a source reported takes the place of the estimate, and the days
    // after it follow from it.
    const Calendar foreseen(Game::Pl3);
    QVERIFY(foreseen.dayOf(27040).estimated);
    QCOMPARE(foreseen.dayOf(27040).date, date("2027-02-19"));
    // The stop was a day shorter than foreseen: 27034 on the 12th.
    const Calendar reported(Game::Pl3, {{27034, date("2027-02-12")}});
    QCOMPARE(reported.dayOf(27034).date, date("2027-02-12"));
    QVERIFY(!reported.dayOf(27034).estimated);
    QCOMPARE(reported.dayOf(27040).date, date("2027-02-18"));
    QVERIFY(!reported.dayOf(27040).estimated);
    QVERIFY(!reported.dayOf(27010).estimated); // before the stop: from 1 January
}

void CalendarTest::noDayAfterALaterOne_data() {
    knownDaysOfEveryGame_data();
}

void CalendarTest::noDayAfterALaterOne() {
    // Every period of the game from 2004 to 2027, known or estimated: none
    // falls on a day after a later period's (the classic 04100 fell on
    // 2004-08-20, after 04101 on 05-21), nor before 2004.
    QFETCH(Game, game);
    const Calendar calendar(game);
    QDate previous;
    int previousPeriod = 0;
    int days = 0;
    for (int year = 4; year <= 27; ++year) {
        for (int n = 1; n <= 400; ++n) {
            const int period = year * 1000 + n;
            const calendar::Draw day = calendar.dayOf(period);
            if (!day.valid())
                continue;
            QVERIFY2(!previous.isValid() || day.date >= previous,
                     qPrintable(QStringLiteral("%1 on %2, before %3 on %4")
                                    .arg(period)
                                    .arg(day.date.toString(Qt::ISODate))
                                    .arg(previousPeriod)
                                    .arg(previous.toString(Qt::ISODate))));
            QCOMPARE(day.date.year(), 2000 + year);
            previous = day.date;
            previousPeriod = period;
            ++days;
        }
    }
    // Every game has its draws of more than a few years in it.
    QVERIFY2(days > 1000, qPrintable(QString::number(days)));
    QCOMPARE(calendar.dayOf(4100).date <= calendar.dayOf(4101).date, true);
}

void CalendarTest::daysFileCheckedLineByLine_data() {
    // A days.csv of 排列3 with one line at fault among good ones (the built-in
    // table ends with 26224 on 2026-08-22; 26225 on is the calendar's).
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("problem"); // empty: the line is taken
    QTest::newRow("a day that fits") << QByteArray("26300,2026-11-10") << QString();
    QTest::newRow("the wrong year") << QByteArray("26300,2027-11-10") << "不在它的年份";
    QTest::newRow("backwards") << QByteArray("26300,2026-01-01")
                               << "不在第26267期（2026-10-08）之后";
    QTest::newRow("not a draw day") << QByteArray("26262,2026-10-02") << "不是开奖日";
    QTest::newRow("in the future") << QByteArray("26340,2026-12-20") << "还没有到";
    QTest::newRow("over a known day")
        << QByteArray("26224,2026-08-21") << "与内置的日期2026-08-22不同";
    QTest::newRow("too far from the calendar") << QByteArray("26300,2026-12-01") << "相差太远";
    QTest::newRow("no period of the game") << QByteArray("26999,2026-12-01") << "不是排列3的期号";
    QTest::newRow("not a line of days") << QByteArray("26300;2026-11-10") << "不是“期号,日期”";
}

void CalendarTest::daysFileCheckedLineByLine() {
    QFETCH(QByteArray, line);
    QFETCH(QString, problem);
    const QByteArray file = "period,date\n26267,2026-10-08\n" + line + "\n26333,2026-12-13\n";
    const calendar::CheckedDays checked = calendar::checkDays(Game::Pl3, file, date("2026-12-13"));
    // The good lines around it are always taken.
    QCOMPARE(checked.days.value(26267), date("2026-10-08"));
    QCOMPARE(checked.days.value(26333), date("2026-12-13"));
    if (problem.isEmpty()) {
        QVERIFY(checked.problems.isEmpty());
        QCOMPARE(checked.days.size(), 3);
        return;
    }
    QCOMPARE(checked.problems.size(), 1);
    QCOMPARE(checked.problems[0].line, 3);
    QVERIFY2(checked.problems[0].problem.contains(problem),
             qPrintable(checked.problems[0].problem));
    QVERIFY(calendar::dayProblemText(checked.problems[0]).startsWith("days.csv 第3行："));
    QCOMPARE(checked.days.size(), 2);
    // A line left out changes nothing of the calendar.
    const Calendar withDays(Game::Pl3, checked.days);
    QCOMPARE(withDays.onSale(at("2026-12-13 21:30")).period, 26334);
}

void CalendarTest::periodsMissingWithin() {
    const Calendar pl3(Game::Pl3);
    // Within a year, across the turn of one (2025 ended with 25351), and none.
    QCOMPARE(pl3.missingWithin({26139, 26143, 26144}), (QList<int>{26140, 26141, 26142}));
    QCOMPARE(pl3.missingWithin({25350, 26002}), (QList<int>{25351, 26001}));
    QCOMPARE(pl3.missingWithin({26001, 26002}), QList<int>());
    QCOMPARE(pl3.missingWithin({}), QList<int>());
    // What a pool lacks at its end is counted apart, in outlook.
    const calendar::Outlook o =
        calendar::outlook(pl3, {26139, 26143, 26144}, at("2026-12-13 21:30"), 1);
    QCOMPARE(o.missing.size(), 3);
    QCOMPARE(o.behind, 26333 - 26144);
    QCOMPARE(o.lacking(), 26333 - 26144 + 3);
}

QTEST_GUILESS_MAIN(CalendarTest)
void CalendarTest::periodsOfEveryGame() {
    // A period is its game's width of digits: the year, then the draw of the
    // year in three; its index keeps the periods' order in a table of 100,000.
    for (const Game game : allGames()) {
        const int width = periodWidth(game);
        QVERIFY(width == 5 || width == 7);
        for (const auto& [year, draw] :
             {std::pair{2004, 1}, {2020, 100}, {2026, 334}, {2099, 999}}) {
            const int period = periodOfYear(game, year, draw);
            QCOMPARE(periodYear(game, period), year);
            QCOMPARE(period % 1000, draw);
            const Text text = periodText(game, period);
            QCOMPARE(text.size(), width);
            QVERIFY(isPeriodText(game, text));
            const int index = periodIndex(game, period);
            QVERIFY(index >= 0 && index < 100000);
            QVERIFY(periodIndex(game, periodOfYear(game, year, draw + 1)) > index || draw == 999);
        }
        QVERIFY(!isPeriodText(game, Text(width - 1, '1')));
        QVERIFY(!isPeriodText(game, Text(width + 1, '1')));
        QVERIFY(!isPeriodText(game, Text(width, '1').replace(1, 1, "x")));
    }
    // Five digits: the period is YYNNN, and its own index.
    QCOMPARE(periodOfYear(Game::Pl3, 2026, 334), 26334);
    QCOMPARE(periodText(Game::Pl3, 4001), Text("04001"));
    QCOMPARE(periodIndex(Game::Pl3, 26334), 26334);
}

#include "test_calendar.moc"
