// The built-in history and the updates from the two public results sources,
// against stand-ins of both on loopback: across the change of rules, an empty
// pool filled, every refusal, one source down, pages of other sizes; and
// 更新到最新一期 in the window.
#include "cli_run.h"
#include "folder_files.h"
#include "main_window_fixture.h"
#include "refusing_port.h"
#include "results_sources.h"
#include "scripted_interaction.h"
#include "store_site.h"

#include "core/base/files.h"
#include "core/pool/csv.h"
#include "core/pool/draws.h"
#include "core/sources/update.h"
#include "core/store/historystore.h"

#include <QAction>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTimer>
#include <cstdlib>

using namespace zv;

namespace {

using Draw = ResultsSources::Draw;
const QString HistoryFolder = QStringLiteral(ZV_HISTORY);

QList<Draw> allDraws() {
    static const QList<Draw> draws = ResultsSources::history(HistoryFolder);
    return draws;
}

QList<Draw> without(QList<Draw> draws, const char* period) {
    draws.removeIf([&](const Draw& d) { return d.period == period; });
    return draws;
}

QList<Draw> changed(QList<Draw> draws, const char* period, int position, QByteArray value) {
    for (Draw& d : draws)
        if (d.period == period)
            d.numbers[position] = value;
    return draws;
}

} // namespace

class ResultsSourcesTest : public QObject {
    Q_OBJECT
private slots:
    void builtinHistory();
    void updateAcrossTheChangeOfRules();
    void emptyPoolFilled_data();
    void emptyPoolFilled();
    void refusals_data();
    void refusals();
    void oneSourceDown();
    void dailyGames_data();
    void dailyGames();
    void updateInTheWindow();
    void builtinOfferedOnceAtAnEmptyStart();
    void updateAtStart_data();
    void updateAtStart();
    void daysTheSourcesGiveAreKept();

private:
    // A folder with the built-in history of a game cut at a period.
    QStringList poolUpTo(const QTemporaryDir& dir, const char* game, const char* last);
};

QStringList ResultsSourcesTest::poolUpTo(const QTemporaryDir& dir, const char* game,
                                         const char* last) {
    const QStringList args{"--dir", dir.path(), "--game", game};
    QByteArray csv;
    for (const QByteArray& line : pool::builtinHistory(*gameFromKey(game)).split('\n'))
        if (line.startsWith("period") || (!line.isEmpty() && line.left(5).toInt() <= atoi(last)))
            csv += line + '\n';
    QTemporaryDir files;
    writeFile(files.filePath("cut.csv"), csv);
    if (runCli(args + QStringList{"import", "--force", files.filePath("cut.csv")}).status != 0)
        qWarning("the pool could not be made");
    return args;
}

void ResultsSourcesTest::builtinHistory() {
    QTemporaryDir dir;
    for (const auto& [game, count, first, last] :
         {std::tuple{"classic", 2496, "第04101期  8558511", "第20099期  2381150"},
          {"new", 884, "第20100期  560021+7", "第26096期  142695+5"},
          {"pl3", 7741, "第04001期  192", "第26266期  121"},
          {"pl5", 7741, "第04001期  92882", "第26266期  12172"}}) {
        const QStringList args{"--dir", dir.path(), "--game", game};
        const CliRun imported = runCli(args + QStringList{"import", "--builtin"});
        QCOMPARE(imported.status, 0);
        const QStringList rows =
            runCli(args + QStringList{"list"}).out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), count);
        QCOMPARE(rows.last(), QString::fromUtf8(first));
        QCOMPARE(rows.first(), QString::fromUtf8(last));
    }
    // 04133 as the official history has it (another site has 1430482).
    QVERIFY(
        runCli({"--dir", dir.path(), "list"}).out.contains(QStringLiteral("第04133期  1340482\n")));
    // A replacement like any other: the pool it replaces is the backup set.
    QCOMPARE(runCli({"--dir", dir.path(), "remove-last"}).status, 0);
    QCOMPARE(runCli({"--dir", dir.path(), "import", "--builtin"}).status, 0);
    setRunDirectory(dir.path());
    QCOMPARE(store::backupSet(testSite()).draws, 2495);
    setRunDirectory({});
}

void ResultsSourcesTest::updateAcrossTheChangeOfRules() {
    ResultsSources sources(allDraws());
    // The classic pool up to 20090: the sources list both games, newest
    // first; only 20091 to 20099 are the classic game's.
    QTemporaryDir dir;
    const QStringList classic = poolUpTo(dir, "classic", "20090");
    const CliRun update = runCli(classic + QStringList{"update", "--base", sources.base()});
    QCOMPARE(update.status, 0);
    const QStringList lines = update.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines.first(), QStringLiteral("第20091期  2333936"));
    QCOMPARE(lines.last(), QStringLiteral("号库已更新：新增9期号码，最新一期为第20099期。"));
    QCOMPARE(runCli(classic + QStringList{"list"}).out.split('\n').first(),
             QStringLiteral("第20099期  2381150"));
    // Up to date now; the official service was asked page by page only down
    // to the pool's newest.
    const int pagesBefore = sources.officialRequests;
    const CliRun again = runCli(classic + QStringList{"update", "--base", sources.base()});
    QCOMPARE(again.status, 0);
    QCOMPARE(again.out, QStringLiteral("号库已是最新：最新一期为第20099期。\n"));
    QVERIFY(sources.officialRequests - pagesBefore <= 10); // 884 new draws, 100 a page, and 20099

    // The new game's pool up to 20105: 20106 to 26096 come, back numbers 10
    // to 14 among them, and the user's own corrections stay.
    const QStringList fresh = poolUpTo(dir, "new", "20105");
    QCOMPARE(runCli(fresh + QStringList{"remove-last"}).status, 0);
    QCOMPARE(runCli(fresh + QStringList{"add", "20105", "1111111"}).status, 0);
    const CliRun updated = runCli(fresh + QStringList{"update", "--base", sources.base()});
    QCOMPARE(updated.status, 0);
    QVERIFY(
        updated.out.endsWith(QStringLiteral("号库已更新：新增878期号码，最新一期为第26096期。\n")));
    const QString list = runCli(fresh + QStringList{"list"}).out;
    QVERIFY(list.contains(QStringLiteral("第20105期  111111+1\n")));
    QVERIFY(list.startsWith(QStringLiteral("第26096期  142695+5\n")));
    QCOMPARE(list.count('\n'), 884);
}

void ResultsSourcesTest::emptyPoolFilled_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("pageSize"); // the official service's own, 0: as asked
    QTest::newRow("both") << "all" << 0;
    QTest::newRow("official, as asked") << "official" << 0;
    QTest::newRow("official, 30 a page") << "official" << 30;
    QTest::newRow("official, 7 a page") << "official" << 7;
    QTest::newRow("official, 1000 a page") << "official" << 1000;
    QTest::newRow("500") << "500" << 0;
}

void ResultsSourcesTest::emptyPoolFilled() {
    QFETCH(QString, source);
    QFETCH(int, pageSize);
    ResultsSources sources(allDraws());
    sources.forcedPageSize = pageSize;
    QTemporaryDir filled, builtin, csv;
    for (const char* game : {"classic", "new"}) {
        const CliRun r = runCli({"--dir", filled.path(), "--game", game, "update", "--source",
                                 source, "--base", sources.base()});
        QCOMPARE(r.status, 0);
        QCOMPARE(runCli({"--dir", builtin.path(), "--game", game, "import", "--builtin"}).status,
                 0);
        // The whole history its game has, as the built-in one.
        QCOMPARE(
            runCli({"--dir", filled.path(), "--game", game, "export", csv.filePath("a")}).status,
            0);
        QCOMPARE(
            runCli({"--dir", builtin.path(), "--game", game, "export", csv.filePath("b")}).status,
            0);
        QCOMPARE(readFile(csv.filePath("a")), pool::builtinHistory(*gameFromKey(game)));
        QCOMPARE(readFile(csv.filePath("a")), readFile(csv.filePath("b")));
    }
}

void ResultsSourcesTest::refusals_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QList<Draw>>("official");
    QTest::addColumn<QList<Draw>>("fiveHundred");
    QTest::addColumn<QByteArray>("officialBody");
    QTest::addColumn<QString>("message");
    const QList<Draw> all = allDraws();
    const QList<Draw> none;
    QList<Draw> shortPeriod = all;
    shortPeriod[3].period = "2609";
    QTest::newRow("a period of four digits") << "official" << shortPeriod << none << QByteArray()
                                             << QStringLiteral("期号“2609”不是五位数字");
    QList<Draw> badPeriod = all;
    badPeriod[2].period = "2609X";
    QTest::newRow("a period with a letter") << "official" << badPeriod << none << QByteArray()
                                            << QStringLiteral("期号“2609X”不是五位数字");
    QTest::newRow("a front position of 10")
        << "official" << changed(all, "26094", 2, "10") << none << QByteArray()
        << QStringLiteral("第26094期第3位的号码“10”不在0至9之间");
    QTest::newRow("a back number of 15")
        << "500" << none << changed(all, "26095", 6, "15") << QByteArray()
        << QStringLiteral("第26095期的后区号码“15”不在0至14之间");
    QTest::newRow("a period missing within the year")
        << "official" << without(all, "26093") << none << QByteArray()
        << QStringLiteral("第26092期之后缺少第26093期");
    QTest::newRow("the pool's newest not listed")
        << "500" << none << without(all, "26090") << QByteArray()
        << QStringLiteral("500彩票网没有列出号库的最新一期第26090期");
    QTest::newRow("an HTML page") << "official" << all << none
                                  << QByteArray("<html><body>502 Bad Gateway</body></html>")
                                  << QStringLiteral("中国体彩网：回答不是约定的JSON格式");
    QTest::newRow("a body cut off")
        << "official" << all << none
        << QByteArray("{\"success\": \"true\", \"errorCode\": \"0\", \"value\": {\"list\": [{\"lot")
        << QStringLiteral("中国体彩网：回答不是约定的JSON格式");
    QTest::newRow("an error code")
        << "official" << all << none
        << QByteArray("{\"success\": \"false\", \"errorCode\": \"10001\", \"errorMessage\": "
                      "\"系统繁忙\", \"value\": {}}")
        << QStringLiteral("中国体彩网：回答了错误（errorCode 10001：系统繁忙）");
    QTest::newRow("two sources that disagree")
        << "all" << all << changed(all, "26094", 6, "11") << QByteArray()
        << QStringLiteral("第26094期在中国体彩网和500彩票网不一致");
}

void ResultsSourcesTest::refusals() {
    QFETCH(QString, source);
    QFETCH(QList<Draw>, official);
    QFETCH(QList<Draw>, fiveHundred);
    QFETCH(QByteArray, officialBody);
    QFETCH(QString, message);
    ResultsSources sources(allDraws());
    sources.serveCase(official, fiveHundred, officialBody);
    QTemporaryDir dir;
    const QStringList args = poolUpTo(dir, "new", "26090");
    const auto before = filesIn(dir.path() + "/new");
    const CliRun r =
        runCli(args + QStringList{"update", "--source", source, "--base", sources.base()});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.startsWith(QStringLiteral("zanvelo-cli: 无法更新：")) && r.err.contains(message),
             qPrintable(r.err));
    QVERIFY(r.err.endsWith(QStringLiteral("号库未作任何改动。\n")));
    QCOMPARE(r.out, QString());
    QCOMPARE(filesIn(dir.path() + "/new"), before);
}

void ResultsSourcesTest::oneSourceDown() {
    ResultsSources sources(allDraws());
    sources.officialBody = "<html>503 Service Unavailable</html>";
    QTemporaryDir dir;
    const QStringList args = poolUpTo(dir, "new", "26090");
    const CliRun r = runCli(args + QStringList{"update", "--base", sources.base()});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.err.startsWith(QStringLiteral("zanvelo-cli: 中国体彩网：回答不是约定的JSON格式")) &&
                 r.err.contains(QStringLiteral("已用其他来源更新")),
             qPrintable(r.err));
    QVERIFY(r.out.endsWith(QStringLiteral("号库已更新：新增6期号码，最新一期为第26096期。\n")));
    // Both down: refused, nothing changed.
    sources.fiveHundredBody = "not xml at all <";
    QCOMPARE(runCli(args + QStringList{"remove-last"}).status, 0);
    const CliRun both = runCli(args + QStringList{"update", "--base", sources.base()});
    QCOMPARE(both.status, 1);
    QVERIFY2(both.err.contains(QStringLiteral("中国体彩网：")) &&
                 both.err.contains(QStringLiteral("500彩票网：")),
             qPrintable(both.err));
}

void ResultsSourcesTest::dailyGames_data() {
    // 排列3 and 排列5 from their own gameNo and list, with the checks of
    // 七星彩: each case on a pool cut at 26250 (or empty), updated to 26266.
    QTest::addColumn<QString>("game");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QList<Draw>>("official");
    QTest::addColumn<QList<Draw>>("fiveHundred");
    QTest::addColumn<QByteArray>("officialBody");
    QTest::addColumn<QString>("message"); // of the refusal, or the note; empty when none
    const QList<Draw> none;
    for (const auto& [game, file, count] : {std::tuple{"pl3", "/pl3-2004-now.csv", "三"},
                                            std::tuple{"pl5", "/pl5-2004-now.csv", "五"}}) {
        const QList<Draw> all = ResultsSources::history(HistoryFolder, {file});
        QList<Draw> longer = all;
        longer[3].numbers << "1";
        const QByteArray row = QByteArray(game) + ": ";
        QTest::newRow(row + "an empty pool filled from both")
            << game << "all" << true << none << none << QByteArray() << QString();
        QTest::newRow(row + "updated from the official service alone")
            << game << "official" << false << none << none << QByteArray() << QString();
        QTest::newRow(row + "a digit of 10")
            << game << "official" << false << changed(all, "26262", 1, "10") << none << QByteArray()
            << QStringLiteral("第26262期第2位的号码“10”不在0至9之间");
        QTest::newRow(row + "a number too many")
            << game << "500" << false << none << longer << QByteArray()
            << QStringLiteral("第26263期的号码不是%1个数").arg(QString::fromUtf8(count));
        QTest::newRow(row + "a period missing")
            << game << "official" << false << without(all, "26260") << none << QByteArray()
            << QStringLiteral("第26259期之后缺少第26260期");
        QTest::newRow(row + "the newest draw missing")
            << game << "500" << false << none << without(all, "26250") << QByteArray()
            << QStringLiteral("500彩票网没有列出号库的最新一期第26250期");
        QTest::newRow(row + "the sources disagree")
            << game << "all" << false << none << changed(all, "26258", 0, "9") << QByteArray()
            << QStringLiteral("第26258期在中国体彩网和500彩票网不一致");
        QTest::newRow(row + "one source down")
            << game << "all" << false << none << none << QByteArray("<html>503</html>")
            << QStringLiteral("已用其他来源更新");
    }
}

void ResultsSourcesTest::dailyGames() {
    QFETCH(QString, game);
    QFETCH(QString, source);
    QFETCH(bool, empty);
    QFETCH(QList<Draw>, official);
    QFETCH(QList<Draw>, fiveHundred);
    QFETCH(QByteArray, officialBody);
    QFETCH(QString, message);
    const Game g = *gameFromKey(game);
    const QString file = QStringLiteral("/%1-2004-now.csv").arg(game);
    const QByteArray fileName = file.toLatin1();
    ResultsSources sources(ResultsSources::history(HistoryFolder, {fileName.constData()}),
                           rulesOf(g).officialGameNo, rulesOf(g).fiveHundredList);
    sources.serveCase(official, fiveHundred, officialBody);
    QTemporaryDir dir;
    const QStringList args = empty ? QStringList{"--dir", dir.path(), "--game", game}
                                   : poolUpTo(dir, game.toLatin1().constData(), "26250");
    const QString folder = dir.filePath(game);
    const auto before = filesIn(folder);
    const CliRun r =
        runCli(args + QStringList{"update", "--source", source, "--base", sources.base()});
    const bool refused = !message.isEmpty() && !message.startsWith(QStringLiteral("已用"));
    if (refused) {
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(filesIn(folder), before);
        return;
    }
    QCOMPARE(r.status, 0);
    QVERIFY2(message.isEmpty() ? r.err.isEmpty() : r.err.contains(message), qPrintable(r.err));
    // The pool is the built-in history, draw for draw.
    QTemporaryDir csv;
    QCOMPARE(runCli(args + QStringList{"export", csv.filePath("pool.csv")}).status, 0);
    QCOMPARE(readFile(csv.filePath("pool.csv")), pool::builtinHistory(g));
}

void ResultsSourcesTest::updateInTheWindow() {
    ResultsSources sources(allDraws());
    MainWindowFixture fixture;
    const pool::CsvImport cut = pool::importCsv(pool::builtinHistory(Game::New), Game::New);
    QCOMPARE(store::writeStoreTexts(testSite(Game::New), pool::textsOfDraws(cut.draws.mid(0, 880))),
             store::UpdateResult::Written);
    QVERIFY(fixture.window->chooseGame(Game::New));
    overrideResultsSources(sources.base());
    ScriptedInteraction script;
    QAction* update = fixture.menuItem("号库", "更新到最新一期");
    QVERIFY(update);
    QSignalSpy finished(fixture.window.data(), &ui::MainWindow::poolTaskFinished);
    update->trigger();
    QVERIFY(finished.wait(30'000));
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(script.messages[0].text,
             QStringLiteral("号库已更新：新增4期号码，最新一期为第26096期。"));
    QCOMPARE(fixture.get<QLabel>("号库显示")->text(), QStringLiteral("号库数量：884"));
    QCOMPARE(fixture.get<QLabel>("上期号码")->text(),
             QStringLiteral("上期号码(26096期)：142695+5"));
    // While the update waits for the network the window answers, but the game
    // cannot change under it: the game menu waits, and asking anyway is refused.
    sources.closeGate();
    update->trigger();
    QVERIFY(fixture.window->poolTaskRunning());
    QAction* classic = fixture.menuItem("彩种", "七星彩（2004–2020 旧规则）");
    QVERIFY(classic && !classic->isEnabled() && !update->isEnabled());
    QVERIFY(!fixture.window->chooseGame(Game::Classic));
    QCOMPARE(script.messages.last().text, QStringLiteral("号库正在更新：请等它完成后再切换彩种。"));
    QCOMPARE(fixture.window->game(), Game::New);
    sources.openGate();
    QVERIFY(finished.wait(30'000));
    QCOMPARE(fixture.window->game(), Game::New);
    QVERIFY(classic->isEnabled() && update->isEnabled());
    QCOMPARE(script.messages.last().text, QStringLiteral("号库已是最新：最新一期为第26096期。"));
    // A refusal says why and changes nothing.
    sources.officialBody = "<html>no</html>";
    sources.fiveHundredBody = "<html>no</html>";
    update->trigger();
    QVERIFY(finished.wait(30'000));
    QVERIFY(script.messages.last().text.startsWith(QStringLiteral("无法更新：")));
    QCOMPARE(script.messages.last().flags, 16);
    overrideResultsSources({});
}

void ResultsSourcesTest::builtinOfferedOnceAtAnEmptyStart() {
    MainWindowFixture fixture;
    ScriptedInteraction script;
    // Declined: nothing changes, and it is not offered again for that game.
    script.answerNext(AnswerNo);
    fixture.window->offerBuiltinHistory();
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(script.messages[0].text,
             QStringLiteral("号库中还没有号码。要载入内置的2496期历史开奖号码吗？"));
    QCOMPARE(store::poolSize(testSite()), 0);
    fixture.window->offerBuiltinHistory();
    QCOMPARE(script.messages.size(), 1);
    // The other game is offered its own once (as the game is chosen);
    // accepted, it loads.
    script.answerNext(AnswerYes);
    QSignalSpy finished(fixture.window.data(), &ui::MainWindow::poolTaskFinished);
    QVERIFY(fixture.window->chooseGame(Game::New));
    QVERIFY(finished.wait(30'000));
    QCOMPARE(script.messages.size(), 3); // the offer, then what was loaded
    QCOMPARE(script.messages[2].text, QStringLiteral("内置历史号码载入完成！共载入884期号码。"));
    QCOMPARE(store::poolSize(testSite(Game::New)), 884);
    QCOMPARE(store::poolSize(testSite()), 0); // the classic pool is untouched
    // The menu item asks before it replaces a pool that holds draws.
    script.answerNext(AnswerCancel);
    store::appendDraw(testSite(Game::New), {"26097", "1234567"});
    QAction* load = fixture.menuItem("号库", "载入内置历史号码");
    QVERIFY(load);
    load->trigger();
    QVERIFY(finished.wait(30'000));
    QCOMPARE(script.messages.last().text,
             QStringLiteral("新号库只有884期号码，少于号库中现有的885期。替换后原号库会保存为备份，"
                            "可以用“恢复上一个号库”找回。确定要替换吗？"));
    QCOMPARE(store::poolSize(testSite(Game::New)), 885);
}

void ResultsSourcesTest::updateAtStart_data() {
    QTest::addColumn<QString>("setting"); // on, off
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<int>("draws"); // after it
    QTest::addColumn<QString>("line");
    QTest::newRow("on") << "on" << true << 884
                        << QStringLiteral("下期 第26098期 8月25日（周二）21:00 截止 21:25 开奖");
    QTest::newRow("off") << "off" << true << 880
                         << QStringLiteral("下期 第26098期 8月25日（周二）21:00 截止 21:25 开奖"
                                           "　号库缺少最近 5 期");
    QTest::newRow("offline") << "on" << false << 880
                             << QStringLiteral("下期 第26098期 8月25日（周二）21:00 截止 21:25 "
                                               "开奖　号库缺少最近 5 期（无法连接，号库未更新）");
}

void ResultsSourcesTest::updateAtStart() {
    // A pool that lacks draws at start is updated in the background, with no
    // box: the window stays usable, and the calendar line tells what came of
    // it. The setting turns it off; offline, the line says so.
    QFETCH(QString, setting);
    QFETCH(bool, reachable);
    QFETCH(int, draws);
    QFETCH(QString, line);
    ResultsSources sources(allDraws());
    const RefusingPort refusing;
    MainWindowFixture fixture;
    const pool::CsvImport cut = pool::importCsv(pool::builtinHistory(Game::New), Game::New);
    QCOMPARE(store::writeStoreTexts(testSite(Game::New), pool::textsOfDraws(cut.draws.mid(0, 880))),
             store::UpdateResult::Written);
    // Sunday 2026-08-23, 22:00: 26097 was drawn this evening; 26092 to 26097 lack.
    setCurrentTimeOverride(calendar::parseMoment(QStringLiteral("2026-08-23 22:00")));
    QVERIFY(fixture.window->chooseGame(Game::New));
    QAction* item = fixture.menuItem("号库", "启动时自动更新开奖号码");
    QVERIFY(item && item->isChecked());
    item->setChecked(setting == "on");
    QCOMPARE(ui::MainWindow::updatesAtStart(), setting == "on");
    overrideResultsSources(reachable ? sources.base() : refusing.url());
    ScriptedInteraction script;
    QSignalSpy finished(fixture.window.data(), &ui::MainWindow::poolTaskFinished);
    fixture.window->updateAtStart();
    if (setting == "on")
        QVERIFY(finished.wait(30'000));
    QVERIFY(script.messages.isEmpty()); // never a box
    QCOMPARE(store::poolSize(testSite(Game::New)), draws);
    QCOMPARE(sources.officialRequests + sources.fiveHundredRequests == 0,
             setting == "off" || !reachable);
    // The sources' history ends with 26096: the update brings four draws, and
    // the line counts from there.
    QString shown = fixture.get<QLabel>("下期")->text();
    if (setting == "on" && reachable) {
        QCOMPARE(shown, line + QStringLiteral("　号库缺少最近 1 期"));
        QVERIFY(fixture.get("立即更新")->isVisible());
    } else {
        QCOMPARE(shown, line);
        QCOMPARE(fixture.get("立即更新")->toolTip(),
                 QStringLiteral("号库缺少最近 5 期：更新到最新一期"));
    }
    // The whole line in its room, the word of an offline update included, in
    // whatever face the system gives (it ran under 立即更新 under Wine).
    const auto* calendarLine = fixture.get<QLabel>("下期");
    QVERIFY2(QFontMetrics(calendarLine->font()).horizontalAdvance(shown) <=
                 calendarLine->contentsRect().width(),
             qPrintable(shown));
    if (!reachable) {
        // The word of the failed update is the updated game's: another game
        // shows its own count alone, and the count follows the pool.
        QVERIFY(fixture.window->chooseGame(Game::Pl3));
        shown = fixture.get<QLabel>("下期")->text();
        QVERIFY2(!shown.contains(QStringLiteral("无法连接")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("号库还没有号码")), qPrintable(shown));
        QVERIFY(fixture.window->chooseGame(Game::New));
        QCOMPARE(fixture.get<QLabel>("下期")->text(), line);
        QCOMPARE(fixture.get<QLineEdit>("编辑框2")->text(), QStringLiteral("26093"));
        fixture.get<QLineEdit>("编辑框1")->setText(QStringLiteral("1234567"));
        QTest::mouseClick(fixture.get("按钮2"), Qt::LeftButton);
        QCOMPARE(store::poolSize(testSite(Game::New)), 881);
        QCOMPARE(fixture.get<QLabel>("下期")->text(),
                 QString(line).replace(QStringLiteral("最近 5 期"), QStringLiteral("最近 4 期")));
    }
    overrideResultsSources({});
}

void ResultsSourcesTest::daysTheSourcesGiveAreKept() {
    // The built-in 排列3 history ends with 26266 (2026-10-07); the sources
    // give the draws after it with their days. A day that fits the calendar
    // takes the place of its estimate (26267 a day late, the others follow
    // from it); one that does not (26269 in June) is left out.
    using Draw = ResultsSources::Draw;
    QList<Draw> draws{{"26270", {"4", "5", "6"}, "2026-10-12"},
                      {"26269", {"3", "4", "5"}, "2026-06-23"},
                      {"26268", {"2", "3", "4"}, "2026-10-10"},
                      {"26267", {"1", "2", "3"}, "2026-10-09"}};
    draws += ResultsSources::history(HistoryFolder, {"/pl3-2004-now.csv"});
    ResultsSources sources(draws, "35", "pls");
    QTemporaryDir dir;
    const QStringList pl3{"--dir", dir.path(), "--game", "pl3", "--now", "2026-10-13 09:00"};
    QCOMPARE(runCli(pl3 + QStringList{"import", "--builtin"}).status, 0);
    QCOMPARE(runCli(pl3 + QStringList{"update", "--base", sources.base()}).status, 0);
    QCOMPARE(
        runCli(pl3 + QStringList{"list", "--dates"}).out.split('\n').mid(0, 5),
        (QStringList{"第26270期  456  2026-10-12（周一）", "第26269期  345  2026-10-11（周日）",
                     "第26268期  234  2026-10-10（周六）", "第26267期  123  2026-10-09（周五）",
                     "第26266期  121  2026-10-07（周三）"}));
    QCOMPARE(readFile(dir.filePath("pl3/days.csv")),
             QByteArray("period,date\n26267,2026-10-09\n26268,2026-10-10\n26270,2026-10-12\n"));
}

QTEST_MAIN(ResultsSourcesTest)
#include "test_results_sources.moc"
