// The games: the classic 七星彩, the one drawn since period 20100 (six front
// digits and a back number 0 to 14), 排列3 and 排列5. Entry, CSV, the prize
// rules (直选 and 组选), the chance figures and the ticket check; zanvelo-cli
// --game new on the real history; and in the window, 彩种 with its four pools,
// the rows of each game and the back number's cells, and the first start.
#include "cli_run.h"
#include "entry_cases.h"
#include "folder_files.h"
#include "main_window_fixture.h"
#include "scripted_interaction.h"
#include "store_site.h"
#include "top_level.h"

#include "core/base/files.h"
#include "core/base/interaction.h"
#include "core/engine/backtest.h"
#include "core/engine/omission.h"
#include "core/engine/recommendation.h"
#include "core/engine/ticket.h"
#include "core/game/choice.h"
#include "core/game/prizes.h"
#include "core/pool/csv.h"
#include "core/pool/draws.h"
#include "core/report/reports.h"
#include "core/store/historystore.h"
#include "gui/analysis/trendwindow.h"
#include "gui/base/gui.h"
#include "gui/main/caption.h"

#include "gui/widgets/widgets.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

using namespace zv;

namespace {

const QString NewHistory = QStringLiteral(ZV_HISTORY "/qxc-2020-now.csv");
const QString ClassicHistory = QStringLiteral(ZV_HISTORY "/qxc-2004-2020.csv");

std::array<char, 7> drawOf(const QByteArray& codes) {
    std::array<char, 7> d{};
    for (qsizetype p = 0; p < std::min<qsizetype>(7, codes.size()); ++p)
        d[size_t(p)] = codes[p];
    return d;
}

} // namespace

class GamesTest : public QObject {
    Q_OBJECT
private slots:
    void builtinOfferedInEachPoolFolder();
    void entry_data();
    void entry();
    void newGameCsv();
    void prizes_data();
    void prizes();
    void chanceFigures();
    void ticketCheck();
    void groupTicketCheck();
    void cliOnTheRealHistory();
    void switchGamesFromTheMenu();
    void firstStart();
    void newGameRecommendationInTheWindow();
    void trendFootersShowEveryFigureWhole();
    void ticketWindow_data();
    void ticketWindow();
    void ticketWindowGroup();
    void ticketWindowMoneyLikeTheCommandLine_data();
    void ticketWindowMoneyLikeTheCommandLine();
    void recentDrawLines();

private:
    void chooseFromMenu(MainWindowFixture& fixture, const char* item);
};

void GamesTest::entry_data() {
    addEntryRows(false);
}

void GamesTest::entry() {
    QFETCH(int, game);
    QFETCH(QString, period);
    QFETCH(QString, number);
    QFETCH(QByteArray, codes);
    QFETCH(QString, message);
    const pool::Entry entry = pool::parseEntry(typedText(period), typedText(number), Game(game));
    QCOMPARE(entry.draw.digits, codes);
    QCOMPARE(entry.error, message);
}

void GamesTest::newGameCsv() {
    store::StoreTexts texts;
    store::appendDrawTo(texts, {"20100", "5600217"});
    store::appendDrawTo(texts, {"20101", "369543C"});
    const QByteArray csv = pool::exportCsv(History(Game::New, texts));
    QCOMPARE(csv, QByteArray("period,front,back\n20100,560021,7\n20101,369543,12\n")
                      .replace("\n", TextLineEnd));
    const pool::CsvImport back = pool::importCsv(csv, Game::New);
    QCOMPARE(back.badLine, 0);
    QCOMPARE(pool::textsOfDraws(back.draws), texts);
    // Without its header the first line is a draw.
    QCOMPARE(pool::importCsv("20101,369543,12\n", Game::New).draws.size(), 1);
    for (const char* bad : {"20101,369543,15", "20101,36954,12", "20101,369543,05", "20101,369543",
                            "2010,369543,1", "20101,3695431"}) {
        const pool::CsvImport refused =
            pool::importCsv(QByteArray("period,front,back\n") + bad + '\n', Game::New);
        QVERIFY2(refused.badLine == 2 && refused.draws.isEmpty(), bad);
    }
    // The classic header is not the new game's, and the other way round.
    QCOMPARE(pool::importCsv("period,digits\n15066,1234567\n", Game::New).badLine, 1);
    QCOMPARE(pool::importCsv(csv, Game::Classic).badLine, 1);
}

void GamesTest::prizes_data() {
    QTest::addColumn<int>("game");
    QTest::addColumn<QByteArray>("ticket");
    QTest::addColumn<QByteArray>("drawn");
    QTest::addColumn<int>("rank");
    QTest::addColumn<int>("prize");  // the fixed prize in yuan (0 where it floats)
    QTest::addColumn<bool>("group"); // a 组选 bet
    const int classic = int(Game::Classic), fresh = int(Game::New);
    const int pl3 = int(Game::Pl3), pl5 = int(Game::Pl5);
    // 排列3 and 排列5: 直选 the digits in order; 组选 (排列3) in any order.
    QTest::newRow("pl3 直选") << pl3 << QByteArray("121") << QByteArray("121") << 1 << 1040
                              << false;
    QTest::newRow("pl3 直选, another order")
        << pl3 << QByteArray("121") << QByteArray("112") << 0 << 0 << false;
    QTest::newRow("pl3 组选3") << pl3 << QByteArray("121") << QByteArray("112") << 2 << 346 << true;
    QTest::newRow("pl3 组选3 in order")
        << pl3 << QByteArray("121") << QByteArray("121") << 2 << 346 << true;
    QTest::newRow("pl3 组选3, one digit twice the other way")
        << pl3 << QByteArray("121") << QByteArray("122") << 0 << 0 << true;
    QTest::newRow("pl3 组选6") << pl3 << QByteArray("123") << QByteArray("312") << 3 << 173 << true;
    QTest::newRow("pl3 组选6, one digit off")
        << pl3 << QByteArray("123") << QByteArray("314") << 0 << 0 << true;
    QTest::newRow("pl5 直选") << pl5 << QByteArray("12172") << QByteArray("12172") << 1 << 100000
                              << false;
    QTest::newRow("pl5 four of five")
        << pl5 << QByteArray("12172") << QByteArray("12173") << 0 << 0 << false;
    QTest::newRow("pl5 another order")
        << pl5 << QByteArray("12172") << QByteArray("21172") << 0 << 0 << false;
    // The classic game: the longest run of consecutive matching positions.
    QTest::newRow("classic 7") << classic << QByteArray("1234567") << QByteArray("1234567") << 1
                               << 0 << false;
    QTest::newRow("classic 6") << classic << QByteArray("1234567") << QByteArray("0234567") << 2
                               << 0 << false;
    QTest::newRow("classic 5") << classic << QByteArray("1234567") << QByteArray("1234599") << 3
                               << 1800 << false;
    QTest::newRow("classic 4") << classic << QByteArray("1234567") << QByteArray("9234599") << 4
                               << 300 << false;
    QTest::newRow("classic 3+3") << classic << QByteArray("1234567") << QByteArray("1239567") << 5
                                 << 20 << false;
    QTest::newRow("classic 2") << classic << QByteArray("1234567") << QByteArray("1299997") << 6
                               << 5 << false;
    QTest::newRow("classic 1+1+1")
        << classic << QByteArray("1234567") << QByteArray("1929597") << 0 << 0 << false;
    // The new game: matching front positions anywhere, and the back number.
    QTest::newRow("6+1") << fresh << QByteArray("1234567") << QByteArray("1234567") << 1 << 0
                         << false;
    QTest::newRow("6+0") << fresh << QByteArray("1234567") << QByteArray("1234568") << 2 << 0
                         << false;
    QTest::newRow("5+1") << fresh << QByteArray("1234567") << QByteArray("1234507") << 3 << 3000
                         << false;
    QTest::newRow("5+0") << fresh << QByteArray("1234567") << QByteArray("1234500") << 4 << 500
                         << false;
    QTest::newRow("4+1, not consecutive")
        << fresh << QByteArray("1234567") << QByteArray("1200567") << 4 << 500 << false;
    QTest::newRow("4+0") << fresh << QByteArray("1234567") << QByteArray("1234999") << 5 << 30
                         << false;
    QTest::newRow("3+1, not consecutive")
        << fresh << QByteArray("1234567") << QByteArray("1030507") << 5 << 30 << false;
    QTest::newRow("3+0") << fresh << QByteArray("1234567") << QByteArray("9294960") << 6 << 5
                         << false;
    QTest::newRow("2+1") << fresh << QByteArray("1234567") << QByteArray("1299997") << 6 << 5
                         << false;
    QTest::newRow("1+1") << fresh << QByteArray("1234567") << QByteArray("1999997") << 6 << 5
                         << false;
    QTest::newRow("0+1, back 12") << fresh << QByteArray("123456C") << QByteArray("999999C") << 6
                                  << 5 << false;
    QTest::newRow("2+0") << fresh << QByteArray("1234567") << QByteArray("1299999") << 0 << 0
                         << false;
    QTest::newRow("0+0, back 1 against 12")
        << fresh << QByteArray("123456C") << QByteArray("9999991") << 0 << 0 << false;
}

void GamesTest::prizes() {
    QFETCH(int, game);
    QFETCH(QByteArray, ticket);
    QFETCH(QByteArray, drawn);
    QFETCH(int, rank);
    QFETCH(int, prize);
    QFETCH(bool, group);
    QCOMPARE(
        ticketPrize(drawOf(ticket), drawOf(drawn), Game(game), group ? Bet::Group : Bet::Straight),
        rank);
    QCOMPARE(fixedPrize(rank, Game(game)), prize);
}

void GamesTest::chanceFigures() {
    // Exact for uniformly random tickets: classic 0.4836 yuan a ticket, the new
    // game 0.53577 (computed by hand from the binomial counts of 1/10 and 1/15).
    QVERIFY(qAbs(chanceWinningsPerTicket(Game::Classic) - 0.48360) < 1e-5);
    QVERIFY(qAbs(chanceWinningsPerTicket(Game::New) - 0.53577) < 1e-9);
    // The chance of 六等奖 in the new game: 0+1, 1+1, 2+1 or 3+0.
    const double sixth = (0.531441 + 0.354294 + 0.098415) / 15 + 0.01458 * 14 / 15;
    QVERIFY(qAbs(chanceOfPrizes(Game::New)[5] - sixth) < 1e-12);
    // 排列3: 1,040 yuan at 1 in 1,000; 排列5: 100,000 at 1 in 100,000. A 组选
    // ticket wins with each order of its digits: 3 of 1,000 with two equal,
    // 6 with three different, at a third and a sixth of the prize.
    QVERIFY(qAbs(chanceWinningsPerTicket(Game::Pl3) - 1.04) < 1e-12);
    QVERIFY(qAbs(chanceWinningsPerTicket(Game::Pl5) - 1.0) < 1e-12);
    QCOMPARE(chanceOfRank(Game::Pl3, Bet::Group, "121", 2), 0.003);
    QCOMPARE(chanceOfRank(Game::Pl3, Bet::Group, "123", 3), 0.006);
    QCOMPARE(betRanks(Game::Pl3, Bet::Group, "111"), QList<int>());
    QCOMPARE(betRanks(Game::Pl5, Bet::Group, "12345"), QList<int>());
}

void GamesTest::ticketCheck() {
    store::StoreTexts texts;
    store::appendDrawTo(texts, {"20100", "1234567"}); // 6+1
    store::appendDrawTo(texts, {"20101", "9999997"}); // 0+1
    store::appendDrawTo(texts, {"20102", "1234999"}); // 4+0
    const engine::TicketCheck check = engine::checkTicket(History(Game::New, texts), "1234567");
    QCOMPARE(check.prizes[0], QList<Text>{"20100"});
    QCOMPARE(check.prizes[4], QList<Text>{"20102"});
    QCOMPARE(check.prizes[5], QList<Text>{"20101"});
    QCOMPARE(check.fixedWinnings, 30 + 5);
    QCOMPARE(check.newestPeriod, Text("20102"));
    QCOMPARE(check.newestPrize, 5);
    QCOMPARE(report::ticketJson(check),
             QByteArray("{\"ticket\": \"123456+7\", \"draws\": 3, \"bets\": 1, \"stake\": 6, "
                        "\"prizes\": [[\"20100\"], [], "
                        "[], [], [\"20102\"], [\"20101\"]], \"fixedWinnings\": 35, \"newest\": "
                        "{\"period\": \"20102\", \"prize\": 5}}"));
}

void GamesTest::groupTicketCheck() {
    // A 组选 ticket wins one prize, whatever the order of the draw: the JSON
    // keeps its shape with one list.
    store::StoreTexts texts;
    store::appendDrawTo(texts, {"26264", "211"});
    store::appendDrawTo(texts, {"26265", "212"});
    store::appendDrawTo(texts, {"26266", "121"});
    const engine::TicketCheck check =
        engine::checkTicket(History(Game::Pl3, texts), "112", Bet::Group);
    QCOMPARE(check.ranks, QList<int>{2});
    QCOMPARE(check.fixedWinnings, 2 * 346);
    QCOMPARE(report::ticketJson(check),
             QByteArray("{\"game\": \"pl3\", \"ticket\": \"112\", \"draws\": 3, \"bets\": 1, "
                        "\"stake\": 6, \"prizes\": "
                        "[[\"26264\", \"26266\"]], \"fixedWinnings\": 692, \"newest\": "
                        "{\"period\": \"26266\", \"prize\": 1}}"));
    // The same ticket as 直选 wins nothing.
    QCOMPARE(engine::checkTicket(History(Game::Pl3, texts), "112").fixedWinnings, 0);
    // Refused: three equal digits as 组选, 组选 in another game.
    QVERIFY(!engine::parseTicket("111", Game::Pl3, Bet::Group).error.isEmpty());
    QVERIFY(!engine::parseTicket("12345", Game::Pl5, Bet::Group).error.isEmpty());
    QCOMPARE(engine::parseTicket("111", Game::Pl3, Bet::Straight).codes, Text("111"));
}

void GamesTest::cliOnTheRealHistory() {
    QTemporaryDir dir;
    const QStringList inDir{"--dir", dir.path()};
    const QStringList asNew = inDir + QStringList{"--game", "new"};
    // Below 30 draws: status 3, as in the classic game.
    QCOMPARE(runCli(asNew + QStringList{"add", "20101", "36954312"}).status, 0);
    QCOMPARE(runCli(asNew + QStringList{"list"}).out, QStringLiteral("第20101期  369543+12\n"));
    QCOMPARE(runCli(asNew + QStringList{"recommend", "--json"}).status, 3);
    QCOMPARE(runCli(asNew + QStringList{"import", NewHistory}).status, 0);
    // The classic pool is another: still empty, and left alone.
    QCOMPARE(runCli(inDir + QStringList{"list"}).out, QString());
    QVERIFY(QFile::exists(dir.filePath("install.id")));
    QVERIFY(QFile::exists(dir.filePath("new/1.dll")));

    const CliRun json = runCli(asNew + QStringList{"recommend", "--json"});
    QCOMPARE(json.status, 0);
    const QJsonObject r = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(r["game"].toString(), QStringLiteral("new"));
    QCOMPARE(r["poolSize"].toInt(), 884);
    const QJsonArray positions = r["positions"].toArray();
    QCOMPARE(positions.size(), 7);
    QString front;
    for (int p = 0; p < 7; ++p) {
        const QJsonObject position = positions[p].toObject();
        QCOMPARE(position["position"].toInt(), p + 1);
        QCOMPARE(position["tiers"].toArray().size(), 6);
        int highest = 0;
        for (const QJsonValue& v : position["priorityList"].toArray())
            highest = std::max(highest, v.toInt());
        QVERIFY(highest <= (p < 6 ? 9 : 14));
        const QJsonArray selected = position["selected"].toArray();
        // The lead, when there is one, heads the selection.
        if (!position["lead"].isNull())
            QCOMPARE(position["lead"].toInt(), selected[0].toInt());
        if (p < 6 && !selected.isEmpty())
            front += QString::number(selected[0].toInt());
        if (p == 6)
            QCOMPARE(r["recommended"].toObject()["back"].toInt(-1),
                     selected.isEmpty() ? -1 : selected[0].toInt());
    }
    QCOMPARE(r["recommended"].toObject()["front"].toString(), front);
    const QJsonObject random = r["random"].toObject();
    QVERIFY(QRegularExpression("^[0-9]{6}$").match(random["front"].toString()).hasMatch());
    QVERIFY(random["back"].toInt(-1) >= 0 && random["back"].toInt() <= 14);
    // The back number's omission has 15 values.
    const QJsonObject omission =
        QJsonDocument::fromJson(runCli(asNew + QStringList{"omission", "--json"}).out.toUtf8())
            .object();
    const QJsonArray backDigits = omission["positions"].toArray()[6].toObject()["digits"].toArray();
    QCOMPARE(backDigits.size(), 15);
    QCOMPARE(backDigits[14].toObject()["digit"].toString(), QStringLiteral("14"));
    int counted = 0;
    for (const QJsonValue& d : backDigits)
        counted += d.toObject()["count"].toInt();
    QCOMPARE(counted, 884);
    // The backtest of the 854 targets, under the 2020 rules.
    const QJsonObject b =
        QJsonDocument::fromJson(runCli(asNew + QStringList{"backtest", "--json"}).out.toUtf8())
            .object();
    QCOMPARE(b["game"].toString(), QStringLiteral("new"));
    QCOMPARE(b["tickets"].toInt(), 854);
    QCOMPARE(b["stake"].toInt(), 1708);
    QVERIFY(qAbs(b["chanceFixedWinnings"].toDouble() - 854 * 0.53577) < 1e-6);
    const QJsonObject backFigures = b["positions"].toArray()[6].toObject()["lead"].toObject();
    QVERIFY(qAbs(backFigures["expected"].toDouble() - backFigures["tries"].toInt() / 15.0) < 1e-6);
    // The ticket check: a malformed ticket prints nothing, a good one its prizes.
    const CliRun bad = runCli(asNew + QStringList{"ticket", "12345615"});
    QCOMPARE(bad.status, 1);
    QCOMPARE(bad.out, QString());
    const CliRun ticket = runCli(asNew + QStringList{"ticket", "1426955", "--json"});
    QCOMPARE(ticket.status, 0);
    const QJsonObject t = QJsonDocument::fromJson(ticket.out.toUtf8()).object();
    QCOMPARE(t["ticket"].toString(), QStringLiteral("142695+5"));
    QCOMPARE(t["draws"].toInt(), 884);
    QCOMPARE(t["newest"].toObject()["period"].toString(), QStringLiteral("26096"));
    QCOMPARE(t["newest"].toObject()["prize"].toInt(), 1); // the newest draw itself
    QCOMPARE(t["prizes"].toArray()[0].toArray().size(), 1);
    // The classic game's JSON is as it was: no "game" key.
    QCOMPARE(runCli(inDir + QStringList{"import", ClassicHistory}).status, 0);
    QVERIFY(!runCli(inDir + QStringList{"backtest", "--json"}).out.contains("\"game\""));
    QCOMPARE(runCli(inDir + QStringList{"--game", "old", "list"}).status, 2);
}

void GamesTest::chooseFromMenu(MainWindowFixture& fixture, const char* item) {
    QAction* action = fixture.menuItem("彩种", item);
    QVERIFY(action);
    action->trigger();
}

void GamesTest::switchGamesFromTheMenu() {
    auto fixture = std::make_unique<MainWindowFixture>();
    const QString dir = fixture->storeDir.path();
    QTemporaryDir settings; // outlives the window
    useSettingsIn(settings.path());
    ScriptedInteraction script;
    auto add = [&](const char* period, const char* number) {
        fixture->get<QLineEdit>("编辑框2")->setText(QString::fromUtf8(period));
        fixture->get<QLineEdit>("编辑框1")->setText(QString::fromUtf8(number));
        QTest::mouseClick(fixture->get("按钮2"), Qt::LeftButton);
        return script.messages.last().text;
    };
    QCOMPARE(fixture->window->windowTitle(), QStringLiteral("Zanvelo v3.2"));
    QCOMPARE(add("15066", "1234567"), QStringLiteral("号码已成功添加！"));
    const auto classicFiles = filesIn(dir);

    chooseFromMenu(*fixture, "七星彩（2020 起 新规则）");
    QCOMPARE(fixture->window->windowTitle(), QStringLiteral("Zanvelo v3.2 (新规则)"));
    QCOMPARE(fixture->get<QLabel>("标签9")->text(), QStringLiteral("后区"));
    QCOMPARE(fixture->get<QLabel>("号库显示")->text(), QStringLiteral("号库数量：0"));
    // Eight characters now fit the number box: a back number of two digits.
    QCOMPARE(add("20101", "36954312"), QStringLiteral("号码已成功添加！"));
    QCOMPARE(fixture->get<QLabel>("上期号码")->text(),
             QStringLiteral("上期号码(20101期)：369543+12"));
    // Whole, not cut to "+1" at the label's edge.
    auto* lastDraw = fixture->get<QLabel>("上期号码");
    QVERIFY(QFontMetrics(lastDraw->font()).horizontalAdvance(lastDraw->text()) <=
            lastDraw->contentsRect().width());
    QCOMPARE(add("20102", "95333315"),
             QStringLiteral("后区号码不正确：后区号码为0至14。请检查后重试！"));
    QTest::mouseClick(fixture->get("按钮5"), Qt::LeftButton);
    QCOMPARE(fixture->get<QListWidget>("列表框1")->item(0)->text(),
             QStringLiteral("第20101期  369543+12"));
    QCOMPARE(filesIn(dir), classicFiles); // the classic pool is untouched
    const auto newFiles = filesIn(dir + "/new");

    chooseFromMenu(*fixture, "七星彩（2004–2020 旧规则）");
    QCOMPARE(fixture->window->windowTitle(), QStringLiteral("Zanvelo v3.2"));
    QCOMPARE(fixture->get<QLabel>("标签9")->text(), QStringLiteral("第七位："));
    QCOMPARE(fixture->get<QListWidget>("列表框1")->item(0)->text(),
             QStringLiteral("第15066期  1234567"));
    QCOMPARE(add("15067", "7654321"), QStringLiteral("号码已成功添加！"));
    QCOMPARE(filesIn(dir + "/new"), newFiles); // and the new one by the classic game
    QCOMPARE(fixture->get<QLabel>("号库显示")->text(), QStringLiteral("号库数量：2"));

    // 排列3 and 排列5: as many rows as positions, their own entry and pool.
    const auto bothFiles = std::make_pair(filesIn(dir), filesIn(dir + "/new"));
    struct Daily {
        const char* item;
        const char* caption;
        int rows;
        const char* number;
        const char* tooLong;
    };
    for (const Daily& daily : {Daily{"排列3", "Zanvelo v3.2 (排列3)", 3, "121", "12172"},
                               Daily{"排列5", "Zanvelo v3.2 (排列5)", 5, "12172", "1217200"}}) {
        chooseFromMenu(*fixture, daily.item);
        QCOMPARE(fixture->window->windowTitle(), QString::fromUtf8(daily.caption));
        int rows = 0;
        for (const char* label : {"标签1", "标签4", "标签5", "标签6", "标签7", "标签8", "标签9"})
            rows += fixture->get<QLabel>(label)->isVisible() ? 1 : 0;
        QCOMPARE(rows, daily.rows);
        // The grid's cells of the rows it does not have are not shown either.
        QCOMPARE(fixture->get("号7")->isVisible(), false);
        QCOMPARE(fixture->get("推荐号3")->isVisible(), true);
        QVERIFY(fixture->get<QLabel>("标签2")->text().contains(QString::number(daily.rows)));
        QCOMPARE(fixture->get<QLabel>("号库显示")->text(), QStringLiteral("号库数量：0"));
        // No period of the game left behind is suggested: an empty pool
        // offers the game's newest draw.
        QCOMPARE(fixture->get<QLineEdit>("编辑框2")->text(),
                 QString::fromLatin1(store::calendarOf(testSite(fixture->window->game()))
                                         .lastHeld(calendar::beijingNow())
                                         .periodText()));
        // The number box takes no more digits than the game has.
        fixture->get<QLineEdit>("编辑框1")->setText(QString::fromLatin1(daily.tooLong));
        QCOMPARE(fixture->get<QLineEdit>("编辑框1")->text().size(), daily.rows);
        QCOMPARE(add("26266", daily.number), QStringLiteral("号码已成功添加！"));
        QCOMPARE(fixture->get<QLabel>("上期号码")->text(),
                 QStringLiteral("上期号码(26266期)：") + QString::fromLatin1(daily.number));
        QCOMPARE(std::make_pair(filesIn(dir), filesIn(dir + "/new")), bothFiles);
        // The room the hidden rows leave shows the newest draws, below the
        // last row and above the note.
        auto* recent = fixture->get<QLabel>("近期开奖");
        QVERIFY(recent->isVisible());
        QVERIFY2(recent->text().startsWith(QStringLiteral("近期开奖：26266期 ")),
                 qPrintable(recent->text()));
        QVERIFY(recent->text().contains(QString::fromLatin1(daily.number)));
        const QWidget* lastRow = fixture->get(daily.rows == 3 ? "标签5" : "标签7");
        const auto top = [](const QWidget* w, int y = 0) {
            return w->mapToGlobal(QPoint(0, y)).y();
        };
        QVERIFY(top(recent) >= top(lastRow, lastRow->height()));
        QVERIFY(top(recent, recent->height()) <= top(fixture->get("标签15")));
    }
    QCOMPARE(filesIn(dir + "/pl3").size(), filesIn(dir + "/pl5").size() - 2); // 4 files and 6
    chooseFromMenu(*fixture, "七星彩（2004–2020 旧规则）");
    QCOMPARE(fixture->get<QLabel>("标签9")->isVisible(), true);
    QCOMPARE(fixture->get<QLabel>("近期开奖")->isVisible(), false);
    QCOMPARE(fixture->get<QLabel>("号库显示")->text(), QStringLiteral("号库数量：2"));

    // The choice is remembered: the next start opens the game chosen last,
    // and zanvelo-cli without --game works in it.
    chooseFromMenu(*fixture, "排列5");
    QCOMPARE(chosenGame(), Game::Pl5);
    const CliRun list = runCli({"--dir", dir, "list"});
    QCOMPARE(list.status, 0);
    QVERIFY2(list.out.startsWith(QStringLiteral("第26266期  ")) && list.out.count('\n') == 1 &&
                 list.out.trimmed().size() == QStringLiteral("第26266期  12345").size(),
             qPrintable(list.out));
    fixture.reset();
}

void GamesTest::firstStart() {
    // A player who has chosen no game: the window opens in the game drawn
    // today, and the offer of the built-in history has 是 as its default.
    QTemporaryDir settings;
    useSettingsIn(settings.path());
    app::setUpApplication();
    QCOMPARE(chosenGame(), Game::New);
    zv::offer(QStringLiteral("号库中还没有号码。"), QStringLiteral("号库"), [] {});
    auto* box = qobject_cast<QMessageBox*>(findWindow(QStringLiteral("OfferBox")));
    QVERIFY(box);
    QVERIFY(box->defaultButton());
    QCOMPARE(box->standardButton(box->defaultButton()), QMessageBox::Yes);
    // Qt's own words in Chinese, from the translation inside the program.
    QCOMPARE(box->defaultButton()->text().left(1), QStringLiteral("是"));
    QCOMPARE(box->button(QMessageBox::No)->text().left(1), QStringLiteral("否"));
    QMessageBox other(QMessageBox::Information, {}, {}, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(other.button(QMessageBox::Ok)->text().left(2), QStringLiteral("确定"));
    QCOMPARE(other.button(QMessageBox::Cancel)->text().left(2), QStringLiteral("取消"));
    box->close();
    delete box;
}

void GamesTest::newGameRecommendationInTheWindow() {
    MainWindowFixture fixture;
    const pool::CsvImport history = pool::importCsv(readFile(NewHistory), Game::New);
    QCOMPARE(store::writeStoreTexts(testSite(Game::New), pool::textsOfDraws(history.draws)),
             store::UpdateResult::Written);
    QVERIFY(fixture.window->chooseGame(Game::New));
    ScriptedInteraction script;
    QTest::mouseClick(fixture.get("按钮1"), Qt::LeftButton);
    QVERIFY(script.messages.isEmpty());
    // The window shows what zanvelo-cli recommend prints for the same pool
    // (the real history): the recommended number, and row 7's values apart.
    QCOMPARE(fixture.get<QLineEdit>("推荐号码框")->text(), QStringLiteral("757077+10"));
    QVERIFY(QRegularExpression("^[0-9]{6}\\+([0-9]|1[0-4])$")
                .match(fixture.get<QLineEdit>("随机号码框")->text())
                .hasMatch());
    const QStringList row7{"1", "8", "4 10 2 3", "11", "13 9 14 5", "7"};
    for (int tier = 0; tier < 6; ++tier)
        QCOMPARE(fixture.window->findChild<QLineEdit*>(QStringLiteral("号%1").arg(tier * 10 + 7))
                     ->text(),
                 row7[tier]);
    QCOMPARE(fixture.get<QLineEdit>("推荐号7")->text(), QStringLiteral("10   8 4 2 14"));
    // Nothing cut off at two digits.
    for (const char* name : {"号7", "号17", "号27", "号37", "号47", "号57", "推荐号7"}) {
        auto* cell = fixture.get<QLineEdit>(name);
        QVERIFY2(QFontMetrics(cell->font()).horizontalAdvance(cell->text()) <= cell->width() - 4,
                 name);
        // and as readable as the rows above: narrower letters before
        // smaller ones (the four values of a tier were 11 pixels high).
        QVERIFY2(cell->font().pixelSize() >= 15,
                 qPrintable(QStringLiteral("%1: %2 px").arg(name).arg(cell->font().pixelSize())));
    }
    // A cell of two digits in a 21-pixel column.
    ui::setControlText(fixture.get("号7"), QStringLiteral("14"));
    QVERIFY(fixture.get<QLineEdit>("号7")->font().pixelSize() < 21);
    // Back in the classic game the cells keep their own font.
    QVERIFY(fixture.window->chooseGame(Game::Classic));
    QCOMPARE(fixture.get<QLineEdit>("号7")->font().pixelSize(), 21);
    QCOMPARE(fixture.get<QLineEdit>("推荐号7")->font().pixelSize(), 21);
}

void GamesTest::trendFootersShowEveryFigureWhole() {
    MainWindowFixture fixture;
    for (const Game game : {Game::Classic, Game::New}) {
        const pool::CsvImport history =
            pool::importCsv(readFile(game == Game::New ? NewHistory : ClassicHistory), game);
        QCOMPARE(store::writeStoreTexts(testSite(game), pool::textsOfDraws(history.draws)),
                 store::UpdateResult::Written);
        ui::TrendWindow window(game);
        window.show();
        auto* footer = window.findChild<QTableWidget*>(QStringLiteral("遗漏统计表"));
        for (int position = 1; position <= 7; ++position) {
            window.showPosition(position);
            const int values = positionAlphabet(game, position);
            QCOMPARE(
                window.findChild<QTableView*>(QStringLiteral("走势表"))->model()->columnCount(),
                1 + values);
            for (int r = 0; r < 4; ++r)
                for (int c = 1; c <= values; ++c) {
                    const QString figure = footer->item(r, c)->text();
                    QVERIFY2(QFontMetrics(footer->font()).horizontalAdvance(figure) + 6 <=
                                 footer->columnWidth(c),
                             qPrintable(figure));
                }
        }
        QCOMPARE(footer->isColumnHidden(15), false); // the back number's 14
    }
}

void GamesTest::ticketWindow_data() {
    QTest::addColumn<int>("game");
    QTest::addColumn<QString>("malformed");
    QTest::addColumn<QString>("refusal"); // its start
    QTest::addColumn<QString>("ticket");  // the newest draw of the real history
    QTest::addColumn<QString>("newest");
    QTest::newRow("classic")
        << int(Game::Classic) << "12345"
        << QStringLiteral("号码“12345”不正确：七星彩（2004–2020 旧规则）的号码为7位数字。")
        << "2381150" << QStringLiteral("2381150 对最新一期（第20099期）：一等奖。共对奖 2496 期。");
    QTest::newRow("new") << int(Game::New) << "12345605" << QStringLiteral("后区号码不正确")
                         << "1426955"
                         << QStringLiteral(
                                "142695+5 对最新一期（第26096期）：一等奖。共对奖 884 期。");
}

void GamesTest::ticketWindow() {
    QFETCH(int, game);
    QFETCH(QString, malformed);
    QFETCH(QString, refusal);
    QFETCH(QString, ticket);
    QFETCH(QString, newest);
    MainWindowFixture fixture;
    const Game g = Game(game);
    const pool::CsvImport history =
        pool::importCsv(readFile(g == Game::New ? NewHistory : ClassicHistory), g);
    QCOMPARE(store::writeStoreTexts(testSite(g), pool::textsOfDraws(history.draws)),
             store::UpdateResult::Written);
    QVERIFY(fixture.window->chooseGame(g));
    // 对奖 under 统计分析.
    QAction* item = fixture.menuItem("统计分析", "对奖");
    QVERIFY(item);
    item->trigger();
    QWidget* window = findWindow(QStringLiteral("TicketWindow"));
    QVERIFY(window && window->isVisible());
    auto* number = in<QLineEdit>(window, "对奖号码");
    ScriptedInteraction script;
    // A malformed ticket: the message, nothing checked.
    number->setText(malformed);
    QTest::mouseClick(in<QPushButton>(window, "对奖按钮"), Qt::LeftButton);
    QCOMPARE(script.messages.size(), 1);
    QVERIFY2(script.messages[0].text.startsWith(refusal), qPrintable(script.messages[0].text));
    QCOMPARE(in<QLabel>(window, "最新一期奖级")->text(), QString());
    // The newest draw as the ticket: 一等奖 there, and the same figures as
    // zanvelo-cli ticket prints.
    number->setText(ticket);
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(in<QLabel>(window, "最新一期奖级")->text(), newest);
    QTemporaryDir dir;
    const QString csv = dir.filePath("pool.csv");
    QVERIFY(QFile::copy(g == Game::New ? NewHistory : ClassicHistory, csv));
    QCOMPARE(runCli({"--dir", dir.path(), "--game", gameKey(g), "import", csv}).status, 0);
    const QStringList lines =
        runCli({"--dir", dir.path(), "--game", gameKey(g), "ticket", ticket}).out.split('\n');
    auto* table = in<QTableWidget>(window, "对奖奖级表");
    for (int r = 0; r < 6; ++r) {
        // 一等奖\t1 次（随机期望 0.00）\t20099 ...
        const QString line = lines.value(2 + r);
        QVERIFY2(line.startsWith(prizeName(r + 1, g) + '\t' + table->item(r, 0)->text() +
                                 QStringLiteral(" 次（随机期望 ") + table->item(r, 1)->text() +
                                 QStringLiteral("）")),
                 qPrintable(line));
    }
    QVERIFY(table->item(0, 2)->text().contains(ticket == "2381150" ? "20099" : "26096"));
    delete window;
}

void GamesTest::ticketWindowMoneyLikeTheCommandLine_data() {
    // The bets a draw, the stake over the draws and the winnings of every
    // play: the 对奖 window shows zanvelo-cli ticket's very figures.
    QTest::addColumn<int>("game");
    QTest::addColumn<QString>("play"); // its name in the window's choice
    QTest::addColumn<QString>("key");  // and for --play
    QTest::addColumn<QString>("pick");
    QTest::addColumn<int>("bets");
    const int pl3 = int(Game::Pl3);
    QTest::newRow("直选") << pl3 << "直选"
                          << "direct"
                          << "121" << 1;
    QTest::newRow("直选和值") << pl3 << "直选和值"
                              << "direct-sum"
                              << "4" << 15;
    QTest::newRow("直选组合") << pl3 << "直选组合"
                              << "combo"
                              << "1234" << 24;
    QTest::newRow("组选") << pl3 << "组选"
                          << "group"
                          << "112" << 1;
    QTest::newRow("组选3") << pl3 << "组选3"
                           << "group3"
                           << "13" << 2;
    QTest::newRow("组选6") << pl3 << "组选6"
                           << "group6"
                           << "12345" << 10;
    QTest::newRow("组选6 胆拖") << pl3 << "组选6"
                                << "group6"
                                << "1+23456" << 10;
    QTest::newRow("组选和值") << pl3 << "组选和值"
                              << "group-sum"
                              << "6" << 6;
    QTest::newRow("七星彩") << int(Game::New) << "直选"
                            << "direct"
                            << "1234567" << 1;
    QTest::newRow("七星彩 旧规则") << int(Game::Classic) << "直选"
                                   << "direct"
                                   << "8558511" << 1;
}

void GamesTest::ticketWindowMoneyLikeTheCommandLine() {
    QFETCH(int, game);
    QFETCH(QString, play);
    QFETCH(QString, key);
    QFETCH(QString, pick);
    QFETCH(int, bets);
    const Game g = Game(game);
    // (A 对奖 window an earlier test left open is not this test's.)
    while (QWidget* old = findWindow(QStringLiteral("TicketWindow")))
        delete old;
    MainWindowFixture fixture;
    QCOMPARE(runCli({"--dir", fixture.storeDir.path(), "--game", gameKey(g), "import", "--builtin"})
                 .status,
             0);
    QVERIFY(fixture.window->chooseGame(g));
    fixture.menuItem("统计分析", "对奖")->trigger();
    QWidget* window = findWindow(QStringLiteral("TicketWindow"));
    QVERIFY(window);
    auto* choice = in<QComboBox>(window, "对奖玩法");
    if (choice && choice->isVisible())
        choice->setCurrentText(play);
    in<QLineEdit>(window, "对奖号码")->setText(pick);
    ScriptedInteraction script;
    QTest::mouseClick(in<QPushButton>(window, "对奖按钮"), Qt::LeftButton);
    QVERIFY2(script.messages.isEmpty(), qPrintable(script.messages.value(0).text));
    QStringList args{"--dir", fixture.storeDir.path(), "--game", gameKey(g), "ticket", pick};
    if (key != "direct")
        args += QStringList{"--play", key};
    const CliRun text = runCli(args);
    QCOMPARE(text.status, 0);
    const QString money = text.out.trimmed().section('\n', -1);
    QCOMPARE(in<QLabel>(window, "对奖奖金")->text(), money + QStringLiteral("。"));
    const QJsonObject json =
        QJsonDocument::fromJson(runCli(args + QStringList{"--json"}).out.toUtf8()).object();
    const int draws = json["draws"].toInt();
    QCOMPARE(json["bets"].toInt(), bets);
    QCOMPARE(json["stake"].toInt(), 2 * bets * draws);
    QVERIFY2(money.startsWith(QStringLiteral("每期 %1 注，%2 期共投入 %3 元；固定奖金合计 %4 元")
                                  .arg(bets)
                                  .arg(draws)
                                  .arg(2 * bets * draws)
                                  .arg(json["fixedWinnings"].toInt())),
             qPrintable(money));
    delete window;
}

void GamesTest::ticketWindowGroup() {
    // 组选 in the 对奖 window of 排列3: the one prize of the bet, the same
    // figures as zanvelo-cli ticket --group; the checkbox only where 组选 is.
    MainWindowFixture fixture;
    for (const Game g : {Game::Pl3, Game::Pl5}) {
        const pool::CsvImport history = pool::importCsv(pool::builtinHistory(g), g);
        QCOMPARE(store::writeStoreTexts(testSite(g), pool::textsOfDraws(history.draws)),
                 store::UpdateResult::Written);
    }
    QVERIFY(fixture.window->chooseGame(Game::Pl3));
    fixture.menuItem("统计分析", "对奖")->trigger();
    QWidget* window = findWindow(QStringLiteral("TicketWindow"));
    QVERIFY(window && window->isVisible());
    auto* play = in<QComboBox>(window, "对奖玩法");
    QVERIFY(play && play->isVisible());
    auto* number = in<QLineEdit>(window, "对奖号码");
    auto* table = in<QTableWidget>(window, "对奖奖级表");
    number->setText(QStringLiteral("112"));
    play->setCurrentText(QStringLiteral("组选"));
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(in<QLabel>(window, "最新一期奖级")->text(),
             QStringLiteral("112 对最新一期（第26266期）：组选3。共对奖 7741 期。"));
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->verticalHeaderItem(0)->text(), QStringLiteral("组选3"));
    QTemporaryDir dir;
    QCOMPARE(runCli({"--dir", dir.path(), "--game", "pl3", "import", "--builtin"}).status, 0);
    const QString line = runCli({"--dir", dir.path(), "--game", "pl3", "ticket", "112", "--group"})
                             .out.section('\n', 2, 2);
    QVERIFY2(line.startsWith(QStringLiteral("组选3\t") + table->item(0, 0)->text() +
                             QStringLiteral(" 次")),
             qPrintable(line));
    // As 直选, the same ticket is a 直选 bet.
    play->setCurrentText(QStringLiteral("直选"));
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(table->verticalHeaderItem(0)->text(), QStringLiteral("直选"));
    QVERIFY(in<QLabel>(window, "最新一期奖级")->text().contains(QStringLiteral("未中奖")));
    // A 组选6 胆拖: each of its bets against every draw, as ticket --play.
    play->setCurrentText(QStringLiteral("组选6"));
    number->setText(QStringLiteral("1+2345"));
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(table->verticalHeaderItem(0)->text(), QStringLiteral("组选6"));
    const QString pickLine =
        runCli({"--dir", dir.path(), "--game", "pl3", "ticket", "--play", "group6", "1+2345"})
            .out.section('\n', 2, 2);
    QVERIFY2(pickLine.startsWith(QStringLiteral("组选6\t") + table->item(0, 0)->text() +
                                 QStringLiteral(" 次")),
             qPrintable(pickLine));
    QVERIFY(in<QLabel>(window, "最新一期奖级")->text().startsWith(QStringLiteral("组选6 1+2345")));
    // 排列5 has no 组选.
    QVERIFY(fixture.window->chooseGame(Game::Pl5));
    QWidget* five = findWindow(QStringLiteral("TicketWindow"));
    QVERIFY(five && five->isVisible());
    QVERIFY(!in<QComboBox>(five, "对奖玩法")->isVisible());
}

void GamesTest::builtinOfferedInEachPoolFolder() {
    // Declined once for a folder's empty pool, the built-in history is not
    // offered again there; a second pool folder (an installed copy after a
    // portable one) is offered its own.
    MainWindowFixture fixture;
    ScriptedInteraction script;
    fixture.window->offerBuiltinHistory();
    QCOMPARE(script.messages.size(), 1);
    fixture.window->offerBuiltinHistory();
    QCOMPARE(script.messages.size(), 1);
    QTemporaryDir second;
    setRunDirectory(second.path());
    fixture.window->offerBuiltinHistory();
    QCOMPARE(script.messages.size(), 2);
    QCOMPARE(script.messages[1].text, script.messages[0].text);
    setRunDirectory(fixture.storeDir.path());
    fixture.window->offerBuiltinHistory();
    QCOMPARE(script.messages.size(), 2);
}

QTEST_MAIN(GamesTest)
void GamesTest::recentDrawLines() {
    // Newest first, with the day, the sum, the span and (three digits) the
    // form; as many as asked.
    const store::StoreTexts texts = pool::textsOfDraws(
        {{"26264", "555"}, {"26265", "123"}, {"26266", "121"}, {"26267", "907"}});
    const calendar::Calendar days(Game::Pl3);
    QCOMPARE(pool::recentDrawLines(History(Game::Pl3, texts), days, 3),
             QStringList({QStringLiteral("26267期 10-08  907  和值16 跨度9 组六"),
                          QStringLiteral("26266期 10-07  121  和值4 跨度1 组三"),
                          QStringLiteral("26265期 10-06  123  和值6 跨度2 组六")}));
    QCOMPARE(pool::recentDrawLines(History(Game::Pl3, texts), days, 9).last(),
             QStringLiteral("26264期 10-05  555  和值15 跨度0 豹子"));
    const store::StoreTexts five = pool::textsOfDraws({{"26266", "12172"}});
    QCOMPARE(pool::recentDrawLines(History(Game::Pl5, five), calendar::Calendar(Game::Pl5), 2),
             QStringList(QStringLiteral("26266期 10-07  12172  和值13 跨度6")));
}

#include "test_games.moc"
