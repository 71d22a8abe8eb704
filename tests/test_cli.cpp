// zanvelo-cli's command line.
#include "cli_run.h"
#include "core/game/choice.h"
#include "entry_cases.h"
#include "folder_files.h"
#include "store_site.h"

#include "core/base/files.h"
#include "core/store/cipher.h"
#include "core/store/historystore.h"

#include "held_lock.h"
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;

class CliTest : public QObject {
    Q_OBJECT
private slots:
    void help();
    void badCommandLines_data();
    void badCommandLines();
    void addListRemove();
    void textFilesAndPathsAsTheSystemWritesThem();
    void addRefusesMalformedDraws_data();
    void addRefusesMalformedDraws();
    void addFollowsTheCalendar();
    void exportImportRoundTrip();
    void importChecksTheWholeFile_data();
    void importChecksTheWholeFile();
    void replacementsNeedForceToShrinkAndCanBeRestored();
    void unreadablePoolStopsEveryReader();
    void exportChecksEveryWrite();
    void concurrentAddsAllLand();
    void heldPoolGivesUpAfterFiveSeconds();
    void standardStreams();
    void recommend();
    void checkAndRepairATornPool();
    void poolOfPortableAndInstalledCopies();
    void gameOfTheWindowOrOfToday();
    void storeFolderThatIsNotThere_data();
    void storeFolderThatIsNotThere();
    void slipKs_data();
    void slipKs();
};

namespace {

QStringList inDir(const QTemporaryDir& dir, QStringList args) {
    // (The game named: the real program started by a test reads the
    // settings of the one who runs them.)
    return QStringList{"--dir", dir.path(), "--game", "classic"} + args;
}

QMap<QString, QByteArray> storeFiles(const QTemporaryDir& dir) {
    return filesIn(dir.path());
}

} // namespace

void CliTest::addListRemove() {
    QTemporaryDir dir;
    const CliRun empty = runCli(inDir(dir, {"list"}));
    QCOMPARE(empty.status, 0);
    QCOMPARE(empty.out, QString());
    const CliRun added = runCli(inDir(dir, {"add", "15065", "1752033"}));
    QCOMPARE(added.status, 0);
    QCOMPARE(added.out, QStringLiteral("号码已成功添加！\n"));
    // Typed with a Chinese input method's full-width digits.
    QCOMPARE(
        runCli(inDir(dir, {"add", QStringLiteral("１５０６６"), QStringLiteral("１２３４５６７")}))
            .status,
        0);
    QCOMPARE(runCli(inDir(dir, {"list"})).out,
             QStringLiteral("第15066期  1234567\n第15065期  1752033\n"));
    const CliRun removed = runCli(inDir(dir, {"remove-last"}));
    QCOMPARE(removed.status, 0);
    QCOMPARE(removed.out, QStringLiteral("号码已成功删除！\n"));
    QCOMPARE(runCli(inDir(dir, {"list"})).out, QStringLiteral("第15065期  1752033\n"));
    QCOMPARE(runCli(inDir(dir, {"remove-last"})).status, 0);
    // An empty store: nothing to remove, said so, and not a success.
    const auto emptied = storeFiles(dir);
    const CliRun nothing = runCli(inDir(dir, {"remove-last"}));
    QCOMPARE(nothing.status, 1);
    QCOMPARE(nothing.err,
             QStringLiteral("zanvelo-cli: 号库中没有号码可以删除。号库未作任何改动。\n"));
    QCOMPARE(storeFiles(dir), emptied);
    const auto files = storeFiles(dir);
    QCOMPARE(files.keys(), (QStringList{"0.dll", "1.dll", "2.dll", "3.dll", "4.dll", "5.dll",
                                        "6.dll", "7.dll", "install.id"}));
    for (int k = 0; k < 8; ++k)
        QCOMPARE(files.value(QString("%1.dll").arg(k)).size(), 8);
}

void CliTest::addRefusesMalformedDraws_data() {
    addEntryRows(true);
}

void CliTest::addRefusesMalformedDraws() {
    QFETCH(int, game);
    QFETCH(QString, period);
    QFETCH(QString, number);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const CliRun r = runCli(inDir(dir, {"--game", gameKey(Game(game)), "add", period, number}));
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, QStringLiteral("zanvelo-cli: ") + message + '\n');
    QCOMPARE(r.out, QString());
    QVERIFY(storeFiles(dir).isEmpty());
}

void CliTest::addFollowsTheCalendar() {
    // Each refusal names the pool's newest period, says so on standard error
    // with status 1, and leaves the pool byte for byte as it was; a draw that
    // leaves draws out goes in with --force.
    QTemporaryDir dir;
    const QStringList pl3{"--dir", dir.path(), "--game", "pl3", "--now", "2026-12-13 20:59"};
    for (const char* period : {"26330", "26331"})
        QCOMPARE(runCli(pl3 + QStringList{"add", period, "123"}).status, 0);
    const auto before = filesIn(dir.filePath("pl3"));
    const QList<std::pair<QString, QString>> refused{
        {"26331", "第26331期已在号库中（号库最新一期为第26331期）。号库未作任何改动。"},
        {"26329", "第26329期早于号库最早的一期（第26330期）：开奖号码只能添加在号库最早一期之后。"
                  "号库未作任何改动。"},
        {"26333", "第26333期还没有开奖（12月13日（周日） 21:25 开奖）。号库未作任何改动。"},
        {"26400", "第26400期不是排列3的期号。号库未作任何改动。"},
        {"26333 --force", "第26333期还没有开奖（12月13日（周日） 21:25 开奖）。号库未作任何改动。"},
    };
    for (const auto& [given, message] : refused) {
        const CliRun r = runCli(pl3 + QStringList{"add"} + given.split(' ') + QStringList{"123"});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, QStringLiteral("zanvelo-cli: ") + message + '\n');
        QCOMPARE(filesIn(dir.filePath("pl3")), before);
    }
    // 26332 is left out: refused, then added with --force.
    const CliRun gap = runCli(QStringList{"--dir", dir.path(), "--game", "pl3", "--now",
                                          "2026-12-13 21:30", "add", "26333", "123"});
    QCOMPARE(gap.status, 1);
    QCOMPARE(gap.err, QStringLiteral("zanvelo-cli: 号库最新一期为第26331期，到第26333期之间还缺少"
                                     "1期。号库未作任何改动（--force 仍然添加）。\n"));
    QCOMPARE(filesIn(dir.filePath("pl3")), before);
    QCOMPARE(runCli(QStringList{"--dir", dir.path(), "--game", "pl3", "--now", "2026-12-13 21:30",
                                "add", "26333", "123", "--force"})
                 .status,
             0);
    QVERIFY(runCli({"--dir", dir.path(), "--game", "pl3", "list"}).out.startsWith("第26333期"));
    // A clock that is no time is a command line not understood.
    QCOMPARE(runCli({"--dir", dir.path(), "--now", "2026-12-13", "list"}).status, 2);
}

void CliTest::exportImportRoundTrip() {
    QTemporaryDir from, to;
    for (const auto& [p, d] :
         {std::pair{"15064", "0000000"}, {"15065", "1752033"}, {"15066", "1234567"}})
        QCOMPARE(runCli(inDir(from, {"add", p, d})).status, 0);
    const QString csv = from.filePath("pool.csv");
    QCOMPARE(runCli(inDir(from, {"export", csv})).status, 0);
    // (Lines end as the system's text files do: CR LF on Windows.)
    QCOMPARE(zv::readFile(csv),
             QByteArray("period,digits\n15064,0000000\n15065,1752033\n15066,1234567\n")
                 .replace("\n", TextLineEnd));
    QCOMPARE(runCli(inDir(to, {"add", "20099", "9999999"})).status, 0);
    const CliRun imported = runCli(inDir(to, {"import", csv}));
    QCOMPARE(imported.status, 0);
    QFile::remove(csv);
    auto pool = [](QMap<QString, QByteArray> files) {
        files.removeIf([](const auto& file) { return file.key().endsWith(".prev"); });
        return files;
    };
    QCOMPARE(pool(storeFiles(to)), pool(storeFiles(from))); // byte for byte, the same key
}

void CliTest::importChecksTheWholeFile_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("badLine");
    QTest::newRow("good, CRLF and BOM")
        << QByteArray("\xEF\xBB\xBFperiod,digits\r\n15001,1234567\r\n") << 0;
    QTest::newRow("as many draws") << QByteArray("period,digits\n10001,1111111\n") << 0;
    QTest::newRow("no header: the first line is a draw") << QByteArray("15001,1234567\n") << 0;
    QTest::newRow("no header, a bad first line") << QByteArray("15001,123456\n") << 1;
    QTest::newRow("empty file") << QByteArray() << 1;
    QTest::newRow("short period on line 3")
        << QByteArray("period,digits\n15001,1234567\n1502,1234567\n") << 3;
    QTest::newRow("letters on line 2")
        << QByteArray("period,digits\n15001,12x4567\n15002,1234567\n") << 2;
    QTest::newRow("three fields") << QByteArray("period,digits\n15001,1234567,9\n") << 2;
    QTest::newRow("blank line") << QByteArray("period,digits\n15001,1234567\n\n15002,1234567\n")
                                << 3;
    // Periods that do not ascend: a pool that no draw could follow.
    QTest::newRow("the last line doubled")
        << QByteArray("period,digits\n15001,1234567\n15002,7654321\n15002,7654321\n") << 4;
    QTest::newRow("a period twice in the middle")
        << QByteArray("period,digits\n15001,1234567\n15002,1111111\n15002,2222222\n"
                      "15003,1234567\n")
        << 4;
    QTest::newRow("the newest first")
        << QByteArray("period,digits\n15003,1234567\n15002,1234567\n15001,1234567\n") << 3;
}

void CliTest::importChecksTheWholeFile() {
    QFETCH(QByteArray, csv);
    QFETCH(int, badLine);
    QTemporaryDir dir;
    QCOMPARE(runCli(inDir(dir, {"add", "20099", "8888888"})).status, 0);
    const auto before = storeFiles(dir);
    const QString path = dir.filePath("in.csv.txt");
    QCOMPARE(zv::writeFile(path, csv), 1);
    const CliRun r = runCli(inDir(dir, {"import", path}));
    QFile::remove(path);
    if (badLine) {
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("zanvelo-cli: 第%1行：").arg(badLine)),
                 qPrintable(r.err));
        QCOMPARE(storeFiles(dir), before);
    } else {
        QCOMPARE(r.status, 0);
        QVERIFY(storeFiles(dir) != before);
        QVERIFY(!runCli(inDir(dir, {"list"})).out.contains("20099"));
    }
}

void CliTest::replacementsNeedForceToShrinkAndCanBeRestored() {
    QTemporaryDir dir;
    for (const auto& [p, d] : {std::pair{"15064", "0000000"}, {"15065", "1752033"}})
        QCOMPARE(runCli(inDir(dir, {"add", p, d})).status, 0);
    const auto before = storeFiles(dir);
    QTemporaryDir files;
    const QString headerOnly = files.filePath("header.csv");
    QCOMPARE(zv::writeFile(headerOnly, "period,digits\n"), 1);
    // A CSV that holds fewer draws than the pool: refused, nothing changed.
    const CliRun refused = runCli(inDir(dir, {"import", headerOnly}));
    QCOMPARE(refused.status, 1);
    QCOMPARE(refused.err,
             QStringLiteral("zanvelo-cli: import 之后号库将只有0期，少于现有的2期；号库未作任何改动"
                            "（--force 仍然替换，原号库保留为备份，restore 可以恢复）\n"));
    QCOMPARE(storeFiles(dir), before);
    // With --force it replaces the pool, which becomes the backup set.
    QCOMPARE(runCli(inDir(dir, {"import", "--force", headerOnly})).status, 0);
    QCOMPARE(runCli(inDir(dir, {"list"})).out, QString());
    QCOMPARE(runCli(inDir(dir, {"restore"})).status, 0);
    QCOMPARE(runCli(inDir(dir, {"list"})).out,
             QStringLiteral("第15065期  1752033\n第15064期  0000000\n"));
    for (int k = 0; k < 8; ++k) {
        const QString name = QString("%1.dll").arg(k);
        QCOMPARE(storeFiles(dir).value(name), before.value(name));
    }
    // The restore can be restored, but that shrinks the pool: --force.
    QCOMPARE(runCli(inDir(dir, {"restore"})).status, 1);
    const CliRun undone = runCli(inDir(dir, {"restore", "--force"}));
    QCOMPARE(undone.status, 0);
    QCOMPARE(undone.out, QStringLiteral("已恢复上一个号库：共0期号码。被替换的号库已保存为备份，"
                                        "可以再次恢复。\n"));
    // Without a backup set there is nothing to restore.
    QTemporaryDir fresh;
    const CliRun none = runCli(inDir(fresh, {"restore"}));
    QCOMPARE(none.status, 1);
    QVERIFY2(none.err.startsWith(QStringLiteral("zanvelo-cli: 没有可以恢复的号库备份")),
             qPrintable(none.err));
}

void CliTest::unreadablePoolStopsEveryReader() {
    QTemporaryDir dir;
    for (int i = 0; i < 31; ++i)
        QCOMPARE(runCli(inDir(dir, {"add", QString::number(15001 + i), "1234567"})).status, 0);
    // 3.dll written under another installation's key.
    QCOMPARE(zv::writeFile(dir.filePath("3.dll"),
                           store::encryptData("1234567", "Borquet"
                                                         "FFEEDDCCBBAA99887766554433221100")),
             1);
    const auto before = storeFiles(dir);
    const QString expected =
        QStringLiteral("zanvelo-cli: 号库文件读取失败（%1：不是本安装的号库文件，"
                       "或已损坏）：号库未作任何改动。可以用“恢复上一个号库”"
                       "找回备份，或重新导入号码。\n")
            .arg(QDir::toNativeSeparators(dir.filePath("3.dll")));
    for (const QStringList& command : {QStringList{"list"},
                                       {"export", "-"},
                                       {"export", dir.filePath("out.csv")},
                                       {"recommend", "--json"},
                                       {"omission", "--json"},
                                       {"backtest", "--json"},
                                       {"add", "15100", "1234567"},
                                       {"remove-last"}}) {
        const CliRun r = runCli(inDir(dir, command));
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QString());
        if (command[0] == "add" || command[0] == "remove-last")
            QVERIFY2(
                r.err.startsWith(QStringLiteral("zanvelo-cli: 号库文件读取失败：号库未作任何改动")),
                qPrintable(r.err));
        else
            QCOMPARE(r.err, expected);
    }
    QVERIFY(!QFile::exists(dir.filePath("out.csv")));
    QCOMPARE(storeFiles(dir), before);
    // A missing file still counts as empty.
    QVERIFY(QFile::remove(dir.filePath("3.dll")));
    QCOMPARE(runCli(inDir(dir, {"list"})).status, 0);
}

void CliTest::exportChecksEveryWrite() {
#ifdef Q_OS_WIN
    QSKIP("a full device and folder permissions are the Linux build's to test");
#else
    QTemporaryDir dir;
    QCOMPARE(runCli(inDir(dir, {"add", "15066", "1234567"})).status, 0);
    const QString program = QStringLiteral(ZV_BUILD_DIR "/zanvelo-cli");
    // Standard output on a full device.
    QProcess full;
    full.setStandardOutputFile("/dev/full");
    full.start(program, inDir(dir, {"export", "-"}));
    QVERIFY(full.waitForFinished(30000));
    QCOMPARE(full.exitCode(), 1);
    QVERIFY(QString::fromUtf8(full.readAllStandardError())
                .startsWith(QStringLiteral("zanvelo-cli: 无法写到标准输出：磁盘已满")));
    // A folder that cannot be written (root writes anywhere): no file, and
    // no part of one.
    QTemporaryDir target;
    if (::geteuid() != 0) {
        QVERIFY(QFile::setPermissions(target.path(), QFile::ReadOwner | QFile::ExeOwner));
        const CliRun r = runCli(inDir(dir, {"export", target.filePath("pool.csv")}));
        QFile::setPermissions(target.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(r.status, 1);
        QVERIFY(QDir(target.path()).isEmpty());
    }
    // The target is a folder: the export fails and leaves it alone.
    QVERIFY(QDir(target.path()).mkdir("pool.csv"));
    QCOMPARE(runCli(inDir(dir, {"export", target.filePath("pool.csv")})).status, 1);
    QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"pool.csv"});
#endif
}

void CliTest::concurrentAddsAllLand() {
    // Two programs add the same period at the same time, round after round:
    // one of them lands, the other is refused (that period is in the pool
    // now) or gives up, and says so. The pool keeps every add that reported
    // success, each period once and in order, and its eight files agree.
    const QString program = QStringLiteral(ZV_BUILD_DIR "/zanvelo-cli");
    QTemporaryDir dir;
    constexpr int Rounds = 15;
    QStringList added;
    QList<QProcess*> running;
    for (int round = 0; round < Rounds; ++round) {
        const QString period = QString::number(15001 + round);
        for (int writer = 0; writer < 2; ++writer) {
            auto* p = new QProcess(this);
            const QString number(7, QChar('0' + writer));
            p->setProperty("row", QStringLiteral("第%1期  %2").arg(period, number));
            // (--force: a round that landed nothing leaves its period out.)
            p->start(program, inDir(dir, {"add", period, number, "--force"}));
            running << p;
        }
        int landed = 0;
        for (QProcess* p : running) {
            QVERIFY(p->waitForFinished(30000));
            if (p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0) {
                added.prepend(p->property("row").toString());
                ++landed;
            } else {
                const QByteArray said = p->readAllStandardError();
                QVERIFY2(said.startsWith("zanvelo-cli: "),
                         qPrintable(QStringLiteral("a failure says so (%1, code %2): %3")
                                        .arg(p->exitStatus() == QProcess::NormalExit
                                                 ? QStringLiteral("ended")
                                                 : QStringLiteral("crashed"))
                                        .arg(p->exitCode())
                                        .arg(QString::fromUtf8(said))));
            }
            delete p;
        }
        QVERIFY(landed <= 1);
        running.clear();
    }
    QVERIFY(added.size() > Rounds / 2); // most rounds land
    QCOMPARE(runCli(inDir(dir, {"list"})).out, added.join('\n') + '\n');
    QCOMPARE(runCli(inDir(dir, {"check"})).status, 0);
}

void CliTest::heldPoolGivesUpAfterFiveSeconds() {
    QTemporaryDir dir;
    QCOMPARE(runCli(inDir(dir, {"add", "15066", "1234567"})).status, 0);
    // With a book, add reads the pool, the calendar and the book: it takes the
    // lock more than once, and each once waited its five seconds anew.
    QCOMPARE(runCli(inDir(dir, {"bets", "add", "--period", "15067", "1234567"})).status, 0);
    const auto before = storeFiles(dir);
    // add reads the pool, its days and the book, and changes the pool, under
    // one lock of the folder.
    const int locks = FolderLock::taken();
    QCOMPARE(runCli(inDir(dir, {"add", "15067", "7654321"})).status, 0);
    QCOMPARE(FolderLock::taken() - locks, 1);
    QCOMPARE(runCli(inDir(dir, {"remove-last"})).status, 0);
    {
        HeldStoreLock other(dir.path());
        QVERIFY(other.held());
        const int waits = FolderLock::waitsBegun();
        QElapsedTimer waited;
        waited.start();
        const CliRun held = runCli(inDir(dir, {"add", "15067", "7654321"}));
        QCOMPARE(held.status, 1);
        QCOMPARE(FolderLock::waitsBegun() - waits, 1); // one wait
        QVERIFY2(waited.elapsed() < 6000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(storeFiles(dir), before);
    }
    // Another program holds the pool (its lock on the folder).
    HeldStoreLock other(dir.path());
    QVERIFY(other.held());
    QProcess p;
    p.start(QStringLiteral(ZV_BUILD_DIR "/zanvelo-cli"), inDir(dir, {"add", "15067", "7654321"}));
    QVERIFY(p.waitForFinished(30000));
    other.release();
    QCOMPARE(p.exitCode(), 1);
    // (Messages come with the system's line ends; the export's bytes are as they are.)
    QCOMPARE(
        QString::fromUtf8(p.readAllStandardError()).remove('\r'),
        QStringLiteral("zanvelo-cli: 号库正被另一个程序使用：号库未作任何改动，请稍后重试！\n"));
    QCOMPARE(storeFiles(dir), before);
}

void CliTest::standardStreams() {
    // The real program: export to standard output, import from standard input, UTF-8 out.
    const QString program = QStringLiteral(ZV_BUILD_DIR "/zanvelo-cli");
    QTemporaryDir dir;
    QProcess p;
    p.start(program, inDir(dir, {"import", "-"}));
    p.write("period,digits\n15065,1752033\n15066,1234567\n");
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    p.start(program, inDir(dir, {"export", "-"}));
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(
        p.readAllStandardOutput(),
        QByteArray("period,digits\n15065,1752033\n15066,1234567\n").replace("\n", TextLineEnd));
    p.start(program, inDir(dir, {"list"}));
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).remove('\r'),
             QStringLiteral("第15066期  1234567\n第15065期  1752033\n"));
    p.start(program, inDir(dir, {"add", "1", "2"}));
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()).remove('\r'),
             QStringLiteral("zanvelo-cli: 期数或号码输入不正确：请检查后重试！\n"));
}

void CliTest::help() {
    const CliRun r = runCli({"--help"});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.startsWith(
        QStringLiteral("用法：zanvelo-cli [--dir 文件夹] [--game classic|new|pl3|pl5] [--now")));
    QVERIFY(r.err.isEmpty());
    for (const char* command : {"list", "add", "remove-last", "fetch", "export", "import",
                                "restore", "recommend", "ticket", "check", "repair"})
        QVERIFY2(r.out.contains(QString("\n  ") + command + " "), command);
    const CliRun version = runCli({"--version"});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QString("zanvelo-cli 3.2\n"));
    // --dir=DIR is the same as --dir DIR.
    QTemporaryDir dir;
    QCOMPARE(runCli({"--dir=" + dir.path(), "add", "15066", "1234567"}).status, 0);
    QCOMPARE(runCli({"--dir", dir.path(), "list"}).out, QStringLiteral("第15066期  1234567\n"));
}

void CliTest::badCommandLines_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << QStringList{} << QStringLiteral("没有给出命令（见 --help）");
    QTest::newRow("unknown command")
        << QStringList{"frobnicate"} << QStringLiteral("没有这个命令：frobnicate（见 --help）");
    QTest::newRow("unknown option")
        << QStringList{"--colour"} << QStringLiteral("没有这个选项：--colour（见 --help）");
    QTest::newRow("dir without folder")
        << QStringList{"--dir"} << QStringLiteral("--dir 后面应为文件夹");
    QTest::newRow("unknown short option")
        << QStringList{"-x", "list"} << QStringLiteral("没有这个选项：-x（见 --help）");
    QTest::newRow("recommend, another option")
        << QStringList{"recommend", "--jsn"} << QStringLiteral("recommend 只接受 --json");
    QTest::newRow("fetch without its address")
        << QStringList{"fetch", "--service"}
        << QStringLiteral("fetch 只接受 --service 地址和 --force");
    QTest::newRow("import without a file")
        << QStringList{"import", "--force"}
        << QStringLiteral("import 只接受一个文件名（或 -）或 --builtin，以及 --force");
    QTest::newRow("list with arguments")
        << QStringList{"list", "x"} << QStringLiteral("list 只接受 --dates");
    QTest::newRow("setting without a value")
        << QStringList{"settings", "game"} << QStringLiteral("settings 只接受一项设置的名称和值");
    QTest::newRow("setting unknown")
        << QStringList{"settings", "colour", "red"}
        << QStringLiteral("没有“colour”这项设置：设置有 game 和 updateAtStart");
    QTest::newRow("setting a game unknown")
        << QStringList{"settings", "game", "ssq"}
        << QStringLiteral("game 取 classic、new、pl3 或 pl5，不是“ssq”");
    QTest::newRow("setting not true or false")
        << QStringList{"settings", "updateAtStart", "yes"}
        << QStringLiteral("updateAtStart 取 true 或 false，不是“yes”");
    QTest::newRow("option without its value")
        << QStringList{"slip", "--pick"} << QStringLiteral("slip");
}

void CliTest::badCommandLines() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const CliRun r = runCli(args);
    QCOMPARE(r.status, 2); // a command line wrongly given
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.err.count('\n'), 1); // one line
}

void CliTest::recommend() {
    QTemporaryDir dir;
    const QByteArray worked = "886999428270809972371770718210350717314488479308463035971916";
    QByteArray csv = "period,digits\n";
    for (int i = 0; i < 29; ++i)
        csv += QByteArray::number(15001 + i) + "," + QByteArray(7, worked[i]) + "\n";
    QCOMPARE(zv::writeFile(dir.filePath("pool.csv"), csv), 1);
    QCOMPARE(runCli(inDir(dir, {"import", dir.filePath("pool.csv")})).status, 0);
    const CliRun tooFew = runCli(inDir(dir, {"recommend", "--json"}));
    QCOMPARE(tooFew.status, 3);
    QCOMPARE(tooFew.out, QString());
    // The message of the window, and what to do about it.
    QCOMPARE(
        tooFew.err,
        QStringLiteral("号库不足：请按先后顺序依次存入最近开出至少三十期的号码。\n"
                       "号库中有29期七星彩（2004–2020 旧规则）的号码。zanvelo-cli --game classic "
                       "import --builtin 载入内置的全部开奖号码；--game 选择彩种：classic"
                       "（七星彩，2020年以前）、new（七星彩）、pl3（排列3）、pl5（排列5）。\n"));

    for (int i = 29; i < 60; ++i)
        csv += QByteArray::number(15001 + i) + "," + QByteArray(7, worked[i]) + "\n";
    QCOMPARE(zv::writeFile(dir.filePath("pool.csv"), csv), 1);
    QCOMPARE(runCli(inDir(dir, {"import", dir.filePath("pool.csv")})).status, 0);
    const CliRun json = runCli(inDir(dir, {"recommend", "--json"}));
    QCOMPARE(json.status, 0);
    QString position = QStringLiteral(
        "{\"position\": %1, \"tiers\": [\"2\", \"5\", \"6\", \"8\", \"90\", \"4\"], "
        "\"priorityList\": \"2568904\", \"rareRank\": \"6234\", \"dimensionList\": \"264\", "
        "\"selected\": \"2 64\", \"colour\": \"#008000\"}");
    QStringList positions;
    for (int p = 1; p <= 7; ++p)
        positions << position.arg(p);
    const QString expected = "{\"poolSize\": 60, \"positions\": [" + positions.join(", ") +
                             "], \"recommended\": \"2222222\", \"random\": \"";
    QVERIFY2(json.out.startsWith(expected), qPrintable(json.out));
    QVERIFY(QRegularExpression("\"random\": \"[0-9]{7}\"}\n$").match(json.out).hasMatch());
    QVERIFY(QJsonDocument::fromJson(json.out.toUtf8()).isObject());

    const CliRun table = runCli(inDir(dir, {"recommend"}));
    QCOMPARE(table.status, 0);
    const QStringList lines = table.out.split('\n');
    QCOMPARE(lines[0], QStringLiteral("号库数量：60"));
    QCOMPARE(lines[1], QStringLiteral("优先级：\t①\t②\t③\t④\t⑤\t⑥\t精选推荐"));
    QCOMPARE(lines[2], QStringLiteral("第一位：\t2\t5\t6\t8\t90\t4\t2 64"));
    QCOMPARE(lines[8], QStringLiteral("第七位：\t2\t5\t6\t8\t90\t4\t2 64"));
    QCOMPARE(lines[9], QStringLiteral("推荐号码：\t2222222"));
    QVERIFY(lines[10].startsWith(QStringLiteral("随机号码：\t")));
}

void CliTest::checkAndRepairATornPool() {
    QTemporaryDir dir;
    const CliRun none = runCli(inDir(dir, {"check"}));
    QCOMPARE(none.status, 0);
    QVERIFY2(none.out.contains(QStringLiteral("0.dll  缺少（没有号码）\n")), qPrintable(none.out));
    QVERIFY(none.out.endsWith(QStringLiteral("八个文件一致：0期\n")));
    for (const auto& [p, d] : {std::pair{"15064", "0000000"}, {"15065", "1752033"}})
        QCOMPARE(runCli(inDir(dir, {"add", p, d})).status, 0);
    QCOMPARE(runCli(inDir(dir, {"repair"})).out, QStringLiteral("八个文件一致：2期，不需要修复\n"));
    QVERIFY(!QFile::exists(dir.filePath("0.dll.bak")));

    // Torn by hand, as an add cut off after its third file used to leave it.
    setRunDirectory(dir.path());
    QCOMPARE(store::writeStoreText(testSite(), 0, "#15064#15065#15066"),
             store::UpdateResult::Written);
    QCOMPARE(store::writeStoreText(testSite(), 1, "011"), store::UpdateResult::Written);
    QCOMPARE(store::writeStoreText(testSite(), 2, "072"), store::UpdateResult::Written);
    const auto torn = storeFiles(dir);
    setRunDirectory({});

    const CliRun check = runCli(inDir(dir, {"check"}));
    QCOMPARE(check.status, 1);
    QCOMPARE(check.out,
             QStringLiteral("号库文件夹：") + QDir::toNativeSeparators(dir.path()) +
                 "\ninstall.id  " + QString::fromLatin1(zv::readFile(dir.filePath("install.id"))) +
                 QStringLiteral("\n0.dll  3期\n1.dll  3期\n2.dll  3期\n3.dll  2期\n"
                                "4.dll  2期\n5.dll  2期\n6.dll  2期\n7.dll  2期\n"
                                "bets.json  缺少（没有投注）\n"
                                "days.csv  缺少（用内置的日期）\n"
                                "备份  无\n"
                                "八个文件不一致（zanvelo-cli repair 把它们截到都有的号码）\n"));

    const CliRun repair = runCli(inDir(dir, {"repair"}));
    QCOMPARE(repair.status, 0);
    QVERIFY2(
        repair.out.startsWith(QStringLiteral("0.dll：保留2期，去掉1期：#15066\n1.dll：保留2期，"
                                             "去掉1期：1\n2.dll：保留2期，去掉1期：2\n"
                                             "3.dll：保留2期，去掉0期\n")),
        qPrintable(repair.out));
    QVERIFY(repair.out.endsWith(QStringLiteral("号库现有2期\n")));
    // The pool as it was is the backup set.
    for (int k = 0; k < 8; ++k) {
        const QString name = QString::number(k) + ".dll";
        QCOMPARE(zv::readFile(dir.filePath(name + ".prev")), torn[name]);
    }
    QCOMPARE(runCli(inDir(dir, {"check"})).status, 0);
    QCOMPARE(runCli(inDir(dir, {"list"})).out,
             QStringLiteral("第15065期  1752033\n第15064期  0000000\n"));

    // A foreign or unreadable file cannot be repaired: repair refuses, names
    // it and changes nothing, and check does not advise it.
    QCOMPARE(zv::writeFile(dir.filePath("5.dll"), "not an envelope"), 1);
    const auto foreign = storeFiles(dir);
    const CliRun refused = runCli(inDir(dir, {"repair"}));
    QCOMPARE(refused.status, 1);
    QVERIFY2(
        refused.err.startsWith(QStringLiteral("zanvelo-cli: 号库文件读取失败：号库未作任何改动，"
                                              "请检查号库文件夹“%1”！（5.dll：不是本安装的号库文件")
                                   .arg(QDir::toNativeSeparators(dir.path()))),
        qPrintable(refused.err));
    QCOMPARE(storeFiles(dir), foreign);
    QVERIFY2(runCli(inDir(dir, {"check"})).out.contains(QStringLiteral("repair 无法修复")),
             qPrintable(runCli(inDir(dir, {"check"})).out));
    // A missing file is left out of the count: the others are not cut to nothing.
    QVERIFY(QFile::remove(dir.filePath("5.dll")));
    const CliRun missing = runCli(inDir(dir, {"repair"}));
    QCOMPARE(missing.status, 1);
    QVERIFY2(missing.out.contains(QStringLiteral("5.dll：缺少，保持原样\n")),
             qPrintable(missing.out));
    QVERIFY(missing.out.contains(QStringLiteral("号库现有2期\n")));
    QCOMPARE(runCli(inDir(dir, {"list"})).out,
             QStringLiteral("第15065期  175233\n第15064期  000000\n"));
}

void CliTest::poolOfPortableAndInstalledCopies() {
#ifdef Q_OS_WIN
    QSKIP("a copy of zanvelo-cli.exe without its DLLs does not start: tools/windows/test.sh "
          "tries the installed copy");
#else
    const QString built = QStringLiteral(ZV_BUILD_DIR "/zanvelo-cli");
    const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                            QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    auto run = [&](QProcess& p, const QString& program, const QStringList& args) {
        p.setProcessEnvironment(env);
        p.start(program, QStringList{"--game", "classic"} + args);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode()
                                                                                  : -1;
    };

    // A copy unpacked by hand keeps its pool beside itself.
    QTemporaryDir portable;
    const QString copy = portable.filePath("zanvelo-cli");
    QVERIFY(QFile::copy(built, copy));
    QFile::setPermissions(copy, executable);
    QProcess p;
    QCOMPARE(run(p, copy, {"add", "15066", "1234567"}), 0);
    QVERIFY(QFile::exists(portable.filePath("0.dll")));
    QCOMPARE(run(p, copy, {"check"}), 0);
    QVERIFY(QString::fromUtf8(p.readAllStandardOutput())
                .startsWith(QStringLiteral("号库文件夹：") + portable.path() + "\n"));

    // An installed copy (the marker its install lays down) keeps it in the
    // user's data folder, and nothing beside itself, whether or not its
    // folder can be written: root can write there.
    QTemporaryDir installed;
    QVERIFY(QDir(installed.path()).mkpath("bin"));
    QVERIFY(QDir(installed.path()).mkpath("share/zanvelo"));
    QCOMPARE(zv::writeFile(installed.filePath("share/zanvelo/installed"), "installed\n"), 1);
    const QString program = installed.filePath("bin/zanvelo-cli");
    QVERIFY(QFile::copy(built, program));
    QFile::setPermissions(program, executable);
    QCOMPARE(run(p, program, {"add", "15066", "1234567"}), 0);
    QCOMPARE(run(p, program, {"list"}), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("第15066期  1234567\n"));
    QCOMPARE(QDir(installed.filePath("bin")).entryList(QDir::Files), QStringList{"zanvelo-cli"});
    QCOMPARE(QDir(home.filePath("data/zanvelo")).entryList({"*.dll"}, QDir::Files).size(), 8);
    QCOMPARE(run(p, program, {"check"}), 0);
    QVERIFY(QString::fromUtf8(p.readAllStandardOutput())
                .startsWith(QStringLiteral("号库文件夹：") + home.filePath("data/zanvelo") +
                            QStringLiteral("（已安装的程序）\n")));
#endif
}

void CliTest::gameOfTheWindowOrOfToday() {
    // Without --game: the game the window used last; at a first start, 七星彩
    // as drawn today (the 2020 rules), as the window opens.
    QTemporaryDir settings, dir;
    useSettingsIn(settings.path());
    const CliRun imported = runCli({"--dir", dir.path(), "import", "--builtin"});
    QCOMPARE(imported.status, 0);
    QVERIFY(QFile::exists(dir.filePath("new/0.dll")));
    QVERIFY(!QFile::exists(dir.filePath("0.dll")));
    saveChosenGame(Game::Pl3);
    QCOMPARE(runCli({"--dir", dir.path(), "add", "26001", "123"}).status, 0);
    QCOMPARE(runCli({"--dir", dir.path(), "list"}).out, QStringLiteral("第26001期  123\n"));
    QCOMPARE(runCli({"--dir", dir.path(), "--game", "pl5", "list"}).out, QString());
    // The settings command reads and sets the same settings.
    QCOMPARE(runCli({"settings"}).out, QStringLiteral("game pl3\nupdateAtStart true\n"));
    QCOMPARE(runCli({"settings", "game", "pl5"}).status, 0);
    QCOMPARE(runCli({"settings", "updateAtStart", "false"}).status, 0);
    QCOMPARE(chosenGame(), Game::Pl5);
    QCOMPARE(runCli({"settings"}).out, QStringLiteral("game pl5\nupdateAtStart false\n"));
    QCOMPARE(runCli({"--dir", dir.path(), "list"}).status, 0); // pl5: nothing stored
    QCOMPARE(runCli({"--dir", dir.path(), "list"}).out, QString());
    useProcessSettings();
}

void CliTest::storeFolderThatIsNotThere_data() {
    // --dir: a folder that is not there is named by the commands that read,
    // made by those that write; a file is no folder.
    QTest::addColumn<QString>("dir"); // under the test's folder: "missing" or "file"
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    const QString missing = QStringLiteral("文件夹“%1”不存在（--dir）");
    const QString file = QStringLiteral("--dir 应为一个文件夹，“%1”不是文件夹");
    for (const char* reader : {"list", "recommend", "check", "calendar", "export"}) {
        QStringList command{QString::fromLatin1(reader)};
        if (command[0] == QLatin1String("export"))
            command << "-";
        QTest::addRow("%s, missing", reader) << "missing/x" << command << 1 << missing;
        QTest::addRow("%s, a file", reader) << "file" << command << 1 << file;
    }
    QTest::newRow("bets list, missing")
        << "missing/x" << QStringList{"bets", "list"} << 1 << missing;
    QTest::newRow("add, a file") << "file" << QStringList{"add", "15066", "1234567"} << 1 << file;
    QTest::newRow("add, missing: made")
        << "missing/x" << QStringList{"add", "15066", "1234567"} << 0 << QString();
    QTest::newRow("import --builtin, missing: made")
        << "missing/y" << QStringList{"import", "--builtin"} << 0 << QString();
}

void CliTest::storeFolderThatIsNotThere() {
    QFETCH(QString, dir);
    QFETCH(QStringList, command);
    QFETCH(int, status);
    QFETCH(QString, said);
    QTemporaryDir root;
    QCOMPARE(zv::writeFile(root.filePath("file"), "not a folder\n"), 1);
    const QString path = root.filePath(dir);
    const CliRun r = runCli(QStringList{"--dir", path, "--game", "classic"} + command);
    QCOMPARE(r.status, status);
    if (status != 0) {
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err,
                 QStringLiteral("zanvelo-cli: ") + said.arg(QDir::toNativeSeparators(path)) + '\n');
        QCOMPARE(QFileInfo(path).isDir(), false); // nothing made
    } else {
        QVERIFY(QFileInfo(path).isDir());
        QVERIFY(QFile::exists(path + "/0.dll"));
    }
}

void CliTest::slipKs_data() {
    // Each wrong K said as it is.
    QTest::addColumn<QString>("ks");
    QTest::addColumn<QString>("said");
    QTest::newRow("0") << "0"
                       << QStringLiteral(
                              "--from-recommendation 的 K 为1至10（每位选取的个数），不是0");
    QTest::newRow("99") << "99"
                        << QStringLiteral(
                               "--from-recommendation 的 K 为1至10（每位选取的个数），不是99");
    QTest::newRow("-2") << "-2"
                        << QStringLiteral(
                               "--from-recommendation 的 K 为1至10（每位选取的个数），不是-2");
    QTest::newRow("a") << "a"
                       << QStringLiteral(
                              "--from-recommendation 的“a”不是数：K 是每位选取的个数，如 2"
                              "（每位都取2个），或逐位给出，如 2,2,2,2,2,2,2");
    QTest::newRow("2,2") << "2,2"
                         << QStringLiteral(
                                "--from-recommendation 给出了2个 K：应为一个（每位相同），"
                                "或每位一个，共7个");
}

void CliTest::slipKs() {
    QFETCH(QString, ks);
    QFETCH(QString, said);
    QTemporaryDir dir;
    QCOMPARE(runCli(inDir(dir, {"import", "--builtin"})).status, 0);
    const CliRun r = runCli(inDir(dir, {"slip", "--from-recommendation", ks, "--count"}));
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, QStringLiteral("zanvelo-cli: ") + said + '\n');
}

QTEST_GUILESS_MAIN(CliTest)
void CliTest::textFilesAndPathsAsTheSystemWritesThem() {
    // Windows' programs expect CR LF in a text file and backslashes in a
    // path; Linux's LF and slashes. The slip and the pool's export are
    // written so, and read back either way.
#ifdef Q_OS_WIN
    const QByteArray end = "\r\n";
    const QChar separator = u'\\';
#else
    const QByteArray end = "\n";
    const QChar separator = u'/';
#endif
    QTemporaryDir dir;
    const QStringList pl3{"--dir", dir.path(), "--game", "pl3", "--now", "2026-10-13 09:00"};
    QCOMPARE(runCli(pl3 + QStringList{"add", "26266", "121"}).status, 0);
    const QString slipFile = dir.filePath("s.txt");
    QCOMPARE(
        runCli(pl3 + QStringList{"slip", "--play", "group6", "--pick", "1+234", "--out", slipFile})
            .status,
        0);
    const QByteArray slip = readFile(slipFile);
    QCOMPARE(slip.count(end), 5); // two lines of its own, three bets
    QCOMPARE(slip.count('\n'), 5);
    const QString exported = dir.filePath("pool.csv");
    QCOMPARE(runCli(pl3 + QStringList{"export", exported}).status, 0);
    QCOMPARE(readFile(exported), "period,digits" + end + "26266,121" + end);
    // Read back: the slip's three bets as 组选6, the export into another folder.
    const CliRun added = runCli(pl3 + QStringList{"bets", "add", "--from", slipFile});
    QVERIFY2(added.status == 0 && added.out.contains(QStringLiteral("3 注")),
             qPrintable(added.err));
    QTemporaryDir other;
    QCOMPARE(runCli({"--dir", other.path(), "--game", "pl3", "import", exported}).status, 0);
    // A path in a message, in the system's own way.
    const QString missing = dir.filePath("no/such/file.txt");
    const CliRun refused = runCli(pl3 + QStringList{"bets", "add", "--from", missing});
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.err.contains(QDir::toNativeSeparators(missing)), qPrintable(refused.err));
    QVERIFY(!QDir::toNativeSeparators(missing).contains(separator == u'/' ? u'\\' : u'/'));
}

#include "test_cli.moc"
