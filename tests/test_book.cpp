// 我的投注: bets of every game against draws with their prizes by hand (a
// single number, a 复式, a multiplier, a floating prize, a bet still to be
// drawn); zanvelo-cli bets with its totals and the lines that tell of the
// draws a change of the pool brings; a book that cannot be read is refused
// and left as it was; programs adding bets at the same time lose none.
#include "cli_run.h"
#include "folder_files.h"

#include "core/base/csvwriter.h"
#include "core/base/files.h"
#include "core/base/limits.h"
#include "core/book/check.h"
#include "core/report/bets.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;

class BookTest : public QObject {
    Q_OBJECT
private slots:
    void betsByHand_data();
    void betsByHand();
    void commandsAndTotals();
    void unreadableBookRefused_data();
    void unreadableBookRefused();
    void concurrentAddsAllKept();
    void committedBookReadAsNew();
    void neverWritesAnUnreadableBook();
    void playsOfRealDraws();
    void firstVersionReadUnchanged();
    void amountOnlyOfAFloatingPrize();
    void amountOfACorrectedDraw();
    void lastIdSaidPlainly();
    void csvFields_data();
    void csvFields();
    void csvOfTheBook();
    void longBookReadInTwoRuns_data();
    void longBookReadInTwoRuns();
};

void BookTest::betsByHand_data() {
    QTest::addColumn<int>("game");
    QTest::addColumn<QStringList>("tickets");
    QTest::addColumn<int>("times");
    QTest::addColumn<QByteArray>("drawn"); // empty: not drawn yet
    QTest::addColumn<QList<qint64>>("prizes");
    QTest::addColumn<qint64>("fixed");
    QTest::addColumn<qint64>("floating");
    QTest::addColumn<qint64>("cost");
    using P = QList<qint64>;
    // Five in a row: 三等奖, 1,800 yuan.
    QTest::newRow("classic, one ticket")
        << int(Game::Classic) << QStringList{"1234567"} << 1 << QByteArray("1234599")
        << P{0, 0, 1, 0, 0, 0} << qint64(1800) << qint64(0) << qint64(2);
    QTest::newRow("classic, three times")
        << int(Game::Classic) << QStringList{"1234567"} << 3 << QByteArray("1234599")
        << P{0, 0, 1, 0, 0, 0} << qint64(5400) << qint64(0) << qint64(6);
    // 一等奖 floats: counted, not paid.
    QTest::newRow("classic, 一等奖")
        << int(Game::Classic) << QStringList{"1234567"} << 1 << QByteArray("1234567")
        << P{1, 0, 0, 0, 0, 0} << qint64(0) << qint64(1) << qint64(2);
    // 023456+7: five front and the back, 三等奖 3,000; 023456+12: 5+0, 四等奖 500.
    QTest::newRow("new, a 复式 of two")
        << int(Game::New) << QStringList{"0/2/3/4/5/6/7,12"} << 1 << QByteArray("1234567")
        << P{0, 0, 1, 1, 0, 0} << qint64(3500) << qint64(0) << qint64(4);
    // 134, 135, 234, 235 and 135 again: two 直选 at 1,040, twice.
    QTest::newRow("pl3, a 复式 and a number")
        << int(Game::Pl3) << QStringList{"12/3/45", "135"} << 2 << QByteArray("135") << P{2, 0, 0}
        << qint64(4160) << qint64(0) << qint64(20);
    QTest::newRow("pl5, one ticket")
        << int(Game::Pl5) << QStringList{"12172"} << 1 << QByteArray("12172") << P{1}
        << qint64(100000) << qint64(0) << qint64(2);
    QTest::newRow("pl5, not drawn yet")
        << int(Game::Pl5) << QStringList{"12172"} << 1 << QByteArray() << P{0} << qint64(0)
        << qint64(0) << qint64(2);
}

void BookTest::betsByHand() {
    QFETCH(int, game);
    QFETCH(QStringList, tickets);
    QFETCH(int, times);
    QFETCH(QByteArray, drawn);
    QFETCH(QList<qint64>, prizes);
    QFETCH(qint64, fixed);
    QFETCH(qint64, floating);
    QFETCH(qint64, cost);
    const Game g = Game(game);
    book::Bet bet;
    bet.period = "26001";
    bet.times = times;
    for (const QString& t : tickets) {
        const book::BetTicket ticket = book::parseBetTicket(t, g);
        QVERIFY2(ticket.error.isEmpty(), qPrintable(ticket.error));
        bet.tickets << ticket.text;
    }
    QCOMPARE(book::costOf(bet, g), cost);
    const book::BetResult r = book::resultOf(bet, g, drawn);
    QCOMPARE(r.drawn, !drawn.isEmpty());
    QCOMPARE(QList<qint64>(r.prizes.begin(), r.prizes.end()), prizes);
    QCOMPARE(r.fixedWinnings, fixed);
    QCOMPARE(r.floating, floating);
}

void BookTest::commandsAndTotals() {
    QTemporaryDir dir;
    const QStringList pl3{"--dir", dir.path(), "--game", "pl3"};
    QByteArray csv = "period,digits\n";
    for (int i = 1; i <= 30; ++i)
        csv += QByteArray::number(26000 + i) + ",987\n";
    writeFile(dir.filePath("pool.csv"), csv);
    QCOMPARE(runCli(pl3 + QStringList{"import", dir.filePath("pool.csv")}).status, 0);
    // For the period on sale (26031, drawn 2026-01-31 21:25); a 复式 written
    // back in order.
    const QStringList onSale{"--now", "2026-01-31 20:00"};
    const CliRun added =
        runCli(pl3 + onSale + QStringList{"bets", "add", "21/3/54", "--times", "2"});
    QCOMPARE(added.status, 0);
    QCOMPARE(added.out, QStringLiteral("已记入投注 #1：第26031期，4 注 × 2 倍，16 元\n"));
    // A ticket of a drawn period, entered late: only with its period.
    const CliRun late =
        runCli(pl3 + onSale + QStringList{"bets", "add", "--period", "26030", "987"});
    QCOMPARE(late.out, QStringLiteral("已记入投注 #2：第26030期（已开奖），1 注 × 1 倍，2 元\n"));
    QCOMPARE(runCli(pl3 + QStringList{"bets", "remove", "2"}).status, 0);
    QCOMPARE(runCli(pl3 + QStringList{"bets", "add", "--period", "26032", "999"}).status, 0);
    QCOMPARE(runCli(pl3 + QStringList{"bets", "add", "--period", "26033", "111"}).status, 0);
    QCOMPARE(runCli(pl3 + QStringList{"bets", "remove", "4"}).status, 0);
    QCOMPARE(runCli(pl3 + QStringList{"bets", "list"}).out,
             QStringLiteral("#1  第26031期  12/3/45  ×2  16 元  待开奖\n"
                            "#3  第26032期  999  ×1  2 元  待开奖\n"));
    // The draw of 26031 brought by add: the line that tells what it won.
    const CliRun drawn =
        runCli(pl3 + QStringList{"--now", "2026-01-31 21:30", "add", "26031", "135"});
    QCOMPARE(drawn.out,
             QStringLiteral("号码已成功添加！\n第26031期：投注 #1 中 直选 1 注，2080 元\n"));
    const QJsonObject check =
        QJsonDocument::fromJson(runCli(pl3 + QStringList{"bets", "check", "--json"}).out.toUtf8())
            .object();
    QCOMPARE(check["game"].toString(), QStringLiteral("pl3"));
    const QJsonObject totals = check["totals"].toObject();
    QCOMPARE(totals["bets"].toInt(), 1);
    QCOMPARE(totals["stake"].toInt(), 16);
    QCOMPARE(totals["fixedWinnings"].toInt(), 2080);
    QCOMPARE(totals["net"].toInt(), 2080 - 16);
    QCOMPARE(totals["chanceFixedWinnings"].toDouble(), 8 * 1.04);
    QCOMPARE(totals["pendingStake"].toInt(), 2);
    QCOMPARE(check["bets"].toArray()[1].toObject()["drawn"].toBool(), false);
    // Malformed input stores nothing.
    const QByteArray book = readFile(dir.filePath("pl3/bets.json"));
    for (const QStringList& bad :
         {QStringList{"bets", "add", "12"}, QStringList{"bets", "add", "--times", "100", "123"},
          QStringList{"bets", "add", "--period", "2603", "123"},
          QStringList{"bets", "add", "--period", "26400", "123"},
          QStringList{"bets", "add", "1//2"}, QStringList{"bets", "remove", "9"}}) {
        const CliRun r = runCli(pl3 + bad);
        QVERIFY2(r.status == 1 && r.out.isEmpty() && !r.err.isEmpty(), qPrintable(bad.join(' ')));
    }
    QCOMPARE(readFile(dir.filePath("pl3/bets.json")), book);
}

void BookTest::unreadableBookRefused_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("{\"version\": 1, \"bets\": [");
    QTest::newRow("a version to come")
        << QByteArray("{\"version\": 3, \"game\": \"classic\", \"bets\": []}\n");
    QTest::newRow("another game's")
        << QByteArray("{\"version\": 1, \"game\": \"new\", \"bets\": []}\n");
    QTest::newRow("a bet without tickets")
        << QByteArray("{\"version\": 1, \"game\": \"classic\", \"bets\": [{\"id\": 1, "
                      "\"period\": \"26001\", \"tickets\": [], \"times\": 1}]}\n");
    // JSON, but no book: each used to read as an empty book, which the next
    // add wrote over the bets.
    const QByteArray head = R"({"version": 1, "game": "classic", "nextId": 3, )";
    auto book = [&](const QByteArray& rest) { return head + rest + "}\n"; };
    const QByteArray bet = R"({"id": 1, "period": "20001", "tickets": ["1234567"], "times": 1, )"
                           R"("note": "", "entered": "2026-01-01T20:00:00", "amount": )";
    QTest::newRow("Bets for bets") << book(R"("Bets": [)" + bet + "null}]");
    QTest::newRow("no bets") << QByteArray(R"({"version": 1, "game": "classic", "nextId": 3})");
    QTest::newRow("bets not a list") << book(R"("bets": {"1": )" + bet + "null}}");
    QTest::newRow("two bets of one id") << book(R"("bets": [)" + bet + "null}, " + bet + "5}]");
    QTest::newRow("an amount of 1e30") << book(R"("bets": [)" + bet + "1e30}]");
    QTest::newRow("an amount below 0") << book(R"("bets": [)" + bet + "-5}]");
    QTest::newRow("an amount of 2.5 yuan") << book(R"("bets": [)" + bet + "2.5}]");
    QTest::newRow("an amount as text") << book(R"("bets": [)" + bet + "\"5\"}]");
    QTest::newRow("a member unknown") << book(R"("bets": [)" + bet + R"(null, "Note": "x"}])");
    QTest::newRow("times of 100") << book(
        R"("bets": [)" + QByteArray(bet).replace("\"times\": 1", "\"times\": 100") + "null}]");
    QTest::newRow("a period as a number")
        << book(R"("bets": [)" + QByteArray(bet).replace("\"20001\"", "20001") + "null}]");
    // What can never be right: a period of no draw of the game, a ticket
    // with spaces around it, an id or a next id past the cap.
    for (const char* period : {"00000", "26001", "04999"})
        QTest::addRow("the period %s, none of the game's", period) << book(
            R"("bets": [)" +
            QByteArray(bet).replace("\"20001\"", "\"" + QByteArray(period) + "\"") + "null}]");
    QTest::newRow("a ticket with spaces around it") << book(
        R"("bets": [)" + QByteArray(bet).replace("\"1234567\"", "\" 1234567 \"") + "null}]");
    QTest::newRow("an id of 0") << book(
        R"("bets": [)" + QByteArray(bet).replace("\"id\": 1", "\"id\": 0") + "null}]");
    QTest::newRow("an id past the cap") << book(
        R"("bets": [)" + QByteArray(bet).replace("\"id\": 1", "\"id\": 2147483647") + "null}]");
    QTest::newRow("a next id past the cap")
        << QByteArray(R"({"version": 1, "game": "classic", "nextId": 2147483647, "bets": []})");
    QTest::newRow("an id of 1.5") << book(
        R"("bets": [)" + QByteArray(bet).replace("\"id\": 1", "\"id\": 1.5") + "null}]");
    QTest::newRow("a version of \"1\"")
        << QByteArray(R"({"version": "1", "game": "classic", "nextId": 1, "bets": []})");
    QTest::newRow("a note of bytes that are no UTF-8") << book(
        R"("bets": [)" + QByteArray(bet).replace("\"note\": \"\"", "\"note\": \"a\xff\x98\xb9\"") +
        "null}]");
    QTest::newRow("more combinations than a bet holds") << book(
        R"("bets": [)" + QByteArray(bet).replace("\"1234567\"", "\"*/*/*/*/*/*/*\"") + "null}]");
}

void BookTest::unreadableBookRefused() {
    // A book that cannot be read is never taken for an empty one.
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("bets.json");
    writeFile(path, content);
    for (const QStringList& command :
         {QStringList{"bets", "add", "--period", "20001", "1234567"},
          QStringList{"bets", "remove", "1"}, QStringList{"bets", "prize", "1", "5"},
          QStringList{"bets", "list"}, QStringList{"bets", "check"}}) {
        const CliRun r = runCli(QStringList{"--dir", dir.path()} + command);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(path), qPrintable(r.err));
    }
    QCOMPARE(readFile(path), content);
    // check says so too.
    const CliRun check = runCli({"--dir", dir.path(), "check"});
    QVERIFY2(check.out.contains(QStringLiteral("bets.json  无法读取：")), qPrintable(check.out));
}

void BookTest::concurrentAddsAllKept() {
    // Programs adding bets at the same time: every bet is kept, each with an
    // id of its own.
    QTemporaryDir dir;
    QList<QProcess*> running;
    for (int i = 0; i < 8; ++i) {
        auto* p = new QProcess(this);
        p->start(QStringLiteral(ZV_BUILD_DIR "/zanvelo-cli"),
                 {"--dir", dir.path(), "--game", "classic", "bets", "add", "--period", "20001",
                  QStringLiteral("123456%1").arg(i)});
        running << p;
    }
    for (QProcess* p : running) {
        QVERIFY(p->waitForFinished(60'000));
        QCOMPARE(p->exitCode(), 0);
    }
    const book::BookRead read = book::readBook(
        store::storeSiteOf(Game::Classic, dir.path(), store::establishInstallationId(dir.path())),
        Game::Classic);
    QVERIFY(read.ok());
    QCOMPARE(read.book.bets.size(), 8);
    QSet<int> ids;
    QSet<QString> tickets;
    for (const book::Bet& bet : read.book.bets) {
        ids << bet.id;
        tickets << bet.tickets.value(0);
    }
    QCOMPARE(ids.size(), 8);
    QCOMPARE(tickets.size(), 8);
}

void BookTest::committedBookReadAsNew() {
    // A change of the book cut off after its commit, before its rename: the
    // next read finds the new book, not the old one.
    QTemporaryDir dir;
    QCOMPARE(runCli({"--dir", dir.path(), "bets", "add", "--period", "20001", "1234567"}).status,
             0);
    const store::StoreSite site =
        store::storeSiteOf(Game::Classic, dir.path(), store::establishInstallationId(dir.path()));
    book::Book changed = book::readBook(site, Game::Classic).book;
    changed.bets.first().times = 7;
    const QByteArray text = book::bookText(changed, Game::Classic);
    writeFile(site.stagedPathOf(store::BetsFile), text);
    writeFile(site.journalPath(),
              store::journalText({{store::BetsFile, store::journalEntryOf(text)}}));
    const book::BookRead read = book::readBook(site, Game::Classic);
    QVERIFY(read.ok());
    QCOMPARE(read.book.bets.first().times, 7);
    QCOMPARE(readFile(site.path(store::BetsFile)), text);
    QVERIFY(!store::storeNeedsSettling(site));
}

void BookTest::neverWritesAnUnreadableBook() {
    // A change that would leave a book its own reading refuses is refused
    // before anything is written.
    QTemporaryDir dir;
    QCOMPARE(runCli({"--dir", dir.path(), "bets", "add", "--period", "20001", "1234567"}).status,
             0);
    const store::StoreSite site =
        store::storeSiteOf(Game::Classic, dir.path(), store::establishInstallationId(dir.path()));
    const QByteArray before = readFile(book::bookPath(site));
    for (const auto& spoil : std::initializer_list<std::function<void(book::Bet&)>>{
             [](book::Bet& b) { b.period = "100000"; }, [](book::Bet& b) { b.times = 0; },
             [](book::Bet& b) { b.amount = -1; }, [](book::Bet& b) { b.tickets = {"12"}; }}) {
        const book::BookChange changed = book::changeBook(site, Game::Classic, [&](book::Book& b) {
            spoil(b.bets.first());
            return QString();
        });
        QCOMPARE(changed.status, book::BookChange::Refused);
        QVERIFY2(changed.message.startsWith(QStringLiteral("投注未保存")),
                 qPrintable(changed.message));
        QCOMPARE(readFile(book::bookPath(site)), before);
    }
}

void BookTest::playsOfRealDraws() {
    // Bets of every play of 排列3 on its built-in history (26264 was 5 9 2,
    // 26265 9 5 4 and 26266 1 2 1), their prizes by hand: each bet 2 yuan.
    QTemporaryDir dir;
    const QStringList pl3{"--dir", dir.path(), "--game", "pl3", "--now", "2026-10-08 10:00"};
    QCOMPARE(runCli(pl3 + QStringList{"import", "--builtin"}).status, 0);
    const struct {
        const char* play;
        const char* period;
        const char* pick;
        int times;
        const char* result;
        int cost;
    } bets[] = {
        {"direct-sum", "26264", "16", 1, "中 直选 1 注，1040 元", 2 * 69},
        {"combo", "26264", "2579", 2, "中 直选 1 注，2080 元", 2 * 24 * 2},
        {"group", "26264", "925", 1, "中 组选6 1 注，173 元", 2},
        {"group3", "26266", "12", 1, "中 组选3 1 注，346 元", 2 * 2},
        {"group6", "26265", "9+45", 3, "中 组选6 1 注，519 元", 2 * 3},
        {"group6", "26264", "1+2345", 1, "未中奖", 2 * 6},
        {"group-sum", "26266", "4,5", 1, "中 组选3 1 注，346 元", 2 * 9},
    };
    for (const auto& b : bets) {
        const CliRun added =
            runCli(pl3 + QStringList{"bets", "add", "--play", b.play, "--period", b.period,
                                     "--times", QString::number(b.times), b.pick});
        QVERIFY2(added.status == 0, qPrintable(added.err));
        QVERIFY2(added.out.contains(QStringLiteral("（已开奖）")), qPrintable(added.out));
    }
    const QJsonArray checked =
        QJsonDocument::fromJson(runCli(pl3 + QStringList{"bets", "check", "--json"}).out.toUtf8())
            .object()["bets"]
            .toArray();
    QCOMPARE(checked.size(), int(std::size(bets)));
    const QStringList lines = runCli(pl3 + QStringList{"bets", "list"}).out.split('\n');
    for (int i = 0; i < checked.size(); ++i) {
        const QJsonObject bet = checked[i].toObject();
        QCOMPARE(bet["play"].toString(), QString::fromLatin1(bets[i].play));
        QCOMPARE(bet["cost"].toInt(), bets[i].cost);
        QVERIFY2(lines[i].endsWith(QString::fromUtf8(bets[i].result)), qPrintable(lines[i]));
    }
    // 组选 bets are written with their digits ascending.
    QCOMPARE(checked[2].toObject()["tickets"].toArray()[0].toString(), QStringLiteral("259"));
    QVERIFY(lines[2].contains(QStringLiteral("组选 259")));
    // What chance gives: a 组选6 bet 6 in 1,000 times 173, a 组选3 bet 3 in
    // 1,000 times 346, a 直选 bet 1 in 1,000 times 1,040.
    const QJsonObject totals =
        QJsonDocument::fromJson(runCli(pl3 + QStringList{"bets", "check", "--json"}).out.toUtf8())
            .object()["totals"]
            .toObject();
    const double chance =
        69 * 1.04 + 24 * 2 * 1.04 + 1.038 + 2 * 1.038 + 3 * 1.038 + 6 * 1.038 + 9 * 1.038;
    QVERIFY2(qAbs(totals["chanceFixedWinnings"].toDouble() - chance) < 1e-6,
             qPrintable(QString::number(totals["chanceFixedWinnings"].toDouble())));
    // A play another game has not: refused, nothing stored.
    const CliRun refused = runCli({"--dir", dir.path(), "--game", "pl5", "bets", "add", "--play",
                                   "group6", "--period", "26264", "123"});
    QCOMPARE(refused.status, 1);
    QVERIFY(!QFile::exists(dir.filePath("pl5/bets.json")));
}

void BookTest::firstVersionReadUnchanged() {
    // A book written before the plays ("version": 1, every bet 直选) reads as
    // it did, with the same totals; the next change writes it as version 2.
    QTemporaryDir dir;
    const QStringList pl3{"--dir", dir.path(), "--game", "pl3"};
    QCOMPARE(runCli(pl3 + QStringList{"import", "--builtin"}).status, 0);
    const QByteArray first =
        R"({"version": 1, "game": "pl3", "nextId": 3, "bets": [)"
        R"({"id": 1, "period": "26266", "tickets": ["121", "1/2/1,2"], "times": 2, "note": "", )"
        R"("entered": "2026-10-07T20:00:00", "amount": null}, )"
        R"({"id": 2, "period": "26265", "tickets": ["954"], "times": 1, "note": "x", )"
        R"("entered": "2026-10-06T20:00:00", "amount": null}]})";
    QCOMPARE(writeFile(dir.filePath("pl3/bets.json"), first), 1);
    const CliRun check = runCli(pl3 + QStringList{"bets", "check"});
    QCOMPARE(check.status, 0);
    QCOMPARE(check.out,
             QStringLiteral(
                 "#1  第26266期  121 1/2/1,2  ×2  12 元  中 直选 2 注，4160 元\n"
                 "#2  第26265期  954  ×1  2 元  中 直选 1 注，1040 元  （x）\n"
                 "已开奖 2 笔：投入 14 元，固定奖金 5200 元，"
                 "净额 5186 元；随机购买同样注数的期望固定奖金 7.28 元。待开奖投入 0 元。\n"));
    QCOMPARE(readFile(dir.filePath("pl3/bets.json")), first); // a read changes nothing
    QCOMPARE(runCli(pl3 + QStringList{"bets", "add", "--period", "26266", "123"}).status, 0);
    const QJsonObject second =
        QJsonDocument::fromJson(readFile(dir.filePath("pl3/bets.json"))).object();
    QCOMPARE(second["version"].toInt(), 2);
    QCOMPARE(second["bets"].toArray()[0].toObject()["play"].toString(), QStringLiteral("direct"));
}

void BookTest::amountOnlyOfAFloatingPrize() {
    // bets prize records what a floating prize paid: for a bet drawn that
    // won one, never for one that won nothing, a fixed prize, or is not drawn.
    QTemporaryDir dir;
    const QStringList classic{"--dir", dir.path(), "--game", "classic"};
    QByteArray csv = "period,digits\n";
    for (int i = 1; i <= 3; ++i)
        csv += QByteArray::number(20000 + i) + ",1234567\n";
    QCOMPARE(writeFile(dir.filePath("pool.csv"), csv), 1);
    QCOMPARE(runCli(classic + QStringList{"import", dir.filePath("pool.csv")}).status, 0);
    for (const QStringList& bet : {QStringList{"--period", "20001", "1234567"},  // 一等奖
                                   QStringList{"--period", "20002", "1234599"},  // 三等奖, fixed
                                   QStringList{"--period", "20003", "9876543"},  // nothing
                                   QStringList{"--period", "20005", "1234567"}}) // not drawn
        QCOMPARE(runCli(classic + QStringList{"bets", "add"} + bet).status, 0);
    const QByteArray before = readFile(dir.filePath("bets.json"));
    const struct {
        const char* id;
        const char* said;
    } refused[] = {
        {"2", "没有中浮动奖"}, {"3", "没有中浮动奖"}, {"4", "还没有开奖"}, {"9", "没有投注 #9"}};
    for (const auto& r : refused) {
        const CliRun run = runCli(classic + QStringList{"bets", "prize", r.id, "500"});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(QString::fromUtf8(r.said)), qPrintable(run.err));
    }
    QCOMPARE(readFile(dir.filePath("bets.json")), before);
    QCOMPARE(runCli(classic + QStringList{"bets", "prize", "1", "5000000"}).status, 0);
    const QJsonObject totals =
        QJsonDocument::fromJson(
            runCli(classic + QStringList{"bets", "check", "--json"}).out.toUtf8())
            .object()["totals"]
            .toObject();
    QCOMPARE(totals["amounts"].toInt(), 5000000);
    QCOMPARE(totals["net"].toInt(), 5000000 + 1800 - 6);
}

void BookTest::amountOfACorrectedDraw() {
    // A bet won 一等奖, its amount was recorded, then the draw was corrected:
    // the amount stays in the book but is counted nowhere, and said to differ.
    QTemporaryDir dir;
    const QStringList classic{"--dir", dir.path(), "--game", "classic"};
    QCOMPARE(runCli(classic + QStringList{"add", "20001", "1234567"}).status, 0);
    QCOMPARE(runCli(classic + QStringList{"bets", "add", "--period", "20001", "1234567"}).status,
             0);
    QVERIFY(runCli(classic + QStringList{"bets", "list"})
                .out.contains(QStringLiteral("中 一等奖 1 注（浮动奖金，待记入）")));
    QCOMPARE(runCli(classic + QStringList{"bets", "prize", "1", "5000000"}).status, 0);
    QVERIFY(runCli(classic + QStringList{"bets", "list"})
                .out.contains(QStringLiteral("中 一等奖 1 注（浮动奖金，已记 5000000 元）")));
    QCOMPARE(runCli(classic + QStringList{"remove-last"}).status, 0);
    QCOMPARE(runCli(classic + QStringList{"add", "20001", "7654321"}).status, 0);
    const CliRun check = runCli(classic + QStringList{"bets", "check"});
    QCOMPARE(check.status, 0);
    QVERIFY2(check.out.contains(
                 QStringLiteral("未中奖（奖金记录与开奖号码不符：已记 5000000 元，不计入合计）")),
             qPrintable(check.out));
    QVERIFY2(check.out.contains(QStringLiteral("记入奖金 0 元，净额 -2 元")),
             qPrintable(check.out));
    const QJsonObject json =
        QJsonDocument::fromJson(
            runCli(classic + QStringList{"bets", "check", "--json"}).out.toUtf8())
            .object();
    QCOMPARE(json["totals"].toObject()["amounts"].toInt(), 0);
    QCOMPARE(json["totals"].toObject()["net"].toInt(), -2);
    QCOMPARE(json["bets"].toArray()[0].toObject()["amount"].toInt(), 5000000); // kept
    QCOMPARE(json["bets"].toArray()[0].toObject()["amountCounted"].toBool(), false);
    // The draw made right again: the amount counts again.
    QCOMPARE(runCli(classic + QStringList{"remove-last"}).status, 0);
    QCOMPARE(runCli(classic + QStringList{"add", "20001", "1234567"}).status, 0);
    QVERIFY(runCli(classic + QStringList{"bets", "check"})
                .out.contains(QStringLiteral("记入奖金 5000000 元，净额 4999998 元")));
}

void BookTest::lastIdSaidPlainly() {
    // A book whose next id is the last one takes no more bets, and says why;
    // the one before it takes one more.
    QTemporaryDir dir;
    const QStringList classic{"--dir", dir.path(), "--game", "classic"};
    for (const int next : {MaxBetId - 1, MaxBetId}) {
        const QByteArray book = R"({"version": 2, "game": "classic", "nextId": )" +
                                QByteArray::number(next) + R"(, "bets": []})";
        QCOMPARE(writeFile(dir.filePath("bets.json"), book), 1);
        const CliRun r =
            runCli(classic + QStringList{"bets", "add", "--period", "20001", "1234567"});
        if (next < MaxBetId) {
            QCOMPARE(r.status, 0);
            QVERIFY(runCli(classic + QStringList{"bets", "list"})
                        .out.startsWith(QStringLiteral("#%1  ").arg(MaxBetId - 1)));
        } else {
            QCOMPARE(r.status, 1);
            QVERIFY2(r.err.contains(QStringLiteral("投注的编号已经用到999999999")),
                     qPrintable(r.err));
            QCOMPARE(readFile(dir.filePath("bets.json")), book);
        }
    }
}

void BookTest::csvFields_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("plain") << "123" << false << QByteArray("123");
    QTest::newRow("a 复式 with commas") << "0/1/2,3" << false << QByteArray("\"0/1/2,3\"");
    QTest::newRow("quotes") << "a \"b\"" << true << QByteArray("\"a \"\"b\"\"\"");
    QTest::newRow("a line break") << "a\nb" << true << QByteArray("\"a\nb\"");
    QTest::newRow("spaces around") << " a " << true << QByteArray("\" a \"");
    QTest::newRow("Chinese") << QStringLiteral("中奖") << false << QByteArray("中奖");
    QTest::newRow("a formula typed") << "=1+1" << true << QByteArray("'=1+1");
    QTest::newRow("a formula's start, not typed") << "-5" << false << QByteArray("-5");
    QTest::newRow("a tab before a formula") << "\t=1+1" << true << QByteArray("'\t=1+1");
    QTest::newRow("a carriage return before a formula")
        << "\r=1+1" << true << QByteArray("\"'\r=1+1\"");
    QTest::newRow("a link as the time entered")
        << "=HYPERLINK(\"x\")" << true << QByteArray("\"'=HYPERLINK(\"\"x\"\")\"");
}

void BookTest::csvFields() {
    QFETCH(QString, field);
    QFETCH(bool, typed);
    QFETCH(QByteArray, written);
    QCOMPARE(csvField(field, typed), written);
}

namespace {

// A CSV read back by the rules it is written by (RFC 4180).
QList<QStringList> readCsv(const QByteArray& bytes) {
    QList<QStringList> rows;
    QStringList row;
    QString field;
    const QString text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                field += u'"', ++i;
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field, field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            row << field, field.clear();
            rows << row, row.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return rows;
}

} // namespace

void BookTest::csvOfTheBook() {
    // 导出 CSV: a header in Chinese, a 复式 whose commas stay in its field,
    // the note whole.
    QTemporaryDir dir;
    const QStringList game{"--dir", dir.path(), "--game", "new"};
    QCOMPARE(runCli(game + QStringList{"bets", "add", "--period", "26001", "--note",
                                       "a \"b\", c\nd", "0/2/3/4/5/6/7,12"})
                 .status,
             0);
    QCOMPARE(
        runCli(game + QStringList{"bets", "add", "--period", "26002", "--note", "=1+1", "1234567"})
            .status,
        0);
    setRunDirectory(dir.path());
    const book::BookRead read = book::readBook(store::storeSite(Game::New), Game::New);
    setRunDirectory({});
    QVERIFY(read.ok());
    const book::Check check = book::checkBook(read.book, History(Game::New));
    const QByteArray csv = report::betsCsv(check);
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> rows = readCsv(csv);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].first(), QStringLiteral("编号"));
    QCOMPARE(rows[0].size(), 11);
    QCOMPARE(rows[1], (QStringList{"1", "26001", QStringLiteral("直选"), "0/2/3/4/5/6/7,12", "1",
                                   "4", QStringLiteral("待开奖"), "", "", "a \"b\", c\nd",
                                   check.book.bets[0].entered}));
    QCOMPARE(rows[2][9], QStringLiteral("'=1+1"));
    // The time entered, read from the file as it is, is guarded too.
    book::Book edited = read.book;
    edited.bets[0].entered = QStringLiteral("=HYPERLINK(\"http://x\")");
    edited.bets[1].note = QStringLiteral("\t=1+1");
    const QList<QStringList> guarded =
        readCsv(report::betsCsv(book::checkBook(edited, History(Game::New))));
    QCOMPARE(guarded[1][10], QStringLiteral("'=HYPERLINK(\"http://x\")"));
    QCOMPARE(guarded[2][9], QStringLiteral("'\t=1+1"));
}

void BookTest::longBookReadInTwoRuns_data() {
    // A book of more than a megabyte is read in two runs at once, the second
    // from past its middle: the book read, and the first fault named, must be
    // those of a read from the start.
    QTest::addColumn<QByteArray>("noteJson"); // every bet's note, as written
    QTest::addColumn<QString>("note");        // and as read
    QTest::addColumn<int>("wrongAt");         // the bet made wrong (from 1), or 0
    QTest::addColumn<QByteArray>("from");     // by this change of its text
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("problem"); // what is said, or empty
    QTest::newRow("plain") << QByteArray() << QString() << 0 << QByteArray() << QByteArray()
                           << QString();
    QTest::newRow("notes that look like a bet's start")
        << QByteArray(R"(a}, {\"id\": 1, b)") << QStringLiteral(R"(a}, {"id": 1, b)") << 0
        << QByteArray() << QByteArray() << QString();
    QTest::newRow("a wrong bet in the second half")
        << QByteArray() << QString() << 11000 << QByteArray(R"("times": 1)")
        << QByteArray(R"("times": 100)") << QStringLiteral("第11000条投注不正确");
    QTest::newRow("a wrong bet in the first half")
        << QByteArray() << QString() << 3 << QByteArray(R"("times": 1)")
        << QByteArray(R"("times": 100)") << QStringLiteral("第3条投注不正确");
    QTest::newRow("an id of the first half again in the second")
        << QByteArray() << QString() << 11000 << QByteArray(R"({"id": 11000,)")
        << QByteArray(R"({"id": 5,)")
        << QStringLiteral("第11000条投注不正确：编号 #5 已被前面的投注使用");
    QTest::newRow("no JSON in the second half")
        << QByteArray() << QString() << 11000 << QByteArray(R"("times": 1,)")
        << QByteArray(R"("times": 1,,)") << QStringLiteral("第11000条投注不正确：不是JSON格式（第");
}

void BookTest::longBookReadInTwoRuns() {
    QFETCH(QByteArray, noteJson);
    QFETCH(QString, note);
    QFETCH(int, wrongAt);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, problem);
    const int count = 12000;
    auto ticket = [](int id) {
        return QStringLiteral("%1").arg(id % 1000, 3, 10, QLatin1Char('0'));
    };
    // (Periods of 2005 to 2024, 300 a year, in turn.)
    auto periodOf = [](int id) {
        return QByteArray::number((5 + (id - 1) / 300 % 20) * 1000 + (id - 1) % 300 + 1)
            .rightJustified(5, '0');
    };
    QByteArray text = R"({"version": 2, "game": "pl3", "nextId": 1, "bets": [)";
    for (int id = 1; id <= count; ++id) {
        QByteArray bet = R"({"id": )" + QByteArray::number(id) + R"(, "period": ")" + periodOf(id) +
                         R"(", "play": "direct", "tickets": [")" + ticket(id).toLatin1() +
                         R"("], "times": 1, "note": ")" + noteJson +
                         R"(", "entered": "2026-01-01T20:00:00", "amount": null})";
        if (id == wrongAt)
            bet.replace(from, to);
        text += (id > 1 ? ", " : "") + bet;
    }
    text += "]}";
    QVERIFY(text.size() > 1024 * 1024);
    QString said;
    const std::optional<book::Book> read = book::parseBook(text, Game::Pl3, &said);
    if (!problem.isEmpty()) {
        QVERIFY(!read);
        QVERIFY2(said.startsWith(problem), qPrintable(said));
        if (to.contains(",,")) // the byte named is the second comma
            QVERIFY2(said.contains(QStringLiteral("第%1个字节").arg(text.indexOf(",,") + 2)),
                     qPrintable(said));
        return;
    }
    QVERIFY2(read, qPrintable(said));
    QCOMPARE(read->bets.size(), count);
    for (int i = 0; i < count; ++i) {
        const book::Bet& bet = read->bets[i];
        QCOMPARE(bet.id, i + 1);
        QCOMPARE(bet.period, periodOf(i + 1));
        QCOMPARE(bet.tickets, QStringList{ticket(i + 1)});
        QCOMPARE(bet.note, note);
    }
    QCOMPARE(read->nextId, count + 1);
}

QTEST_GUILESS_MAIN(BookTest)
#include "test_book.moc"
