// The windows as a player meets them, on a screen of 1366×768 (Xvfb): every
// window of every game fits it, typed text is never lost to a key, the
// number typed stays readable, and the empty pool shows the way.
#include "main_window_fixture.h"
#include "scripted_interaction.h"
#include "store_site.h"
#include "top_level.h"

#include "core/game/calendar.h"
#include "core/pool/actions.h"
#include "core/store/historystore.h"
#include "gui/about/aboutwindow.h"
#include "gui/analysis/backtestwindow.h"
#include "gui/analysis/betswindow.h"
#include "gui/analysis/slipwindow.h"
#include "gui/analysis/ticketwindow.h"
#include "gui/analysis/trendwindow.h"
#include "gui/base/gui.h"
#include "gui/help/helpwindow.h"
#include "gui/widgets/widgets.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

#include <memory>

using namespace zv;

namespace {

// The screen of the smallest laptops still sold: 1366×768, less a taskbar of
// 40 pixels; a window's frame as Windows 10 draws it (8 pixels a side, a
// title bar of 31).
constexpr QSize Screen{1366, 768 - 40};
constexpr QMargins WindowsFrame{8, 31, 8, 8};
// The periods a row of 对奖 shows before it shows only the newest.
constexpr int RowPeriodsShown = 20;

QSize withFrame(QSize client) {
    return client.grownBy(WindowsFrame);
}

} // namespace

class PlayerWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyWindowFitsTheScreen_data();
    void everyWindowFitsTheScreen();
    void escapeClearsTypedTextFirst();
    void numberReadableWhileTyped_data();
    void numberReadableWhileTyped();
    void emptyPoolShowsTheWay();
    void fullWidthEntry();
    void aGridOfAnotherPoolIsCleared();
    void ticketRowFiguresInView();
    void slipKeepsItsSettingsUntilTheProgramEnds();
    void copySaysHowMany();
    void replayLineGoesWithWhatItReplayed();
    void fileDialogsSpeakChinese();

private:
    std::unique_ptr<MainWindowFixture> m_fixture;
};

void PlayerWindowTest::init() {
    m_fixture = std::make_unique<MainWindowFixture>();
}

void PlayerWindowTest::cleanup() {
    for (const char* name : {"TrendWindow", "BacktestWindow", "TicketWindow", "SlipWindow",
                             "BetsWindow", "HelpWindow", "AboutWindow"})
        deleteWindowsNamed(QString::fromUtf8(name));
    m_fixture.reset();
}

void PlayerWindowTest::everyWindowFitsTheScreen_data() {
    QTest::addColumn<int>("game");
    QTest::addColumn<QString>("window");
    const char* const windows[] = {"main",         "main widened", "TrendWindow", "BacktestWindow",
                                   "TicketWindow", "SlipWindow",   "BetsWindow",  "HelpWindow"};
    for (const Game game : allGames())
        for (const char* window : windows)
            QTest::addRow("%s: %s", qPrintable(gameKey(game)), window)
                << int(game) << QString::fromUtf8(window);
}

void PlayerWindowTest::everyWindowFitsTheScreen() {
    // Each window of each game over the game's whole built-in history, as it
    // opens and at its least size, frame and title bar included; and at its
    // least size its layout has all the room it asks for.
    QFETCH(int, game);
    QFETCH(QString, window);
    const Game g = Game(game);
    QVERIFY(QGuiApplication::primaryScreen()->size().width() >= Screen.width());
    QCOMPARE(pool::importBuiltin(testSite(g), false).status, pool::Outcome::Done);
    ScriptedInteraction script;
    QWidget* shown = nullptr;
    if (window.startsWith(QStringLiteral("main"))) {
        QVERIFY(m_fixture->window->chooseGame(g));
        if (window.endsWith(QStringLiteral("widened")))
            QTest::mouseClick(m_fixture->get("按钮5"), Qt::LeftButton);
        shown = m_fixture->window;
    } else {
        if (window == QStringLiteral("TrendWindow"))
            shown = new ui::TrendWindow(g);
        else if (window == QStringLiteral("BacktestWindow"))
            shown = new ui::BacktestWindow(g);
        else if (window == QStringLiteral("TicketWindow"))
            shown = new ui::TicketWindow(g);
        else if (window == QStringLiteral("SlipWindow"))
            shown = new ui::SlipWindow(g);
        else if (window == QStringLiteral("BetsWindow"))
            shown = new ui::BetsWindow(g);
        else
            shown = new ui::HelpWindow;
        shown->show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    if (const QString folder = qEnvironmentVariable("ZV_SHOTS"); !folder.isEmpty()) {
        QTest::qWait(300);
        shown->grab().save(folder + QLatin1Char('/') +
                           QString::fromLatin1(QTest::currentDataTag())
                               .replace(QLatin1Char(' '), QLatin1Char('_'))
                               .replace(QLatin1Char(':'), QString()) +
                           QStringLiteral(".png"));
    }
    const QSize opened = withFrame(shown->size());
    QVERIFY2(opened.width() <= Screen.width() && opened.height() <= Screen.height(),
             qPrintable(QStringLiteral("opens at %1×%2 with its frame")
                            .arg(opened.width())
                            .arg(opened.height())));
    const QSize least = shown->minimumSize().expandedTo(
        shown->layout() ? shown->layout()->totalMinimumSize() : QSize());
    const QSize leastFramed = withFrame(least);
    QVERIFY2(leastFramed.width() <= Screen.width() && leastFramed.height() <= Screen.height(),
             qPrintable(QStringLiteral("its least size is %1×%2 with its frame")
                            .arg(leastFramed.width())
                            .arg(leastFramed.height())));
    QVERIFY2(shown->width() >= least.width() && shown->height() >= least.height(),
             qPrintable(QStringLiteral("%1×%2, less than its least size %3×%4")
                            .arg(shown->width())
                            .arg(shown->height())
                            .arg(least.width())
                            .arg(least.height())));
}

void PlayerWindowTest::escapeClearsTypedTextFirst() {
    // Esc clears what was typed, the number first, then a typed period; the
    // program ends only when nothing typed is left.
    auto* number = m_fixture->get<QLineEdit>("编辑框1");
    auto* period = m_fixture->get<QLineEdit>("编辑框2");
    period->setFocus();
    QTest::keyClicks(period, "15070");
    number->setFocus();
    QTest::keyClicks(number, "12");
    QTest::keyClick(number, Qt::Key_Escape);
    QCOMPARE(number->text(), QString());
    QCOMPARE(period->text(), QStringLiteral("15070"));
    QTest::keyClick(number, Qt::Key_Escape);
    QCOMPARE(period->text(), QString());
    QVERIFY(m_fixture->endCodes.isEmpty());
    QVERIFY(m_fixture->window->isVisible());
    QTest::keyClick(period, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_fixture->endCodes, QList<int>{0});
}

void PlayerWindowTest::numberReadableWhileTyped_data() {
    QTest::addColumn<int>("game");
    for (const Game game : allGames())
        QTest::addRow("%s", qPrintable(gameKey(game))) << int(game);
}

void PlayerWindowTest::numberReadableWhileTyped() {
    // The widest number of the game, typed whole, ends before 确认输入, which
    // covers the box's right end: the 后区 part is in sight.
    QFETCH(int, game);
    ScriptedInteraction declined; // (the offer of the built-in history)
    QVERIFY(m_fixture->window->chooseGame(Game(game)));
    auto* number = m_fixture->get<QLineEdit>("编辑框1");
    const QWidget* confirm = m_fixture->get("按钮2");
    number->setFocus();
    const int longest = longestTypedNumber(Game(game));
    QTest::keyClicks(number, QString(longest, QLatin1Char('8')));
    QCOMPARE(number->text().size(), longest);
    QCOMPARE(number->cursorPosition(), longest);
    const int textEnd =
        number
            ->mapTo(number->parentWidget(),
                    number->inputMethodQuery(Qt::ImCursorRectangle).toRect().center())
            .x();
    QVERIFY2(textEnd < confirm->geometry().left(),
             qPrintable(QStringLiteral("the text ends at %1, 确认输入 begins at %2")
                            .arg(textEnd)
                            .arg(confirm->geometry().left())));
    QVERIFY(number->font().pixelSize() >= 14); // still a size to read
}

void PlayerWindowTest::emptyPoolShowsTheWay() {
    // 排列3 with no draw, the built-in history declined: the line says the
    // pool is empty and offers 立即更新, the period box holds the newest draw
    // to enter, and 推荐号码 names the way to more draws.
    setCurrentTimeOverride(calendar::parseMoment(QStringLiteral("2026-10-13 09:00")));
    ScriptedInteraction script;
    QVERIFY(m_fixture->window->chooseGame(Game::Pl3));
    QVERIFY2(m_fixture->get<QLabel>("下期")->text().endsWith(QStringLiteral("号库还没有号码")),
             qPrintable(m_fixture->get<QLabel>("下期")->text()));
    QVERIFY(m_fixture->get("立即更新")->isVisible());
    const QString newest = QString::fromLatin1(
        store::calendarOf(testSite(Game::Pl3)).lastHeld(calendar::beijingNow()).periodText());
    QCOMPARE(newest.size(), 5);
    QCOMPARE(m_fixture->get<QLineEdit>("编辑框2")->text(), newest);
    script.messages.clear();
    QTest::mouseClick(m_fixture->get("按钮1"), Qt::LeftButton);
    QCOMPARE(script.messages.size(), 1);
    QVERIFY2(script.messages[0].text.contains(QStringLiteral("号库 → 载入内置历史号码")) &&
                 script.messages[0].text.contains(QStringLiteral("立即更新")),
             qPrintable(script.messages[0].text));
    // The classic game, ended: the built-in history, and no update.
    QVERIFY(m_fixture->window->chooseGame(Game::Classic));
    script.messages.clear();
    QTest::mouseClick(m_fixture->get("按钮1"), Qt::LeftButton);
    QVERIFY(script.messages[0].text.contains(QStringLiteral("载入内置历史号码")));
    QVERIFY(!script.messages[0].text.contains(QStringLiteral("立即更新")));
}

void PlayerWindowTest::fullWidthEntry() {
    // A draw typed with a Chinese input method's full-width digits is stored
    // as typed in ASCII.
    setCurrentTimeOverride(calendar::parseMoment(QStringLiteral("2026-10-13 09:00")));
    ScriptedInteraction script;
    QVERIFY(m_fixture->window->chooseGame(Game::Pl3));
    auto* number = m_fixture->get<QLineEdit>("编辑框1");
    number->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("１２３"));
    QApplication::sendEvent(number, &commit);
    QCOMPARE(number->text(), QStringLiteral("123"));
    QTest::mouseClick(m_fixture->get("按钮2"), Qt::LeftButton);
    QCOMPARE(script.messages.last().text, QStringLiteral("号码已成功添加！"));
    const QString newest = QString::fromLatin1(
        store::calendarOf(testSite(Game::Pl3)).lastHeld(calendar::beijingNow()).periodText());
    QCOMPARE(m_fixture->get<QLabel>("上期号码")->text(),
             QStringLiteral("上期号码(%1期)：123").arg(newest));
}

void PlayerWindowTest::aGridOfAnotherPoolIsCleared() {
    // A recommendation made before a draw was entered is not shown as the
    // pool's: the grid is cleared.
    ScriptedInteraction script;
    QCOMPARE(pool::importBuiltin(testSite(Game::Pl3), false).status, pool::Outcome::Done);
    setCurrentTimeOverride(calendar::parseMoment(QStringLiteral("2026-10-13 09:00")));
    QVERIFY(m_fixture->window->chooseGame(Game::Pl3));
    QTest::mouseClick(m_fixture->get("按钮1"), Qt::LeftButton);
    auto* recommended = m_fixture->window->findChild<QLineEdit*>(QStringLiteral("推荐号码框"));
    QVERIFY(recommended);
    QVERIFY(!recommended->text().isEmpty());
    m_fixture->get<QLineEdit>("编辑框1")->setText(QStringLiteral("123"));
    QTest::mouseClick(m_fixture->get("按钮2"), Qt::LeftButton);
    QCOMPARE(script.messages.last().text, QStringLiteral("号码已成功添加！"));
    QCOMPARE(recommended->text(), QString());
}

void PlayerWindowTest::ticketRowFiguresInView() {
    // 对奖 of 组选6 1+23456 over the whole 排列3 history: each prize's row
    // shows its count and chance within the view, however many periods won.
    QCOMPARE(pool::importBuiltin(testSite(Game::Pl3), false).status, pool::Outcome::Done);
    auto* window = new ui::TicketWindow(Game::Pl3);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* play = window->findChild<QComboBox*>(QStringLiteral("对奖玩法"));
    play->setCurrentIndex(play->findText(QStringLiteral("组选6")));
    window->findChild<QLineEdit*>(QStringLiteral("对奖号码"))->setText(QStringLiteral("1+23456"));
    ScriptedInteraction script;
    QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("对奖按钮")), Qt::LeftButton);
    QVERIFY(script.messages.isEmpty());
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("对奖奖级表"));
    QVERIFY(table->rowCount() >= 1);
    QVERIFY(table->item(0, 0)->text().toInt() > RowPeriodsShown);
    const QRect view = table->viewport()->rect();
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < 2; ++c) {
            const QRect cell = table->visualItemRect(table->item(r, c));
            QVERIFY2(view.contains(cell),
                     qPrintable(QStringLiteral("row %1 column %2 at %3,%4 %5×%6 of a view %7 high")
                                    .arg(r)
                                    .arg(c)
                                    .arg(cell.x())
                                    .arg(cell.y())
                                    .arg(cell.width())
                                    .arg(cell.height())
                                    .arg(view.height())));
        }
    // The row names its newest periods; the tip holds more.
    QVERIFY(table->item(0, 2)->text().startsWith(QStringLiteral("……（前 ")));
    QVERIFY(table->item(0, 2)->toolTip().count(u'\n') >= 10);
}

void PlayerWindowTest::slipKeepsItsSettingsUntilTheProgramEnds() {
    // 选号方案 closed (Esc) and opened again in the same game shows the play,
    // pick, K and filters the player left; another game has its own.
    ScriptedInteraction script;
    QCOMPARE(pool::importBuiltin(testSite(Game::Pl3), false).status, pool::Outcome::Done);
    QVERIFY(m_fixture->window->chooseGame(Game::Pl3));
    m_fixture->menuItem("统计分析", "选号方案")->trigger();
    QWidget* slip = findWindow("SlipWindow");
    QVERIFY(slip);
    auto* play = slip->findChild<QComboBox*>(QStringLiteral("玩法"));
    play->setCurrentIndex(play->findText(QStringLiteral("组选6")));
    slip->findChild<QLineEdit*>(QStringLiteral("选号内容"))->setText(QStringLiteral("1+23456"));
    slip->findChild<QSpinBox*>(QStringLiteral("每位个数"))->setValue(3);
    slip->findChild<QAbstractButton*>(QStringLiteral("和值"))->setChecked(true);
    slip->findChild<QSpinBox*>(QStringLiteral("和值下限"))->setValue(9);
    // (Full-width digits read as digits; a dash or a letter is no digit.)
    slip->findChild<QLineEdit*>(QStringLiteral("杀码数字"))->setText(QStringLiteral("０-４x"));
    QCOMPARE(slip->findChild<QLineEdit*>(QStringLiteral("杀码数字"))->text(), QStringLiteral("04"));
    slip->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!findWindow("SlipWindow"));

    m_fixture->menuItem("统计分析", "选号方案")->trigger();
    slip = findWindow("SlipWindow");
    QVERIFY(slip);
    QCOMPARE(slip->findChild<QComboBox*>(QStringLiteral("玩法"))->currentText(),
             QStringLiteral("组选6"));
    QCOMPARE(slip->findChild<QLineEdit*>(QStringLiteral("选号内容"))->text(),
             QStringLiteral("1+23456"));
    QCOMPARE(slip->findChild<QSpinBox*>(QStringLiteral("每位个数"))->value(), 3);
    QVERIFY(slip->findChild<QAbstractButton*>(QStringLiteral("和值"))->isChecked());
    QCOMPARE(slip->findChild<QSpinBox*>(QStringLiteral("和值下限"))->value(), 9);
    QCOMPARE(slip->findChild<QLineEdit*>(QStringLiteral("杀码数字"))->text(), QStringLiteral("04"));
    const slip::Slip kept = qobject_cast<ui::SlipWindow*>(slip)->currentSlip();
    QCOMPARE(kept.play, slip::Play::Group6);
    QVERIFY(kept.filters.sum.has_value());

    // 排列5 starts from its own.
    QVERIFY(m_fixture->window->chooseGame(Game::Pl5));
    slip = findWindow("SlipWindow");
    QVERIFY(slip);
    QVERIFY(!slip->findChild<QAbstractButton*>(QStringLiteral("和值"))->isChecked());
    QCOMPARE(slip->findChild<QSpinBox*>(QStringLiteral("每位个数"))->value(), 2);
}

void PlayerWindowTest::copySaysHowMany() {
    ScriptedInteraction script;
    auto* window = new ui::SlipWindow(Game::Pl3);
    window->show();
    QSignalSpy counted(window, &ui::SlipWindow::countShown);
    for (const char* name : {"选号1-1", "选号1-2", "选号2-3", "选号3-4", "选号3-5"})
        window->findChild<QAbstractButton*>(QString::fromUtf8(name))->setChecked(true);
    QTRY_VERIFY(window->findChild<QLabel*>(QStringLiteral("方案注数"))->text().contains(u'4'));
    QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("复制")), Qt::LeftButton);
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("复制结果"))->text(),
             QStringLiteral("已复制 4 注"));
    QCOMPARE(QGuiApplication::clipboard()->text().count(u'\n'), 4);
    // The word goes once the slip changes.
    window->findChild<QAbstractButton*>(QStringLiteral("选号1-3"))->setChecked(true);
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("复制结果"))->text(), QString());
}

void PlayerWindowTest::replayLineGoesWithWhatItReplayed() {
    // The replay of the recommendation's slip is of a play, K and filters:
    // when one of them changes, its line goes.
    QCOMPARE(pool::importBuiltin(testSite(Game::Pl3), false).status, pool::Outcome::Done);
    auto* window = new ui::SlipWindow(Game::Pl3);
    window->show();
    QSignalSpy shown(window, &ui::SlipWindow::backtestShown);
    QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("回测方案")), Qt::LeftButton);
    QVERIFY(shown.wait(60'000));
    auto* line = window->findChild<QLabel*>(QStringLiteral("方案回测"));
    QVERIFY2(line->text().contains(QStringLiteral("随机期望")), qPrintable(line->text()));
    // A 直选 toggle is no part of the replay: the line stays.
    window->findChild<QAbstractButton*>(QStringLiteral("选号1-1"))->setChecked(true);
    QVERIFY(!line->text().isEmpty());
    auto* play = window->findChild<QComboBox*>(QStringLiteral("玩法"));
    play->setCurrentIndex(play->findText(QStringLiteral("组选6")));
    QCOMPARE(line->text(), QString());
    QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("回测方案")), Qt::LeftButton);
    QVERIFY(shown.wait(60'000));
    QVERIFY(!line->text().isEmpty());
    window->findChild<QSpinBox*>(QStringLiteral("每位个数"))->setValue(4);
    QCOMPARE(line->text(), QString());
}

void PlayerWindowTest::fileDialogsSpeakChinese() {
    // The save dialog as the program opens it (Qt's own on Linux): its
    // words, the kind of file, the sizes and the days are Chinese. A folder
    // with a file and a folder in it shows each column.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("方案")));
    QFile file(dir.filePath(QStringLiteral("选号方案.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(2000, '1')) == 2000);
    file.close();
    QFile small(dir.filePath(QStringLiteral("小.txt")));
    QVERIFY(small.open(QIODevice::WriteOnly) && small.write("12\n") == 3);
    small.close();
    QCOMPARE(fileDialogFilter(QStringLiteral("txt")),
             QStringLiteral("方案文件 (*.txt);;所有文件 (*)"));
    QCOMPARE(fileDialogFilter(QStringLiteral("csv")), QStringLiteral("表格 (*.csv);;所有文件 (*)"));
    const std::unique_ptr<QFileDialog> shown(
        makeFileDialog(nullptr, QStringLiteral("保存选号方案"),
                       dir.filePath(QStringLiteral("选号方案.txt")), QStringLiteral("txt"), true));
    QFileDialog& dialog = *shown;
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(view);
    QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 3);
    QStringList words;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->isVisible())
            words << label->text();
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->isVisible())
            words << button->text() << button->toolTip();
    for (const QComboBox* box : dialog.findChildren<QComboBox*>())
        for (int i = 0; i < box->count(); ++i)
            words << box->itemText(i);
    const QAbstractItemModel* model = view->model();
    for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
        words << model->headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
            words << model->index(r, c, view->rootIndex()).data().toString();
    }
    if (const QString folder = qEnvironmentVariable("ZV_SHOTS"); !folder.isEmpty())
        dialog.grab().save(folder + QStringLiteral("/save-dialog.png"));
    // A Latin word of two letters or more that is not a file's kind (*.txt)
    // or a size's unit is English.
    const QRegularExpression english(QStringLiteral("(?<![*.])\\b[A-Za-z]{2,}\\b"));
    QStringList found;
    QVERIFY2(words.contains(QStringLiteral("3 字节")) && words.contains(QStringLiteral("2.0 KB")) &&
                 words.contains(QStringLiteral("文件夹")),
             qPrintable(words.join(QStringLiteral(" | "))));
    for (const QString& w : words) {
        if (w.contains(u'/') || w.contains(u'\\'))
            continue; // a path
        QString plain = w;
        plain.remove(QStringLiteral("&"));
        for (const QString unit :
             {QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB")})
            plain.remove(QRegularExpression(QStringLiteral("\\b") + unit + QStringLiteral("\\b")));
        if (english.match(plain).hasMatch())
            found << w;
    }
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral(" | "))));
}

QTEST_MAIN(PlayerWindowTest)
#include "test_player_window.moc"
