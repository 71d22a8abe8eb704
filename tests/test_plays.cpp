// The plays of 排列3 (玩法) and the filters players use most: each play's bets
// by hand on small picks, and against a plain loop over all 1,000 numbers; the
// filters 胆码, 杀码, 形态, 012路, 连号 and 和尾 against a plain loop over the
// whole space of 排列3 and 排列5; bets of every play against real draws, with
// the prizes by hand; and the refusals of zanvelo-cli slip.
#include "cli_run.h"

#include "core/base/files.h"
#include "core/slip/plays.h"
#include "folder_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <bit>

#ifndef Q_OS_WIN
#include <csignal>
#endif

using namespace zv;
using slip::Play;

Q_DECLARE_METATYPE(zv::slip::Play)
Q_DECLARE_METATYPE(zv::slip::Filters)

namespace {

slip::Slip pickOf(Play play, const QString& pick, Game game = Game::Pl3) {
    slip::Slip s;
    s.game = game;
    s.play = play;
    const QString problem = slip::parsePick(s, pick);
    if (!problem.isEmpty())
        qFatal("the pick %s: %s", qPrintable(pick), qPrintable(problem));
    return s;
}

QStringList betsOf(const slip::Slip& s) {
    QStringList bets;
    slip::forEachTicket(s, [&](const Text& codes) {
        bets << QString::fromLatin1(codes);
        return true;
    });
    return bets;
}

unsigned digitsOf(const char* text) {
    unsigned digits = 0;
    for (const char* c = text; *c; ++c)
        if (*c >= '0' && *c <= '9') // a pick of sums has commas too
            digits |= 1u << (*c - '0');
    return digits;
}

// The bets of a play, found the plain way: every number 000 to 999 tried
// against the play's rule as the table of plays writes it.
QStringList plainBets(Play play, const QString& pick) {
    QStringList bets;
    const QStringList parts = pick.split('+');
    const unsigned dan = parts.size() == 2 ? digitsOf(parts[0].toLatin1().constData()) : 0;
    const unsigned digits = digitsOf(parts.last().toLatin1().constData());
    QList<int> sums;
    for (const QString& s : pick.split(','))
        sums << s.toInt();
    const bool group = slip::playRow(play).group;
    for (int n = 0; n < 1000; ++n) {
        int d[3] = {n / 100, n / 10 % 10, n % 10};
        if (group && !(d[0] <= d[1] && d[1] <= d[2]))
            continue; // a 组选 bet is its digits ascending
        const bool allDifferent = d[0] != d[1] && d[1] != d[2] && d[0] != d[2];
        const bool pair = !allDifferent && !(d[0] == d[1] && d[1] == d[2]);
        auto within = [&](unsigned mask) {
            return std::all_of(d, d + 3, [&](int x) { return (mask >> x) & 1u; });
        };
        bool in = false;
        switch (play) {
        case Play::Direct:
            break;
        case Play::DirectSum:
            in = sums.contains(d[0] + d[1] + d[2]);
            break;
        case Play::Combo:
            in = allDifferent && within(digits);
            break;
        case Play::Group: {
            QString sorted = pick;
            std::sort(sorted.begin(), sorted.end());
            in = QStringLiteral("%1%2%3").arg(d[0]).arg(d[1]).arg(d[2]) == sorted;
            break;
        }
        case Play::Group3:
            in = pair && within(digits);
            break;
        case Play::Group6:
            in = allDifferent && within(digits | dan) &&
                 std::popcount(dan & ((1u << d[0]) | (1u << d[1]) | (1u << d[2]))) ==
                     std::popcount(dan);
            break;
        case Play::GroupSum:
            in = !(d[0] == d[1] && d[1] == d[2]) && sums.contains(d[0] + d[1] + d[2]);
            break;
        }
        if (in)
            bets << QStringLiteral("%1%2%3").arg(d[0]).arg(d[1]).arg(d[2]);
    }
    return bets;
}

// Whether the front digits pass the new filters, tested the plain way.
bool plainPasses(const slip::Filters& f, const QList<int>& d) {
    unsigned seen = 0;
    int sum = 0;
    std::array<int, 3> road{};
    for (const int x : d) {
        seen |= 1u << x;
        sum += x;
        ++road[size_t(x % 3)];
    }
    const int distinct = std::popcount(seen);
    const unsigned shape = distinct == 1   ? slip::TripleShape
                           : distinct == 2 ? slip::Group3Shape
                                           : slip::Group6Shape;
    bool consecutive = false;
    for (const int x : d)
        for (const int y : d)
            consecutive = consecutive || y == x + 1;
    return (!f.dan || std::popcount(seen & f.dan->digits) >= f.dan->least) &&
           (seen & f.kill) == 0 && (!f.shapes || (f.shapes & shape)) &&
           (!f.road || *f.road == road) && (!f.consec || *f.consec == consecutive) &&
           (!f.sumTails || ((f.sumTails >> (sum % 10)) & 1u));
}

slip::Filters filtersOf(const QList<std::pair<const char*, const char*>>& given) {
    slip::Filters f;
    for (const auto& [option, value] : given) {
        const QString problem = slip::setFilter(f, option, value);
        if (!problem.isEmpty())
            qFatal("%s", qPrintable(problem));
    }
    return f;
}

} // namespace

class PlaysTest : public QObject {
    Q_OBJECT
private slots:
    void betsOfEachPlay_data();
    void betsOfEachPlay();
    void filtersOverTheWholeSpace_data();
    void filtersOverTheWholeSpace();
    void filtersOnGroupBets();
    void betsAgainstRealDraws_data();
    void betsAgainstRealDraws();
    void refusals_data();
    void refusals();
    void ticketAndBacktestOfAPlay();
    void backtestStopsAtCtrlC();
    void slipFileKeepsItsPlay_data();
    void slipFileKeepsItsPlay();
};

void PlaysTest::betsOfEachPlay_data() {
    QTest::addColumn<Play>("play");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("bets"); // by hand where they are few
    QTest::newRow("直选和值 13") << Play::DirectSum << "13" << 75 << QStringList{};
    QTest::newRow("直选和值 0 and 27")
        << Play::DirectSum << "0,27" << 2 << QStringList{"000", "999"};
    QTest::newRow("直选和值 1, 2")
        << Play::DirectSum << "1,2" << 9
        << QStringList{"001", "002", "010", "011", "020", "100", "101", "110", "200"};
    QTest::newRow("直选组合 0123") << Play::Combo << "0123" << 24 << QStringList{};
    QTest::newRow("直选组合 123") << Play::Combo << "123" << 6
                                  << QStringList{"123", "132", "213", "231", "312", "321"};
    QTest::newRow("组选 321") << Play::Group << "321" << 1 << QStringList{"123"};
    QTest::newRow("组选 223") << Play::Group << "232" << 1 << QStringList{"223"};
    QTest::newRow("组选3 12") << Play::Group3 << "12" << 2 << QStringList{"112", "122"};
    QTest::newRow("组选3 of five") << Play::Group3 << "13579" << 20 << QStringList{};
    QTest::newRow("组选6 1234") << Play::Group6 << "1234" << 4
                                << QStringList{"123", "124", "134", "234"};
    QTest::newRow("组选6 of ten") << Play::Group6 << "0123456789" << 120 << QStringList{};
    QTest::newRow("组选6 胆拖 1+2345")
        << Play::Group6 << "1+2345" << 6 << QStringList{"123", "124", "125", "134", "135", "145"};
    QTest::newRow("组选6 胆拖 12+345")
        << Play::Group6 << "12+345" << 3 << QStringList{"123", "124", "125"};
    QTest::newRow("组选和值 1") << Play::GroupSum << "1" << 1 << QStringList{"001"};
    QTest::newRow("组选和值 13") << Play::GroupSum << "13" << 15 << QStringList{};
    QTest::newRow("组选和值 3, not 111") << Play::GroupSum << "3" << 2 << QStringList{"003", "012"};
}

void PlaysTest::betsOfEachPlay() {
    QFETCH(Play, play);
    QFETCH(QString, pick);
    QFETCH(int, count);
    QFETCH(QStringList, bets);
    const slip::Slip s = pickOf(play, pick);
    if (!bets.isEmpty())
        QCOMPARE(betsOf(s), bets);
    QCOMPARE(betsOf(s), plainBets(play, pick));
    QCOMPARE(slip::fullSize(s), count);
    QCOMPARE(slip::countTickets(s), count);
}

void PlaysTest::filtersOverTheWholeSpace_data() {
    QTest::addColumn<int>("game");
    QTest::addColumn<slip::Filters>("filters");
    for (const Game game : {Game::Pl3, Game::Pl5}) {
        const QByteArray name = gameKey(game).toLatin1();
        const int front = game == Game::Pl3 ? 3 : 5;
        QTest::addRow("%s, 胆码 37", name.data()) << int(game) << filtersOf({{"dan", "37"}});
        QTest::addRow("%s, 胆码 0379:2", name.data())
            << int(game) << filtersOf({{"dan", "0379:2"}});
        QTest::addRow("%s, 杀码 49", name.data()) << int(game) << filtersOf({{"kill", "49"}});
        QTest::addRow("%s, 012路", name.data())
            << int(game) << filtersOf({{"road", front == 3 ? "1:1:1" : "2:2:1"}});
        QTest::addRow("%s, 连号", name.data()) << int(game) << filtersOf({{"consec", "yes"}});
        QTest::addRow("%s, 无连号", name.data()) << int(game) << filtersOf({{"consec", "no"}});
        QTest::addRow("%s, 和尾 38", name.data()) << int(game) << filtersOf({{"sum-tail", "38"}});
        QTest::addRow("%s, all at once", name.data())
            << int(game)
            << filtersOf({{"dan", "12:1"},
                          {"kill", "9"},
                          {"consec", "no"},
                          {"sum-tail", "0123"},
                          {"road", front == 3 ? "1:1:1" : "1:2:2"}});
    }
    QTest::addRow("pl3, 形态 组三") << int(Game::Pl3) << filtersOf({{"shape", "z3"}});
    QTest::addRow("pl3, 形态 组六 and 豹子") << int(Game::Pl3) << filtersOf({{"shape", "z6,bz"}});
    QTest::addRow("pl3, 形态 with the rest")
        << int(Game::Pl3)
        << filtersOf({{"shape", "z3"}, {"dan", "5"}, {"kill", "0"}, {"sum-tail", "13579"}});
}

void PlaysTest::filtersOverTheWholeSpace() {
    QFETCH(int, game);
    QFETCH(slip::Filters, filters);
    const Game g = Game(game);
    const int front = g == Game::Pl3 ? 3 : 5;
    slip::Slip s;
    s.game = g;
    s.sets = slip::parseSets(g == Game::Pl3 ? "*/*/*" : "*/*/*/*/*", g).sets;
    s.filters = filters;
    QCOMPARE(slip::slipProblem(s), QString());
    long long plain = 0;
    int all = 1;
    for (int p = 0; p < front; ++p)
        all *= 10;
    QStringList firstPlain;
    for (int n = 0; n < all; ++n) {
        QList<int> d;
        for (int p = front - 1, rest = n; p >= 0; --p, rest /= 10)
            d.prepend(rest % 10);
        if (plainPasses(filters, d)) {
            ++plain;
            if (firstPlain.size() < 20)
                firstPlain << QString::number(n).rightJustified(front, '0');
        }
    }
    QVERIFY(plain > 0);
    QCOMPARE(slip::countTickets(s), plain);
    QStringList first;
    slip::forEachTicket(s, [&](const Text& codes) {
        first << QString::fromLatin1(codes);
        return first.size() < 20;
    });
    QCOMPARE(first, firstPlain);
}

void PlaysTest::filtersOnGroupBets() {
    // A 组选 bet's three digits meet the filters: of 组选和值 13's fifteen, 杀码
    // 9 leaves those without a 9; 形态 组三 those with two equal digits.
    slip::Slip s = pickOf(Play::GroupSum, "13");
    s.filters = filtersOf({{"kill", "9"}, {"shape", "z3"}});
    QCOMPARE(betsOf(s), (QStringList{"166", "337", "355", "445"}));
    QCOMPARE(slip::countTickets(s), 4);
    QCOMPARE(slip::fullSize(s), 15);
}

void PlaysTest::betsAgainstRealDraws_data() {
    // 排列3 26264 was 5 9 2 and 26266 1 2 1 (the built-in history).
    QTest::addColumn<Play>("play");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QByteArray>("drawn");
    QTest::addColumn<int>("rank");
    QTest::addColumn<int>("prize");
    QTest::newRow("直选和值 16 on 592")
        << Play::DirectSum << "16" << QByteArray("592") << 1 << 1040;
    QTest::newRow("直选组合 2579 on 592")
        << Play::Combo << "2579" << QByteArray("592") << 1 << 1040;
    QTest::newRow("组选 259 on 592") << Play::Group << "259" << QByteArray("592") << 3 << 173;
    QTest::newRow("组选3 12 on 121") << Play::Group3 << "12" << QByteArray("121") << 2 << 346;
    QTest::newRow("组选6 胆拖 5+29 on 592")
        << Play::Group6 << "5+29" << QByteArray("592") << 3 << 173;
    QTest::newRow("组选和值 4 on 121") << Play::GroupSum << "4" << QByteArray("121") << 2 << 346;
    QTest::newRow("组选6 123 on 121: none") << Play::Group6 << "123" << QByteArray("121") << 0 << 0;
    QTest::newRow("直选和值 15 on 592: none")
        << Play::DirectSum << "15" << QByteArray("592") << 0 << 0;
}

void PlaysTest::betsAgainstRealDraws() {
    QFETCH(Play, play);
    QFETCH(QString, pick);
    QFETCH(QByteArray, drawn);
    QFETCH(int, rank);
    QFETCH(int, prize);
    const slip::Slip s = pickOf(play, pick);
    int best = 0;
    int won = 0;
    slip::forEachTicket(s, [&](const Text& bet) {
        const int r = slip::betRank(s, bet, drawn);
        if (r) {
            best = r;
            won += fixedPrize(r, Game::Pl3);
        }
        return true;
    });
    QCOMPARE(best, rank);
    QCOMPARE(won, prize);
}

void PlaysTest::refusals_data() {
    QTest::addColumn<QStringList>("args"); // after --game
    QTest::addColumn<QString>("message");
    QTest::newRow("组选6 of two digits")
        << QStringList{"pl3", "slip", "--play", "group6", "--pick", "12"}
        << "组选6取3至10个不重复的数字";
    QTest::newRow("a sum of 28") << QStringList{"pl3",        "slip",   "--play",
                                                "direct-sum", "--pick", "28"}
                                 << "直选和值的和值为0至27，不是“28”";
    QTest::newRow("组选和值 of 27")
        << QStringList{"pl3", "slip", "--play", "group-sum", "--pick", "27"}
        << "组选和值的和值为1至26";
    QTest::newRow("胆拖 with three 胆")
        << QStringList{"pl3", "slip", "--play", "group6", "--pick", "123+45"} << "胆码为1或2个";
    QTest::newRow("an unknown play")
        << QStringList{"pl3", "slip", "--play", "box", "--pick", "12"} << "没有“box”这种玩法";
    QTest::newRow("a play of 排列3 in 排列5")
        << QStringList{"pl5", "slip", "--play", "combo", "--pick", "123"} << "排列5只有直选";
    QTest::newRow("a shape outside 排列3")
        << QStringList{"pl5", "slip", "--pick", "1/2/3/4/5", "--shape", "z3"} << "只用于排列3";
    QTest::newRow("012路 counts that do not add up")
        << QStringList{"pl3", "slip", "--pick", "*/*/*", "--road", "1:1:2"} << "之和应为3";
    QTest::newRow("重号 with a 组选 play")
        << QStringList{"pl3", "slip", "--play", "group6", "--pick", "123", "--repeat", "1"}
        << "只用于直选";
    QTest::newRow("a 胆码 of more than its digits")
        << QStringList{"pl3", "slip", "--pick", "*/*/*", "--dan", "12:3"} << "--dan";
}

void PlaysTest::refusals() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const CliRun r = runCli(QStringList{"--game"} + args);
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.startsWith("zanvelo-cli: ") && r.err.contains(message), qPrintable(r.err));
}

void PlaysTest::ticketAndBacktestOfAPlay() {
    QTemporaryDir dir;
    const QStringList pl3{"--dir", dir.path(), "--game", "pl3"};
    QCOMPARE(runCli(pl3 + QStringList{"import", "--builtin"}).status, 0);
    // 对奖 of a 组选6 胆拖 over the whole history: the periods it won are
    // those whose draw is three different digits with a 1 and two of 2345.
    const QJsonObject ticket =
        QJsonDocument::fromJson(
            runCli(pl3 + QStringList{"ticket", "--play", "group6", "1+2345", "--json"})
                .out.toUtf8())
            .object();
    int expected = 0;
    for (const QByteArray& line : readFile(ZV_HISTORY "/pl3-2004-now.csv").split('\n')) {
        const QByteArray d = line.mid(6, 3);
        if (d.size() == 3 && d[0] != d[1] && d[1] != d[2] && d[0] != d[2] && d.contains('1') &&
            std::count_if(d.begin(), d.end(), [](char c) { return c >= '2' && c <= '5'; }) == 2)
            ++expected;
    }
    QVERIFY(expected > 100);
    QCOMPARE(ticket["prizes"].toArray().size(), 1); // a 组六 bet wins 组选6 alone
    QCOMPARE(ticket["prizes"].toArray()[0].toArray().size(), expected);
    // The slip's backtest of a play: the recommendation's first two digits of
    // each position as a 组选6 复式; 和值 is no play the recommendation gives.
    const CliRun group6 =
        runCli(pl3 + QStringList{"backtest", "--slip", "2", "--play", "group6", "--json"});
    QCOMPARE(group6.status, 0);
    const QJsonObject b = QJsonDocument::fromJson(group6.out.toUtf8()).object();
    QCOMPARE(b["prizes"].toArray().size(), 3);
    QCOMPARE(b["prizes"].toArray()[0].toInt(), 0); // never 直选
    QCOMPARE(b["prizes"].toArray()[1].toInt(), 0); // never 组选3
    QVERIFY(b["prizes"].toArray()[2].toInt() > 0);
    const CliRun sums = runCli(pl3 + QStringList{"backtest", "--slip", "2", "--play", "group-sum"});
    QCOMPARE(sums.status, 1);
    QVERIFY(sums.err.contains(QStringLiteral("不能从推荐号码得出")));
    // Nor is a 组选 number of two values a position: said, not a replay of
    // no tickets.
    const CliRun group = runCli(pl3 + QStringList{"backtest", "--slip", "2", "--play", "group"});
    QCOMPARE(group.status, 1);
    QCOMPARE(group.out, QString());
    QVERIFY2(group.err.contains(QStringLiteral("K 应为 1")), qPrintable(group.err));
    // The text names the ranks the play can win, no others.
    const CliRun text = runCli(pl3 + QStringList{"backtest", "--slip", "2", "--play", "group6"});
    QVERIFY2(text.out.contains(QStringLiteral("奖级：组选6 ")) &&
                 !text.out.contains(QStringLiteral("组选3")),
             qPrintable(text.out));
}

void PlaysTest::slipFileKeepsItsPlay_data() {
    // Each play's slip saved with --out, then recorded with bets add --from on
    // 26266 (drawn 121): the bets keep the play (直选组合's tickets are 直选
    // numbers), and win what the pick wins at that draw.
    QTest::addColumn<QString>("play");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QString>("recorded"); // the play of the bet
    QTest::addColumn<int>("bets");
    QTest::addColumn<int>("won"); // fixed yuan at 121
    QTest::newRow("直选") << "direct"
                          << "1/12/01"
                          << "direct" << 4 << 1040;
    QTest::newRow("直选和值") << "direct-sum"
                              << "4"
                              << "direct-sum" << 15 << 1040;
    QTest::newRow("直选组合") << "combo"
                              << "123"
                              << "direct" << 6 << 0;
    QTest::newRow("组选") << "group"
                          << "211"
                          << "group" << 1 << 346;
    QTest::newRow("组选3") << "group3"
                           << "12"
                           << "group3" << 2 << 346;
    QTest::newRow("组选6") << "group6"
                           << "1+234"
                           << "group6" << 3 << 0;
    QTest::newRow("组选和值") << "group-sum"
                              << "4"
                              << "group-sum" << 4 << 346;
}

void PlaysTest::slipFileKeepsItsPlay() {
    QFETCH(QString, play);
    QFETCH(QString, pick);
    QFETCH(QString, recorded);
    QFETCH(int, bets);
    QFETCH(int, won);
    QTemporaryDir dir;
    const QStringList pl3{"--dir", dir.path(), "--game", "pl3"};
    QCOMPARE(runCli(pl3 + QStringList{"import", "--builtin"}).status, 0);
    const QString file = dir.filePath("slip.txt");
    QCOMPARE(
        runCli(pl3 + QStringList{"slip", "--play", play, "--pick", pick, "--out", file}).status, 0);
    // Readable as plain tickets: a line naming the play, then one ticket a line.
    QVERIFY2(QString::fromUtf8(readFile(file)).contains(QStringLiteral("# 玩法：")),
             readFile(file).constData());
    QCOMPARE(runCli(pl3 + QStringList{"bets", "add", "--period", "26266", "--from", file}).status,
             0);
    const QJsonObject check =
        QJsonDocument::fromJson(runCli(pl3 + QStringList{"bets", "check", "--json"}).out.toUtf8())
            .object();
    const QJsonObject bet = check["bets"].toArray()[0].toObject();
    QCOMPARE(bet["play"].toString(), recorded);
    QCOMPARE(bet["cost"].toInt(), 2 * bets);
    QCOMPARE(bet["fixedWinnings"].toInt(), won);
    // What the pick itself wins at 26266, as 对奖 counts it.
    const QJsonObject ticket =
        QJsonDocument::fromJson(
            runCli(pl3 + QStringList{"ticket", "--play", play, pick, "--json"}).out.toUtf8())
            .object();
    QCOMPARE(ticket["bets"].toInt(), bets);
    QCOMPARE(ticket["newest"].toObject()["period"].toString(), QStringLiteral("26266"));
    QCOMPARE(ticket["newest"].toObject()["prize"].toInt() > 0, won > 0);
    // A file of bare numbers stays 直选; one of a play the game lacks is refused.
    const QStringList pl5{"--dir", dir.path(), "--game", "pl5"};
    const CliRun other = runCli(pl5 + QStringList{"bets", "add", "--from", file});
    if (recorded != "direct") {
        QCOMPARE(other.status, 1);
        QVERIFY2(other.err.contains(QStringLiteral("排列5只有直选")), qPrintable(other.err));
    }
    QStringList bare = QString::fromUtf8(readFile(file)).split('\n');
    bare.removeIf([](const QString& line) { return line.startsWith('#'); });
    QCOMPARE(writeFile(file, bare.join('\n').toUtf8()), 1);
    QCOMPARE(runCli(pl3 + QStringList{"bets", "add", "--period", "26266", "--from", file}).status,
             0);
    QCOMPARE(
        QJsonDocument::fromJson(runCli(pl3 + QStringList{"bets", "list", "--json"}).out.toUtf8())
            .object()["bets"]
            .toArray()[1]
            .toObject()["play"]
            .toString(),
        QStringLiteral("direct"));
}

void PlaysTest::backtestStopsAtCtrlC() {
#ifdef Q_OS_WIN
    QSKIP("a Ctrl-C sent to another process is the Linux build's to test");
#else
    // A long replay says so, and Ctrl-C stops it cleanly: a message and
    // status 130, not a process killed mid-way.
    QTemporaryDir dir;
    QCOMPARE(runCli({"--dir", dir.path(), "--game", "classic", "import", "--builtin"}).status, 0);
    // Ten a position under a filter: every bet of the slip is looked at, a
    // replay of a minute and more.
    QProcess p;
    p.start(
        QStringLiteral(ZV_BUILD_DIR "/zanvelo-cli"),
        {"--dir", dir.path(), "--game", "classic", "backtest", "--slip", "10", "--sum", "20-40"});
    p.setReadChannel(QProcess::StandardError);
    QVERIFY(p.waitForReadyRead(60'000)); // 正在回测……
    QVERIFY(p.readAllStandardError().contains("Ctrl-C"));
    ::kill(pid_t(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(60'000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 130);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("回测已中断")));
    QVERIFY(p.readAllStandardOutput().isEmpty());
#endif
}

QTEST_GUILESS_MAIN(PlaysTest)
#include "test_plays.moc"
