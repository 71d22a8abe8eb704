// Reading draws off the yearly pages, and the fetch of zanvelo-cli against a
// results service on loopback.
#include "cli_run.h"
#include "core/base/files.h"
#include "core/base/globals.h"
#include "core/base/number.h"
#include "core/pool/draws.h"
#include "core/sources/pagewalk.h"
#include "core/store/historystore.h"
#include "draw_pages.h"
#include "folder_files.h"
#include "loopback_server.h"
#include "refusing_port.h"
#include "yearly_pages.h"

#include <QMap>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;
using namespace zv::pool;

Q_DECLARE_METATYPE(QList<PageDraw>)

namespace {

using Pages = QMap<int, QByteArray>; // year -> page

struct Walked {
    PageWalk walk;
    QList<int> years;
    QList<QByteArray> periodsAsRead;
};

Walked walk(int year, const Pages& pages) {
    Walked w;
    w.walk = walkPages(
        year,
        [&](int y) {
            w.years.append(y);
            return pages.value(y);
        },
        [&](const PageWalk& now) { w.periodsAsRead.append(now.draws.first().period); });
    return w;
}

// The store texts of draws given newest first.
store::StoreTexts textsNewestFirst(const QList<PageDraw>& draws) {
    store::StoreTexts t;
    for (auto it = draws.crbegin(); it != draws.crend(); ++it) {
        t[0] += "#" + it->first;
        for (int k = 1; k <= 7; ++k)
            t[size_t(k)] += it->second.mid(k - 1, 1);
    }
    return t;
}

QList<int> yearsDownTo2004(int from) {
    QList<int> years;
    for (int y = from; y >= 2004; --y)
        years.append(y);
    return years;
}

} // namespace

class PageWalkTest : public QObject {
    Q_OBJECT
private slots:
    void poolRowsAsTheRecordSearchGivesThem_data();
    void poolRowsAsTheRecordSearchGivesThem();
    void workedExample();
    void limitOnTheFirstPage();
    void limitAcrossPages();
    void fewerDrawsDownTo2004();
    void failingYearBetweenGoodOnes();
    void brokenEntries_data();
    void brokenEntries();
    void utf8PageReadsAsGbk();
    void cliFetchFromLoopback();
    void cliFetchWithoutServerKeepsPool();
};

void PageWalkTest::workedExample() {
    const Pages pages{{2015, listingPage({{"15066", "1234567"}, {"15065", "1752033"}})}};
    const Walked w = walk(2015, pages);
    QCOMPARE(w.walk.count, 2);
    QCOMPARE(w.walk.history().records()[0], Text("#15065#15066"));
    const char* positions[] = {"11", "72", "53", "24", "05", "36", "37"};
    for (int k = 1; k <= 7; ++k)
        QCOMPARE(w.walk.history().records()[size_t(k)], Text(positions[k - 1]));
    QCOMPARE(w.periodsAsRead, (QList<QByteArray>{"15066", "15065"}));
    QCOMPARE(w.years, yearsDownTo2004(2015));
}

void PageWalkTest::limitOnTheFirstPage() {
    const Pages pages{{2015, listingPage(yearDraws(2015, 300))},
                      {2014, listingPage(yearDraws(2014, 5))}};
    const Walked w = walk(2015, pages);
    QCOMPARE(w.walk.count, 280);
    QCOMPARE(w.years, QList<int>{2015}); // no earlier page
    QCOMPARE(w.walk.history().records(), textsNewestFirst(yearDraws(2015, 300).mid(0, 280)));
    QCOMPARE(w.walk.history().records()[0].size(), 6 * 280);
}

void PageWalkTest::limitAcrossPages() {
    const Pages pages{{2015, listingPage(yearDraws(2015, 200))},
                      {2014, listingPage(yearDraws(2014, 200))}};
    const Walked w = walk(2015, pages);
    QCOMPARE(w.walk.count, 280);
    QCOMPARE(w.years, (QList<int>{2015, 2014}));
    QCOMPARE(w.walk.history().records(),
             textsNewestFirst(yearDraws(2015, 200) + yearDraws(2014, 200).mid(0, 80)));
}

void PageWalkTest::fewerDrawsDownTo2004() {
    Pages pages;
    QList<PageDraw> all;
    for (int y = 2026; y >= 2004; --y) {
        pages[y] = listingPage(yearDraws(y, 3));
        all += yearDraws(y, 3);
    }
    const Walked w = walk(2026, pages);
    QCOMPARE(w.years, yearsDownTo2004(2026)); // each year exactly once
    QCOMPARE(w.walk.count, 69);
    QCOMPARE(w.walk.history().records(), textsNewestFirst(all));
    QCOMPARE(w.walk.history().records()[0].left(6), Text("#04001")); // oldest first
}

void PageWalkTest::failingYearBetweenGoodOnes() {
    const QList<PageDraw> newer{{"15066", "1234567"}, {"15065", "1752033"}};
    const QList<PageDraw> older{{"13150", "9081726"}, {"13149", "5544332"}};
    const Pages pages{{2015, listingPage(newer)},
                      {2014, "<html><body>500 Internal Server Error</body></html>"},
                      {2013, listingPage(older)}};
    const Walked w = walk(2015, pages);
    QCOMPARE(w.walk.count, 4);
    QCOMPARE(w.walk.history().records(), textsNewestFirst(newer + older));
    QCOMPARE(w.years, yearsDownTo2004(2015));
}

void PageWalkTest::brokenEntries_data() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QList<PageDraw>>("kept");
    const PageDraw a{"15066", "1234567"}, b{"15065", "1752033"};
    QByteArray cut = listingPage({a, b});
    cut.truncate(cut.lastIndexOf("<span class=\"ball_1\">")); // b loses its seventh digit
    QTest::newRow("seventh digit missing") << cut << QList<PageDraw>{a};
    QByteArray noLink = listingPage({a}) + "<tr bgcolor=\"x\">no link here";
    QTest::newRow("entry without </a>") << noLink << QList<PageDraw>{a};
    QByteArray end = listingPage({a});
    end += "<tr bgcolor=\"#fff\"><a>16001</a><span class=\"ball_1\">";
    QTest::newRow("marker at the very end") << end << QList<PageDraw>{a};
    QTest::newRow("no entries") << QByteArray("<html>nothing yet</html>") << QList<PageDraw>{};
    QTest::newRow("zero byte ends the page")
        << QByteArray(listingPage({a}) + QByteArray(1, '\0') + drawEntry(b)) << QList<PageDraw>{a};
    // What a typed entry may not be never reaches the store: the walk of that
    // page ends at it, and goes on with the year before.
    QTest::newRow("# in the period")
        << listingPage({a, {"15#65", "1752033"}, b}) << QList<PageDraw>{a};
    QTest::newRow("comma in the period")
        << listingPage({a, {"150,5", "1752033"}, b}) << QList<PageDraw>{a};
    QTest::newRow("letter for a digit")
        << listingPage({{"15067", "12x4567"}, a}) << QList<PageDraw>{};
    QTest::newRow("two-byte character in the period") << listingPage({a,
                                                                      {"\xE5\x8F\xB7"
                                                                       "65",
                                                                       "1752033"}})
                                                      << QList<PageDraw>{a};
}

void PageWalkTest::utf8PageReadsAsGbk() {
    // Twelve draws of this year, with the word 号 right before each digit's
    // marker and each entry, once in UTF-8 (three bytes) and once in GBK (two).
    const QList<PageDraw> draws = yearDraws(2026, 12);
    QByteArray utf8 = "<html><head><meta charset=\"utf-8\"></head><body><table>\n";
    for (const PageDraw& d : draws) {
        QByteArray entry = drawEntry(d);
        entry.replace("<tr bgcolor", "\xE5\x8F\xB7<tr bgcolor");
        entry.replace("<span class", "\xE5\x8F\xB7<span class");
        utf8 += entry;
    }
    utf8 += "</table></body></html>\n";
    const QByteArray gbkPage = gbk(QString::fromUtf8(utf8));
    QVERIFY(gbkPage != utf8);
    const Walked fromUtf8 = walk(2026, {{2026, utf8}});
    const Walked fromGbk = walk(2026, {{2026, gbkPage}});
    QCOMPARE(fromUtf8.walk.count, 12);
    QCOMPARE(fromUtf8.walk.history().records(), textsNewestFirst(draws));
    QCOMPARE(fromGbk.walk.history().records(), fromUtf8.walk.history().records());
}

void PageWalkTest::brokenEntries() {
    QFETCH(QByteArray, page);
    QFETCH(QList<PageDraw>, kept);
    // The year before always holds one good draw: it must come out whole.
    const PageDraw previous{"14150", "0246813"};
    const Walked w = walk(2015, {{2015, page}, {2014, listingPage({previous})}});
    QCOMPARE(w.walk.history().records(), textsNewestFirst(kept + QList<PageDraw>{previous}));
    QCOMPARE(w.years, yearsDownTo2004(2015));
}

void PageWalkTest::cliFetchFromLoopback() {
    // A moment after both draws (15066 fell on 2015-06-07).
    setCurrentTimeOverride(QDateTime(QDate(2015, 12, 1), QTime(9, 0)));
    const auto clockBack = qScopeGuard([] { setCurrentTimeOverride({}); });
    YearlyPages server({{2015, listingPage({{"15066", "1234567"}, {"15065", "1752033"}})}});
    QTemporaryDir dir;
    const CliRun r =
        runCli({"--dir", dir.path(), "fetch", "--service", QString::fromLatin1(server.url())});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out,
             QStringLiteral(
                 "第15066期  1234567\n第15065期  1752033\n往期号码输入完成！共输入2期号码。\n"));
    const QMap<int, int> requests = server.requests();
    QCOMPARE(requests.size(), 12); // 2015 down to 2004, each once
    for (int n : requests)
        QCOMPARE(n, 1);
    const CliRun listed = runCli({"--dir", dir.path(), "list"});
    QCOMPARE(listed.out, QStringLiteral("第15066期  1234567\n第15065期  1752033\n"));
}

void PageWalkTest::cliFetchWithoutServerKeepsPool() {
    QTemporaryDir dir;
    QCOMPARE(runCli({"--dir", dir.path(), "add", "15066", "1234567"}).status, 0);
    const Bytes before = readFile(dir.filePath("0.dll"));
    const RefusingPort gone; // nothing listens there
    const QByteArray address = gone.url();
    const CliRun r =
        runCli({"--dir", dir.path(), "fetch", "--service", QString::fromLatin1(address)});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err,
             QStringLiteral(
                 "zanvelo-cli: "
                 "往期号码获取失败：没有读到任何号码，号库未作任何改动。请检查网络连接后重试！\n"));
    QCOMPARE(readFile(dir.filePath("0.dll")), before);
    QCOMPARE(runCli({"--dir", dir.path(), "list"}).out, QStringLiteral("第15066期  1234567\n"));
}

namespace {

// The rows as the list filling defines them: row j's period from the last "#"
// within the first p - 2 bytes, searched afresh each time.
QStringList rowsBySearch(const store::StoreTexts& texts) {
    QStringList rows;
    const int n = textLength(texts[1]);
    int p = textLength(texts[0]);
    for (int j = 1; j <= n; ++j) {
        p = findTextReverse(texts[0], "#", p - 1);
        const Text period = p < 0 ? Text() : textMid(texts[0], p + 1, 5);
        Text digits;
        for (int k = 1; k < 8; ++k)
            digits += textMid(texts[size_t(k)], n - j + 1, 1);
        rows << QString::fromLatin1((period + '|' + digits).toHex());
    }
    return rows;
}

} // namespace

void PageWalkTest::poolRowsAsTheRecordSearchGivesThem_data() {
    QTest::addColumn<QByteArray>("periods");
    QTest::addColumn<QByteArray>("position");
    QTest::newRow("consistent") << QByteArray("#15064#15065#15066") << QByteArray("123");
    QTest::newRow("fewer records") << QByteArray("#15065#15066") << QByteArray("1234");
    QTest::newRow("more records") << QByteArray("#15063#15064#15065#15066") << QByteArray("12");
    QTest::newRow("no records") << QByteArray("15066") << QByteArray("12");
    QTest::newRow("short records") << QByteArray("#1#22##333#") << QByteArray("123456");
    QTest::newRow("two-byte characters") << QByteArray("#\xC6\xDA"
                                                       "15#15\xC6\xDA"
                                                       "#\xA3"
                                                       "#1#\x81"
                                                       "#")
                                         << QByteArray("12345678");
    QTest::newRow("a lead byte before #") << QByteArray("#1506\xB0"
                                                        "#1507#")
                                          << QByteArray("123");
    QTest::newRow("lead byte at the end") << QByteArray("#15066#\xB0") << QByteArray("12");
    // Random period texts of "#", digits and high bytes.
    QRandomGenerator random(20261212);
    for (int r = 0; r < 40; ++r) {
        QByteArray periods;
        const int length = int(random.bounded(60));
        for (int i = 0; i < length; ++i) {
            const int pick = int(random.bounded(10));
            periods += pick < 3   ? '#'
                       : pick < 8 ? char('0' + pick)
                                  : char(0x80 + random.bounded(0x7F));
        }
        QTest::addRow("random %d", r) << periods << QByteArray(int(random.bounded(15)), '7');
    }
}

void PageWalkTest::poolRowsAsTheRecordSearchGivesThem() {
    QFETCH(QByteArray, periods);
    QFETCH(QByteArray, position);
    store::StoreTexts texts;
    texts[0] = periods;
    for (int k = 1; k < 8; ++k)
        texts[size_t(k)] = position;
    QStringList walked;
    History(Game::Classic, texts).walkNewestFirst([&](const Text& period, const Text& digits) {
        walked << QString::fromLatin1((period + '|' + digits).toHex());
    });
    QCOMPARE(walked, rowsBySearch(texts));
}

QTEST_GUILESS_MAIN(PageWalkTest)
#include "test_pagewalk.moc"
