// The slip (选号方案): small 复式 whose tickets are counted by hand against
// each filter and their combinations; the whole number space against a plain
// loop; the order of values taken from the recommendation; and zanvelo-cli
// slip, its output, its file and its refusals.
#include "cli_run.h"

#include "core/base/files.h"
#include "core/engine/recommendation.h"
#include "core/game/prizes.h"
#include "core/pool/csv.h"
#include "core/pool/draws.h"
#include "core/slip/slip.h"
#include "folder_files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;

Q_DECLARE_METATYPE(zv::slip::Filters)

namespace {

const QString Data = QStringLiteral(ZV_TEST_DATA);

slip::Slip slipOf(Game game, const char* sets, const slip::Filters& filters = {},
                  const Text& newest = {}) {
    slip::Slip s;
    s.game = game;
    s.sets = slip::parseSets(QString::fromLatin1(sets), game).sets;
    s.filters = filters;
    s.newest = newest;
    return s;
}

QStringList ticketsOf(const slip::Slip& s) {
    QStringList tickets;
    slip::forEachTicket(s, [&](const Text& codes) {
        tickets << QString::fromLatin1(numberText(codes, s.game));
        return true;
    });
    return tickets;
}

slip::Filters with(std::optional<slip::Range> slip::Filters::*filter, int low, int high) {
    slip::Filters f;
    f.*filter = slip::Range{low, high};
    return f;
}

slip::Filters maxSame(int n) {
    slip::Filters f;
    f.maxSame = n;
    return f;
}

// Every ticket of the whole space of a game tested one by one.
long long plainCount(Game game, const slip::Filters& f, const Text& newest) {
    const int front = slip::frontPositions(game);
    const int positions = rulesOf(game).positions;
    long long backs = 1;
    for (int p = front; p < positions; ++p)
        backs *= positionAlphabet(game, p + 1);
    long long count = 0;
    int all = 1;
    for (int p = 0; p < front; ++p)
        all *= 10;
    auto in = [](const std::optional<slip::Range>& r, int v) {
        return !r || (v >= r->low && v <= r->high);
    };
    for (int n = 0; n < all; ++n) {
        int digits[7] = {}, times[10] = {}, sum = 0, odd = 0, big = 0, repeat = 0, low = 9,
            high = 0, most = 0;
        for (int p = front - 1, rest = n; p >= 0; --p, rest /= 10)
            digits[p] = rest % 10;
        for (int p = 0; p < front; ++p) {
            const int d = digits[p];
            sum += d;
            odd += d % 2;
            big += d >= 5;
            repeat += p < newest.size() && valueOfCode(newest[p]) == d;
            low = std::min(low, d);
            high = std::max(high, d);
            most = std::max(most, ++times[d]);
        }
        if (in(f.sum, sum) && in(f.span, high - low) && in(f.odd, odd) && in(f.big, big) &&
            in(f.repeat, repeat) && (!f.maxSame || most <= *f.maxSame))
            count += backs;
    }
    return count;
}

} // namespace

class SlipTest : public QObject {
    Q_OBJECT
private slots:
    void handCounted_data();
    void handCounted();
    void wholeSpaceAgainstAPlainLoop();
    void setsAsWritten_data();
    void setsAsWritten();
    void fromTheRecommendation();
    void cliOutput();
    void cliRefusals_data();
    void cliRefusals();
    void ticketsToAFile();
    void backtestOfASlip_data();
    void backtestOfASlip();
    void prizesCountedAsTicketByTicket_data();
    void prizesCountedAsTicketByTicket();
};

void SlipTest::handCounted_data() {
    QTest::addColumn<int>("game");
    QTest::addColumn<QString>("sets");
    QTest::addColumn<slip::Filters>("filters");
    QTest::addColumn<QByteArray>("newest");
    QTest::addColumn<QStringList>("tickets");
    const int classic = int(Game::Classic);
    using F = slip::Filters;
    // Sums 27, 28, 28, 29; spans 7, 8, 6, 7; odd digits 3, 2, 4, 3; big
    // digits 3 each; against the newest 1299999: 1, 1, 2, 2 positions.
    const QString four = QStringLiteral("01/2/3/4/5/6/78");
    const QStringList all{"0234567", "0234568", "1234567", "1234568"};
    QTest::newRow("no filter") << classic << four << F{} << QByteArray() << all;
    QTest::newRow("sum 28") << classic << four << with(&F::sum, 28, 28) << QByteArray()
                            << QStringList{"0234568", "1234567"};
    QTest::newRow("sum that keeps nothing")
        << classic << four << with(&F::sum, 30, 40) << QByteArray() << QStringList{};
    QTest::newRow("span 7") << classic << four << with(&F::span, 7, 7) << QByteArray()
                            << QStringList{"0234567", "1234568"};
    QTest::newRow("span 8-9") << classic << four << with(&F::span, 8, 9) << QByteArray()
                              << QStringList{"0234568"};
    QTest::newRow("odd 3") << classic << four << with(&F::odd, 3, 3) << QByteArray()
                           << QStringList{"0234567", "1234568"};
    QTest::newRow("odd 4-7") << classic << four << with(&F::odd, 4, 7) << QByteArray()
                             << QStringList{"1234567"};
    QTest::newRow("big 3") << classic << four << with(&F::big, 3, 3) << QByteArray() << all;
    QTest::newRow("big 4-7") << classic << four << with(&F::big, 4, 7) << QByteArray()
                             << QStringList{};
    QTest::newRow("repeat 2") << classic << four << with(&F::repeat, 2, 2) << QByteArray("1299999")
                              << QStringList{"1234567", "1234568"};
    QTest::newRow("repeat 0") << classic << four << with(&F::repeat, 0, 0) << QByteArray("1299999")
                              << QStringList{};
    F sumAndOdd = with(&F::sum, 27, 28);
    sumAndOdd.odd = slip::Range{3, 3};
    QTest::newRow("sum 27-28 and odd 3")
        << classic << four << sumAndOdd << QByteArray() << QStringList{"0234567"};
    F three = sumAndOdd;
    three.span = slip::Range{8, 8};
    QTest::newRow("and span 8: nothing")
        << classic << four << three << QByteArray() << QStringList{};
    // The same digit in several positions.
    QTest::newRow("max-same 1, a digit twice") << classic << QStringLiteral("01/0/1/2/3/4/5")
                                               << maxSame(1) << QByteArray() << QStringList{};
    QTest::newRow("max-same 2") << classic << QStringLiteral("01/0/1/2/3/4/5") << maxSame(2)
                                << QByteArray() << QStringList{"0012345", "1012345"};
    QTest::newRow("max-same 2, a digit three times") << classic << QStringLiteral("0/0/0/1/2/3/45")
                                                     << maxSame(2) << QByteArray() << QStringList{};
    QTest::newRow("max-same 3") << classic << QStringLiteral("0/0/0/1/2/3/45") << maxSame(3)
                                << QByteArray() << QStringList{"0001234", "0001235"};
    // A set of one value at every position.
    QTest::newRow("one ticket") << classic << QStringLiteral("0/0/0/0/0/0/0") << F{} << QByteArray()
                                << QStringList{"0000000"};
    QTest::newRow("one ticket, seven zeros at most six")
        << classic << QStringLiteral("0/0/0/0/0/0/0") << maxSame(6) << QByteArray()
        << QStringList{};
    // The 2020 game: the filters see the six front digits; the back number
    // multiplies, in ascending order.
    QTest::newRow("new, sum 21") << int(Game::New) << QStringLiteral("01/2/3/4/5/6/3,10,12")
                                 << with(&F::sum, 21, 21) << QByteArray()
                                 << QStringList{"123456+3", "123456+10", "123456+12"};
    QTest::newRow("new, the back number is not a repeat")
        << int(Game::New) << QStringLiteral("0/2/3/4/5/6/7,12") << with(&F::repeat, 1, 1)
        << QByteArray("9999997") << QStringList{};
    QTest::newRow("pl3, sum 9") << int(Game::Pl3) << QStringLiteral("12/3/45")
                                << with(&F::sum, 9, 9) << QByteArray() << QStringList{"135", "234"};
    QTest::newRow("pl5, max-same 1") << int(Game::Pl5) << QStringLiteral("12/1/3/4/5") << maxSame(1)
                                     << QByteArray() << QStringList{"21345"};
}

void SlipTest::handCounted() {
    QFETCH(int, game);
    QFETCH(QString, sets);
    QFETCH(slip::Filters, filters);
    QFETCH(QByteArray, newest);
    QFETCH(QStringList, tickets);
    const slip::Slip s = slipOf(Game(game), sets.toLatin1().constData(), filters, newest);
    QCOMPARE(ticketsOf(s), tickets);
    QCOMPARE(slip::countTickets(s), tickets.size());
}

void SlipTest::wholeSpaceAgainstAPlainLoop() {
    // The whole space of each game with every filter, counted position by
    // position and ticket by ticket (slow: it runs once).
    slip::Filters f;
    f.sum = slip::Range{18, 30};
    f.span = slip::Range{4, 8};
    f.odd = slip::Range{1, 3};
    f.big = slip::Range{2, 4};
    f.repeat = slip::Range{0, 1};
    f.maxSame = 2;
    for (const Game game : allGames()) {
        const Text newest = Text("1234567").left(rulesOf(game).positions);
        slip::Slip s;
        s.game = game;
        for (int p = 1; p <= rulesOf(game).positions; ++p)
            s.sets << slip::allValues(game, p);
        s.filters = f;
        s.newest = newest;
        QCOMPARE(slip::fullSize(s), game == Game::New   ? 15'000'000
                                    : game == Game::Pl3 ? 1'000
                                    : game == Game::Pl5 ? 100'000
                                                        : 10'000'000);
        QCOMPARE(slip::countTickets(s), plainCount(game, f, newest));
    }
    // And the tickets listed are as many, in ascending order.
    slip::Slip five;
    five.game = Game::Pl5;
    five.sets = {1023, 1023, 1023, 1023, 1023};
    five.filters = f;
    five.newest = "12345";
    long long listed = 0;
    Text previous;
    slip::forEachTicket(five, [&](const Text& codes) {
        ++listed;
        const bool ascending = previous < codes;
        previous = codes;
        return ascending;
    });
    QCOMPARE(listed, slip::countTickets(five));
}

void SlipTest::setsAsWritten_data() {
    QTest::addColumn<int>("game");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QList<int>>>("sets"); // empty when refused
    using L = QList<QList<int>>;
    const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("together, twice, unordered")
        << int(Game::Pl3) << "530/1/*" << L{{0, 3, 5}, {1}, all};
    QTest::newRow("commas") << int(Game::Pl3) << "3,1/0/9" << L{{1, 3}, {0}, {9}};
    QTest::newRow("the back number's twelve")
        << int(Game::New) << "01/2/345/*/7/89/3,10,12"
        << L{{0, 1}, {2}, {3, 4, 5}, all, {7}, {8, 9}, {3, 10, 12}};
    QTest::newRow("a back number alone is one value")
        << int(Game::New) << "0/0/0/0/0/0/12" << L{{0}, {0}, {0}, {0}, {0}, {0}, {12}};
    QTest::newRow("a back number of fifteen") << int(Game::New) << "0/0/0/0/0/0/15" << L{};
    QTest::newRow("an empty set") << int(Game::Pl3) << "1//2" << L{};
    QTest::newRow("too few positions") << int(Game::Pl5) << "1/2/3" << L{};
    QTest::newRow("a letter") << int(Game::Pl3) << "1/a/2" << L{};
    QTest::newRow("ten in a digit's place") << int(Game::Pl3) << "1,10/2/3" << L{};
    QTest::newRow("an empty value between commas") << int(Game::Pl3) << "1,,2/2/3" << L{};
}

void SlipTest::setsAsWritten() {
    QFETCH(int, game);
    QFETCH(QString, text);
    QFETCH(QList<QList<int>>, sets);
    const slip::ParsedSets parsed = slip::parseSets(text, Game(game));
    QCOMPARE(parsed.error.isEmpty(), !sets.isEmpty());
    QList<QList<int>> values;
    for (const unsigned set : parsed.sets)
        values << slip::valuesOf(set);
    QCOMPARE(values, parsed.error.isEmpty() ? sets : QList<QList<int>>());
}

void SlipTest::fromTheRecommendation() {
    // The first 60 draws of 排列3: 精选推荐 "1 97", "5 " and "3 8", priority
    // lists 19572680, 45312798 and 3789102. A position's values: its
    // selection, the rest of its priority list, then the scan order 1...9, 0.
    const pool::CsvImport pool = pool::importCsv(readFile(Data + "/golden-pl3.csv"), Game::Pl3);
    const engine::Recommendation r = engine::recommend(History::of(Game::Pl3, pool.draws));
    QCOMPARE(slip::recommendationOrder(r.positions[1], 10),
             (QList<int>{5, 4, 3, 1, 2, 7, 9, 8, 6, 0}));
    const slip::Sets three = slip::setsFromRecommendation(r, {3, 3, 3});
    QCOMPARE(slip::valuesOf(three[0]), (QList<int>{1, 7, 9}));
    // Position 2's selection is one value, fewer than K.
    QCOMPARE(slip::valuesOf(three[1]), (QList<int>{3, 4, 5}));
    QCOMPARE(slip::valuesOf(three[2]), (QList<int>{3, 7, 8}));
    QCOMPARE(slip::valuesOf(slip::setsFromRecommendation(r, {1, 9, 10})[1]),
             (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The K's: one for all or one each, within each position's values.
    QCOMPARE(slip::ksFor({2}, Game::New), (QList<int>{2, 2, 2, 2, 2, 2, 2}));
    QCOMPARE(slip::ksFor({1, 2, 10}, Game::Pl3), (QList<int>{1, 2, 10}));
    QVERIFY(!slip::ksFor({11}, Game::Classic));
    QVERIFY(!slip::ksFor({12}, Game::New)); // the front positions have ten
    QCOMPARE(slip::ksFor({1, 1, 1, 1, 1, 1, 15}, Game::New)->last(), 15);
    QVERIFY(!slip::ksFor({0}, Game::Pl3));
    QVERIFY(!slip::ksFor({1, 2}, Game::Pl3));
}

void SlipTest::cliOutput() {
    QTemporaryDir dir;
    const QStringList pl3{"--dir", dir.path(), "--game", "pl3"};
    QCOMPARE(runCli(pl3 + QStringList{"import", Data + "/golden-pl3.csv"}).status, 0);
    const CliRun listed = runCli(pl3 + QStringList{"slip", "--pick", "12/3/45", "--sum", "9"});
    QCOMPARE(listed.status, 0);
    QCOMPARE(listed.out, QStringLiteral("复式 4 注，缩水后 2 注，投入 4 元\n135\n234\n"));
    const CliRun counted =
        runCli(pl3 + QStringList{"slip", "--from-recommendation", "3", "--count"});
    QCOMPARE(counted.out, QStringLiteral("复式 27 注，缩水后 27 注，投入 54 元\n"));
    // --json, with only the filters given: the sets 179/345/378, and no
    // digit twice (x33 and 7y7 go); the newest draw of the fixed pool is 665.
    const CliRun json = runCli(pl3 + QStringList{"slip", "--from-recommendation", "3", "--repeat",
                                                 "0", "--max-same", "1", "--json", "--count"});
    QCOMPARE(json.status, 0);
    QCOMPARE(json.out,
             QStringLiteral("{\"game\": \"pl3\", \"play\": \"direct\", \"sets\": [[1, 7, 9], [3, "
                            "4, 5], [3, 7, 8]], "
                            "\"filters\": {\"repeat\": [0, 0], \"maxSame\": 1}, \"full\": 27, "
                            "\"count\": 21, \"cost\": 42}\n"));
    const CliRun tickets =
        runCli(pl3 + QStringList{"slip", "--pick", "1/2/3,4", "--span", "2", "--json"});
    QCOMPARE(
        tickets.out,
        QStringLiteral("{\"game\": \"pl3\", \"play\": \"direct\", \"sets\": [[1], [2], [3, 4]], "
                       "\"filters\": {\"span\": [2, 2]}, \"full\": 2, "
                       "\"count\": 1, \"cost\": 2, \"tickets\": [\"123\"]}\n"));
}

void SlipTest::cliRefusals_data() {
    QTest::addColumn<QString>("game");
    QTest::addColumn<bool>("pool");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("a malformed set") << "classic" << true << QStringList{"--pick", "0/1/2/3/4/5/x"}
                                     << QStringLiteral("第七位：“x”不是数字");
    QTest::newRow("an empty set") << "pl3" << true << QStringList{"--pick", "0//2"}
                                  << QStringLiteral("第二位：没有选号");
    QTest::newRow("out of range") << "new" << true << QStringList{"--pick", "0/1/2/3/4/5/15"}
                                  << QStringLiteral("后区：15超出范围（0至14）");
    QTest::newRow("positions") << "pl5" << true << QStringList{"--pick", "0/1/2"}
                               << QStringLiteral("选号给出了3位，这个彩种有5位");
    QTest::newRow("a range backwards")
        << "pl3" << true << QStringList{"--pick", "*/*/*", "--sum", "9-3"} << "--sum";
    QTest::newRow("a range of words")
        << "pl3" << true << QStringList{"--pick", "*/*/*", "--odd", "a-b"} << "--odd";
    QTest::newRow("max-same of a range")
        << "pl3" << true << QStringList{"--pick", "*/*/*", "--max-same", "1-2"} << "--max-same";
    QTest::newRow("K of 0") << "classic" << true << QStringList{"--from-recommendation", "0"}
                            << "--from-recommendation";
    QTest::newRow("K of 11") << "classic" << true << QStringList{"--from-recommendation", "11"}
                             << "--from-recommendation";
    QTest::newRow("K's of the wrong length")
        << "pl3" << true << QStringList{"--from-recommendation", "1,2"} << "--from-recommendation";
    QTest::newRow("below 30 draws")
        << "pl3" << false << QStringList{"--from-recommendation", "2"} << "号库不足";
    QTest::newRow("repeat without a draw")
        << "pl3" << false << QStringList{"--pick", "*/*/*", "--repeat", "1"}
        << QStringLiteral("号库中还没有号码");
}

void SlipTest::cliRefusals() {
    QFETCH(QString, game);
    QFETCH(bool, pool);
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QStringList base{"--dir", dir.path(), "--game", game};
    if (pool)
        QCOMPARE(runCli(base + QStringList{"import", "--builtin"}).status, 0);
    const CliRun r = runCli(base + QStringList{"slip"} + args);
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

void SlipTest::ticketsToAFile() {
    QTemporaryDir dir;
    const QStringList base{"--dir", dir.path(), "--game", "new"};
    const QStringList pick{"slip", "--pick", "01/2/345/*/7/89/3,10,12", "--odd", "2-3"};
    const CliRun listed = runCli(base + pick);
    const QString file = dir.filePath("slip.txt");
    const CliRun written = runCli(base + pick + QStringList{"--out", file});
    QCOMPARE(written.status, 0);
    QCOMPARE(written.out, listed.out.section('\n', 0, 0) + '\n');
    // The file names its game and play, then lists the tickets as printed.
    const QString saved = QString::fromUtf8(readFile(file)).remove('\r');
    QCOMPARE(
        saved.section('\n', 0, 1),
        QStringLiteral("# Zanvelo 选号方案：七星彩（2020 起 新规则）\n# 玩法：直选（每行一注）"));
    QCOMPARE(saved.section('\n', 2), listed.out.section('\n', 1));
    QVERIFY(saved.section('\n', 2).startsWith("023078+3\n023078+10\n"));
    // A file that cannot be written: the message, and no part of a file.
    const QString blocked = dir.filePath("no-such-folder/slip.txt");
    const CliRun refused = runCli(base + pick + QStringList{"--out", blocked});
    QCOMPARE(refused.status, 1);
    QCOMPARE(refused.out, QString());
    QVERIFY2(refused.err.contains(QDir::toNativeSeparators(blocked)), qPrintable(refused.err));
    QVERIFY(!QFile::exists(blocked));
}

void SlipTest::backtestOfASlip_data() {
    // 排列3 with every value of every position (K = 10): whatever the
    // recommendation, the slip is the whole space cut by the filters, and the
    // one 直选 ticket is the target itself, when it passes them. Targets 31,
    // 32 and 33: 123 after 999, 456 after 123, 153 after 456.
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QString>("json");
    QTest::newRow("the whole space")
        << QStringList{}
        << "{\"game\": \"pl3\", \"targets\": 3, \"tickets\": 3000, \"stake\": 6000, "
           "\"prizes\": [3], \"fixedWinnings\": 3120, \"chanceFixedWinnings\": 3120}";
    // 220 tickets of sum 0 to 9 a target; 456 is not one of them.
    QTest::newRow("sum 0-9")
        << QStringList{"--sum", "0-9"}
        << "{\"game\": \"pl3\", \"targets\": 3, \"tickets\": 660, \"stake\": 1320, "
           "\"prizes\": [2], \"fixedWinnings\": 2080, \"chanceFixedWinnings\": 686.4}";
    // 9 x 9 x 9 tickets share no position with the draw before the target;
    // 153 shares its 5 with 456.
    QTest::newRow("repeat 0")
        << QStringList{"--repeat", "0"}
        << "{\"game\": \"pl3\", \"targets\": 3, \"tickets\": 2187, \"stake\": 4374, "
           "\"prizes\": [2], \"fixedWinnings\": 2080, \"chanceFixedWinnings\": 2274.48}";
}

void SlipTest::backtestOfASlip() {
    QFETCH(QStringList, filters);
    QFETCH(QString, json);
    QTemporaryDir dir;
    QByteArray csv = "period,digits\n";
    for (int i = 1; i <= 29; ++i)
        csv += QByteArray::number(26000 + i) + ',' +
               QByteArray::number(i * 37 % 1000).rightJustified(3, '0') + '\n';
    csv += "26030,999\n26031,123\n26032,456\n26033,153\n";
    writeFile(dir.filePath("pool.csv"), csv);
    const QStringList pl3{"--dir", dir.path(), "--game", "pl3"};
    QCOMPARE(runCli(pl3 + QStringList{"import", dir.filePath("pool.csv")}).status, 0);
    const CliRun r =
        runCli(pl3 + QStringList{"backtest", "--slip", "10"} + filters + QStringList{"--json"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, json + '\n');
    // The text says the same, and below 31 draws there is nothing to replay.
    const CliRun text = runCli(pl3 + QStringList{"backtest", "--slip", "10"} + filters);
    QVERIFY2(text.out.contains(QStringLiteral("回测期数：3")), qPrintable(text.out));
    QCOMPARE(runCli(pl3 + QStringList{"remove-last"}).status, 0);
    QCOMPARE(runCli(pl3 + QStringList{"remove-last"}).status, 0);
    QCOMPARE(runCli(pl3 + QStringList{"remove-last"}).status, 0);
    QCOMPARE(runCli(pl3 + QStringList{"backtest", "--slip", "10"}).status, 3);
}

void SlipTest::prizesCountedAsTicketByTicket_data() {
    QTest::addColumn<int>("game");
    QTest::addColumn<QString>("sets");
    QTest::addColumn<slip::Filters>("filters");
    QTest::addColumn<QByteArray>("drawn");
    slip::Filters some;
    some.sum = slip::Range{20, 40};
    some.kill = 1u << 4;
    some.consec = false;
    for (const auto& [game, drawn] : {std::pair{Game::Classic, QByteArray("1234567")},
                                      {Game::Classic, QByteArray("8558511")},
                                      {Game::New, QByteArray("123456C")},
                                      {Game::New, QByteArray("3695435")},
                                      {Game::Pl3, QByteArray("121")},
                                      {Game::Pl5, QByteArray("12172")}}) {
        const int positions = rulesOf(game).positions;
        QStringList wide, narrow;
        for (int p = 0; p < positions; ++p) {
            const bool back = rulesOf(game).backNumber && p == positions - 1;
            wide << (back ? QStringLiteral("3,5,12") : QStringLiteral("12358"));
            narrow << (back ? QStringLiteral("5") : QStringLiteral("%1").arg(p % 10));
        }
        const QByteArray name = gameKey(game).toLatin1() + ' ' + drawn;
        QTest::addRow("%s, a wide 复式", name.data())
            << int(game) << wide.join('/') << slip::Filters{} << drawn;
        QTest::addRow("%s, filtered", name.data()) << int(game) << wide.join('/') << some << drawn;
        QTest::addRow("%s, the whole space", name.data())
            << int(game) << QStringList(positions, "*").join('/') << some << drawn;
        QTest::addRow("%s, one ticket", name.data())
            << int(game) << narrow.join('/') << slip::Filters{} << drawn;
    }
}

void SlipTest::prizesCountedAsTicketByTicket() {
    // The slip's backtest counts its prizes position by position: the same
    // counts as every ticket checked one by one.
    QFETCH(int, game);
    QFETCH(QString, sets);
    QFETCH(slip::Filters, filters);
    QFETCH(QByteArray, drawn);
    const Game g = Game(game);
    slip::Slip s = slipOf(g, sets.toLatin1().constData(), filters);
    QVERIFY(!s.sets.isEmpty());
    std::array<long long, 7> byTicket{};
    long long visited = 0;
    slip::forEachTicket(s, [&](const Text& codes) {
        ++byTicket[size_t(ticketPrize(ticketOf(codes), ticketOf(drawn), g))];
        return ++visited < 3'000'000;
    });
    if (visited >= 3'000'000)
        QSKIP("too many tickets to visit one by one here");
    QCOMPARE(slip::countPrizes(s, drawn), byTicket);
}

QTEST_GUILESS_MAIN(SlipTest)
#include "test_slip.moc"
