// 我的投注 in the window: the number just recommended recorded as a bet from
// the right-click menu, its draw typed in, the notice of what it won (once,
// without blocking), and the 我的投注 window with its table and totals.
#include "cli_run.h"
#include "main_window_fixture.h"
#include "scripted_interaction.h"
#include "top_level.h"

#include "core/base/files.h"
#include "core/base/number.h"
#include "core/game/calendar.h"
#include "gui/analysis/betswindow.h"

#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

using namespace zv;

namespace {

// The text of a cell of the table of bets, and its rows (the book is read off
// the window's thread: the tests wait for them).
QString cell(QTableView* table, int row, int column) {
    return table->model()->index(row, column).data().toString();
}
int rows(QTableView* table) {
    return table->model()->rowCount();
}

} // namespace

class BetsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { deleteWindowsNamed(QStringLiteral("BetsWindow")); }
    void recommendedBetAndItsDraw();
    void removeAsksPrizeAmountAndOtherPrograms();
    void slipSavedAndAddedKeepsItsPlay();
    void drawnPeriodAskedEstimatedDayNoteAndFixedPrizes();
};

void BetsWindowTest::recommendedBetAndItsDraw() {
    MainWindowFixture fixture;
    const QStringList pl3{"--dir", fixture.storeDir.path(), "--game", "pl3"};
    QCOMPARE(
        runCli(pl3 + QStringList{"import", QStringLiteral(ZV_TEST_DATA "/golden-pl3.csv")}).status,
        0);
    ScriptedInteraction script;
    QVERIFY(fixture.window->chooseGame(Game::Pl3));
    QTest::mouseClick(fixture.get("按钮1"), Qt::LeftButton);
    QCOMPARE(fixture.get<QLineEdit>("推荐号码框")->text(), QStringLiteral("153"));

    // 记入我的投注: for the period on sale (05017, the evening after 05016's draw).
    setCurrentTimeOverride(calendar::parseMoment(QStringLiteral("2005-01-17 19:00")));
    script.messages.clear();
    QAction* record = nullptr;
    for (QAction* a : fixture.window->shortcutMenu()->actions())
        if (a->text() == QStringLiteral("记入我的投注"))
            record = a;
    QVERIFY(record);
    record->trigger();
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(script.messages[0].text, QStringLiteral("已记入我的投注 #1：第05017期 153，2 元。"));

    fixture.menuItem("投注", "我的投注")->trigger();
    QWidget* window = findWindow(QStringLiteral("BetsWindow"));
    QVERIFY(window && window->isVisible());
    auto* table = in<QTableView>(window, "投注表");
    QTRY_COMPARE(rows(table), 1);
    QTRY_COMPARE(cell(table, 0, 5), QStringLiteral("待开奖"));

    // Its draw comes (that evening): a notice says what it won, and the
    // window shows it.
    setCurrentTimeOverride(calendar::parseMoment(QStringLiteral("2005-01-17 21:00")));
    script.messages.clear();
    fixture.get<QLineEdit>("编辑框2")->setText(QStringLiteral("05017"));
    fixture.get<QLineEdit>("编辑框1")->setText(QStringLiteral("153"));
    QTest::mouseClick(fixture.get("按钮2"), Qt::LeftButton);
    QStringList texts;
    for (const ShownMessage& m : script.messages)
        texts << m.text;
    QVERIFY2(texts.contains(QStringLiteral("第05017期：投注 #1 中 直选 1 注，1040 元")),
             qPrintable(texts.join('|')));
    QTRY_COMPARE(cell(table, 0, 5), QStringLiteral("中 直选 1 注，1040 元"));
    QVERIFY(in<QLabel>(window, "投注合计")->text().contains(QStringLiteral("固定奖金 1040 元")));
    // Once: the same period shown again tells nothing more.
    script.messages.clear();
    fixture.window->refreshPoolDisplay();
    QVERIFY(script.messages.isEmpty());

    // A 复式 typed in the window, the same function as zanvelo-cli bets add,
    // for the period on sale as the window shows it when it opens again.
    fixture.menuItem("投注", "我的投注")->trigger();
    QCOMPARE(in<QLineEdit>(window, "投注期号")->text(), QStringLiteral("05018"));
    in<QLineEdit>(window, "投注号码")->setText(QStringLiteral("21/3/54"));
    in<QPushButton>(window, "添加投注")->click();
    QTRY_COMPARE(rows(table), 2);
    QTRY_COMPARE(cell(table, 1, 2), QStringLiteral("12/3/45"));
    QVERIFY(runCli(pl3 + QStringList{"bets", "list"})
                .out.contains(QStringLiteral("#2  第05018期  12/3/45  ×1  8 元  待开奖")));
    QCOMPARE(in<QLineEdit>(window, "投注期号")->text(), QStringLiteral("05018"));

    // A bet of another play: 组选6 胆拖, written as the book keeps it.
    in<QComboBox>(window, "投注玩法")->setCurrentText(QStringLiteral("组选6"));
    in<QLineEdit>(window, "投注号码")->setText(QStringLiteral("2+5431"));
    in<QPushButton>(window, "添加投注")->click();
    QTRY_COMPARE(rows(table), 3);
    QTRY_COMPARE(cell(table, 2, 2), QStringLiteral("组选6 2+1345"));
    QTRY_COMPARE(cell(table, 2, 4), QStringLiteral("12 元"));
    QVERIFY(runCli(pl3 + QStringList{"bets", "list"})
                .out.contains(QStringLiteral("#3  第05018期  组选6 2+1345  ×1  12 元  待开奖")));

    // A picture of it, when one is asked for (to look at it under Wine).
    if (const QString shot = qEnvironmentVariable("ZV_SHOT_BETS"); !shot.isEmpty())
        QVERIFY(window->grab().save(shot));
}

void BetsWindowTest::removeAsksPrizeAmountAndOtherPrograms() {
    // The classic game, whose 一等奖 floats: its amount entered in the
    // window; 删除 asks first with 否 as the default; bets that zanvelo-cli
    // adds show when the window is active again; 填入推荐号码 works before
    // the main window has recommended anything.
    MainWindowFixture fixture;
    const QStringList classic{"--dir", fixture.storeDir.path(), "--game", "classic"};
    QByteArray csv = "period,digits\n";
    for (int i = 1; i <= 30; ++i)
        csv += QByteArray::number(20000 + i) + ",1234567\n";
    QCOMPARE(zv::writeFile(fixture.storeDir.filePath("pool.csv"), csv), 1);
    QCOMPARE(runCli(classic + QStringList{"import", fixture.storeDir.filePath("pool.csv")}).status,
             0);
    QCOMPARE(runCli(classic + QStringList{"bets", "add", "--period", "20001", "1234567"}).status,
             0);
    QCOMPARE(runCli(classic + QStringList{"bets", "add", "--period", "20002", "7654321"}).status,
             0);
    ScriptedInteraction script;
    fixture.menuItem("投注", "我的投注")->trigger();
    QWidget* window = findWindow(QStringLiteral("BetsWindow"));
    QVERIFY(window);
    auto* table = in<QTableView>(window, "投注表");
    QTRY_COMPARE(rows(table), 2);
    QTRY_COMPARE(cell(table, 0, 5), QStringLiteral("中 一等奖 1 注（浮动奖金，待记入）"));

    // The amount: only for the bet that won a floating prize.
    auto* record = in<QPushButton>(window, "记入奖金");
    table->selectRow(1);
    QVERIFY(!record->isEnabled());
    table->selectRow(0);
    QVERIFY(record->isEnabled());
    in<QLineEdit>(window, "浮动奖金额")->setText(QStringLiteral("5000000"));
    record->click();
    QTRY_COMPARE(cell(table, 0, 5), QStringLiteral("中 一等奖 1 注（浮动奖金，已记 5000000 元）"));
    QVERIFY(in<QLabel>(window, "投注合计")->text().contains(QStringLiteral("记入奖金 5000000 元")));

    // 删除 asks, naming the bet; unanswered (否, the default) nothing goes.
    script.messages.clear();
    table->selectRow(1);
    in<QPushButton>(window, "删除投注")->click();
    QCOMPARE(script.messages.size(), 1);
    QVERIFY2(script.messages[0].text.contains(QStringLiteral("#2（第20002期 7654321）")),
             qPrintable(script.messages[0].text));
    QVERIFY(script.messages[0].flags & int(MbDefaultSecond));
    QTRY_COMPARE(rows(table), 2);
    script.answerNext(AnswerYes);
    table->selectRow(1);
    in<QPushButton>(window, "删除投注")->click();
    QTRY_COMPARE(rows(table), 1);

    // A bet added by zanvelo-cli while the window is open.
    QCOMPARE(runCli(classic + QStringList{"bets", "add", "--period", "20003", "1111111"}).status,
             0);
    QTRY_COMPARE(rows(table), 1);
    fixture.window->activateWindow();
    QTRY_VERIFY(!window->isActiveWindow());
    window->activateWindow();
    QTRY_COMPARE(rows(table), 2);

    // 填入推荐号码 before any 推荐号码 of the main window.
    in<QPushButton>(window, "填入推荐号码")->click();
    QCOMPARE(in<QLineEdit>(window, "投注号码")->text(),
             runCli(classic + QStringList{"recommend", "--json"})
                 .out.section("\"recommended\": \"", 1)
                 .section('"', 0, 0));
    QVERIFY(!in<QLineEdit>(window, "投注号码")->text().isEmpty());
}

void BetsWindowTest::slipSavedAndAddedKeepsItsPlay() {
    // 保存… in 选号方案 with 组选6, then 从方案文件添加… in 我的投注: the bet is a
    // 组选6 bet, whatever play 我的投注 had chosen, and wins as one.
    MainWindowFixture fixture;
    const QStringList pl3{"--dir", fixture.storeDir.path(), "--game", "pl3"};
    QCOMPARE(runCli(pl3 + QStringList{"import", "--builtin"}).status, 0);
    QVERIFY(fixture.window->chooseGame(Game::Pl3));
    fixture.menuItem("统计分析", "选号方案")->trigger();
    QWidget* slipWindow = findWindow(QStringLiteral("SlipWindow"));
    QVERIFY(slipWindow);
    in<QComboBox>(slipWindow, "玩法")->setCurrentText(QStringLiteral("组选6"));
    in<QLineEdit>(slipWindow, "选号内容")->setText(QStringLiteral("1+234"));
    ScriptedInteraction script;
    script.fileToSave = fixture.storeDir.filePath("组选6.txt");
    for (QPushButton* b : slipWindow->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("保存…"))
            b->click();
    QTRY_VERIFY(QFile::exists(script.fileToSave));
    fixture.menuItem("投注", "我的投注")->trigger();
    QWidget* window = findWindow(QStringLiteral("BetsWindow"));
    QVERIFY(window);
    in<QComboBox>(window, "投注玩法")->setCurrentText(QStringLiteral("直选"));
    in<QLineEdit>(window, "投注期号")->setText(QStringLiteral("26266"));
    script.fileToOpen = script.fileToSave;
    script.answerNext(AnswerYes); // 26266 is drawn: asked, and agreed
    script.messages.clear();
    in<QPushButton>(window, "从文件添加")->click();
    QCOMPARE(script.messages.size(), 1);
    QVERIFY(script.messages[0].text.startsWith(QStringLiteral("第26266期已于")));
    const QJsonObject bet =
        QJsonDocument::fromJson(runCli(pl3 + QStringList{"bets", "list", "--json"}).out.toUtf8())
            .object()["bets"]
            .toArray()[0]
            .toObject();
    QCOMPARE(bet["play"].toString(), QStringLiteral("group6"));
    QCOMPARE(bet["tickets"].toArray().size(), 3);
    QCOMPARE(in<QComboBox>(window, "投注玩法")->currentText(), QStringLiteral("组选6"));
    qDeleteAll(QList<QWidget*>{slipWindow});
}

void BetsWindowTest::drawnPeriodAskedEstimatedDayNoteAndFixedPrizes() {
    MainWindowFixture fixture;
    const QStringList pl3{"--dir", fixture.storeDir.path(), "--game", "pl3"};
    QCOMPARE(runCli(pl3 + QStringList{"import", "--builtin"}).status, 0);
    setCurrentTimeOverride(calendar::parseMoment(QStringLiteral("2026-12-13 20:59")));
    QVERIFY(fixture.window->chooseGame(Game::Pl3));
    fixture.menuItem("投注", "我的投注")->trigger();
    QWidget* window = findWindow(QStringLiteral("BetsWindow"));
    QVERIFY(window);
    // 排列3 pays fixed prizes alone: no box for a floating prize's amount.
    QVERIFY(!in<QLineEdit>(window, "浮动奖金额")->isVisible());
    QVERIFY(!in<QPushButton>(window, "记入奖金")->isVisible());
    auto* period = in<QLineEdit>(window, "投注期号");
    auto* day = in<QLabel>(window, "投注期号日期");
    QCOMPARE(period->text(), QStringLiteral("26333"));
    QCOMPARE(day->text(), QStringLiteral("12月13日（周日）"));
    // A drawn period is asked about, its draw named; 否 (the default) adds nothing.
    ScriptedInteraction script;
    period->setText(QStringLiteral("26100"));
    in<QLineEdit>(window, "投注号码")->setText(QStringLiteral("123"));
    in<QLineEdit>(window, "投注备注")->setText(QStringLiteral("楼下彩票站"));
    in<QPushButton>(window, "添加投注")->click();
    QCOMPARE(script.messages.size(), 1);
    QVERIFY2(script.messages[0].text.contains(QStringLiteral("第26100期已于")) &&
                 script.messages[0].text.contains(QStringLiteral("开奖号码")),
             qPrintable(script.messages[0].text));
    QVERIFY(script.messages[0].flags & int(MbDefaultSecond));
    QTRY_COMPARE(rows(in<QTableView>(window, "投注表")), 0);
    // A period of the next Spring Festival: its day is only estimated (约).
    period->setText(QStringLiteral("27040"));
    QVERIFY2(day->text().startsWith(QStringLiteral("约")), qPrintable(day->text()));
    in<QPushButton>(window, "添加投注")->click();
    QCOMPARE(script.messages.size(), 1); // not drawn: nothing asked
    QTRY_COMPARE(rows(in<QTableView>(window, "投注表")), 1);
    QTRY_VERIFY(cell(in<QTableView>(window, "投注表"), 0, 1).contains(QStringLiteral("约")));
    // The note is kept with the bet, as zanvelo-cli shows it.
    QVERIFY(
        runCli(pl3 + QStringList{"bets", "list"}).out.contains(QStringLiteral("（楼下彩票站）")));
    // And zanvelo-cli says 约 too.
    const CliRun added = runCli(
        pl3 + QStringList{"--now", "2026-12-13 20:59", "bets", "add", "--period", "27040", "456"});
    QVERIFY2(added.out.contains(QStringLiteral("第27040期（约")), qPrintable(added.out));
    QVERIFY(!in<QLabel>(window, "投注合计")->text().contains(QStringLiteral("浮动奖")));
}

QTEST_MAIN(BetsWindowTest)
#include "test_bets_window.moc"
