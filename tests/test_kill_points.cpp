// zanvelo-cli's updates of the pool cut off at every point where they touch
// the disk: killed at each write, fsync, fdatasync, rename and unlink, failed
// with ENOSPC and EIO at each write, with EIO at each read from the first
// store file on, and with EIO at each rename and unlink, once and from that
// call on (strace's fault injection). Whatever happened, the next command
// must find the whole old pool or the whole new one, byte for byte, with
// nothing else left in the folder; a command that failed must have said so
// and left the old pool (or, failing after its commit, said that the next
// access finishes it), and one that succeeded must have written the new.
// The commands: add, remove-last, import, fetch and restore on a pool with
// its install.id, backup set and book of bets, bets add and bets remove on
// that book, add on a pool of an earlier version, which is first given
// its install.id (a step of its own: that pool with its install.id is the one
// state between the old and the new), and repair on a pool whose file 3.dll
// has a bit flipped; and on a pool that lacks one draw within it, add of that
// draw (put in its place) and update (which fills it and appends the newer).
#include "core/base/number.h"
#include "draw_pages.h"
#include "loopback_server.h"
#include "results_sources.h"
#include "yearly_pages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

#ifdef ZV_SANITIZED
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

using Pool = QMap<QString, QByteArray>; // file name -> bytes

// The time a bet was entered differs from run to run: it is left out.
QByteArray withoutEntryTimes(QByteArray book) {
    static const QRegularExpression entered(QStringLiteral("\"entered\": \"[^\"]*\""));
    return QString::fromUtf8(book).replace(entered, QStringLiteral("\"entered\": \"\"")).toUtf8();
}

Pool poolIn(const QString& dir) {
    Pool pool;
    for (const QString& name : QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                   QDir::NoDotAndDotDot)) {
        QFile file(dir + '/' + name);
        pool[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        if (name == QLatin1String("bets.json"))
            pool[name] = withoutEntryTimes(pool[name]);
    }
    return pool;
}

void writePool(const QString& dir, const Pool& pool) {
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    for (auto it = pool.begin(); it != pool.end(); ++it) {
        QFile file(dir + '/' + it.key());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(it.value()), it.value().size());
    }
}

QByteArray csvOf(int firstPeriod, int count, int seed) {
    QByteArray csv = "period,digits\n";
    for (int i = 0; i < count; ++i) {
        QByteArray digits;
        for (int k = 0; k < 7; ++k)
            digits += char('0' + (i * 3 + k * seed) % 10);
        csv += QByteArray::number(firstPeriod + i) + ',' + digits + '\n';
    }
    return csv;
}

struct Run {
    int exitCode = -1;
    bool crashed = false;
    bool injected = false;
    QByteArray err;
};

} // namespace

class KillPointsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyPoint_data();
    void everyPoint();

private:
    QStringList commandArgs(const QString& command) const;
    Run runCli(const QString& dir, const QStringList& args, const QStringList& strace = {});
    int firstAfterStoreOpen(const QString& dir, const Pool& pool, const QStringList& args,
                            const QString& syscall);

    QTemporaryDir m_work;
    std::unique_ptr<YearlyPages> m_service;
    std::unique_ptr<ResultsSources> m_sources;
    Pool m_old;
    Pool m_gapped;  // m_old without 15020
    Pool m_legacy;  // m_old as an earlier version left it: no install.id, no backup set
    Pool m_damaged; // m_old with a bit of 3.dll flipped
    QMap<QString, int> m_points;
};

void KillPointsTest::initTestCase() {
    if (QStandardPaths::findExecutable("strace").isEmpty())
        QFAIL("strace is needed (the set-up installs it)");
    // The classic game's pages (it ended in 2020): one year's draws.
    m_service = std::make_unique<YearlyPages>(
        QMap<int, QByteArray>{{2015, listingPage(yearDraws(2015, 6))}});

    // The old pool: 40 draws, as a user has them.
    QFile csv(m_work.filePath("old.csv"));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write(csvOf(15001, 40, 3));
    csv.close();
    QFile next(m_work.filePath("import.csv"));
    QVERIFY(next.open(QIODevice::WriteOnly));
    next.write(csvOf(14001, 45, 7));
    next.close();
    const QString dir = m_work.filePath("old");
    QDir().mkpath(dir);
    QCOMPARE(runCli(dir, {"import", m_work.filePath("old.csv")}).exitCode, 0);
    QCOMPARE(runCli(dir, {"bets", "add", "--period", "15041", "1234567"}).exitCode, 0);
    m_old = poolIn(dir);
    QCOMPARE(m_old.size(), 18); // the pool, the backup set, install.id and the book
    for (auto it = m_old.begin(); it != m_old.end(); ++it)
        if (it.key().endsWith(".dll"))
            m_legacy[it.key()] = it.value();
    QCOMPARE(m_legacy.size(), 8);
    m_damaged = m_old;
    m_damaged["3.dll"][20] = char(m_damaged["3.dll"][20] ^ 0x10);

    // The same pool lacking 15020, and both results sources listing the
    // draws to 15043, newest first.
    QList<ResultsSources::Draw> listed;
    for (const QByteArray& line : csvOf(15001, 43, 3).split('\n').mid(1)) {
        if (line.isEmpty())
            continue;
        ResultsSources::Draw draw{line.left(5), {}};
        for (const char digit : line.mid(6))
            draw.numbers << QByteArray(1, digit);
        listed.prepend(draw);
    }
    m_sources = std::make_unique<ResultsSources>(listed);
    QByteArray gapped;
    for (const QByteArray& line : csvOf(15001, 40, 3).split('\n'))
        if (!line.startsWith("15020"))
            gapped += line + '\n';
    QFile gap(m_work.filePath("gapped.csv"));
    QVERIFY(gap.open(QIODevice::WriteOnly));
    gap.write(gapped.trimmed() + '\n');
    gap.close();
    const QString gappedDir = m_work.filePath("gapped");
    QDir().mkpath(gappedDir);
    QCOMPARE(runCli(gappedDir, {"import", m_work.filePath("gapped.csv")}).exitCode, 0);
    QCOMPARE(runCli(gappedDir, {"bets", "add", "--period", "15041", "1234567"}).exitCode, 0);
    m_gapped = poolIn(gappedDir);
}

void KillPointsTest::cleanupTestCase() {
    m_service.reset();
    m_sources.reset();
    QStringList report;
    for (auto it = m_points.begin(); it != m_points.end(); ++it)
        report << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
    int total = 0;
    for (int n : m_points)
        total += n;
    qInfo().noquote() << "points tried:" << total << "(" + report.join(", ") + ")";
}

QStringList KillPointsTest::commandArgs(const QString& command) const {
    if (command == "add" || command == "legacy add")
        return {"add", "15041", "7654321"};
    if (command == "gap add")
        return {"add", "15020", "7654321"};
    if (command == "gap update")
        return {"update", "--base", QString::fromLatin1(m_sources->base())};
    if (command == "restore")
        return {"restore", "--force"};
    if (command == "bets add")
        return {"bets", "add", "--period", "15042", "12/3/4/5/6/7/8", "--times", "3"};
    if (command == "bets remove")
        return {"bets", "remove", "1"};
    if (command == "remove-last")
        return {"remove-last"};
    if (command == "damaged repair")
        return {"repair"};
    if (command == "import")
        return {"import", m_work.filePath("import.csv")};
    return {"fetch", "--force", "--service", QString::fromLatin1(m_service->url())};
}

Run KillPointsTest::runCli(const QString& dir, const QStringList& args, const QStringList& strace) {
    const QString log = m_work.filePath("strace.log");
    QFile::remove(log);
    QStringList all = QStringList{"--dir", dir, "--game", "classic"} + args;
    QString program = ZV_CLI;
    if (!strace.isEmpty()) {
        all = QStringList{"-f", "-qq", "-o", log} + strace + QStringList{program} + all;
        program = "strace";
    }
    QProcess process;
    if (Sanitized) {
        // The leak check at the end of a sanitized program reads and writes
        // on its own; it is not what these runs are about.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        process.setProcessEnvironment(env);
    }
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, all);
    Run run;
    if (!process.waitForFinished(60'000)) {
        process.kill();
        process.waitForFinished();
        run.exitCode = -2;
        return run;
    }
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = run.crashed ? -1 : process.exitCode();
    run.err = process.readAllStandardError();
    QFile traced(log);
    if (traced.open(QIODevice::ReadOnly)) {
        const QByteArray text = traced.readAll();
        run.injected = text.contains("(INJECTED)") || text.contains("killed by SIGKILL");
    }
    return run;
}

// The number of the first call of that kind once a store file was opened (a
// new file of the update, but for reads), counting every such call of the
// command from its start.
int KillPointsTest::firstAfterStoreOpen(const QString& dir, const Pool& pool,
                                        const QStringList& args, const QString& syscall) {
    writePool(dir, pool);
    runCli(dir, args, {"-e", "trace=openat," + syscall});
    QFile log(m_work.filePath("strace.log"));
    if (!log.open(QIODevice::ReadOnly))
        return -1;
    int reads = 0;
    bool storeOpen = false;
    while (!log.atEnd()) {
        const QByteArray line = log.readLine();
        // Reads count from the first store file; the other calls from the
        // first new file of an update: before it, a sanitized program makes
        // calls of its own (its run-time writes to a pipe when a thread starts).
        const bool anchor = syscall == "read" || line.contains(".new\"");
        if (line.contains("openat(") && line.contains(QFile::encodeName(dir + "/")) && anchor)
            storeOpen = true;
        if (line.contains(" " + syscall.toLatin1() + "(")) {
            ++reads;
            if (storeOpen)
                return reads;
        }
    }
    return -1;
}

void KillPointsTest::everyPoint_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("syscall");
    QTest::addColumn<QString>("action");
    for (const char* command :
         {"add", "remove-last", "import", "fetch", "restore", "bets add", "bets remove",
          "legacy add", "damaged repair", "gap add", "gap update"}) {
        for (const char* syscall : {"write", "fsync", "fdatasync", "rename", "unlink"})
            QTest::addRow("%s, killed at %s", command, syscall)
                << command << syscall << "signal=KILL";
        QTest::addRow("%s, ENOSPC at write", command) << command << "write"
                                                      << "error=ENOSPC";
        QTest::addRow("%s, EIO at write", command) << command << "write"
                                                   << "error=EIO";
        QTest::addRow("%s, EIO at read", command) << command << "read"
                                                  << "error=EIO";
        for (const char* syscall : {"rename", "unlink"}) {
            QTest::addRow("%s, EIO once at %s", command, syscall)
                << command << syscall << "error=EIO";
            QTest::addRow("%s, EIO from %s on", command, syscall)
                << command << syscall << "error=EIO+";
        }
    }
}

void KillPointsTest::everyPoint() {
    QFETCH(QString, command);
    QFETCH(QString, syscall);
    QFETCH(QString, action);
    const QString dir = m_work.filePath("pool");
    const QStringList args = commandArgs(command);
    const bool legacy = command.startsWith("legacy");
    const bool damaged = command.startsWith("damaged");
    const Pool& old = legacy                      ? m_legacy
                      : damaged                   ? m_damaged
                      : command.startsWith("gap") ? m_gapped
                                                  : m_old;
    // What finishes or drops an update cut off: a read of the pool, or for
    // a damaged one check, which says that it is damaged (status 1).
    const QStringList settle{damaged ? "check" : "list"};
    // An earlier version's pool is first given its install.id, in a step of
    // its own: that is the one state allowed between the old and the new.
    Pool oldWithId = old;
    if (legacy)
        oldWithId["install.id"] = m_old["install.id"];

    // The new pool, as the command writes it when nothing goes wrong.
    writePool(dir, old);
    const Run clean = runCli(dir, args);
    QCOMPARE(clean.exitCode, 0);
    const Pool fresh = poolIn(dir);
    QVERIFY(fresh.size() >= 9);
    QVERIFY(fresh != old);

    // Reads are counted from the first store file on: the loading of the
    // program and its libraries reads too. Under the sanitizers every kind of
    // call is counted so, since their run-time makes calls of its own.
    int first = 1;
    if (syscall == "read" || Sanitized) {
        first = firstAfterStoreOpen(dir, old, args, syscall);
        if (first < 0 && syscall == "fdatasync")
            QSKIP("the program never calls fdatasync: its durability comes from fsync");
        QVERIFY(first > 0);
    }
    const bool kill = action.startsWith("signal");
    const bool fromThenOn = action.endsWith('+');
    const QString fault = fromThenOn ? action.chopped(1) : action;
    int tried = 0;
    for (int n = first;; ++n) {
        writePool(dir, old);
        const Run run = runCli(dir, args,
                               {"-e", "trace=" + syscall, "-e",
                                QStringLiteral("inject=%1:%2:when=%3%4")
                                    .arg(syscall, fault)
                                    .arg(n)
                                    .arg(fromThenOn ? "+" : "")});
        QVERIFY2(run.exitCode != -2, "the command hung");
        if (!run.injected)
            break; // the command made fewer such calls: every point is done
        ++tried;
        const QString where = QStringLiteral("%1 #%2").arg(syscall).arg(n);
        // The next command finishes or drops what was cut off.
        const Run settled = runCli(dir, settle);
        QVERIFY2(damaged ? settled.exitCode >= 0 : settled.exitCode == 0, qPrintable(where));
        const Pool after = poolIn(dir);
        const bool unchanged = after == old || (legacy && after == oldWithId);
        QVERIFY2(unchanged || after == fresh,
                 qPrintable(where + ": torn pool or leftover files: " + after.keys().join(' ')));
        if (kill) {
            QVERIFY2(run.crashed, qPrintable(where));
            continue;
        }
        // Under the sanitizers a cut write can be the run-time's own probe
        // (a pipe it writes to test memory), which then stops the process in
        // its CHECK: that point is in the sanitizer, not in the program, and
        // only what it left in the folder (checked above) counts.
        if (Sanitized && run.err.contains("CHECK failed"))
            continue;
        QVERIFY2(!run.crashed, qPrintable(where));
        if (run.exitCode == 0) {
            QVERIFY2(after == fresh, qPrintable(where + ": success reported, old pool kept"));
        } else if (after == fresh) {
            // Failed after its commit: it must have said that the next access
            // finishes it (which the list above did).
            // Or the change was whole and only its report could not be
            // printed: a cut write to standard output says so at the end.
            const QString said = QString::fromUtf8(run.err);
            QVERIFY2(said.startsWith(QStringLiteral("zanvelo-cli: 号库更新未能全部完成")) ||
                         said.startsWith(QStringLiteral("zanvelo-cli: 投注的修改未能全部完成")) ||
                         said.startsWith(QStringLiteral("zanvelo-cli: 无法写出结果（标准输出）")),
                     qPrintable(where + ": " + run.err));
        } else {
            QVERIFY2(unchanged, qPrintable(where + ": failure reported, pool changed"));
            QVERIFY2(run.err.startsWith("zanvelo-cli: "), qPrintable(where + ": " + run.err));
        }
    }
    // A point that no run reached tested nothing: fdatasync is allowed to be
    // absent (a skip says so), any other call must have been cut at least once.
    if (tried == 0 && syscall == "fdatasync")
        QSKIP("the program never calls fdatasync: its durability comes from fsync");
    QVERIFY2(tried > 0, "no point was reached");
    m_points[command + ' ' + action + '@' + syscall] = tried;
}

QTEST_GUILESS_MAIN(KillPointsTest)
#include "test_kill_points.moc"
