// Nothing false in the pool, whichever way a draw comes in: an update racing
// an add or another update stores each period once; add, import and update
// keep the same calendar rules; the periods a pool lacks within it are
// counted and filled; an unreadable days.csv is never written over; a source
// that goes on for ever is given up. Against stand-ins of both results
// sources on loopback, zanvelo-cli in the test process or as the real program.
#include "cli_run.h"
#include "folder_files.h"
#include "results_sources.h"

#include "core/base/files.h"
#include "core/base/limits.h"
#include "core/pool/csv.h"
#include "core/sources/update.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;
using Draw = ResultsSources::Draw;

namespace {

const QString HistoryFolder = QStringLiteral(ZV_HISTORY);

// The built-in 排列3 history (to 26266 on 2026-10-07), then made-up draws
// one a day to `last`, newest first as the sources list them.
QList<Draw> pl3Draws(int last) {
    QList<Draw> draws = ResultsSources::history(HistoryFolder, {"/pl3-2004-now.csv"});
    for (int period = 26267; period <= last; ++period) {
        const QByteArray digits = QByteArray::number(period * 7).right(3);
        draws.prepend(
            {QByteArray::number(period),
             {digits.mid(0, 1), digits.mid(1, 1), digits.mid(2, 1)},
             QDate(2026, 10, 8).addDays(period - 26267).toString(Qt::ISODate).toLatin1()});
    }
    return draws;
}

// A 排列3 pool of these draws (the built-in history's lines), imported.
QStringList pl3Pool(const QTemporaryDir& dir, const std::function<bool(int)>& keep,
                    const QString& now = QStringLiteral("2026-12-13 21:30")) {
    const QStringList args{"--dir", dir.path(), "--game", "pl3", "--now", now};
    QByteArray csv = "period,digits\n";
    for (const QByteArray& line : pool::builtinHistory(Game::Pl3).split('\n'))
        if (!line.isEmpty() && !line.startsWith("period") && keep(line.left(5).toInt()))
            csv += line + '\n';
    QTemporaryDir files;
    writeFile(files.filePath("pool.csv"), csv);
    const CliRun imported =
        runCli(args + QStringList{"import", "--force", files.filePath("pool.csv")});
    if (imported.status != 0)
        qWarning() << "the pool could not be made:" << imported.err;
    return args;
}

// The pool's periods, oldest first, as list gives them.
QList<int> periodsOf(const QStringList& args) {
    QList<int> periods;
    for (const QString& row :
         runCli(args + QStringList{"list"}).out.split('\n', Qt::SkipEmptyParts))
        periods.prepend(row.mid(1, 5).toInt());
    return periods;
}

bool strictlyAscending(const QList<int>& periods) {
    for (qsizetype i = 1; i < periods.size(); ++i)
        if (periods[i] <= periods[i - 1])
            return false;
    return true;
}

// zanvelo-cli as a program of its own, started.
std::unique_ptr<QProcess> startProgram(const QStringList& args) {
    auto p = std::make_unique<QProcess>();
    p->setStandardInputFile(QProcess::nullDevice());
    p->start(QStringLiteral(ZV_BUILD_DIR "/zanvelo-cli"), args);
    return p;
}

} // namespace

class PoolTruthTest : public QObject {
    Q_OBJECT
private slots:
    void updateRacingAnAdd();
    void twoUpdatesAtOnce();
    void everyWayInKeepsTheCalendar_data();
    void everyWayInKeepsTheCalendar();
    void skippedTurnOfTheYearNeverSilent();
    void gapsCountedAndFilled();
    void unreadableDaysFileNeverWrittenOver();
    void endlessSourceGivenUp();
};

void PoolTruthTest::updateRacingAnAdd() {
    // An update plans from the pool before its pages come; meanwhile the
    // player adds 26267. The update stores only what is still missing.
    ResultsSources sources(pl3Draws(26333), "35", "pls");
    QTemporaryDir dir;
    const QStringList pl3 = pl3Pool(dir, [](int) { return true; });
    sources.closeGate();
    const auto update = startProgram(pl3 + QStringList{"update", "--base", sources.base()});
    QTRY_COMPARE_WITH_TIMEOUT(sources.heldAtGate(), 1, 30'000);
    QCOMPARE(runCli(pl3 + QStringList{"add", "26267", "999"}).status, 0);
    sources.openGate();
    QVERIFY(update->waitForFinished(60'000));
    QCOMPARE(update->exitCode(), 0);
    const QList<int> periods = periodsOf(pl3);
    QVERIFY(strictlyAscending(periods));
    QCOMPARE(periods.last(), 26333);
    QCOMPARE(periods.size(), 7741 + 67);
    // The player's own draw stays; check agrees with the files.
    QVERIFY(runCli(pl3 + QStringList{"list"}).out.contains(QStringLiteral("第26267期  999\n")));
    QCOMPARE(runCli(pl3 + QStringList{"check"}).status, 0);
}

void PoolTruthTest::twoUpdatesAtOnce() {
    ResultsSources sources(pl3Draws(26333), "35", "pls");
    QTemporaryDir dir;
    const QStringList pl3 = pl3Pool(dir, [](int p) { return p <= 26250; });
    sources.closeGate();
    const auto first = startProgram(pl3 + QStringList{"update", "--base", sources.base()});
    const auto second = startProgram(pl3 + QStringList{"update", "--base", sources.base()});
    QTRY_COMPARE_WITH_TIMEOUT(sources.heldAtGate(), 2, 30'000);
    sources.openGate();
    QVERIFY(first->waitForFinished(60'000));
    QVERIFY(second->waitForFinished(60'000));
    QCOMPARE(first->exitCode(), 0);
    QCOMPARE(second->exitCode(), 0);
    const QList<int> periods = periodsOf(pl3);
    QVERIFY(strictlyAscending(periods));
    QCOMPARE(periods.last(), 26333);
    QCOMPARE(runCli(pl3 + QStringList{"check"}).status, 0);
    // The pool's own export imports again.
    QTemporaryDir csv;
    QCOMPARE(runCli(pl3 + QStringList{"export", csv.filePath("a.csv")}).status, 0);
    QCOMPARE(runCli(pl3 + QStringList{"import", csv.filePath("a.csv")}).status, 0);
}

void PoolTruthTest::everyWayInKeepsTheCalendar_data() {
    QTest::addColumn<QString>("way"); // add, import, update
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("said");
    for (const char* way : {"add", "import", "update"}) {
        // 20:59 on 2026-12-13: 26333 is drawn at 21:25.
        QTest::addRow("%s: drawn this evening", way)
            << way << "26333"
            << QStringLiteral("第26333期还没有开奖（12月13日（周日） 21:25 开奖）");
        QTest::addRow("%s: next year", way)
            << way << "27001" << QStringLiteral("第27001期还没有开奖");
        QTest::addRow("%s: past the year's draws", way)
            << way << "26400" << QStringLiteral("第26400期不是排列3的期号");
        QTest::addRow("%s: period 000", way)
            << way << "26000" << QStringLiteral("第26000期不是排列3的期号");
    }
}

void PoolTruthTest::everyWayInKeepsTheCalendar() {
    // Each way in refuses a period not drawn yet and one of no game, names
    // it, and leaves the store byte for byte as it was.
    QFETCH(QString, way);
    QFETCH(QString, period);
    QFETCH(QString, said);
    const QString now = QStringLiteral("2026-12-13 20:59");
    // The pool up to 26332: every draw held by now.
    ResultsSources sources(pl3Draws(26332), "35", "pls");
    QTemporaryDir dir;
    const QStringList pl3 = pl3Pool(
        dir, [](int) { return true; }, now);
    QCOMPARE(runCli(pl3 + QStringList{"update", "--base", sources.base()}).status, 0);
    QCOMPARE(periodsOf(pl3).last(), 26332);
    // The sources then list the period too (as their newest).
    QList<Draw> listed = pl3Draws(26332);
    listed.prepend({period.toLatin1(), {"1", "2", "3"}, "2026-12-13"});
    sources.setOfficialDraws(listed);
    sources.setFiveHundredDraws(listed);
    const auto before = filesIn(dir.filePath("pl3"));
    CliRun r;
    if (way == "add") {
        r = runCli(pl3 + QStringList{"add", period, "123"});
    } else if (way == "import") {
        QTemporaryDir csv;
        QCOMPARE(runCli(pl3 + QStringList{"export", csv.filePath("a.csv")}).status, 0);
        QFile file(csv.filePath("a.csv"));
        QVERIFY(file.open(QIODevice::Append));
        file.write(period.toLatin1() + ",123\n");
        file.close();
        r = runCli(pl3 + QStringList{"import", csv.filePath("a.csv")});
        QVERIFY2(r.err.contains(QStringLiteral("第%1行：").arg(7741 + 66 + 2)), qPrintable(r.err));
    } else {
        r = runCli(pl3 + QStringList{"update", "--base", sources.base()});
    }
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(said), qPrintable(r.err));
    QCOMPARE(filesIn(dir.filePath("pl3")), before);
}

void PoolTruthTest::skippedTurnOfTheYearNeverSilent() {
    // 2026 ends with 26351 (12-31). A source that skips it, listing 27001 after
    // 26350, is refused; an add or an import across it says what it leaves
    // out, and the calendar counts it as missing.
    const QString now = QStringLiteral("2027-01-05 22:00");
    QList<Draw> listed = pl3Draws(26351);
    for (int period = 27004; period >= 27001; --period)
        listed.prepend({QByteArray::number(period),
                        {"1", "2", "3"},
                        QDate(2027, 1, period - 27000).toString(Qt::ISODate).toLatin1()});
    const QList<Draw> skipping = [&] {
        QList<Draw> draws = listed;
        draws.removeIf([](const Draw& d) { return d.period == "26351"; });
        return draws;
    }();
    ResultsSources sources(skipping, "35", "pls");
    QTemporaryDir dir;
    const QStringList pl3 = pl3Pool(
        dir, [](int) { return true; }, now);
    sources.setOfficialDraws(pl3Draws(26350));
    sources.setFiveHundredDraws(pl3Draws(26350));
    QCOMPARE(runCli(pl3 + QStringList{"update", "--base", sources.base()}).status, 0);
    sources.setOfficialDraws(skipping);
    sources.setFiveHundredDraws(skipping);
    const auto before = filesIn(dir.filePath("pl3"));
    const CliRun update = runCli(pl3 + QStringList{"update", "--base", sources.base()});
    QCOMPARE(update.status, 1);
    QVERIFY2(update.err.contains(QStringLiteral("第26350期之后缺少第26351期")),
             qPrintable(update.err));
    QCOMPARE(filesIn(dir.filePath("pl3")), before);
    // add asks (refused without --force), then stores it and counts the gap.
    const CliRun add = runCli(pl3 + QStringList{"add", "27001", "123"});
    QCOMPARE(add.status, 1);
    QVERIFY2(add.err.contains(QStringLiteral("还缺少1期")), qPrintable(add.err));
    QCOMPARE(runCli(pl3 + QStringList{"add", "27001", "123", "--force"}).status, 0);
    const QJsonObject calendar =
        QJsonDocument::fromJson(runCli(pl3 + QStringList{"calendar", "--json"}).out.toUtf8())
            .object();
    QCOMPARE(calendar.value("missing").toArray(), QJsonArray{"26351"});
    const CliRun text = runCli(pl3 + QStringList{"calendar"});
    QVERIFY2(text.out.contains(QStringLiteral("号库中间缺少 1 期：26351")), qPrintable(text.out));
}

void PoolTruthTest::gapsCountedAndFilled() {
    // A pool imported without 26140 to 26142: calendar lists them, a bet on
    // 26141 waits, an update fills them in their place and the bet is checked.
    ResultsSources sources(pl3Draws(26333), "35", "pls");
    QTemporaryDir dir;
    const QStringList pl3 = pl3Pool(dir, [](int p) { return p < 26140 || p > 26142; });
    const QJsonObject before =
        QJsonDocument::fromJson(runCli(pl3 + QStringList{"calendar", "--json"}).out.toUtf8())
            .object();
    QCOMPARE(before.value("missing").toArray(), (QJsonArray{"26140", "26141", "26142"}));
    QCOMPARE(before.value("behind").toInt(), 26333 - 26266);
    QVERIFY(runCli(pl3 + QStringList{"calendar"})
                .out.contains(QStringLiteral("号库中间缺少 3 期：26140、26141、26142")));
    // The real 26141 was 5 6 9 (the built-in history).
    QByteArray drawn;
    for (const QByteArray& line : pool::builtinHistory(Game::Pl3).split('\n'))
        if (line.startsWith("26141,"))
            drawn = line.mid(6);
    QCOMPARE(
        runCli(pl3 + QStringList{"bets", "add", "--period", "26141", QString::fromLatin1(drawn)})
            .status,
        0);
    QVERIFY(runCli(pl3 + QStringList{"bets", "list"}).out.contains(QStringLiteral("待开奖")));
    const CliRun update = runCli(pl3 + QStringList{"update", "--base", sources.base()});
    QCOMPARE(update.status, 0);
    QVERIFY2(update.out.contains(QStringLiteral("其中补上号库中间缺少的3期")),
             qPrintable(update.out));
    QVERIFY2(update.out.contains(QStringLiteral("第26141期")), qPrintable(update.out));
    const QJsonObject after =
        QJsonDocument::fromJson(runCli(pl3 + QStringList{"calendar", "--json"}).out.toUtf8())
            .object();
    QCOMPARE(after.value("missing").toArray(), QJsonArray());
    QCOMPARE(after.value("behind").toInt(), 0);
    QVERIFY(strictlyAscending(periodsOf(pl3)));
    const CliRun bets = runCli(pl3 + QStringList{"bets", "list"});
    QVERIFY2(!bets.out.contains(QStringLiteral("待开奖")) &&
                 bets.out.contains(QStringLiteral("直选")),
             qPrintable(bets.out));
    // And an add fills a gap in its place, too.
    QTemporaryDir other;
    const QStringList gapped = pl3Pool(other, [](int p) { return p != 26100; });
    QCOMPARE(runCli(gapped + QStringList{"add", "26100", "555"}).status, 0);
    QVERIFY(strictlyAscending(periodsOf(gapped)));
    QCOMPARE(periodsOf(gapped).size(), 7741);
}

void PoolTruthTest::unreadableDaysFileNeverWrittenOver() {
    // days.csv past its cap (a read refuses it before reading it): the update
    // keeps the draws, says their days were not kept, and leaves the file.
    ResultsSources sources(pl3Draws(26333), "35", "pls");
    QTemporaryDir dir;
    const QStringList pl3 = pl3Pool(dir, [](int) { return true; });
    QFile days(dir.filePath("pl3/days.csv"));
    QVERIFY(days.open(QIODevice::WriteOnly));
    days.write("period,date\n26267,2026-10-08\n");
    QVERIFY(days.resize(MaxPoolDraws * 40LL));
    days.close();
    const QByteArray kept = readFile(dir.filePath("pl3/days.csv"));
    const CliRun check = runCli(pl3 + QStringList{"check"});
    QCOMPARE(check.status, 1);
    QVERIFY2(check.out.contains(QStringLiteral("days.csv  无法读取")), qPrintable(check.out));
    const CliRun update = runCli(pl3 + QStringList{"update", "--base", sources.base()});
    QCOMPARE(update.status, 0);
    QVERIFY2(update.err.contains(QStringLiteral("days.csv 无法读取，这些号码的开奖日期没有保存")),
             qPrintable(update.err));
    QCOMPARE(periodsOf(pl3).last(), 26333);
    QCOMPARE(readFile(dir.filePath("pl3/days.csv")), kept);
}

void PoolTruthTest::endlessSourceGivenUp() {
    // An official service that says "pages": 2000 and never reaches the
    // pool's newest: asked for the pages a year of draws fills and three
    // more, then given up, where it once kept the update for hours.
    ResultsSources sources(pl3Draws(26333), "35", "pls");
    QJsonArray list;
    for (int period = 26333; period > 26233; --period)
        list.append(QJsonObject{{"lotteryDrawNum", QString::number(period)},
                                {"lotteryDrawResult", "1 2 3"},
                                {"lotteryDrawTime", "2026-12-13"}});
    sources.officialBody =
        QJsonDocument(QJsonObject{{"success", "true"},
                                  {"errorCode", "0"},
                                  {"value", QJsonObject{{"list", list}, {"pages", 2000}}}})
            .toJson(QJsonDocument::Compact);
    QTemporaryDir dir;
    const QStringList pl3 = pl3Pool(dir, [](int p) { return p <= 26100; });
    const auto before = filesIn(dir.filePath("pl3"));
    const CliRun r =
        runCli(pl3 + QStringList{"update", "--source", "official", "--base", sources.base()});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("仍没有列到第26101期")), qPrintable(r.err));
    QVERIFY2(sources.officialRequests <= 8, qPrintable(QString::number(sources.officialRequests)));
    QCOMPARE(filesIn(dir.filePath("pl3")), before);
}

QTEST_GUILESS_MAIN(PoolTruthTest)
#include "test_pool_truth.moc"
