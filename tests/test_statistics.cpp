// The omission table and the walk-forward backtest, and their zanvelo-cli commands.
#include "cli_run.h"
#include "core/engine/backtest.h"
#include "core/engine/omission.h"
#include "core/engine/recommendation.h"
#include "core/engine/ticket.h"
#include "core/game/prizes.h"
#include "core/report/reports.h"
#include "engine_fixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;
using namespace zv::engine;

Q_DECLARE_METATYPE(zv::engine::Omission)

namespace {

// A pool whose seven positions all hold these digits.
// The store's records of a pool: its period text and a column a position.
using Records = std::array<Text, PositionCount + 1>;

Records samePositions(const Text& digits) {
    Records texts;
    for (int p = 1; p <= 7; ++p)
        texts[size_t(p)] = digits;
    return texts;
}

std::array<char, 7> seven(const char* digits) {
    std::array<char, 7> a{};
    for (size_t i = 0; i < 7; ++i)
        a[i] = digits[i] == '-' ? '\0' : digits[i];
    return a;
}

} // namespace

class StatisticsTest : public QObject {
    Q_OBJECT
private slots:
    void omission_data();
    void omission();
    void omissionOfShortPositionTexts();
    void trendRowsGiveEachDrawsOmission();
    void runsAndPrizes_data();
    void runsAndPrizes();
    void backtestFollowsTheRecommendation();
    void ticketsWinByRuns();
    void shortPools();
    void replayStoppedAndItsSeries();
    void replayMatchesFreshRecommendations();
    void commands();
};

void StatisticsTest::omission_data() {
    QTest::addColumn<QByteArray>("position");
    QTest::addColumn<char>("digit");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("max");
    QTest::addColumn<double>("average");
    // Draws 1 to 6 of "1a3311": the foreign "a" matches no digit.
    QTest::newRow("in the newest draw") << QByteArray("1a3311") << '1' << 3 << 0 << 3 << 0.75;
    QTest::newRow("twice, in the middle") << QByteArray("1a3311") << '3' << 2 << 2 << 2 << 4.0 / 3;
    QTest::newRow("never seen") << QByteArray("1a3311") << '0' << 0 << 6 << 6 << 6.0;
    QTest::newRow("only the oldest") << QByteArray("7000000") << '7' << 1 << 6 << 6 << 3.0;
    QTest::newRow("every draw") << QByteArray("5555") << '5' << 4 << 0 << 0 << 0.0;
    QTest::newRow("empty pool") << QByteArray() << '5' << 0 << 0 << 0 << 0.0;
}

void StatisticsTest::omission() {
    QFETCH(QByteArray, position);
    QFETCH(char, digit);
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(int, max);
    QFETCH(double, average);
    const OmissionTable table = omissionTable(History(Game::Classic, samePositions(position)));
    QCOMPARE(table.poolSize, position.size());
    for (int p = 0; p < 7; ++p) {
        const Omission& o = table.positions[size_t(p)][size_t(digit - '0')];
        QCOMPARE(o.count, count);
        QCOMPARE(o.current, current);
        QCOMPARE(o.max, max);
        QCOMPARE(o.average, average);
    }
}

void StatisticsTest::omissionOfShortPositionTexts() {
    // N comes from file 1; a shorter position text has no digit past its end.
    Records texts = samePositions("123123");
    texts[3] = "12";
    const OmissionTable table = omissionTable(History(Game::Classic, texts));
    QCOMPARE(table.poolSize, 6);
    QCOMPARE(table.positions[2][1].count, 1);
    QCOMPARE(table.positions[2][1].current, 5); // its "1" is draw 1 of 6
    QCOMPARE(table.positions[2][2].current, 4);
    QCOMPARE(table.positions[2][3].current, 6);
    QCOMPARE(table.positions[0][3].current, 0);
}

void StatisticsTest::trendRowsGiveEachDrawsOmission() {
    // "1a3311": the omission of each digit after each draw, the drawn one 0;
    // the foreign "a" draws nothing.
    const QList<TrendRow> rows = trendRows("1a3311");
    QCOMPARE(rows.size(), 6);
    const int drawn[] = {1, -1, 3, 3, 1, 1};
    const int ones[] = {0, 1, 2, 3, 0, 0};
    const int threes[] = {1, 2, 0, 0, 1, 2};
    for (int r = 0; r < 6; ++r) {
        QCOMPARE(rows[r].drawn, drawn[r]);
        QCOMPARE(rows[r].omission[1], ones[r]);
        QCOMPARE(rows[r].omission[3], threes[r]);
        QCOMPARE(rows[r].omission[0], r + 1); // never seen
    }
    // The last row is the table's current omission, digit by digit.
    const Text digits = WorkedExample;
    const OmissionTable table = omissionTable(History(Game::Classic, samePositions(digits)));
    const TrendRow last = trendRows(digits).last();
    for (int d = 0; d < 10; ++d)
        QCOMPARE(last.omission[size_t(d)], table.positions[0][size_t(d)].current);
    QVERIFY(trendRows({}).isEmpty());
}

void StatisticsTest::runsAndPrizes_data() {
    // (The rank and the prize of each run are in the table of every game's
    // prizes, test_games.)
    QTest::addColumn<QByteArray>("ticket");
    QTest::addColumn<QByteArray>("drawn");
    QTest::addColumn<int>("run");
    QTest::newRow("all seven") << QByteArray("1234567") << QByteArray("1234567") << 7;
    QTest::newRow("six") << QByteArray("1234567") << QByteArray("1234560") << 6;
    QTest::newRow("five in the middle") << QByteArray("1234567") << QByteArray("0234560") << 5;
    QTest::newRow("runs of 2 and 3") << QByteArray("1234567") << QByteArray("1204560") << 3;
    QTest::newRow("2 in positions 6 and 7") << QByteArray("1234567") << QByteArray("0000067") << 2;
    QTest::newRow("scattered") << QByteArray("1234567") << QByteArray("1030507") << 1;
    QTest::newRow("no lead breaks a run") << QByteArray("123-567") << QByteArray("1234567") << 3;
    QTest::newRow("no lead matches nothing") << QByteArray("-------") << QByteArray("-------") << 0;
}

void StatisticsTest::runsAndPrizes() {
    QFETCH(QByteArray, ticket);
    QFETCH(QByteArray, drawn);
    QFETCH(int, run);
    QCOMPARE(longestRun(seven(ticket.constData()), seven(drawn.constData())), run);
}

void StatisticsTest::backtestFollowsTheRecommendation() {
    // 31 draws: one target, predicted from the first 30 exactly as recommend
    // gives it for a pool of those 30.
    const Text digits = WorkedExample.left(31);
    const Records texts = samePositions(digits);
    const Backtest b = backtest(History(Game::Classic, texts));
    const Recommendation r = recommend(History(Game::Classic, samePositions(digits.left(30))));
    QCOMPARE(b.poolSize, 31);
    QCOMPARE(b.tickets, 1);
    QCOMPARE(b.stake, 2);
    const char actual = digits[30];
    for (int p = 0; p < 7; ++p) {
        const PositionAnalysis& a = r.positions[p];
        const PositionFigures& f = b.positions[size_t(p)];
        const Text selected = a.selection.selectedText;
        QCOMPARE(f.lead.tries, selected.isEmpty() ? 0 : 1);
        QCOMPARE(f.lead.hits, !selected.isEmpty() && selected[0] == actual ? 1 : 0);
        QCOMPARE(f.lead.expected, selected.isEmpty() ? 0.0 : 0.1);
        const Text candidates = Text(selected).replace(" ", "");
        QCOMPARE(f.candidates.tries, candidates.isEmpty() ? 0 : 1);
        QCOMPARE(f.candidates.hits, candidates.contains(actual) ? 1 : 0);
        QCOMPARE(f.candidates.expected, candidates.size() / 10.0);
        for (int k = 0; k < 6; ++k) {
            const Text tier = a.tiers.tier[size_t(k)];
            QCOMPARE(f.tiers[size_t(k)].tries, tier.isEmpty() ? 0 : 1);
            QCOMPARE(f.tiers[size_t(k)].hits, tier.contains(actual) ? 1 : 0);
            QCOMPARE(f.tiers[size_t(k)].expected, tier.size() / 10.0);
        }
    }
}

void StatisticsTest::ticketsWinByRuns() {
    // The worked example's 60 draws give "2 64" in every position: the
    // ticket of target 61 is 2222222. A 61st draw that repeats the 2 in
    // positions 6 and 7 only wins 六等奖; in all seven, 一等奖.
    Records texts = samePositions(WorkedExample);
    const Backtest before = backtest(History(Game::Classic, texts));
    const char drawn[] = "0000022";
    for (int p = 1; p <= 7; ++p)
        texts[size_t(p)] += drawn[p - 1];
    Backtest b = backtest(History(Game::Classic, texts));
    QCOMPARE(b.tickets, before.tickets + 1);
    QCOMPARE(b.prizes[5], before.prizes[5] + 1);
    QCOMPARE(b.fixedWinnings, before.fixedWinnings + 5);
    QCOMPARE(b.positions[6].lead.hits, before.positions[6].lead.hits + 1);
    QCOMPARE(b.positions[0].lead.hits, before.positions[0].lead.hits);
    texts = samePositions(WorkedExample + "2");
    b = backtest(History(Game::Classic, texts));
    QCOMPARE(b.prizes[0], before.prizes[0] + 1);
    QCOMPARE(b.fixedWinnings, before.fixedWinnings); // 一等奖 floats: counted, not paid
    QVERIFY(qAbs(b.chanceFixedWinnings - 31 * chanceWinningsPerTicket(Game::Classic)) < 1e-9);
}

void StatisticsTest::shortPools() {
    QCOMPARE(backtest(History(Game::Classic, samePositions(WorkedExample.left(30)))).tickets, 0);
    QCOMPARE(backtest(History(Game::Classic, samePositions(WorkedExample.left(31)))).tickets, 1);
    QCOMPARE(backtest(History(Game::Classic)).tickets, 0);
}

void StatisticsTest::replayStoppedAndItsSeries() {
    // Stopped after 12 targets, the figures are those of the pool of the
    // first 42 draws: the replay never looks ahead.
    const Records texts = samePositions(WorkedExample);
    QList<int> seen;
    const Backtest stopped = backtest(History(Game::Classic, texts), [&](int done) {
        seen.append(done);
        return done < 12;
    });
    const Backtest shorter =
        backtest(History(Game::Classic, samePositions(WorkedExample.left(42))));
    QCOMPARE(seen.size(), 12);
    QCOMPARE(seen.last(), 12);
    QCOMPARE(stopped.tickets, 12);
    QCOMPARE(stopped.stake, 24);
    QCOMPARE(report::backtestJson(stopped).replace("\"poolSize\": 60", "\"poolSize\": 42"),
             report::backtestJson(shorter));

    // The series end at the totals of the seven leads.
    const Backtest whole = backtest(History(Game::Classic, texts));
    QCOMPARE(whole.leadHitsSoFar.size(), whole.tickets);
    QCOMPARE(whole.leadChanceSoFar.size(), whole.tickets);
    int hits = 0;
    double chance = 0;
    for (const PositionFigures& f : whole.positions) {
        hits += f.lead.hits;
        chance += f.lead.expected;
    }
    QCOMPARE(whole.leadHitsSoFar.last(), hits);
    QVERIFY(qAbs(whole.leadChanceSoFar.last() - chance) < 1e-9);
    QVERIFY(std::is_sorted(whole.leadHitsSoFar.begin(), whole.leadHitsSoFar.end()));
}

void StatisticsTest::replayMatchesFreshRecommendations() {
    // The replay carries each position's counts from one target to the next.
    // Against a replay that analyses every history afresh, by the definitions,
    // on random pools with foreign characters and shorter position texts.
    for (const quint32 seed : {1u, 2u, 3u}) {
        QRandomGenerator random(seed);
        Records texts;
        const int n = 90 + int(random.bounded(60));
        for (int p = 1; p <= 7; ++p) {
            const int length = p == 4 ? n - int(random.bounded(20)) : n;
            for (int i = 0; i < length; ++i)
                texts[size_t(p)] += random.bounded(25) == 0 ? 'x' : char('0' + random.bounded(10));
        }
        const Backtest b = backtest(History(Game::Classic, texts));
        QCOMPARE(b.tickets, n - 30);
        for (int p = 0; p < 7; ++p) {
            const Text& whole = texts[size_t(p + 1)];
            PositionFigures fresh;
            auto count = [](Figure& f, bool hit, double chance) {
                ++f.tries;
                f.hits += hit;
                f.expected += chance;
            };
            for (int t = 31; t <= n; ++t) {
                const PositionAnalysis a = analysePosition(whole.left(t - 1), t - 1);
                const char actual = t <= whole.size() ? whole[t - 1] : '\0';
                const Text selected = a.selection.selectedText;
                if (!selected.isEmpty())
                    count(fresh.lead, selected[0] == actual, 0.1);
                const Text candidates = Text(selected).replace(" ", "");
                if (!candidates.isEmpty())
                    count(fresh.candidates, candidates.contains(actual), candidates.size() / 10.0);
                for (size_t k = 0; k < 6; ++k) {
                    const Text tier = a.tiers.tier[k];
                    if (!tier.isEmpty())
                        count(fresh.tiers[k], tier.contains(actual), tier.size() / 10.0);
                }
            }
            const PositionFigures& carried = b.positions[size_t(p)];
            QCOMPARE(carried.lead.hits, fresh.lead.hits);
            QCOMPARE(carried.lead.tries, fresh.lead.tries);
            QCOMPARE(carried.candidates.hits, fresh.candidates.hits);
            QCOMPARE(carried.candidates.tries, fresh.candidates.tries);
            QVERIFY(qAbs(carried.candidates.expected - fresh.candidates.expected) < 1e-9);
            for (size_t k = 0; k < 6; ++k) {
                QCOMPARE(carried.tiers[k].hits, fresh.tiers[k].hits);
                QCOMPARE(carried.tiers[k].tries, fresh.tiers[k].tries);
                QVERIFY(qAbs(carried.tiers[k].expected - fresh.tiers[k].expected) < 1e-9);
            }
        }
    }
}

void StatisticsTest::commands() {
    QTemporaryDir dir;
    QByteArray csv = "period,digits\n";
    for (int i = 0; i < 30; ++i)
        csv += QByteArray::number(15001 + i) + "," + QByteArray(7, WorkedExample[i]) + "\n";
    QFile file(dir.filePath("pool.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(csv);
    file.close();
    const QStringList inDir{"--dir", dir.path()};
    QCOMPARE(runCli(inDir + QStringList{"import", dir.filePath("pool.csv")}).status, 0);
    const CliRun tooFew = runCli(inDir + QStringList{"backtest", "--json"});
    QCOMPARE(tooFew.status, 3);
    QCOMPARE(tooFew.out, QString());
    QVERIFY2(tooFew.err.startsWith(
                 QStringLiteral("号库不足：历史回测需要至少三十一期的号码。\n号库中有30期")) &&
                 tooFew.err.contains(QStringLiteral("import --builtin")),
             qPrintable(tooFew.err));

    QCOMPARE(
        runCli(inDir + QStringList{"add", "15031", QString(7, QChar(WorkedExample[30]))}).status,
        0);
    const CliRun json = runCli(inDir + QStringList{"backtest", "--json"});
    QCOMPARE(json.status, 0);
    const QJsonObject b = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(b["poolSize"].toInt(), 31);
    QCOMPARE(b["tickets"].toInt(), 1);
    QCOMPARE(b["stake"].toInt(), 2);
    QCOMPARE(b["positions"].toArray().size(), 7);
    QCOMPARE(b["positions"][0]["tiers"].toArray().size(), 6);
    QCOMPARE(b["positions"][6]["position"].toInt(), 7);
    QVERIFY(b["positions"][0]["lead"].isObject());
    QCOMPARE(b["prizes"].toArray().size(), 6);
    QVERIFY(qAbs(b["chanceFixedWinnings"].toDouble() - chanceWinningsPerTicket(Game::Classic)) <
            1e-6);
    QVERIFY(
        json.out.startsWith("{\"poolSize\": 31, \"tickets\": 1, \"positions\": [{\"position\": 1, "
                            "\"lead\": {\"tries\": "));
    const CliRun table = runCli(inDir + QStringList{"backtest"});
    QCOMPARE(table.status, 0);
    QVERIFY(table.out.contains(QStringLiteral("说明推荐并无优势")));

    const CliRun omission = runCli(inDir + QStringList{"omission", "--json"});
    QCOMPARE(omission.status, 0);
    const QJsonObject o = QJsonDocument::fromJson(omission.out.toUtf8()).object();
    QCOMPARE(o["poolSize"].toInt(), 31);
    QCOMPARE(o["positions"].toArray().size(), 7);
    const QJsonArray digits = o["positions"][0]["digits"].toArray();
    QCOMPARE(digits.size(), 10);
    QCOMPARE(digits[0]["digit"].toString(), QString("0"));
    int counted = 0;
    for (const QJsonValue& d : digits)
        counted += d["count"].toInt();
    QCOMPARE(counted, 31);
    QCOMPARE(runCli(inDir + QStringList{"omission", "--jsn"}).status, 2);
}

QTEST_GUILESS_MAIN(StatisticsTest)
#include "test_statistics.moc"
