// The pool's actions as the core has them, once for both front ends: for each,
// a table of the pool it finds and its input, and the outcome it returns (its
// status, its counts, its message) with the pool it leaves.
#include "draw_pages.h"
#include "folder_files.h"
#include "store_site.h"

#include "core/base/files.h"
#include "core/base/globals.h"
#include "core/game/calendar.h"
#include "core/pool/actions.h"
#include "core/pool/csv.h"
#include "core/pool/draws.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;
using Status = pool::Outcome::Status;

Q_DECLARE_METATYPE(zv::Game)
Q_DECLARE_METATYPE(zv::pool::Outcome::Status)

namespace {

// A pool of n draws of the game, periods 10001 on (the new game's 20101 on).
QList<DrawRecord> draws(Game game, int n) {
    QList<DrawRecord> list;
    const int first = game == Game::New ? 20101 : 10001;
    for (int i = 0; i < n; ++i)
        list.append({QByteArray::number(first + i), game == Game::New ? "123456C" : "1234567"});
    return list;
}

// The moment the tests take for now: 2026-12-13 20:59 in 北京时间.
QDateTime testNow(const char* moment = "2026-12-13 20:59") {
    return calendar::parseMoment(QString::fromLatin1(moment));
}

// The periods the game's pool holds, oldest first.
QList<Text> periods(Game game) {
    return store::readPool(testSite(game)).history.periodTexts();
}

} // namespace

class PoolActionsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void add_data();
    void add();
    void addFollowsTheCalendar_data();
    void addFollowsTheCalendar();
    void removeLast();
    void replace_data();
    void replace();
    void importFile_data();
    void importFile();
    void builtin_data();
    void builtin();
    void fetch_data();
    void fetch();
    void update_data();
    void update();
    void restore_data();
    void restore();

private:
    // Appends n draws (a change, so no backup set is made).
    void fill(Game game, int n) {
        if (n > 0)
            QCOMPARE(store::appendDraws(testSite(game), draws(game, n)),
                     store::UpdateResult::Written);
    }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void PoolActionsTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    setRunDirectory(m_dir->path());
    setProductGlobals();
    DataFileExtension = ".dll";
    InstallationId = installationIdFor("actions");
}

void PoolActionsTest::cleanup() {
    setRunDirectory({});
    m_dir.reset();
}

void PoolActionsTest::add_data() {
    QTest::addColumn<Game>("game");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("number");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("draws"); // after it, on a pool of 2
    const QString added = QStringLiteral("号码已成功添加！");
    const QString refused = QStringLiteral("期数或号码输入不正确：请检查后重试！");
    QTest::newRow("classic") << Game::Classic << "10003"
                             << "7654321" << Status::Done << added << 3;
    QTest::newRow("classic, 6 digits") << Game::Classic << "10003"
                                       << "765432" << Status::Refused << refused << 2;
    QTest::newRow("classic, short period") << Game::Classic << "1003"
                                           << "7654321" << Status::Refused << refused << 2;
    QTest::newRow("new, back 12") << Game::New << "20103"
                                  << "12345612" << Status::Done << added << 3;
    QTest::newRow("new, back 05") << Game::New << "20103"
                                  << "12345605" << Status::Refused
                                  << QStringLiteral("后区号码不正确：两位数的后区号码不以0开头（"
                                                    "05请输入5）。请检查后重试！")
                                  << 2;
    QTest::newRow("new, back 15") << Game::New << "20103"
                                  << "12345615" << Status::Refused
                                  << QStringLiteral(
                                         "后区号码不正确：后区号码为0至14。请检查后重试！")
                                  << 2;
}

void PoolActionsTest::add() {
    QFETCH(Game, game);
    QFETCH(QString, period);
    QFETCH(QString, number);
    QFETCH(Status, status);
    QFETCH(QString, message);
    QFETCH(int, draws);
    fill(game, 2);
    const pool::Outcome o =
        pool::addDraw(testSite(game), period.toLatin1(), number.toLatin1(), testNow());
    QCOMPARE(o.status, status);
    QCOMPARE(o.message, message);
    QCOMPARE(store::poolSize(testSite(game)), draws);
    if (status == Status::Done)
        QCOMPARE(periods(game).last(), period.toLatin1());
    // The other game's pool is never touched.
    const Game other = game == Game::New ? Game::Classic : Game::New;
    QCOMPARE(store::poolSize(testSite(other)), 0);
}

void PoolActionsTest::addFollowsTheCalendar_data() {
    QTest::addColumn<Game>("game");
    QTest::addColumn<QStringList>("pool"); // its periods
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("now");
    QTest::addColumn<Status>("status");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("message"); // its start
    const QStringList pool{"26100", "26102"};
    const char* const before = "2026-12-13 20:59"; // 26333 drawn at 21:25
    QTest::newRow("the next") << Game::Pl3 << pool << "26103" << before << Status::Done << 0
                              << "号码已成功添加！";
    QTest::newRow("one the pool holds") << Game::Pl3 << pool << "26102" << before << Status::Refused
                                        << 0 << "第26102期已在号库中（号库最新一期为第26102期）";
    // A period the pool lacks between its oldest and newest goes in its place.
    QTest::newRow("one the pool lacks within it")
        << Game::Pl3 << pool << "26101" << before << Status::Done << 0
        << "号码已成功添加！第26101期补在号库中间缺少的位置。";
    QTest::newRow("one older than the oldest")
        << Game::Pl3 << pool << "26099" << before << Status::Refused << 0
        << "第26099期早于号库最早的一期（第26100期）";
    QTest::newRow("two left out") << Game::Pl3 << pool << "26105" << before << Status::WouldSkip
                                  << 2 << "号库最新一期为第26102期，到第26105期之间还缺少2期。";
    QTest::newRow("not drawn yet that evening")
        << Game::Pl3 << pool << "26333" << before << Status::Refused << 0
        << "第26333期还没有开奖（12月13日（周日） 21:25 开奖）";
    QTest::newRow("drawn once 21:25 passed")
        << Game::Pl3 << pool << "26333"
        << "2026-12-13 21:26" << Status::WouldSkip << 230
        << "号库最新一期为第26102期，到第26333期之间还缺少230期。";
    QTest::newRow("beyond the year's draws") << Game::Pl3 << pool << "26400" << before
                                             << Status::Refused << 0 << "第26400期不是排列3的期号";
    QTest::newRow("period 000") << Game::Pl3 << pool << "26000" << before << Status::Refused << 0
                                << "第26000期不是排列3的期号";
    QTest::newRow("next year") << Game::Pl3 << pool << "27001" << before << Status::Refused << 0
                               << "第27001期还没有开奖";
    // Across the turn of a year: 2025 ended with 25351.
    QTest::newRow("across a year")
        << Game::Pl5 << QStringList{"25349", "25350"} << "26002" << before << Status::WouldSkip << 2
        << "号库最新一期为第25350期，到第26002期之间还缺少2期。";
    QTest::newRow("the classic game's end")
        << Game::Classic << QStringList{"20098", "20099"} << "20100" << before << Status::Refused
        << 0 << "第20100期不是七星彩（2004–2020 旧规则）的期号";
    // 七星彩 on Tuesday, Friday and Sunday: 26096 was 2026-08-21, a Friday.
    QTest::newRow("new game, the Sunday after")
        << Game::New << QStringList{"26095", "26096"} << "26097" << before << Status::Done << 0
        << "号码已成功添加！";
}

void PoolActionsTest::addFollowsTheCalendar() {
    // Whatever is refused leaves the pool byte for byte as it was; a draw
    // left out is added only when forced.
    QFETCH(Game, game);
    QFETCH(QStringList, pool);
    QFETCH(QString, period);
    QFETCH(QString, now);
    QFETCH(Status, status);
    QFETCH(int, skipped);
    QFETCH(QString, message);
    QList<DrawRecord> stored;
    for (const QString& p : pool)
        stored.append({p.toLatin1(), QByteArray("1234567").left(rulesOf(game).positions)});
    QCOMPARE(store::appendDraws(testSite(game), stored), store::UpdateResult::Written);
    const auto before = filesIn(testSite(game).dir);
    const QByteArray number = stored.first().digits;
    const pool::Outcome o = pool::addDraw(testSite(game), period.toLatin1(), number,
                                          testNow(now.toLatin1().constData()));
    QCOMPARE(o.status, status);
    QCOMPARE(o.skipped, skipped);
    QVERIFY2(o.message.startsWith(message), qPrintable(o.message));
    if (status == Status::Done) {
        QList<Text> expected = pool.join(',').toLatin1().split(',');
        expected.append(period.toLatin1());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(periods(game), expected);
        QCOMPARE(o.added.size(), 1);
        return;
    }
    QCOMPARE(filesIn(testSite(game).dir), before);
    if (status == Status::WouldSkip) {
        QCOMPARE(o.forced().status, Status::Done);
        QCOMPARE(periods(game).last(), period.toLatin1());
    }
}

void PoolActionsTest::removeLast() {
    fill(Game::Classic, 2);
    for (int left : {1, 0}) {
        const pool::Outcome o = pool::removeLastDraw(testSite());
        QCOMPARE(o.status, Status::Done);
        QCOMPARE(o.message, QStringLiteral("号码已成功删除！"));
        QCOMPARE(store::poolSize(testSite()), left);
    }
    // An empty pool: nothing to delete is no success.
    const pool::Outcome none = pool::removeLastDraw(testSite());
    QCOMPARE(none.status, Status::Refused);
    QCOMPARE(none.message, QStringLiteral("号库中没有号码可以删除。号库未作任何改动。"));
    // A newest draw other than the one asked for (another program changed
    // the pool meanwhile) is left.
    fill(Game::Classic, 2);
    const Text newest = periods(Game::Classic).last();
    const pool::Outcome changed = pool::removeLastDraw(testSite(), "00001");
    QCOMPARE(changed.status, Status::Refused);
    QCOMPARE(periods(Game::Classic).last(), newest);
    QCOMPARE(pool::removeLastDraw(testSite(), newest).status, Status::Done);
    QCOMPARE(pool::removeLastDraw(testSite()).status, Status::Done);
    QCOMPARE(store::poolSize(testSite()), 0);
    // A store file that is not the store's: failed, every file as it was.
    fill(Game::Classic, 2);
    QCOMPARE(writeFile(testSite().filePath(5), "of another installation"), 1);
    const Bytes periodsBefore = readFile(testSite().filePath(0));
    const pool::Outcome failed = pool::removeLastDraw(testSite());
    QCOMPARE(failed.status, Status::Failed);
    QVERIFY2(failed.message.startsWith(QStringLiteral("号库文件读取失败")),
             qPrintable(failed.message));
    QCOMPARE(readFile(testSite().filePath(0)), periodsBefore);
}

void PoolActionsTest::replace_data() {
    QTest::addColumn<int>("pool");
    QTest::addColumn<int>("replacement");
    QTest::addColumn<bool>("force");
    QTest::addColumn<Status>("status");
    QTest::addColumn<int>("after");
    QTest::newRow("larger") << 2 << 3 << false << Status::Done << 3;
    QTest::newRow("as large") << 3 << 3 << false << Status::Done << 3;
    QTest::newRow("smaller") << 3 << 2 << false << Status::WouldShrink << 3;
    QTest::newRow("smaller, forced") << 3 << 2 << true << Status::Done << 2;
    QTest::newRow("empty, forced") << 3 << 0 << true << Status::Done << 0;
}

void PoolActionsTest::replace() {
    QFETCH(int, pool);
    QFETCH(int, replacement);
    QFETCH(bool, force);
    QFETCH(Status, status);
    QFETCH(int, after);
    fill(Game::Classic, pool);
    const pool::Outcome o = pool::replacePool(
        testSite(), History::of(Game::Classic, draws(Game::Classic, replacement)), force);
    QCOMPARE(o.status, status);
    QCOMPARE(o.draws, replacement);
    QCOMPARE(o.poolDraws, pool);
    QCOMPARE(store::poolSize(testSite()), after);
    // A replacement that went through keeps the pool it replaced as the backup set.
    QCOMPARE(store::backupSet(testSite()).present, status == Status::Done);
    if (status == Status::Done)
        QCOMPARE(store::backupSet(testSite()).draws, pool);
}

void PoolActionsTest::importFile_data() {
    QTest::addColumn<Game>("game");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("classic") << Game::Classic << QByteArray("period,digits\n15001,1234567\n")
                             << Status::Done << QStringLiteral("已导入1期号码");
    QTest::newRow("without header") << Game::Classic << QByteArray("15001,1234567\r\n")
                                    << Status::Done << QStringLiteral("已导入1期号码");
    QTest::newRow("a short draw") << Game::Classic
                                  << QByteArray("period,digits\n15001,1234567\n15002,123456\n")
                                  << Status::Refused
                                  << QStringLiteral(
                                         "第3行：应为5位期号和7位号码；号库未作任何改动");
    QTest::newRow("new") << Game::New << QByteArray("period,front,back\n20101,369543,12\n")
                         << Status::Done << QStringLiteral("已导入1期号码");
    QTest::newRow("new, back 15")
        << Game::New << QByteArray("20101,369543,15\n") << Status::Refused
        << QStringLiteral(
               "第1行：应为 期号,前区,后区：5位期号、6位前区号码和后区号码0至14；号库未作任何改动");
    QTest::newRow("empty") << Game::Classic << QByteArray() << Status::Refused
                           << QStringLiteral("第1行：文件是空的；号库未作任何改动");
}

void PoolActionsTest::importFile() {
    QFETCH(Game, game);
    QFETCH(QByteArray, csv);
    QFETCH(Status, status);
    QFETCH(QString, message);
    const pool::Outcome o = pool::importCsvFile(testSite(game), csv, testNow(), true);
    QCOMPARE(o.status, status);
    QCOMPARE(o.message, message);
    QCOMPARE(store::poolSize(testSite(game)), status == Status::Done ? 1 : 0);
}

void PoolActionsTest::builtin_data() {
    QTest::addColumn<Game>("game");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("last");
    QTest::newRow("classic") << Game::Classic
                             << QStringLiteral("内置历史号码载入完成！共载入2496期号码。")
                             << QByteArray("04101") << QByteArray("20099");
    QTest::newRow("new") << Game::New << QStringLiteral("内置历史号码载入完成！共载入884期号码。")
                         << QByteArray("20100") << QByteArray("26096");
}

void PoolActionsTest::builtin() {
    QFETCH(Game, game);
    QFETCH(QString, message);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, last);
    const pool::Outcome o = pool::importBuiltin(testSite(game), false);
    QCOMPARE(o.status, Status::Done);
    QCOMPARE(o.message, message);
    const QList<Text> stored = periods(game);
    QCOMPARE(stored.size(), o.draws);
    QCOMPARE(stored.first(), first);
    QCOMPARE(stored.last(), last);
    // Once more over a larger pool: it would shrink it.
    QCOMPARE(
        pool::replacePool(testSite(game), History::of(game, draws(game, o.draws + 1)), true).status,
        Status::Done);
    const pool::Outcome again = pool::importBuiltin(testSite(game), false);
    QCOMPARE(again.status, Status::WouldShrink);
    QCOMPARE(again.poolDraws, o.draws + 1);
}

void PoolActionsTest::fetch_data() {
    QTest::addColumn<Game>("game");
    QTest::addColumn<QByteArray>("page"); // this year's; the years before answer nothing
    QTest::addColumn<Status>("status");
    QTest::addColumn<int>("draws");
    QTest::newRow("two draws") << Game::Classic
                               << listingPage({{"15066", "1234567"}, {"15065", "1752033"}})
                               << Status::Done << 2;
    QTest::newRow("nothing read") << Game::Classic << QByteArray() << Status::Failed << 0;
    QTest::newRow("the new game") << Game::New << listingPage({{"15066", "1234567"}})
                                  << Status::Refused << 0;
}

void PoolActionsTest::fetch() {
    QFETCH(Game, game);
    QFETCH(QByteArray, page);
    QFETCH(Status, status);
    QFETCH(int, draws);
    QList<Text> asked;
    int read = 0;
    // A pool of more draws than the pages hold: the fetch would shrink it.
    fill(game, draws + 1);
    const pool::Outcome fetched = pool::fetchPool(
        testSite(game), "http://service.test", 2015,
        [&](const Text& address) {
            asked.append(address);
            return address.contains("2015") ? page : Bytes();
        },
        [&](const pool::PageWalk&) { ++read; }, testNow(), false);
    QCOMPARE(fetched.status, status == Status::Done ? Status::WouldShrink : status);
    QCOMPARE(read, draws);
    if (status == Status::Refused)
        QVERIFY(asked.isEmpty()); // the service is not asked at all
    else
        QCOMPARE(asked.size(), 12);                       // 2015 back to 2004
    QCOMPARE(store::poolSize(testSite(game)), draws + 1); // nothing stored yet
    if (status != Status::Done)
        return;
    // The forced step writes the pages' draws without asking the service again.
    QCOMPARE(fetched.draws, draws);
    QCOMPARE(fetched.poolDraws, draws + 1);
    const pool::Outcome forced = fetched.forced();
    QCOMPARE(forced.status, Status::Done);
    QCOMPARE(forced.message, QStringLiteral("往期号码输入完成！共输入%1期号码。").arg(draws));
    QCOMPARE(asked.size(), 12);
    QCOMPARE(store::poolSize(testSite(game)), draws);
    QCOMPARE(store::backupSet(testSite(game)).draws, draws + 1);
}

void PoolActionsTest::update_data() {
    QTest::addColumn<Game>("game");
    QTest::addColumn<int>("pool");
    QTest::addColumn<QByteArray>("list"); // the results site's answer
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("draws");
    auto row = [](const char* period, const char* code) {
        return "<row expect=\"" + QByteArray(period) + "\" opencode=\"" + code +
               "\" opentime=\"2026-06-23 21:25:00\"/>\n";
    };
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<xml>\n";
    QTest::newRow("two new draws")
        << Game::New << 2
        << head + row("20104", "1,2,3,4,5,6,7") + row("20103", "1,2,3,4,5,6,12") +
               row("20102", "1,2,3,4,5,6,12") + "</xml>"
        << Status::Done << QStringLiteral("号库已更新：新增2期号码，最新一期为第20104期。") << 4;
    QTest::newRow("up to date") << Game::New << 2
                                << head + row("20102", "1,2,3,4,5,6,12") + "</xml>"
                                << Status::Unchanged
                                << QStringLiteral("号库已是最新：最新一期为第20102期。") << 2;
    QTest::newRow("a gap") << Game::New << 2
                           << head + row("20105", "1,2,3,4,5,6,7") +
                                  row("20102", "1,2,3,4,5,6,12") + "</xml>"
                           << Status::Failed << QString() << 2;
    QTest::newRow("not xml") << Game::Classic << 2 << QByteArray("<html>") << Status::Failed
                             << QString() << 2;
}

void PoolActionsTest::update() {
    QFETCH(Game, game);
    QFETCH(int, pool);
    QFETCH(QByteArray, list);
    QFETCH(Status, status);
    QFETCH(QString, message);
    QFETCH(int, draws);
    fill(game, pool);
    const pool::Outcome o = pool::updatePool(
        testSite(game), {{pool::Source::FiveHundred, "http://site.test"}},
        [&](const Text&, const FetchLimits&) { return list; }, testNow());
    QCOMPARE(o.status, status);
    if (!message.isEmpty())
        QCOMPARE(o.message, message);
    else
        QVERIFY2(o.message.startsWith(QStringLiteral("无法更新：")), qPrintable(o.message));
    QCOMPARE(store::poolSize(testSite(game)), draws);
    QCOMPARE(int(o.added.size()), draws - pool);
}

void PoolActionsTest::restore_data() {
    QTest::addColumn<int>("backup"); // -1: none
    QTest::addColumn<int>("pool");
    QTest::addColumn<bool>("force");
    QTest::addColumn<Status>("status");
    QTest::addColumn<int>("after");
    QTest::newRow("no backup set") << -1 << 2 << false << Status::Refused << 2;
    QTest::newRow("a larger one") << 3 << 2 << false << Status::Done << 3;
    QTest::newRow("a smaller one") << 1 << 2 << false << Status::WouldShrink << 2;
    QTest::newRow("a smaller one, forced") << 1 << 2 << true << Status::Done << 1;
}

void PoolActionsTest::restore() {
    QFETCH(int, backup);
    QFETCH(int, pool);
    QFETCH(bool, force);
    QFETCH(Status, status);
    QFETCH(int, after);
    if (backup >= 0) {
        fill(Game::Classic, backup);
        // The pool replaced: what it held becomes the backup set.
        QCOMPARE(pool::replacePool(testSite(),
                                   History::of(Game::Classic, draws(Game::Classic, pool)), true)
                     .status,
                 Status::Done);
    } else {
        fill(Game::Classic, pool);
    }
    const pool::Outcome o = pool::restorePool(testSite(), force);
    QCOMPARE(o.status, status);
    QCOMPARE(store::poolSize(testSite()), after);
    if (status == Status::Refused)
        QCOMPARE(
            o.message,
            QStringLiteral(
                "没有可以恢复的号库备份：只有导入、自动获取等替换整个号库的操作才会留下备份。"));
    if (status == Status::Done) {
        QCOMPARE(o.message, QStringLiteral("已恢复上一个号库：共%1期号码。被替换的号库已保存为"
                                           "备份，可以再次恢复。")
                                .arg(after));
        // The pool it replaced is the backup set in turn.
        QCOMPARE(store::backupSet(testSite()).draws, pool);
    }
}

QTEST_GUILESS_MAIN(PoolActionsTest)
#include "test_pool_actions.moc"
