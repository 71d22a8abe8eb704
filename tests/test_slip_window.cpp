// 选号方案 in the window: toggles, a filter and the count, the slip from the
// recommendation, 保存 writing the same tickets as zanvelo-cli slip --out,
// and the replay of the slip beside chance, all as zanvelo-cli gives them.
#include "cli_run.h"
#include "main_window_fixture.h"
#include "scripted_interaction.h"
#include "top_level.h"

#include "core/base/files.h"
#include "core/slip/plays.h"
#include "gui/analysis/slipwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>

using namespace zv;

namespace {

const QString Data = QStringLiteral(ZV_TEST_DATA);

QStringList rowsOf(QListView* list) {
    QStringList rows;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        rows << list->model()->index(r, 0).data().toString();
    return rows;
}

} // namespace

class SlipWindowTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { deleteWindowsNamed(QStringLiteral("SlipWindow")); }
    void slipLikeTheCommandLine();
    void playsAndFiltersLikeTheCommandLine_data();
    void playsAndFiltersLikeTheCommandLine();
    void otherGamesKeepDirect();
};

void SlipWindowTest::slipLikeTheCommandLine() {
    MainWindowFixture fixture;
    const QString dir = fixture.storeDir.path();
    const QStringList pl3{"--dir", dir, "--game", "pl3"};
    QCOMPARE(runCli(pl3 + QStringList{"import", Data + "/golden-pl3.csv"}).status, 0);
    ScriptedInteraction script;
    QVERIFY(fixture.window->chooseGame(Game::Pl3));
    fixture.menuItem("统计分析", "选号方案")->trigger();
    auto* window = qobject_cast<ui::SlipWindow*>(findWindow(QStringLiteral("SlipWindow")));
    QVERIFY(window && window->isVisible());
    auto* count = in<QLabel>(window, "方案注数");
    auto* list = in<QListView>(window, "方案号码");
    QTRY_COMPARE(count->text(), QStringLiteral("复式 0 注，缩水后 0 注，投入 0 元"));

    // Toggles: 12/3/45, then the sum 9 only.
    for (const char* toggle : {"选号1-1", "选号1-2", "选号2-3", "选号3-4", "选号3-5"})
        in<QToolButton>(window, toggle)->click();
    QTRY_COMPARE(count->text(), QStringLiteral("复式 4 注，缩水后 4 注，投入 8 元"));
    QCOMPARE(rowsOf(list), (QStringList{"134", "135", "234", "235"}));
    in<QSpinBox>(window, "和值下限")->setValue(9);
    in<QSpinBox>(window, "和值上限")->setValue(9);
    in<QCheckBox>(window, "和值")->setChecked(true);
    QTRY_COMPARE(count->text(), QStringLiteral("复式 4 注，缩水后 2 注，投入 4 元"));
    QCOMPARE(rowsOf(list), (QStringList{"135", "234"}));

    // From the recommendation, three a position: the same count as the
    // command line's.
    in<QSpinBox>(window, "每位个数")->setValue(3);
    in<QPushButton>(window, "按推荐填入")->click();
    const QString line =
        runCli(pl3 + QStringList{"slip", "--from-recommendation", "3", "--sum", "9", "--count"})
            .out.trimmed();
    QTRY_COMPARE(count->text(), line);
    QVERIFY(in<QToolButton>(window, "选号2-5")->isChecked()); // the selection's 5

    // 保存: the same file as slip --out.
    script.fileToSave = fixture.storeDir.filePath("window.txt");
    in<QPushButton>(window, "保存")->click();
    QCOMPARE(runCli(pl3 + QStringList{"slip", "--from-recommendation", "3", "--sum", "9", "--out",
                                      fixture.storeDir.filePath("cli.txt")})
                 .status,
             0);
    QCOMPARE(readFile(script.fileToSave), readFile(fixture.storeDir.filePath("cli.txt")));
    QVERIFY(!readFile(script.fileToSave).isEmpty());

    // The replay of the recommendation's slip, off the window's thread.
    QSignalSpy shown(window, &ui::SlipWindow::backtestShown);
    in<QPushButton>(window, "回测方案")->click();
    QVERIFY(shown.wait());
    const QJsonObject replay =
        QJsonDocument::fromJson(
            runCli(pl3 + QStringList{"backtest", "--slip", "3", "--sum", "9", "--json"})
                .out.toUtf8())
            .object();
    const QString figures = in<QLabel>(window, "方案回测")->text();
    QVERIFY2(figures.contains(QStringLiteral("投入 %1 元").arg(replay["stake"].toInt())) &&
                 figures.contains(
                     QStringLiteral("固定奖金 %1 元").arg(replay["fixedWinnings"].toInt())) &&
                 figures.contains(QStringLiteral("随机期望 %1 元")
                                      .arg(replay["chanceFixedWinnings"].toDouble(), 0, 'f', 2)),
             qPrintable(figures));

    // A picture of it, when one is asked for (tools/screenshot.sh's way for the README).
    if (const QString shot = qEnvironmentVariable("ZV_SHOT_SLIP"); !shot.isEmpty())
        QVERIFY(window->grab().save(shot));
}

void SlipWindowTest::playsAndFiltersLikeTheCommandLine_data() {
    // The play and pick typed, the window's filters (object name: value), and
    // the command line's options for the same slip.
    QTest::addColumn<QString>("play");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("组选6 胆拖, 杀码, 和尾, 012路, 连号")
        << "组选6"
        << "1+23456"
        << QStringList{"杀码数字=0", "杀码",  "和尾数字=2468",   "和尾", "0路个数=1", "1路个数=1",
                       "2路个数=1",  "012路", "连号取值=有连号", "连号"}
        << QStringList{"--play",     "group6", "--pick", "1+23456", "--kill",   "0",
                       "--sum-tail", "2468",   "--road", "1:1:1",   "--consec", "yes"};
    QTest::newRow("直选和值 and 形态 with 胆码")
        << "直选和值"
        << "9,10"
        << QStringList{"形态组三=1", "形态组六=0", "形态", "胆码数字=37", "胆码个数=1", "胆码"}
        << QStringList{"--play", "direct-sum", "--pick", "9,10", "--shape", "z3", "--dan", "37:1"};
    QTest::newRow("组选3, 和值 range")
        << "组选3"
        << "01234" << QStringList{"和值下限=4", "和值上限=8", "和值"}
        << QStringList{"--play", "group3", "--pick", "01234", "--sum", "4-8"};
    QTest::newRow("直选组合 and 跨度")
        << "直选组合"
        << "0123" << QStringList{"跨度下限=3", "跨度上限=3", "跨度"}
        << QStringList{"--play", "combo", "--pick", "0123", "--span", "3"};
}

void SlipWindowTest::playsAndFiltersLikeTheCommandLine() {
    QFETCH(QString, play);
    QFETCH(QString, pick);
    QFETCH(QStringList, controls);
    QFETCH(QStringList, options);
    MainWindowFixture fixture;
    const QString dir = fixture.storeDir.path();
    const QStringList pl3{"--dir", dir, "--game", "pl3"};
    QCOMPARE(runCli(pl3 + QStringList{"import", Data + "/golden-pl3.csv"}).status, 0);
    QVERIFY(fixture.window->chooseGame(Game::Pl3));
    fixture.menuItem("统计分析", "选号方案")->trigger();
    auto* window = qobject_cast<ui::SlipWindow*>(findWindow(QStringLiteral("SlipWindow")));
    QVERIFY(window);
    auto* count = in<QLabel>(window, "方案注数");
    in<QComboBox>(window, "玩法")->setCurrentText(play);
    QVERIFY(in<QLineEdit>(window, "选号内容")->isVisible());
    QVERIFY(!in<QToolButton>(window, "选号1-1")->isVisible()); // the toggles are 直选's
    in<QLineEdit>(window, "选号内容")->setText(pick);
    for (const QString& control : controls) {
        const QString name = control.section(QLatin1Char('='), 0, 0);
        const QString value = control.section(QLatin1Char('='), 1);
        QWidget* widget = in<QWidget>(window, name.toUtf8().constData());
        if (auto* box = qobject_cast<QSpinBox*>(widget))
            box->setValue(value.toInt());
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->setText(value);
        else if (auto* choice = qobject_cast<QComboBox*>(widget))
            choice->setCurrentText(value);
        else if (auto* check = qobject_cast<QCheckBox*>(widget))
            check->setChecked(value != QLatin1String("0"));
        else
            QFAIL(qPrintable(name));
    }
    const CliRun cli = runCli(pl3 + QStringList{"slip"} + options + QStringList{"--count"});
    QCOMPARE(cli.status, 0);
    QTRY_COMPARE(count->text(), cli.out.trimmed());
    QCOMPARE(in<QLabel>(window, "选号提示")->styleSheet(), QString()); // nothing wrong
    // The tickets, each whole, as slip --out writes them.
    const QString file = fixture.storeDir.filePath("cli.txt");
    QCOMPARE(runCli(pl3 + QStringList{"slip"} + options + QStringList{"--out", file}).status, 0);
    auto* list = in<QListView>(window, "方案号码");
    QStringList expected =
        QString::fromUtf8(readFile(file)).remove('\r').split('\n', Qt::SkipEmptyParts);
    expected.removeIf([](const QString& line) { return line.startsWith('#'); });
    QTRY_COMPARE(rowsOf(list), expected);
    QVERIFY(!expected.isEmpty());
    const QFontMetrics metrics = list->fontMetrics();
    for (const QString& row : expected)
        QVERIFY(metrics.horizontalAdvance(row) < list->gridSize().width());
    // A picture of the first, when one is asked for (for the README).
    if (const QString shot = qEnvironmentVariable("ZV_SHOT_SLIP_PLAYS");
        !shot.isEmpty() &&
        QTest::currentDataTag() == QStringLiteral("组选6 胆拖, 杀码, 和尾, 012路, 连号"))
        QVERIFY(window->grab().save(shot));

    // A pick that is wrong says why (the core's words for that play), and has
    // no bets.
    in<QLineEdit>(window, "选号内容")->setText(QStringLiteral("1+2"));
    QTRY_COMPARE(count->text(), QStringLiteral("复式 0 注，缩水后 0 注，投入 0 元"));
    slip::Slip probe;
    probe.game = Game::Pl3;
    probe.play = slip::Play(in<QComboBox>(window, "玩法")->currentData().toInt());
    const QString why = slip::parsePick(probe, QStringLiteral("1+2"));
    QVERIFY(!why.isEmpty());
    QCOMPARE(in<QLabel>(window, "选号提示")->text(), why);
    QVERIFY(!in<QLabel>(window, "选号提示")->styleSheet().isEmpty());
}

void SlipWindowTest::otherGamesKeepDirect() {
    // 排列5 has 直选 alone, and no 形态; 012路 that does not add up is said
    // and left off.
    MainWindowFixture fixture;
    QVERIFY(fixture.window->chooseGame(Game::Pl5));
    fixture.menuItem("统计分析", "选号方案")->trigger();
    auto* window = qobject_cast<ui::SlipWindow*>(findWindow(QStringLiteral("SlipWindow")));
    QVERIFY(window);
    QVERIFY(!in<QComboBox>(window, "玩法")->isEnabled());
    QCOMPARE(in<QComboBox>(window, "玩法")->count(), 1);
    QVERIFY(!in<QCheckBox>(window, "形态")->isEnabled());
    for (const char* toggle : {"选号1-1", "选号2-3", "选号3-4", "选号4-5", "选号5-6"})
        in<QToolButton>(window, toggle)->click();
    auto* count = in<QLabel>(window, "方案注数");
    QTRY_COMPARE(count->text(), QStringLiteral("复式 1 注，缩水后 1 注，投入 2 元"));
    in<QSpinBox>(window, "0路个数")->setValue(5);
    in<QCheckBox>(window, "012路")->setChecked(true);
    QTRY_VERIFY(in<QLabel>(window, "选号提示")->text().contains(QStringLiteral("之和应为5")));
    QCOMPARE(count->text(), QStringLiteral("复式 1 注，缩水后 1 注，投入 2 元"));
    in<QSpinBox>(window, "1路个数")->setValue(0);
    in<QSpinBox>(window, "2路个数")->setValue(0);
    // 13456: 3 and 6 are ≡ 0, so not five of them.
    QTRY_COMPARE(count->text(), QStringLiteral("复式 1 注，缩水后 0 注，投入 0 元"));
    QCOMPARE(in<QLabel>(window, "选号提示")->text(), QString());
}

QTEST_MAIN(SlipWindowTest)
#include "test_slip_window.moc"
