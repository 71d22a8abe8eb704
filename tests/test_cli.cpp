// zanvelo-cli's command line.
#include "cli_run.h"

#include "base/files.h"
#include "store/historystore.h"

#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace zv;

class CliTest : public QObject {
    Q_OBJECT
private slots:
    void help();
    void badCommandLines_data();
    void badCommandLines();
    void addListRemove();
    void addRefusesMalformedDraws_data();
    void addRefusesMalformedDraws();
    void exportImportRoundTrip();
    void importChecksTheWholeFile_data();
    void importChecksTheWholeFile();
    void standardStreams();
    void recommend();
    void checkAndRepairATornPool();
    void poolOfPortableAndInstalledCopies();
};

namespace {

QStringList inDir(const QTemporaryDir& dir, QStringList args) {
    return QStringList{"--dir", dir.path()} + args;
}

QMap<QString, QByteArray> storeFiles(const QTemporaryDir& dir) {
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
        files[name] = zv::readFile(dir.filePath(name));
    return files;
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
    QCOMPARE(runCli(inDir(dir, {"add", "15066", "1234567"})).status, 0);
    QCOMPARE(runCli(inDir(dir, {"list"})).out,
             QStringLiteral("第15066期  1234567\n第15065期  1752033\n"));
    const CliRun removed = runCli(inDir(dir, {"remove-last"}));
    QCOMPARE(removed.status, 0);
    QCOMPARE(removed.out, QStringLiteral("号码已成功删除！\n"));
    QCOMPARE(runCli(inDir(dir, {"list"})).out, QStringLiteral("第15065期  1752033\n"));
    QCOMPARE(runCli(inDir(dir, {"remove-last"})).status, 0);
    QCOMPARE(runCli(inDir(dir, {"remove-last"})).status, 0); // an empty store: still fine
    const auto files = storeFiles(dir);
    QCOMPARE(files.size(), 8);
    for (const QByteArray& content : files)
        QCOMPARE(content.size(), 8);
}

void CliTest::addRefusesMalformedDraws_data() {
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("digits");
    QTest::newRow("short period") << "1506"
                                  << "1234567";
    QTest::newRow("long draw") << "15066"
                               << "12345678";
    QTest::newRow("dash in period") << "15-66"
                                    << "1234567";
    QTest::newRow("dash in draw") << "15066"
                                  << "123-567";
    QTest::newRow("full-width digit") << QStringLiteral("1506６") << "1234567";
    QTest::newRow("letters") << "15066"
                             << "12345ab";
}

void CliTest::addRefusesMalformedDraws() {
    QFETCH(QString, period);
    QFETCH(QString, digits);
    QTemporaryDir dir;
    const CliRun r = runCli(inDir(dir, {"add", period, digits}));
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, QStringLiteral("zanvelo-cli: 期数或号码输入不正确：请检查后重试！\n"));
    QVERIFY(storeFiles(dir).isEmpty());
}

void CliTest::exportImportRoundTrip() {
    QTemporaryDir from, to;
    for (const auto& [p, d] :
         {std::pair{"15064", "0000000"}, {"15065", "1752033"}, {"15066", "1234567"}})
        QCOMPARE(runCli(inDir(from, {"add", p, d})).status, 0);
    const QString csv = from.filePath("pool.csv");
    QCOMPARE(runCli(inDir(from, {"export", csv})).status, 0);
    QCOMPARE(zv::readFile(csv),
             QByteArray("period,digits\n15064,0000000\n15065,1752033\n15066,1234567\n"));
    QCOMPARE(runCli(inDir(to, {"add", "99999", "9999999"})).status, 0);
    const CliRun imported = runCli(inDir(to, {"import", csv}));
    QCOMPARE(imported.status, 0);
    QFile::remove(csv);
    QCOMPARE(storeFiles(to), storeFiles(from)); // byte for byte, the same key
}

void CliTest::importChecksTheWholeFile_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("badLine");
    QTest::newRow("good, CRLF and BOM")
        << QByteArray("\xEF\xBB\xBFperiod,digits\r\n15001,1234567\r\n") << 0;
    QTest::newRow("header only") << QByteArray("period,digits\n") << 0;
    QTest::newRow("no header") << QByteArray("15001,1234567\n") << 1;
    QTest::newRow("empty file") << QByteArray() << 1;
    QTest::newRow("short period on line 3")
        << QByteArray("period,digits\n15001,1234567\n1502,1234567\n") << 3;
    QTest::newRow("letters on line 2")
        << QByteArray("period,digits\n15001,12x4567\n15002,1234567\n") << 2;
    QTest::newRow("three fields") << QByteArray("period,digits\n15001,1234567,9\n") << 2;
    QTest::newRow("blank line") << QByteArray("period,digits\n15001,1234567\n\n15002,1234567\n")
                                << 3;
}

void CliTest::importChecksTheWholeFile() {
    QFETCH(QByteArray, csv);
    QFETCH(int, badLine);
    QTemporaryDir dir;
    QCOMPARE(runCli(inDir(dir, {"add", "88888", "8888888"})).status, 0);
    const auto before = storeFiles(dir);
    const QString path = dir.filePath("in.csv.txt");
    QCOMPARE(zv::writeFile(path, csv), 1);
    const CliRun r = runCli(inDir(dir, {"import", path}));
    QFile::remove(path);
    if (badLine) {
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("zanvelo-cli: line %1: ").arg(badLine)),
                 qPrintable(r.err));
        QCOMPARE(storeFiles(dir), before);
    } else {
        QCOMPARE(r.status, 0);
        QVERIFY(storeFiles(dir) != before);
        QVERIFY(!runCli(inDir(dir, {"list"})).out.contains("88888"));
    }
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
    QCOMPARE(p.readAllStandardOutput(),
             QByteArray("period,digits\n15065,1752033\n15066,1234567\n"));
    p.start(program, inDir(dir, {"list"}));
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()),
             QStringLiteral("第15066期  1234567\n第15065期  1752033\n"));
    p.start(program, inDir(dir, {"add", "1", "2"}));
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
             QStringLiteral("zanvelo-cli: 期数或号码输入不正确：请检查后重试！\n"));
}

void CliTest::help() {
    const CliRun r = runCli({"--help"});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.startsWith("Usage: zanvelo-cli [--dir DIR] COMMAND"));
    QVERIFY(r.err.isEmpty());
    for (const char* command : {"list", "add", "remove-last", "fetch", "export", "import",
                                "recommend", "check", "repair"})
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
    QTest::newRow("nothing") << QStringList{} << "no command given";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << "unknown command frobnicate";
    QTest::newRow("unknown option") << QStringList{"--colour"} << "unknown option --colour";
    QTest::newRow("dir without folder") << QStringList{"--dir"} << "--dir needs a folder";
    QTest::newRow("unknown short option") << QStringList{"-x", "list"} << "unknown option -x";
    QTest::newRow("recommend, another option")
        << QStringList{"recommend", "--jsn"} << "recommend takes only --json";
    QTest::newRow("fetch without its address")
        << QStringList{"fetch", "--service"} << "fetch takes only --service URL";
    QTest::newRow("list with arguments") << QStringList{"list", "x"} << "list takes no arguments";
}

void CliTest::badCommandLines() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const CliRun r = runCli(args);
    QVERIFY(r.status != 0);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.err.count('\n'), 1); // one line
}

void CliTest::recommend() {
    QTemporaryDir dir;
    const QByteArray worked = "886999428270809972371770718210350717314488479308463035971916";
    QByteArray csv = "period,digits\n";
    for (int i = 0; i < 29; ++i)
        csv += QByteArray::number(15000 + i) + "," + QByteArray(7, worked[i]) + "\n";
    QCOMPARE(zv::writeFile(dir.filePath("pool.csv"), csv), 1);
    QCOMPARE(runCli(inDir(dir, {"import", dir.filePath("pool.csv")})).status, 0);
    const CliRun tooFew = runCli(inDir(dir, {"recommend", "--json"}));
    QCOMPARE(tooFew.status, 3);
    QCOMPARE(tooFew.out, QString());
    QCOMPARE(tooFew.err,
             QStringLiteral("号库不足：请按先后顺序依次存入最近开出至少三十期的号码。\n"));

    for (int i = 29; i < 60; ++i)
        csv += QByteArray::number(15000 + i) + "," + QByteArray(7, worked[i]) + "\n";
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
    QVERIFY2(none.out.contains("0.dll  missing (no draws)\n"), qPrintable(none.out));
    QVERIFY(none.out.endsWith("all eight files agree: 0 draws\n"));
    for (const auto& [p, d] : {std::pair{"15064", "0000000"}, {"15065", "1752033"}})
        QCOMPARE(runCli(inDir(dir, {"add", p, d})).status, 0);
    QCOMPARE(runCli(inDir(dir, {"repair"})).out,
             QString("all eight files agree: 2 draws; nothing to repair\n"));
    QVERIFY(!QFile::exists(dir.filePath("0.dll.bak")));

    // Torn by hand, as an add cut off after its third file used to leave it.
    setRunDirectory(dir.path());
    QCOMPARE(store::writeStoreText(0, "#15064#15065#15066"), store::UpdateResult::Written);
    QCOMPARE(store::writeStoreText(1, "011"), store::UpdateResult::Written);
    QCOMPARE(store::writeStoreText(2, "072"), store::UpdateResult::Written);
    const auto torn = storeFiles(dir);
    setRunDirectory({});

    const CliRun check = runCli(inDir(dir, {"check"}));
    QCOMPARE(check.status, 1);
    QCOMPARE(check.out, "store folder: " + dir.path() +
                            "\n0.dll  3 draws\n1.dll  3 draws\n2.dll  3 draws\n3.dll  2 draws\n"
                            "4.dll  2 draws\n5.dll  2 draws\n6.dll  2 draws\n7.dll  2 draws\n"
                            "the eight files do not agree (zanvelo-cli repair cuts them to the "
                            "draws all of them hold)\n");

    const CliRun repair = runCli(inDir(dir, {"repair"}));
    QCOMPARE(repair.status, 0);
    QVERIFY2(repair.out.startsWith("0.dll: kept 2, dropped 1: #15066\n1.dll: kept 2, dropped 1: "
                                   "1\n2.dll: kept 2, dropped 1: 2\n3.dll: kept 2, dropped 0\n"),
             qPrintable(repair.out));
    QVERIFY(repair.out.endsWith("the pool now holds 2 draws\n"));
    // Every file was kept as it was before.
    for (int k = 0; k < 8; ++k) {
        const QString name = QString::number(k) + ".dll";
        QCOMPARE(zv::readFile(dir.filePath(name + ".bak")), torn[name]);
    }
    QCOMPARE(runCli(inDir(dir, {"check"})).status, 0);
    QCOMPARE(runCli(inDir(dir, {"list"})).out,
             QStringLiteral("第15065期  1752033\n第15064期  0000000\n"));
}

void CliTest::poolOfPortableAndInstalledCopies() {
    const QString built = QStringLiteral(ZV_BUILD_DIR "/zanvelo-cli");
    const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                            QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    auto run = [](QProcess& p, const QString& program, const QStringList& args) {
        p.start(program, args);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode()
                                                                                  : -1;
    };

    // A copy in a folder that can be written keeps its pool beside itself.
    QTemporaryDir portable;
    const QString copy = portable.filePath("zanvelo-cli");
    QVERIFY(QFile::copy(built, copy));
    QFile::setPermissions(copy, executable);
    QProcess p;
    QCOMPARE(run(p, copy, {"add", "15066", "1234567"}), 0);
    QVERIFY(QFile::exists(portable.filePath("0.dll")));
    QCOMPARE(run(p, copy, {"check"}), 0);
    QVERIFY(
        p.readAllStandardOutput().startsWith("store folder: " + portable.path().toUtf8() + "\n"));

    // An installed copy (a folder the user cannot write) keeps it in the
    // user's data folder, and nothing beside itself. That needs an ordinary
    // user: root may write anywhere.
    if (::geteuid() != 0)
        QSKIP("the installed copy is tried as the user nobody, which only root can become");
    QTemporaryDir installed, home;
    for (const QString& dir : {installed.path(), home.path()})
        QFile::setPermissions(dir, executable);
    QFile::setPermissions(home.path(), QFile::Permissions(0x7777));
    const QString program = installed.filePath("zanvelo-cli");
    QVERIFY(QFile::copy(built, program));
    QFile::setPermissions(program, executable);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    p.setProcessEnvironment(env);
    const QStringList asNobody{"--reuid=65534", "--regid=65534", "--clear-groups", program};
    QCOMPARE(run(p, "setpriv", asNobody + QStringList{"add", "15066", "1234567"}), 0);
    QCOMPARE(run(p, "setpriv", asNobody + QStringList{"list"}), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("第15066期  1234567\n"));
    QCOMPARE(QDir(installed.path()).entryList(QDir::Files), QStringList{"zanvelo-cli"});
    QCOMPARE(QDir(home.filePath("data/zanvelo")).entryList({"*.dll"}, QDir::Files).size(), 8);
    QCOMPARE(run(p, "setpriv", asNobody + QStringList{"check"}), 0);
    QVERIFY(p.readAllStandardOutput().startsWith(
        "store folder: " + home.filePath("data/zanvelo").toUtf8() + "\n"));
}

QTEST_GUILESS_MAIN(CliTest)
#include "test_cli.moc"
