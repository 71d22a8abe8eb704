// Every command of zanvelo-cli and every window, in every game, on the small
// states a new player meets: no folder, an empty pool, one draw, 29, 30 and
// 31 draws, no book, and a book emptied by bets remove. Each answers with its
// message and its documented status (0, 1 or 3; never a signal, never a
// hang); bets list and check on no book say 还没有投注 with status 0.
#include "main_window_fixture.h"
#include "scripted_interaction.h"
#include "top_level.h"

#include "core/base/files.h"
#include "core/book/book.h"
#include "core/pool/csv.h"
#include "core/pool/draws.h"
#include "core/sources/update.h"
#include "gui/analysis/backtestwindow.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

using namespace zv;

namespace {

// The states, by the draws of the built-in history they hold (-1: no folder
// at all; 31 with a book emptied).
struct State {
    const char* name;
    int draws;
    bool emptiedBook = false;
};
const State States[] = {{"no folder", -1},
                        {"an empty pool", 0},
                        {"one draw", 1},
                        {"29 draws", 29},
                        {"30 draws", 30},
                        {"31 draws", 31},
                        {"an emptied book", 31, true}};

// The first draws of the game's built-in history as a CSV.
QByteArray firstDraws(Game game, int n) {
    const QList<QByteArray> lines = pool::builtinHistory(game).split('\n');
    return lines.mid(0, n + 1).join('\n') + '\n';
}

struct Run {
    int status = -1; // -1: a signal, -2: it hung
    QString out, err;
};

Run runProgram(const QStringList& args) {
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QStringLiteral(ZV_BUILD_DIR "/zanvelo-cli"), args);
    Run run;
    if (!p.waitForFinished(60'000)) {
        p.kill();
        p.waitForFinished();
        run.status = -2;
        return run;
    }
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// A folder in that state for the game; the arguments that name it.
QStringList prepare(const QTemporaryDir& work, Game game, const State& state) {
    const QString dir = work.filePath(QString::fromLatin1(rulesOf(game).key) + QLatin1Char('-') +
                                      QString::number(state.draws) +
                                      (state.emptiedBook ? QStringLiteral("-emptied") : QString()));
    const QStringList args{"--dir",  dir,
                           "--game", QString::fromLatin1(rulesOf(game).key),
                           "--now",  "2026-12-13 20:59"};
    if (state.draws < 0)
        return args; // the folder is never made
    QDir().mkpath(dir);
    if (state.draws > 0) {
        writeFile(dir + "/pool.csv", firstDraws(game, state.draws));
        if (runProgram(args + QStringList{"import", dir + "/pool.csv"}).status != 0)
            qWarning("the pool could not be made");
        QFile::remove(dir + "/pool.csv");
    }
    if (state.emptiedBook) {
        const QString number =
            QString::fromLatin1(firstDraws(game, 1).split('\n')[1].split(',')[1]);
        const bool back = rulesOf(game).backNumber;
        runProgram(args + QStringList{"bets", "add", back ? QStringLiteral("1234561") : number});
        runProgram(args + QStringList{"bets", "remove", "1"});
    }
    return args;
}

} // namespace

class SmallStatesTest : public QObject {
    Q_OBJECT
private slots:
    void everyCommand_data();
    void everyCommand();
    void everyWindow_data();
    void everyWindow();

private:
    QTemporaryDir m_work;
};

void SmallStatesTest::everyCommand_data() {
    QTest::addColumn<Game>("game");
    QTest::addColumn<int>("state");
    for (const Game game : allGames())
        for (int s = 0; s < int(std::size(States)); ++s)
            QTest::addRow("%s, %s", rulesOf(game).key, States[s].name) << game << s;
}

void SmallStatesTest::everyCommand() {
    QFETCH(Game, game);
    QFETCH(int, state);
    const State& s = States[state];
    const QStringList args = prepare(m_work, game, s);
    const bool back = rulesOf(game).backNumber;
    const QString number = QString(rulesOf(game).positions, QLatin1Char('1')) +
                           (back ? QStringLiteral("2") : QString());
    const QString pick = QStringList(rulesOf(game).positions, QStringLiteral("1")).join('/');
    QList<QStringList> commands{
        {"list"},
        {"list", "--dates"},
        {"calendar"},
        {"calendar", "--json"},
        {"recommend"},
        {"recommend", "--json"},
        {"omission"},
        {"omission", "--json"},
        {"backtest"},
        {"backtest", "--json"},
        {"backtest", "--slip", "2"},
        {"ticket", number},
        {"ticket", number, "--json"},
        {"slip", "--pick", pick},
        {"slip", "--from-recommendation", "2"},
        {"bets", "list"},
        {"bets", "check"},
        {"bets", "list", "--json"},
        {"bets", "check", "--json"},
        {"check"},
        {"export", "-"},
    };
    if (game == Game::Pl3)
        commands += {{"ticket", "--play", "group6", "1+23456"},
                     {"backtest", "--slip", "3", "--play", "group6"}};
    for (const QStringList& command : commands) {
        const Run r = runProgram(args + command);
        const QString what = command.join(' ') + ": " + r.err;
        QVERIFY2(r.status >= 0, qPrintable(what + (r.status == -2 ? " (hung)" : " (a signal)")));
        QVERIFY2(r.status == 0 || r.status == 1 || r.status == 3, qPrintable(what));
        // Something said: the output, or its message.
        const bool mayBeSilent =
            command[0] == QLatin1String("export") || command[0] == QLatin1String("list");
        QVERIFY2(!r.out.isEmpty() || !r.err.isEmpty() || mayBeSilent, qPrintable(what));
        if (r.status == 1)
            QVERIFY2(r.err.startsWith(QStringLiteral("zanvelo-cli: ")) || command[0] == "check" ||
                         command[0] == "calendar",
                     qPrintable(what));
        if (r.status == 3) // a pool too short for the analysis, and what to do
            QVERIFY2(r.err.startsWith(QStringLiteral("号库不足")) && r.err.contains("--builtin"),
                     qPrintable(what));
        // A folder that is not there is said to be; the book without bets says so.
        if (s.draws < 0 && command[0] != "calendar" && command[0] != "slip" &&
            command[0] != "check")
            QVERIFY2(r.status == 1 && r.err.contains(QStringLiteral("不存在")), qPrintable(what));
        if (s.draws >= 0 && command[0] == "bets" && command.size() == 2) {
            QCOMPARE(r.status, 0);
            QCOMPARE(r.out, QStringLiteral("还没有投注\n"));
        }
    }
}

void SmallStatesTest::everyWindow_data() {
    everyCommand_data();
}

void SmallStatesTest::everyWindow() {
    // The main window with its grid, the pool list, and every window of 统计分析
    // and 投注, each asked for what it computes.
    QFETCH(Game, game);
    QFETCH(int, state);
    const State& s = States[state];
    MainWindowFixture fixture;
    setCurrentTimeOverride(calendar::parseMoment(QStringLiteral("2026-12-13 20:59")));
    const store::StoreSite site = store::storeSite(game);
    if (s.draws > 0) {
        const pool::CsvImport draws = pool::importCsv(pool::builtinHistory(game), game);
        QCOMPARE(store::writePool(site, History::of(game, draws.draws.mid(0, s.draws))),
                 store::UpdateResult::Written);
    } else if (s.draws == 0) {
        store::prepareGameFolder(site);
        QDir().mkpath(site.dir);
    }
    if (s.emptiedBook) {
        // (For the period of the pool's first draw: the classic game sells none.)
        const book::AddedBet added =
            book::addBet(site, game, {QString(rulesOf(game).positions, QLatin1Char('1'))},
                         pool::importCsv(pool::builtinHistory(game), game).draws.first().period, 1,
                         {}, calendar::beijingNow());
        QVERIFY(added.change.ok());
        QVERIFY(book::removeBet(site, game, added.bet.id).ok());
    }
    ScriptedInteraction script;
    QVERIFY(fixture.window->chooseGame(game));
    QVERIFY(!fixture.get<QLabel>("号库显示")->text().isEmpty());
    QTest::mouseClick(fixture.get("按钮1"), Qt::LeftButton);
    const bool enough = s.draws >= 30;
    QCOMPARE(fixture.get<QLineEdit>("推荐号码框")->text().isEmpty(), !enough);
    if (!enough)
        QVERIFY(!script.messages.isEmpty());                 // it said why
    QTest::mouseClick(fixture.get("按钮5"), Qt::LeftButton); // the pool list
    QCOMPARE(fixture.get<QListWidget>("列表框1")->count(), std::max(0, s.draws));

    for (const char* item : {"号码走势图", "历史回测", "对奖", "选号方案"})
        fixture.menuItem("统计分析", item)->trigger();
    fixture.menuItem("投注", "我的投注")->trigger();
    for (const char* name :
         {"TrendWindow", "BacktestWindow", "TicketWindow", "SlipWindow", "BetsWindow"})
        QVERIFY2(findWindow(QString::fromLatin1(name)), name);
    // 对奖 of a number; 按推荐填入; 填入推荐号码.
    QWidget* ticket = findWindow(QStringLiteral("TicketWindow"));
    in<QLineEdit>(ticket, "对奖号码")->setText(QString(rulesOf(game).positions, QLatin1Char('1')));
    in<QPushButton>(ticket, "对奖按钮")->click();
    QVERIFY(!in<QLabel>(ticket, "最新一期奖级")->text().isEmpty() || !script.messages.isEmpty());
    for (QPushButton* b : findWindow(QStringLiteral("SlipWindow"))->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("按推荐填入"))
            b->click();
    in<QPushButton>(findWindow(QStringLiteral("BetsWindow")), "填入推荐号码")->click();
    // The backtest ends with its summary, or says the pool is too short.
    QWidget* backtest = findWindow(QStringLiteral("BacktestWindow"));
    QTRY_VERIFY_WITH_TIMEOUT(!in<QLabel>(backtest, "回测概要")->text().isEmpty(), 30'000);
    for (const char* name :
         {"TrendWindow", "BacktestWindow", "TicketWindow", "SlipWindow", "BetsWindow"})
        delete findWindow(QString::fromLatin1(name));
}

QTEST_MAIN(SmallStatesTest)
#include "test_small_states.moc"
