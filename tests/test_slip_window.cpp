// 选号方案 in the window: toggles, a filter and the count, the slip from the
// recommendation, 保存 writing the same tickets as zanvelo-cli slip --out,
// and the replay of the slip beside chance, all as zanvelo-cli gives them.
#include "cli_run.h"
#include "main_window_fixture.h"
#include "scripted_interaction.h"
#include "top_level.h"

#include "core/base/files.h"
#include "gui/analysis/slipwindow.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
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
    void slipLikeTheCommandLine();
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

QTEST_MAIN(SlipWindowTest)
#include "test_slip_window.moc"
