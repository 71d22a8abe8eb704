// zanvelo-cli against hostile input, each run as the real program (a hang is
// a failure, not a stuck suite): FIFOs and devices in the place of the files
// it reads and writes, a pool file with one bit flipped, sizes beyond reason,
// output that cannot be written, control characters in notes and in quoted
// input. Whatever comes, it refuses with a message, changes nothing and never
// replaces a device.
#include "fifo_and_device.h"
#include "folder_files.h"

#include "core/base/files.h"
#include "core/base/limits.h"
#include "core/store/cipher.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace zv;

namespace {

struct Run {
    int status = -1; // -2: it hung, -1: it crashed
    QByteArray out, err;
};

// The program with these arguments (before them, `wrapper`: a program that
// starts it), in that environment.
Run runRaw(const QStringList& args, const QProcessEnvironment& env = {},
           const QStringList& wrapper = {}, const QString& outputFile = {}) {
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    if (!outputFile.isEmpty())
        p.setStandardOutputFile(outputFile);
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    const QString program = QStringLiteral(ZV_BUILD_DIR "/zanvelo-cli");
    if (wrapper.isEmpty())
        p.start(program, args);
    else
        p.start(wrapper.first(), wrapper.mid(1) + QStringList{program} + args);
    Run run;
    if (!p.waitForFinished(30'000)) {
        p.kill();
        p.waitForFinished();
        run.status = -2;
        return run;
    }
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    // (Under Windows the streams end their lines with CR LF.)
    run.out.replace("\r\n", "\n");
    run.err.replace("\r\n", "\n");
    return run;
}

// The program on a folder, its output to a file where one is given.
Run runProgram(const QString& dir, const QStringList& args, const QString& outputFile = {}) {
    return runRaw(QStringList{"--dir", dir, "--game", "classic"} + args, {}, {}, outputFile);
}

// The key of the store in that folder (its install.id).
QByteArray storeKey(const QTemporaryDir& dir) {
    return "Borquet" + readFile(dir.filePath("install.id")).trimmed();
}

QByteArray csvOf(int draws) {
    QByteArray csv = "period,digits\n";
    for (int i = 0; i < draws; ++i)
        csv += QByteArray::number(15001 + i) + ',' +
               QByteArray::number(1234567 + 1111 * i).right(7) + '\n';
    return csv;
}

// A pool of 40 draws (and its backup set, install.id) in the folder.
void makePool(const QTemporaryDir& dir) {
    QCOMPARE(writeFile(dir.filePath("in.csv"), csvOf(40)), 1);
    QCOMPARE(runProgram(dir.path(), {"import", dir.filePath("in.csv")}).status, 0);
    QVERIFY(QFile::remove(dir.filePath("in.csv")));
}

} // namespace

class TrustTest : public QObject {
    Q_OBJECT
private slots:
    void specialFilesRefused_data();
    void specialFilesRefused();
    void damagedPoolRefusedAndRepaired_data();
    void damagedPoolRefusedAndRepaired();
    void sizesBeyondReasonRefused();
    void unwritableOutputIsAFailure_data();
    void unwritableOutputIsAFailure();
    void controlCharactersShownEscaped();
    void storeFilesRefusedAsOutputs();
    void settingsThatAreNoFileNotRead();
    void gameFolderThatIsNoFolder_data();
    void gameFolderThatIsNoFolder();
    void filesReadableUnderAnyUmask();
    void unfinishedUpdateReportedByCheck();
};

void TrustTest::specialFilesRefused_data() {
    QTest::addColumn<int>("node");
    QTest::addColumn<QString>("name"); // in the store folder
    QTest::addColumn<QList<QStringList>>("commands");
    // Readers that held the folder's lock for ever on a FIFO; a device read
    // to the end of memory.
    QTest::newRow("a FIFO for 0.dll")
        << int(SpecialNode::Fifo) << "0.dll"
        << QList<QStringList>{{"list"}, {"check"}, {"recommend"}, {"add", "15041", "1234567"}};
    QTest::newRow("a FIFO for bets.json")
        << int(SpecialNode::Fifo) << "bets.json"
        << QList<QStringList>{
               {"bets", "list"}, {"bets", "add", "--period", "15041", "1234567"}, {"check"}};
    QTest::newRow("a link to a device for bets.json")
        << int(SpecialNode::LinkToDevice) << "bets.json" << QList<QStringList>{{"bets", "check"}};
    QTest::newRow("a FIFO for pool.journal") << int(SpecialNode::Fifo) << "pool.journal"
                                             << QList<QStringList>{{"list"}, {"remove-last"}};
    // Files that are written without being read first: a replacement's
    // backup set, and what the player names.
    QTest::newRow("a device for 1.dll.prev")
        << int(SpecialNode::Device) << "1.dll.prev"
        << QList<QStringList>{{"import", "--builtin", "--force"}};
    QTest::newRow("a device as the output")
        << int(SpecialNode::Device) << "out"
        << QList<QStringList>{{"slip", "--pick", "1/2/3/4/5/6/7", "--out", "@"}, {"export", "@"}};
    QTest::newRow("a FIFO as the output")
        << int(SpecialNode::Fifo) << "out"
        << QList<QStringList>{{"slip", "--pick", "1/2/3/4/5/6/7", "--out", "@"}, {"export", "@"}};
}

void TrustTest::specialFilesRefused() {
    QFETCH(int, node);
    QFETCH(QString, name);
    QFETCH(QList<QStringList>, commands);
    QTemporaryDir dir;
    makePool(dir);
    const QString path = dir.filePath(name);
    if (!makeSpecialNode(path, SpecialNode(node)))
        QSKIP("this system or user makes no such node");
    const auto before = filesIn(dir.path());
    for (QStringList command : commands) {
        command.replaceInStrings(QRegularExpression("^@$"), path);
        const Run r = runProgram(dir.path(), command);
        const QString said = QString::fromUtf8(r.err);
        QVERIFY2(r.status == 1, qPrintable(command.join(' ') + ": " + QString::number(r.status)));
        QVERIFY2(said.startsWith("zanvelo-cli: ") || command[0] == "check", qPrintable(said));
        QVERIFY2(said.contains(name) || r.out.contains(name.toUtf8()),
                 qPrintable(command.join(' ') + ": " + said));
        QVERIFY2(isSpecialNode(path), qPrintable(command.join(' ') + " replaced " + name));
    }
    QCOMPARE(filesIn(dir.path()), before);
}

void TrustTest::damagedPoolRefusedAndRepaired_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("byte");     // in the third block or later: the frame stays whole;
                                       // -N: record N's period made the one before it
    QTest::addColumn<QString>("said"); // what check says of the file
    const QString notADraw = QStringLiteral("已损坏：自第(\\d+)条记录起不是号码");
    QTest::newRow("a position file") << "3.dll" << 20 << notADraw;
    QTest::newRow("the period file") << "0.dll" << 100 << notADraw;
    // A period held twice, which the store's format allows: a pool of it
    // exported could no longer be imported, and a draw would count twice.
    QTest::newRow("a period held twice")
        << "0.dll" << -10 << QStringLiteral("已损坏：第(\\d+)条记录的期号与前一条重复或早于前一条");
}

void TrustTest::damagedPoolRefusedAndRepaired() {
    // One flipped bit deciphers to a block of bytes that no draw holds: every
    // reader refuses, check says which file and where, repair keeps what
    // comes before it.
    QFETCH(QString, file);
    QFETCH(int, byte);
    QFETCH(QString, said);
    QTemporaryDir dir;
    makePool(dir);
    QByteArray bytes = readFile(dir.filePath(file));
    if (byte >= 0) {
        bytes[byte] = char(bytes[byte] ^ 0x10);
    } else {
        // Record -byte (1 the oldest) given the period of the one before it.
        QByteArray periods = store::openEnvelope(bytes, storeKey(dir)).value_or(QByteArray());
        const int at = (-byte - 1) * 6;
        QVERIFY(periods.size() > at + 6);
        periods.replace(at + 1, 5, periods.mid(at - 5, 5));
        bytes = store::encryptData(periods, storeKey(dir));
    }
    QCOMPARE(writeFile(dir.filePath(file), bytes), 1);
    const auto damaged = filesIn(dir.path());
    for (const QStringList& command : {QStringList{"list"},
                                       {"export", "-"},
                                       {"recommend", "--json"},
                                       {"backtest", "--json"},
                                       {"ticket", "1234567"},
                                       {"omission"},
                                       {"add", "15041", "1234567"},
                                       {"remove-last"},
                                       {"bets", "list"}}) {
        const Run r = runProgram(dir.path(), command);
        QVERIFY2(r.status == 1 && r.out.isEmpty(),
                 qPrintable(command.join(' ') +
                            QStringLiteral(": status %1, out \"%2\", err \"%3\"")
                                .arg(r.status)
                                .arg(QString::fromUtf8(r.out), QString::fromUtf8(r.err))));
        QVERIFY2(QString::fromUtf8(r.err).contains(file) &&
                     QString::fromUtf8(r.err).contains(QStringLiteral("已损坏")),
                 qPrintable(command.join(' ') + ": " + r.err));
    }
    QCOMPARE(filesIn(dir.path()), damaged);
    const Run check = runProgram(dir.path(), {"check"});
    QCOMPARE(check.status, 1);
    const QRegularExpression where(QRegularExpression::escape(file) + QStringLiteral("  ") + said);
    const QRegularExpressionMatch found = where.match(QString::fromUtf8(check.out));
    QVERIFY2(found.hasMatch(), check.out.constData());
    const int record = found.captured(1).toInt();
    QVERIFY2(record >= 1 && record <= 40, check.out.constData());
    if (byte < 0)
        QCOMPARE(record, -byte);
    QVERIFY(QString::fromUtf8(check.out).contains(
        QStringLiteral("zanvelo-cli repair 保留损坏之前的号码")));
    // repair keeps the draws before the damage, and keeps the pool as it
    // was as the backup set.
    QCOMPARE(runProgram(dir.path(), {"repair"}).status, 0);
    QCOMPARE(runProgram(dir.path(), {"check"}).status, 0);
    const Run list = runProgram(dir.path(), {"list"});
    QCOMPARE(list.status, 0);
    QCOMPARE(list.out.count('\n'), record - 1);
    QVERIFY(list.out.endsWith("第15001期  1234567\n"));
    QCOMPARE(readFile(dir.filePath(file + ".prev")), damaged[file]);
}

void TrustTest::sizesBeyondReasonRefused() {
    QTemporaryDir dir;
    auto bets = [&](const QStringList& args) {
        return runProgram(dir.path(), QStringList{"--game", "pl3"} + args);
    };
    // More combinations than a bet holds: eleven 复式 of 10,000... in 排列5,
    // and whole-space 复式 of the classic game.
    QCOMPARE(writeFile(dir.filePath("wide.txt"), QByteArray("*/*/*/*/*/*/*\n").repeated(2)), 1);
    const Run wide = runProgram(
        dir.path(), {"bets", "add", "--period", "15041", "--from", dir.filePath("wide.txt")});
    QCOMPARE(wide.status, 1);
    QVERIFY2(QString::fromUtf8(wide.err).contains(QStringLiteral("一笔投注最多100000注")),
             wide.err.constData());
    QCOMPARE(writeFile(dir.filePath("many.txt"), QByteArray("*/*/*/*/1\n").repeated(11)), 1);
    QCOMPARE(runProgram(dir.path(), {"--game", "pl5", "bets", "add", "--period", "26001", "--from",
                                     dir.filePath("many.txt")})
                 .status,
             1);
    // More lines than a file of tickets holds, and more bytes: refused before
    // the lines are read.
    QCOMPARE(writeFile(dir.filePath("lines.txt"), QByteArray("123\n").repeated(MaxTicketLines + 1)),
             1);
    QCOMPARE(bets({"bets", "add", "--period", "26001", "--from", dir.filePath("lines.txt")}).status,
             1);
    QFile huge(dir.filePath("huge.txt"));
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(MaxTicketFileBytes + 1));
    huge.close();
    const Run big = bets({"bets", "add", "--period", "26001", "--from", huge.fileName()});
    QCOMPARE(big.status, 1);
    QVERIFY2(QString::fromUtf8(big.err).contains(QStringLiteral("文件过大")), big.err.constData());
    // A CSV far beyond any pool, of lines that each read as a draw.
    const QByteArray line = "26001,123\n";
    QCOMPARE(writeFile(dir.filePath("huge.csv"), line.repeated(MaxCsvBytes / line.size() + 1)), 1);
    const Run imported = bets({"import", dir.filePath("huge.csv")});
    QCOMPARE(imported.status, 1);
    QVERIFY2(QString::fromUtf8(imported.err).contains(QStringLiteral("文件过大")),
             imported.err.constData());
    QVERIFY(!QFile::exists(dir.filePath("pl3/bets.json")));
    QVERIFY(!QFile::exists(dir.filePath("pl3/1.dll")));

    // Amounts are whole yuan, from 0 to the cap; nothing past them is stored.
    QCOMPARE(bets({"bets", "add", "--period", "26001", "123"}).status, 0);
    const QByteArray book = readFile(dir.filePath("pl3/bets.json"));
    for (const char* amount : {"9223372036854775807", "10000000001", "-1", "1.5", "1e3"}) {
        const Run r = bets({"bets", "prize", "1", amount});
        QVERIFY2(r.status == 1 && r.out.isEmpty(), qPrintable(amount));
        QVERIFY2(QString::fromUtf8(r.err).contains(QStringLiteral("奖金不正确")),
                 r.err.constData());
    }
    QCOMPARE(readFile(dir.filePath("pl3/bets.json")), book);
    // The cap itself is an amount (this bet of fixed prizes is refused for
    // that alone).
    const Run cap = bets({"bets", "prize", "1", "10000000000"});
    QVERIFY2(!QString::fromUtf8(cap.err).contains(QStringLiteral("奖金不正确")),
             cap.err.constData());

    // No draw nor bet of a period the game does not have: 99999 would once
    // have made a bet for "100000", which the book could not read back.
    QCOMPARE(bets({"add", "99999", "123"}).status, 1);
    const Run last = bets({"bets", "add", "--period", "99999", "456"});
    QCOMPARE(last.status, 1);
    QVERIFY2(QString::fromUtf8(last.err).contains(QStringLiteral("第99999期不是排列3的期号")),
             last.err.constData());
    QCOMPARE(bets({"bets", "list"}).status, 0);
}

void TrustTest::unwritableOutputIsAFailure_data() {
    QTest::addColumn<QStringList>("command");
    QTest::newRow("list") << QStringList{"list"};
    QTest::newRow("recommend --json") << QStringList{"recommend", "--json"};
    QTest::newRow("bets list") << QStringList{"bets", "list"};
    QTest::newRow("slip") << QStringList{"slip", "--pick", "12/3/4/5/6/7/8"};
    QTest::newRow("omission") << QStringList{"omission"};
}

void TrustTest::unwritableOutputIsAFailure() {
#ifdef Q_OS_WIN
    QSKIP("a full device and a closed stream are the Linux build's to test");
#else
    QFETCH(QStringList, command);
    QTemporaryDir dir;
    makePool(dir);
    QCOMPARE(runProgram(dir.path(), {"bets", "add", "--period", "15041", "1234567"}).status, 0);
    // A full disk.
    const Run full = runProgram(dir.path(), command, "/dev/full");
    QCOMPARE(full.status, 1);
    QVERIFY2(QString::fromUtf8(full.err).startsWith(QStringLiteral("zanvelo-cli: 无法写出结果")),
             full.err.constData());
    // A closed standard output.
    QProcess p;
    p.start("sh", QStringList{"-c", "exec >&-; exec \"$0\" \"$@\"", ZV_BUILD_DIR "/zanvelo-cli",
                              "--dir", dir.path(), "--game", "classic"} +
                      command);
    QVERIFY(p.waitForFinished(30'000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(p.readAllStandardError().startsWith("zanvelo-cli: "));
#endif
}

void TrustTest::controlCharactersShownEscaped() {
    // A note keeps to its line of the list, and an input quoted in a message
    // never reaches the terminal as a command.
    QTemporaryDir dir;
    QCOMPARE(runProgram(dir.path(), {"bets", "add", "--period", "15041", "--note",
                                     "one\ntwo\x1b[31m\u202e", "1234567"})
                 .status,
             0);
    const Run list = runProgram(dir.path(), {"bets", "list"});
    QCOMPARE(list.status, 0);
    QCOMPARE(list.out.count('\n'), 1);
    QVERIFY2(list.out.contains(R"(（one\ntwo\x1b[31m\u202e）)"), list.out.constData());
    const Run refused = runProgram(dir.path(), {"bets", "add", "12\r\x1b[2J3"});
    QCOMPARE(refused.status, 1);
    QVERIFY(!refused.err.contains('\x1b') && !refused.err.contains('\r'));
    QVERIFY2(refused.err.contains(R"(12\r\x1b[2J3)"), refused.err.constData());
}

void TrustTest::storeFilesRefusedAsOutputs() {
    // Every file of the store, of any game's folder, named as an output (or a
    // link to one): the slip and the export refuse it and nothing changes.
    QTemporaryDir dir;
    makePool(dir);
    QCOMPARE(runProgram(dir.path(), {"bets", "add", "--period", "15041", "1234567"}).status, 0);
    QCOMPARE(
        runProgram(dir.path(), {"--game", "pl3", "bets", "add", "--period", "26001", "123"}).status,
        0);
    QCOMPARE(writeFile(dir.filePath("days.csv"), "period,date\n"), 1);
    QTemporaryDir elsewhere;
    QStringList targets{
        dir.filePath("bets.json"),     dir.filePath("0.dll"),     dir.filePath("7.dll"),
        dir.filePath("3.dll.prev"),    dir.filePath("days.csv"),  dir.filePath("install.id"),
        dir.filePath("pool.journal"),  dir.filePath("1.dll.new"), dir.filePath("2.dll.bak"),
        dir.filePath("pl3/bets.json"), dir.filePath("pl3/1.dll")};
#ifndef Q_OS_WIN
    // (A link elsewhere that leads to the book: Linux's to test.)
    QVERIFY(QFile::link(dir.filePath("bets.json"), elsewhere.filePath("a link")));
    targets << elsewhere.filePath("a link");
#endif
    const auto before = filesIn(dir.path());
    const auto pl3 = filesIn(dir.filePath("pl3"));
    for (const QString& target : targets) {
        for (const QStringList& command :
             {QStringList{"slip", "--pick", "1/2/3/4/5/6/7", "--out", target},
              QStringList{"export", target}}) {
            const Run r = runProgram(dir.path(), command);
            QVERIFY2(r.status == 1, qPrintable(command.join(' ')));
            QVERIFY2(QString::fromUtf8(r.err).contains(QStringLiteral("这是号库的文件")),
                     qPrintable(command.join(' ') + ": " + r.err));
        }
    }
    QCOMPARE(filesIn(dir.path()), before);
    QCOMPARE(filesIn(dir.filePath("pl3")), pl3);
    // A file of the player's own beside the store is written as ever.
    QCOMPARE(runProgram(dir.path(), {"export", dir.filePath("pool.csv")}).status, 0);
}

void TrustTest::settingsThatAreNoFileNotRead() {
#ifdef Q_OS_WIN
    QSKIP("a FIFO is the Linux build's to test");
#else
    // A FIFO where the settings file is: every command without --game once
    // hung on it. Now it goes on with the defaults and says so.
    QTemporaryDir dir, config;
    QVERIFY(QDir(config.path()).mkpath("Korvane"));
    if (!makeSpecialNode(config.filePath("Korvane/Zanvelo.conf"), SpecialNode::Fifo))
        QSKIP("this system makes no FIFO");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());
    const Run r = runRaw({"--dir", dir.path(), "calendar", "--json"}, env);
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains("\"game\": \"new\""), r.out.constData()); // the first start's game
    QCOMPARE(r.err.count("zanvelo-cli: "), 1);
    QVERIFY2(
        QString::fromUtf8(r.err).contains(QStringLiteral("不是普通文件，没有读取，使用默认设置")),
        r.err.constData());
    QVERIFY(isSpecialNode(config.filePath("Korvane/Zanvelo.conf")));
    // With --game the settings are not read at all: nothing to say.
    const Run given = runRaw({"--dir", dir.path(), "--game", "pl3", "list"}, env);
    QCOMPARE(given.status, 0);
    QCOMPARE(given.err, QByteArray());
#endif
}

void TrustTest::gameFolderThatIsNoFolder_data() {
    QTest::addColumn<int>("node"); // -1: a regular file
    QTest::newRow("a file") << -1;
    QTest::newRow("a FIFO") << int(SpecialNode::Fifo);
    QTest::newRow("a link to a device") << int(SpecialNode::LinkToDevice);
}

void TrustTest::gameFolderThatIsNoFolder() {
    // pl3/ is there, but is no folder: every command stops with status 1 and
    // names it, where list once showed an empty pool and check said all was well.
    QFETCH(int, node);
    QTemporaryDir dir;
    makePool(dir);
    const QString folder = dir.filePath("pl3");
    if (node < 0)
        QCOMPARE(writeFile(folder, "not a folder"), 1);
    else if (!makeSpecialNode(folder, SpecialNode(node)))
        QSKIP("this system or user makes no such node");
    const auto before = filesIn(dir.path());
    for (const QStringList& command : {QStringList{"list"},
                                       {"calendar"},
                                       {"check"},
                                       {"recommend"},
                                       {"add", "26001", "123"},
                                       {"bets", "add", "123"},
                                       {"bets", "list"},
                                       {"update", "--base", "http://127.0.0.1:9"}}) {
        const Run r = runProgram(dir.path(), QStringList{"--game", "pl3"} + command);
        QVERIFY2(r.status == 1, qPrintable(command.join(' ') + ": " + QString::number(r.status)));
        QVERIFY2(r.out.isEmpty(), qPrintable(command.join(' ') + ": " + r.out));
        QVERIFY2(QString::fromUtf8(r.err).contains(QStringLiteral("不是文件夹")) &&
                     r.err.contains("pl3"),
                 qPrintable(command.join(' ') + ": " + r.err));
    }
    QCOMPARE(filesIn(dir.path()), before);
    // The other games are as they were.
    QCOMPARE(runProgram(dir.path(), {"list"}).status, 0);
}

void TrustTest::filesReadableUnderAnyUmask() {
#ifdef Q_OS_WIN
    QSKIP("the umask is the Linux build's to test");
#else
    // Under umask 777 a file is made with no permission at all: the store's
    // files once were, and every later command failed on them. As a user who
    // is not root (root reads a file of mode 000 all the same).
    QTemporaryDir dir;
    QStringList wrapper{"sh", "-c", "umask 777; exec \"$0\" \"$@\""};
    QStringList asUser = wrapper;
    if (::geteuid() == 0) {
        if (QStandardPaths::findExecutable("setpriv").isEmpty())
            QSKIP("setpriv is needed to run as another user");
        QVERIFY(QProcess::execute("chown", {"65534:65534", dir.path()}) == 0);
        asUser =
            QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"} + wrapper;
    }
    const QStringList pl3{"--dir", dir.path(), "--game", "pl3", "--now", "2026-12-13 20:59"};
    QCOMPARE(runRaw(pl3 + QStringList{"add", "26330", "123"}, {}, asUser).status, 0);
    QCOMPARE(runRaw(pl3 + QStringList{"bets", "add", "456"}, {}, asUser).status, 0);
    // Then as the same user, under any umask: every file reads, nothing waits.
    QStringList plain = asUser;
    plain[plain.size() - 1] = "exec \"$0\" \"$@\"";
    const Run list = runRaw(pl3 + QStringList{"list"}, {}, plain);
    QCOMPARE(list.status, 0);
    QCOMPARE(list.out, QStringLiteral("第26330期  123\n").toUtf8());
    QCOMPARE(runRaw(pl3 + QStringList{"bets", "list"}, {}, plain).status, 0);
    const Run check = runRaw(pl3 + QStringList{"check"}, {}, plain);
    QVERIFY2(check.status == 0, check.out.constData());
    QCOMPARE(runRaw(pl3 + QStringList{"add", "26331", "789"}, {}, plain).status, 0);
#endif
}

void TrustTest::unfinishedUpdateReportedByCheck() {
    // A committed update whose new file is gone and whose target never came:
    // nothing can finish it. check and repair say so with status 1, where
    // they once said all was well.
    QTemporaryDir dir;
    makePool(dir);
    const QByteArray journal =
        "zanvelo pool journal 1\nfile 0.dll 16 " + QByteArray(64, 'a') + "\n";
    QCOMPARE(writeFile(dir.filePath("pool.journal"),
                       journal + "commit " +
                           QCryptographicHash::hash(journal, QCryptographicHash::Sha256).toHex() +
                           "\n"),
             1);
    const Run check = runProgram(dir.path(), {"check"});
    QCOMPARE(check.status, 1);
    QVERIFY2(QString::fromUtf8(check.out).contains(QStringLiteral("上次未完成的更新无法完成")),
             check.out.constData());
    const Run repair = runProgram(dir.path(), {"repair"});
    QCOMPARE(repair.status, 1);
    QVERIFY2(QString::fromUtf8(repair.err).contains(QStringLiteral("上次未完成的更新无法完成")),
             repair.err.constData());
    QCOMPARE(runProgram(dir.path(), {"add", "15041", "1234567"}).status, 1);
}

QTEST_GUILESS_MAIN(TrustTest)
#include "test_trust.moc"
