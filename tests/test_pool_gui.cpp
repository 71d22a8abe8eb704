// Entering, deleting, listing and fetching draws in the main window, with
// message boxes answered by a script.
#include "core/base/files.h"
#include "core/base/number.h"
#include "core/pool/draws.h"
#include "core/store/cipher.h"
#include "core/store/historystore.h"
#include "draw_pages.h"
#include "entry_cases.h"
#include "folder_files.h"
#include "gui/main/startup.h"
#include "loopback_server.h"
#include "main_window_fixture.h"
#include "scripted_interaction.h"
#include "store_site.h"
#include "yearly_pages.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <condition_variable>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace zv;

namespace {

QStringList rows(QListWidget* list) {
    QStringList r;
    for (int i = 0; i < list->count(); ++i)
        r << list->item(i)->text();
    return r;
}

} // namespace

class PoolGuiTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void emptyStoreAtStart();
    void unreadablePoolAtStart();
    void replacementAsksAndCanBeRestored();
    void refusedEntries_data();
    void refusedEntries();
    void goodEntry();
    void entriesFollowTheCalendar();
    void enterAddsLikeTheButton();
    void failedSaveIsReported();
    void deleteCancelAndOk();
    void listWhenWidened();
    void shortPeriodText();
    void widenedListHoldsEveryDraw();
    void fetchFromLoopback();
    void failedFetchKeepsPool();
    void noOtherChangeDuringFetch();
    void aBoxBlocksEveryWindow();
    void windowAliveDuringSlowPage();
    void closedWhileTheFetchWaits();

private:
    void type(const char* period, const char* digits);
    // Clicks the button and waits until the change of the pool it starts on
    // the worker thread has ended and been shown.
    void clickAndWait(const char* button);
    QLabel* label(const char* name) { return m_window->get<QLabel>(name); }

    QTemporaryDir* m_dir = nullptr;
    std::unique_ptr<MainWindowFixture> m_window;
};

void PoolGuiTest::init() {
    m_window = std::make_unique<MainWindowFixture>();
    m_dir = &m_window->storeDir;
}

void PoolGuiTest::cleanup() {
    m_window.reset();
    overrideResultsService({});
    setCurrentTimeOverride({});
}

void PoolGuiTest::clickAndWait(const char* button) {
    QSignalSpy finished(m_window->window.data(), &ui::MainWindow::poolTaskFinished);
    QTest::mouseClick(m_window->get(button), Qt::LeftButton);
    QVERIFY(m_window->window->poolTaskRunning());
    QVERIFY(finished.wait(30'000));
}

void PoolGuiTest::type(const char* period, const char* digits) {
    m_window->get<QLineEdit>("编辑框2")->setText(QString::fromUtf8(period));
    m_window->get<QLineEdit>("编辑框1")->setText(QString::fromUtf8(digits));
}

void PoolGuiTest::emptyStoreAtStart() {
    QCOMPARE(label("号库显示")->text(), QStringLiteral("号库数量：0"));
    QCOMPARE(label("上期号码")->text(), QStringLiteral("上期号码(期)："));
    // The same in a game with a back number: no "+" without one.
    ScriptedInteraction script; // (the offer of the built-in history, declined)
    QVERIFY(m_window->window->chooseGame(Game::New));
    QCOMPARE(label("号库显示")->text(), QStringLiteral("号库数量：0"));
    QCOMPARE(label("上期号码")->text(), QStringLiteral("上期号码(期)："));
}

void PoolGuiTest::unreadablePoolAtStart() {
    QCOMPARE(store::appendDraw(testSite(), {"15066", "1234567"}), store::UpdateResult::Written);
    QCOMPARE(writeFile(testSite().filePath(3), "of another installation"), 1);
    // Start-up shows the state once, in a message, and not as an empty pool.
    ScriptedInteraction script;
    app::setUpMainWindow(m_window->window);
    m_window->window->reportUnreadablePool();
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(
        script.messages[0].text,
        QStringLiteral("号库文件读取失败（%1：不是本安装的号库文件，或已损坏）：号库未作任何改动。"
                       "可以用“恢复上一个号库”找回备份，或重新导入号码。")
            .arg(testSite().filePath(3)));
    QCOMPARE(script.messages[0].flags, 16);
    QCOMPARE(label("号库显示")->text(), QStringLiteral("号库数量：无法读取"));
    // The recommendation says it too, instead of running on an empty pool.
    QTest::mouseClick(m_window->get("按钮1"), Qt::LeftButton);
    QCOMPARE(script.messages.size(), 2);
    QCOMPARE(script.messages[1].text, script.messages[0].text);
}

void PoolGuiTest::refusedEntries_data() {
    addEntryRows(true);
}

void PoolGuiTest::refusedEntries() {
    QFETCH(int, game);
    QFETCH(QString, period);
    QFETCH(QString, number);
    QFETCH(QString, message);
    ScriptedInteraction script;
    QVERIFY(m_window->window->chooseGame(Game(game)));
    script.messages.clear(); // the offer of the built-in history, declined
    m_window->get<QLineEdit>("编辑框2")->setText(period);
    m_window->get<QLineEdit>("编辑框1")->setText(number);
    if (m_window->get<QLineEdit>("编辑框2")->text() != period ||
        m_window->get<QLineEdit>("编辑框1")->text() != number)
        QSKIP("the boxes' input rule keeps this text out (test_mainwindow checks the rule)");
    QTest::mouseClick(m_window->get("按钮2"), Qt::LeftButton);
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(script.messages[0].text, message);
    QCOMPARE(script.messages[0].caption, QStringLiteral("错误："));
    QCOMPARE(script.messages[0].flags, 16);
    // What was typed stays for another try, and nothing is stored.
    QCOMPARE(m_window->get<QLineEdit>("编辑框2")->text(), period);
    QCOMPARE(m_window->get<QLineEdit>("编辑框1")->text(), number);
    for (const Game g : allGames())
        QVERIFY(QDir(m_dir->filePath(store::gameFolder(g))).entryList(QDir::Files).isEmpty());
}

void PoolGuiTest::goodEntry() {
    ScriptedInteraction script;
    type("15066", "1234567");
    QTest::mouseClick(m_window->get("按钮2"), Qt::LeftButton);
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(script.messages[0].text, QStringLiteral("号码已成功添加！"));
    QCOMPARE(script.messages[0].caption, QStringLiteral("成功："));
    QCOMPARE(script.messages[0].flags, 64);
    // The next period to enter is there already; the focus waits for its number.
    QCOMPARE(m_window->get<QLineEdit>("编辑框2")->text(), QStringLiteral("15067"));
    QCOMPARE(m_window->get<QLineEdit>("编辑框1")->text(), QString());
    QCOMPARE(QApplication::focusWidget(), m_window->get("编辑框1"));
    QCOMPARE(label("号库显示")->text(), QStringLiteral("号库数量：1"));
    QCOMPARE(label("上期号码")->text(), QStringLiteral("上期号码(15066期)：1234567"));
    QCOMPARE(store::readStoreText(testSite(), 0), Text("#15066"));
    QCOMPARE(readFile(testSite().filePath(3)), store::encryptData("3", testSite().key));
    QCOMPARE(m_window->get<QListWidget>("列表框1")->count(), 0); // the list waits for a widening
}

void PoolGuiTest::entriesFollowTheCalendar() {
    // 确认输入 refuses a period the pool holds and asks before it leaves draws
    // out, 否 the default; whatever is refused or declined leaves the pool
    // byte for byte as it was.
    for (const char* period : {"15001", "15002"})
        QCOMPARE(store::appendDraw(testSite(), {period, "1234567"}), store::UpdateResult::Written);
    m_window->window->refreshPoolDisplay();
    QCOMPARE(m_window->get<QLineEdit>("编辑框2")->text(), QStringLiteral("15003"));
    const auto before = filesIn(m_dir->path());
    ScriptedInteraction script;
    type("15002", "7654321");
    QTest::mouseClick(m_window->get("按钮2"), Qt::LeftButton);
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(script.messages[0].text,
             QStringLiteral("第15002期已在号库中（号库最新一期为第15002期）。号库未作任何改动。"));
    QCOMPARE(script.messages[0].flags, 16);
    // Two draws left out: asked, and not answered (否, the default).
    type("15005", "7654321");
    QTest::mouseClick(m_window->get("按钮2"), Qt::LeftButton);
    QCOMPARE(script.messages.size(), 2);
    QCOMPARE(script.messages[1].text,
             QStringLiteral("号库最新一期为第15002期，到第15005期之间还缺少2期。仍要添加吗？"));
    QCOMPARE(script.messages[1].flags, MbYesNo | MbIconQuestion | MbDefaultSecond);
    QCOMPARE(filesIn(m_dir->path()), before);
    QCOMPARE(m_window->get<QLineEdit>("编辑框2")->text(), QStringLiteral("15005")); // kept
    // Yes: it is added.
    script.answerNext(AnswerYes);
    QTest::mouseClick(m_window->get("按钮2"), Qt::LeftButton);
    QCOMPARE(script.messages.last().text, QStringLiteral("号码已成功添加！"));
    QCOMPARE(store::readStoreText(testSite(), 0), Text("#15001#15002#15005"));
    QCOMPARE(m_window->get<QLineEdit>("编辑框2")->text(), QStringLiteral("15006"));
}

void PoolGuiTest::enterAddsLikeTheButton() {
    ScriptedInteraction script;
    auto* number = m_window->get<QLineEdit>("编辑框1");
    QTest::keyClicks(m_window->get("编辑框2"), "15066");
    QCOMPARE(QApplication::focusWidget(), number);
    QTest::keyClicks(number, "1234567");
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(script.messages[0].text, QStringLiteral("号码已成功添加！"));
    QCOMPARE(store::poolSize(testSite()), 1);
    // Enter with a half-typed draw acts as the button does: the error.
    QTest::keyClicks(number, "12");
    QTest::keyClick(number, Qt::Key_Enter);
    QCOMPARE(script.messages.last().text, QStringLiteral("期数或号码输入不正确：请检查后重试！"));
}

void PoolGuiTest::failedSaveIsReported() {
    QVERIFY(QDir(m_dir->path()).mkdir("5.dll"));
    ScriptedInteraction script;
    type("15066", "1234567");
    QTest::mouseClick(m_window->get("按钮2"), Qt::LeftButton);
    QCOMPARE(script.messages.size(), 1);
    const QString saveError =
        QStringLiteral("号码保存失败：请检查号库文件夹“%1”是否可写！（5.dll：")
            .arg(QDir::toNativeSeparators(m_dir->path())) +
        systemErrorText(EISDIR) + QStringLiteral("）");
    QCOMPARE(script.messages[0].text, saveError);
    QCOMPARE(script.messages[0].caption, QStringLiteral("错误："));
    QCOMPARE(script.messages[0].flags, 16);
    QCOMPARE(store::poolSize(testSite()), 0);
    QCOMPARE(m_window->get<QLineEdit>("编辑框1")->text(),
             QString("1234567")); // kept for another try
    // 清除上期号 reads the pool to name its newest draw: it says what it
    // could not read, and asks nothing.
    QTest::mouseClick(m_window->get("按钮3"), Qt::LeftButton);
    QCOMPARE(script.messages.size(), 2);
    QCOMPARE(script.messages.last().text, store::readErrorMessage(store::readPool(testSite())));
    QVERIFY(script.messages.last().text.contains(QStringLiteral("5.dll")));
    // The display does not take the pool it could not read for an empty one.
    QCOMPARE(label("号库显示")->text(), QStringLiteral("号库数量：无法读取"));
}

void PoolGuiTest::deleteCancelAndOk() {
    // 清除上期号 names the draw it deletes, 否 the default; afterwards the
    // period box holds the deleted period, the next to enter.
    ScriptedInteraction script;
    QCOMPARE(store::appendDraw(testSite(), {"15065", "1752033"}), store::UpdateResult::Written);
    QCOMPARE(store::appendDraw(testSite(), {"15066", "1234567"}), store::UpdateResult::Written);
    m_window->window->refreshPoolDisplay(); // shows the pool written above
    QCOMPARE(m_window->get<QLineEdit>("编辑框2")->text(), QStringLiteral("15067"));
    QTest::mouseClick(m_window->get("按钮3"), Qt::LeftButton); // unanswered: its default
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(script.messages[0].text, QStringLiteral("删除第15066期 1234567？"));
    QCOMPARE(script.messages[0].caption, QStringLiteral("注意："));
    QCOMPARE(script.messages[0].flags, int(MbYesNo | MbIconQuestion | MbDefaultSecond));
    QCOMPARE(store::poolSize(testSite()), 2);

    script.answerNext(AnswerYes);
    QTest::mouseClick(m_window->get("按钮3"), Qt::LeftButton);
    QCOMPARE(script.messages.size(), 3);
    QCOMPARE(script.messages[2].text, QStringLiteral("号码已成功删除！"));
    QCOMPARE(script.messages[2].flags, 64);
    QCOMPARE(label("上期号码")->text(), QStringLiteral("上期号码(15065期)：1752033"));
    QCOMPARE(label("号库显示")->text(), QStringLiteral("号库数量：1"));
    QCOMPARE(m_window->get<QLineEdit>("编辑框2")->text(), QStringLiteral("15066"));
    // A period the player typed stays.
    m_window->get<QLineEdit>("编辑框2")->setText(QStringLiteral("15070"));
    script.answerNext(AnswerYes);
    QTest::mouseClick(m_window->get("按钮3"), Qt::LeftButton);
    QCOMPARE(m_window->get<QLineEdit>("编辑框2")->text(), QStringLiteral("15070"));

    // An empty pool: nothing asked, nothing deleted, and said so.
    const qsizetype before = script.messages.size();
    QTest::mouseClick(m_window->get("按钮3"), Qt::LeftButton);
    QCOMPARE(script.messages.size(), before + 1);
    QCOMPARE(script.messages.last().text,
             QStringLiteral("号库中没有号码可以删除。号库未作任何改动。"));
    QCOMPARE(label("上期号码")->text(), QStringLiteral("上期号码(期)："));
    for (int k = 0; k < 8; ++k)
        QCOMPARE(QFileInfo(testSite().filePath(k)).size(), 8);
}

void PoolGuiTest::listWhenWidened() {
    auto* toggle = m_window->get<QPushButton>("按钮5");
    auto* list = m_window->get<QListWidget>("列表框1");
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(list->count(), 0);
    QTest::mouseClick(toggle, Qt::LeftButton);
    for (const auto& [p, d] :
         {std::pair{"15064", "0000000"}, {"15065", "1752033"}, {"15066", "1234567"}})
        QCOMPARE(store::appendDraw(testSite(), {p, d}), store::UpdateResult::Written);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(rows(list),
             (QStringList{"第15066期  1234567", "第15065期  1752033", "第15064期  0000000"}));
    // With the panel open, 确认输入 shows the new draw in the list at once.
    ScriptedInteraction script;
    m_window->get<QLineEdit>("编辑框2")->setText(QStringLiteral("15067"));
    m_window->get<QLineEdit>("编辑框1")->setText(QStringLiteral("7654321"));
    QTest::mouseClick(m_window->get("按钮2"), Qt::LeftButton);
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->item(0)->text().left(16), QStringLiteral("第15067期  7654321"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(list->count(), 4); // narrowing keeps the rows
}

void PoolGuiTest::shortPeriodText() {
    // Four draws of digits but only two period records.
    QCOMPARE(store::writeStoreText(testSite(), 0, "#15065#15066"), store::UpdateResult::Written);
    const char* positions[] = {"1234", "2345", "3456", "4567", "5678", "6789", "7890"};
    for (int k = 1; k <= 7; ++k)
        QCOMPARE(store::writeStoreText(testSite(), k, positions[k - 1]),
                 store::UpdateResult::Written);
    QTest::mouseClick(m_window->get("按钮5"), Qt::LeftButton);
    QCOMPARE(rows(m_window->get<QListWidget>("列表框1")),
             (QStringList{"第15066期  4567890", "第15065期  3456789", "第期  2345678",
                          "第期  1234567"}));
}

void PoolGuiTest::widenedListHoldsEveryDraw() {
    QList<DrawRecord> draws;
    for (int i = 0; i < 20'000; ++i)
        draws.append({QByteArray::number(10000 + i % 90000), "1234567"});
    QCOMPARE(store::writeStoreTexts(testSite(), pool::textsOfDraws(draws)),
             store::UpdateResult::Written);
    auto* toggle = m_window->get<QPushButton>("按钮5");
    auto* list = m_window->get<QListWidget>("列表框1");
    toggle->click();
    QCOMPARE(list->count(), 20'000);
    QCOMPARE(list->item(0)->text(), QStringLiteral("第29999期  1234567"));
    QCOMPARE(list->item(19'999)->text(), QStringLiteral("第10000期  1234567"));
    toggle->click();
    QCOMPARE(m_window->window->outerSize().width(), 648);
    QCOMPARE(toggle->text(), QStringLiteral("展开高级功能"));
}

namespace {

// The yearly pages, as the program's results service.
struct ResultsService : YearlyPages {
    explicit ResultsService(QMap<int, QByteArray> pages) : YearlyPages(std::move(pages)) {
        zv::overrideResultsService(url());
    }
};

// A results service whose every page is held until the test releases it (and
// at the latest when the service goes), then answered with `page`, or 404
// for an empty one. It counts the pages served.
class HeldPages {
public:
    explicit HeldPages(QByteArray page) : m_page(std::move(page)) {
        m_server.routes().Get("/lottery/draw/list/2",
                              [this](const httplib::Request&, httplib::Response& res) {
                                  std::unique_lock<std::mutex> g(m_lock);
                                  m_released.wait(g, [this] { return m_release; });
                                  if (m_page.isEmpty())
                                      res.status = 404;
                                  else
                                      res.set_content(m_page.toStdString(), "text/html");
                                  ++served;
                              });
        m_server.start();
        zv::overrideResultsService(m_server.url(""));
    }
    ~HeldPages() {
        release();
        m_server.stop();
    }
    void release() {
        std::lock_guard<std::mutex> g(m_lock);
        m_release = true;
        m_released.notify_all();
    }

    std::atomic<int> served = 0;

private:
    LoopbackServer m_server;
    QByteArray m_page;
    std::mutex m_lock;
    std::condition_variable m_released;
    bool m_release = false;
};

} // namespace

void PoolGuiTest::fetchFromLoopback() {
    setCurrentTimeOverride(QDateTime(QDate(2015, 12, 1), QTime(9, 0)));
    ResultsService service({{2015, listingPage({{"15066", "1234567"}, {"15065", "1752033"}})}});
    QCOMPARE(store::appendDraw(testSite(), {"11111", "1111111"}), store::UpdateResult::Written);
    QTest::mouseClick(m_window->get("按钮5"), Qt::LeftButton);
    ScriptedInteraction script;
    bool disabledMeanwhile = false;
    script.whileShown(
        [&](const ShownMessage&) { disabledMeanwhile = !m_window->get("按钮4")->isEnabled(); });
    clickAndWait("按钮4");
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(script.messages[0].text, QStringLiteral("往期号码输入完成！共输入2期号码。"));
    QCOMPARE(script.messages[0].caption, QStringLiteral("输入完成"));
    QCOMPARE(script.messages[0].flags, 64);
    QVERIFY(disabledMeanwhile);
    QVERIFY(m_window->get("按钮4")->isEnabled());
    QCOMPARE(rows(m_window->get<QListWidget>("列表框1")),
             (QStringList{"第15066期  1234567", "第15065期  1752033"}));
    QCOMPARE(label("上期号码")->text(), QStringLiteral("上期号码(15066期)：1234567"));
    QCOMPARE(label("号库显示")->text(), QStringLiteral("号库数量：2"));
    QCOMPARE(store::readStoreText(testSite(), 0), Text("#15065#15066"));
    QCOMPARE(store::readStoreText(testSite(), 1), Text("11"));
    QCOMPARE(store::readStoreText(testSite(), 7), Text("37"));
    QCOMPARE(QFileInfo(testSite().filePath(0)).size(), 16);
    QCOMPARE(service.requests().size(), 12);
    QCOMPARE(m_window->window->outerSize().width(), 808); // the fetch leaves the width alone
}

void PoolGuiTest::failedFetchKeepsPool() {
    setCurrentTimeOverride(QDateTime(QDate(2006, 3, 1), QTime(9, 0)));
    ResultsService service({}); // every year answers 404
    QCOMPARE(store::appendDraw(testSite(), {"15066", "1234567"}), store::UpdateResult::Written);
    QMap<int, Bytes> before;
    for (int k = 0; k < 8; ++k)
        before[k] = readFile(testSite().filePath(k));
    QTest::mouseClick(m_window->get("按钮5"), Qt::LeftButton);
    ScriptedInteraction script;
    clickAndWait("按钮4");
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(script.messages[0].text,
             QStringLiteral(
                 "往期号码获取失败：没有读到任何号码，号库未作任何改动。请检查网络连接后重试！"));
    QCOMPARE(script.messages[0].caption, QStringLiteral("错误："));
    QCOMPARE(script.messages[0].flags, 16);
    for (int k = 0; k < 8; ++k)
        QCOMPARE(readFile(testSite().filePath(k)), before[k]);
    QCOMPARE(rows(m_window->get<QListWidget>("列表框1")), QStringList{"第15066期  1234567"});
    QCOMPARE(service.requests().keys(), (QList<int>{2004, 2005, 2006}));

    // No server at all.
    service.server.stop();
    clickAndWait("按钮4");
    QCOMPARE(script.messages.last().text,
             QStringLiteral(
                 "往期号码获取失败：没有读到任何号码，号库未作任何改动。请检查网络连接后重试！"));
    QCOMPARE(store::poolSize(testSite()), 1);
}

void PoolGuiTest::noOtherChangeDuringFetch() {
    setCurrentTimeOverride(QDateTime(QDate(2015, 12, 1), QTime(9, 0)));
    ResultsService service(
        {{2015, listingPage({{"15066", "1234567"}})}, {2014, listingPage({{"14150", "7777777"}})}});
    ScriptedInteraction script;
    type("99999", "9999999");
    QSignalSpy finished(m_window->window.data(), &ui::MainWindow::poolTaskFinished);
    QTest::mouseClick(m_window->get("按钮4"), Qt::LeftButton);
    // Clicks on add, delete and fetch while the fetch runs: none of them
    // changes the pool (the fetch button waits, the others do nothing).
    QVERIFY(m_window->window->poolTaskRunning());
    QVERIFY(!m_window->get("按钮4")->isEnabled());
    m_window->get<QPushButton>("按钮2")->click();
    m_window->get<QPushButton>("按钮3")->click();
    m_window->get<QPushButton>("按钮4")->click();
    QVERIFY(script.messages.isEmpty());
    QVERIFY(finished.wait(30'000));
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(script.messages[0].text, QStringLiteral("往期号码输入完成！共输入2期号码。"));
    QCOMPARE(store::readStoreText(testSite(), 0), Text("#14150#15066"));
    QCOMPARE(service.requests().value(2015), 1);
}

void PoolGuiTest::aBoxBlocksEveryWindow() {
    // The one nested loop of the program is a box's: application modal, so
    // that no other window takes input or a close meanwhile, and the window
    // that asked is there when the box returns.
    QCOMPARE(store::appendDraw(testSite(), {"15066", "1234567"}), store::UpdateResult::Written);
    const auto before = filesIn(m_dir->path());
    QString modal;
    Qt::WindowModality modality = Qt::NonModal;
    bool blocking = false;
    QTimer::singleShot(0, this, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            modal = box->windowTitle();
            modality = box->windowModality();
            blocking = QGuiApplication::modalWindow() == box->windowHandle();
            QTest::keyClick(box, Qt::Key_Escape); // 取消
        }
    });
    m_window->get<QPushButton>("按钮3")->click(); // the real box: 您确定要删除吗？
    QCOMPARE(modal, QStringLiteral("注意："));
    QCOMPARE(modality, Qt::ApplicationModal);
    QVERIFY(blocking);
    QVERIFY(m_window->window);
    QCOMPARE(filesIn(m_dir->path()), before);
}

void PoolGuiTest::windowAliveDuringSlowPage() {
    // A page that takes as long as the test holds it: meanwhile the window
    // keeps taking clicks, and only the fetch button waits.
    setCurrentTimeOverride(QDateTime(QDate(2015, 12, 1), QTime(9, 0)));
    HeldPages slow({}); // every year 404, once released
    ScriptedInteraction script;
    QSignalSpy finished(m_window->window.data(), &ui::MainWindow::poolTaskFinished);
    m_window->get<QPushButton>("按钮4")->click();
    auto* toggle = m_window->get<QPushButton>("按钮5");
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(m_window->window->outerSize().width(), 808);
    QVERIFY(!m_window->get("按钮4")->isEnabled());
    QCOMPARE(slow.served.load(), 0);
    QVERIFY(script.messages.isEmpty());
    slow.release();
    QVERIFY(finished.wait(30'000));
    QVERIFY(slow.served > 0);
    QVERIFY(m_window->get("按钮4")->isEnabled());
    QCOMPARE(script.messages.last().text,
             QStringLiteral(
                 "往期号码获取失败：没有读到任何号码，号库未作任何改动。请检查网络连接后重试！"));
}

void PoolGuiTest::closedWhileTheFetchWaits() {
    // The window goes while the fetch waits for a page: the program ends with
    // code 0, the walk ends on its own when the page comes, and the pool is
    // as it was.
    setCurrentTimeOverride(QDateTime(QDate(2015, 12, 1), QTime(9, 0)));
    QCOMPARE(store::appendDraw(testSite(), {"15065", "1752033"}), store::UpdateResult::Written);
    const QString dir = m_dir->path();
    const Bytes before = readFile(dir + "/0.dll");
    HeldPages slow(listingPage({{"15066", "1234567"}}));
    ScriptedInteraction script;
    m_window->get<QPushButton>("按钮4")->click();
    QVERIFY(m_window->window->poolTaskRunning());
    QPointer<QWidget> window = m_window->window.data();
    QTest::keyClick(window.data(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
    QCOMPARE(m_window->endCodes, QList<int>{0});
    slow.release();
    // Every year's page is served (the walk goes on to its end), and nothing
    // is stored nor shown.
    QTRY_COMPARE_WITH_TIMEOUT(slow.served.load(), 12, 30'000);
    QTRY_VERIFY(QThreadPool::globalInstance()->waitForDone(0));
    QCOMPARE(readFile(dir + "/0.dll"), before);
    QVERIFY(script.messages.isEmpty());
}

void PoolGuiTest::replacementAsksAndCanBeRestored() {
    setCurrentTimeOverride(QDateTime(QDate(2015, 12, 1), QTime(9, 0)));
    ResultsService service({{2015, listingPage({{"15066", "1234567"}})}});
    for (const char* period : {"11111", "11112", "11113"})
        QCOMPARE(store::appendDraw(testSite(), {period, "1111111"}), store::UpdateResult::Written);
    QTest::mouseClick(m_window->get("按钮5"), Qt::LeftButton);
    ScriptedInteraction script;
    // The fetch brings fewer draws than the pool holds: Cancel keeps the pool.
    script.answerNext(AnswerCancel);
    clickAndWait("按钮4");
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(script.messages[0].text,
             QStringLiteral("新号库只有1期号码，少于号库中现有的3期。替换后原号库会保存为备份，"
                            "可以用“恢复上一个号库”找回。确定要替换吗？"));
    QCOMPARE(script.messages[0].flags, 33);
    QCOMPARE(store::poolSize(testSite()), 3);
    QCOMPARE(label("号库显示")->text(), QStringLiteral("号库数量：3"));
    QCOMPARE(rows(m_window->get<QListWidget>("列表框1")).size(), 3);
    // OK replaces it, and keeps it as the backup set.
    script.answerNext(AnswerOk);
    clickAndWait("按钮4");
    QCOMPARE(script.messages.last().text, QStringLiteral("往期号码输入完成！共输入1期号码。"));
    QCOMPARE(store::readStoreText(testSite(), 0), Text("#15066"));
    // 恢复上一个号库 brings it back (and asks: it has more draws, so no).
    QAction* restore = m_window->menuItem("号库", "恢复上一个号库");
    QVERIFY(restore);
    const int shown = int(script.messages.size());
    QSignalSpy finished(m_window->window.data(), &ui::MainWindow::poolTaskFinished);
    restore->trigger();
    QVERIFY(finished.wait(30'000));
    QCOMPARE(script.messages.size(), shown + 1);
    QCOMPARE(
        script.messages.last().text,
        QStringLiteral("已恢复上一个号库：共3期号码。被替换的号库已保存为备份，可以再次恢复。"));
    QCOMPARE(store::readStoreText(testSite(), 0), Text("#11111#11112#11113"));
    QCOMPARE(label("号库显示")->text(), QStringLiteral("号库数量：3"));
    QCOMPARE(rows(m_window->get<QListWidget>("列表框1")).first(),
             QStringLiteral("第11113期  1111111"));
}

QTEST_MAIN(PoolGuiTest)
#include "test_pool_gui.moc"
