// The golden record of zanvelo-cli: each command of each game, run on the same
// fixed pool, with its exact standard output, standard error and exit status.
// Whatever the inside becomes, these stay byte for byte. And the analyses of
// the whole classic history, as first recorded.
//
// ZV_RECORD_GOLDEN=1 writes the record anew (tests/data/cli-golden.txt)
// instead of comparing; the file is then read and committed by hand.
#include "cli_run.h"
#include "refusing_port.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct GoldenCase {
    const char* name;
    QStringList args; // after --dir DIR --game GAME
    // Runs on an empty store folder instead of the fixed pool.
    bool empty = false;
    // Shows the store's state after the command (check), for commands that
    // change the pool.
    bool after = false;
};

// The fixed pools are the first 60 draws of each game's built-in history;
// the files below sit in the test data folder.
const QString Data = QStringLiteral(ZV_TEST_DATA);

// The address of a loopback port that refuses every connection.
// Each game's entries: the period after the fixed pool, a number to add, and
// a ticket (the first draw of the pool).
struct GameEntries {
    const char* game;
    const char* next;
    const char* skipping; // one after the next: the next is left out
    const char* number;
    const char* ticket;
};
const GameEntries Games[] = {
    {"classic", "04161", "04162", "1234567", "8558511"},
    {"new", "20160", "20161", "12345612", "5600217"},
    {"pl3", "05017", "05018", "123", "192"},
    {"pl5", "05017", "05018", "12345", "92882"},
};
// The clock of the commands that depend on it.
const QStringList Now{"--now", "2026-12-13 20:59"};

QList<GoldenCase> cases(const GameEntries& entries, const QString& refused) {
    const QString game = QString::fromLatin1(entries.game);
    const QString next = QString::fromLatin1(entries.next);
    const QString number = QString::fromLatin1(entries.number);
    const QString ticket = QString::fromLatin1(entries.ticket);
    const QString skipping = QString::fromLatin1(entries.skipping);
    const QString shortCsv = Data + QStringLiteral("/golden-%1-short.csv").arg(game);
    const QString badCsv = Data + QStringLiteral("/golden-%1-bad.csv").arg(game);
    return {
        {"list", {"list"}},
        {"list on an empty pool", {"list"}, true},
        {"recommend", {"recommend"}},
        {"recommend json", {"recommend", "--json"}},
        {"recommend on an empty pool", {"recommend", "--json"}, true},
        {"omission", {"omission"}},
        {"omission json", {"omission", "--json"}},
        {"backtest", {"backtest"}},
        {"backtest json", {"backtest", "--json"}},
        {"backtest on an empty pool", {"backtest"}, true},
        {"ticket", {"ticket", ticket}},
        {"ticket json", {"ticket", ticket, "--json"}},
        {"ticket refused", {"ticket", "12a"}},
        // 组选: a 排列3 ticket in any order; refused for three equal digits
        // and in every other game.
        {"ticket group", {"ticket", "291", "--group", "--json"}},
        {"ticket group of three equal digits", {"ticket", "111", "--group"}},
        {"export", {"export", "-"}},
        {"check", {"check"}},
        {"check empty", {"check"}, true},
        {"repair", {"repair"}},
        {"add", {"add", next, number}, false, true},
        {"add refused", {"add", next, "12"}, false, true},
        {"add old period", {"add", "04101", number}, false, true},
        {"add leaving one out", Now + QStringList{"add", skipping, number}, false, true},
        {"add leaving one out, forced", Now + QStringList{"add", skipping, number, "--force"},
         false, true},
        {"add a draw not held yet", Now + QStringList{"add", "26334", number}, false, true},
        {"calendar", Now + QStringList{"calendar"}},
        {"calendar json", Now + QStringList{"calendar", "--json", "--days", "3"}},
        {"calendar of a period", {"calendar", "--period", next}},
        {"calendar on an empty pool", Now + QStringList{"calendar", "--json"}, true},
        {"list with dates", {"list", "--dates"}},
        {"remove-last", {"remove-last"}, false, true},
        {"import short refused", {"import", shortCsv}, false, true},
        {"import short forced", {"import", shortCsv, "--force"}, false, true},
        {"import bad line", {"import", badCsv}, false, true},
        {"import missing file", {"import", Data + "/no-such-file.csv"}, false, true},
        {"import builtin", {"import", "--builtin"}, false, true},
        {"restore", {"restore"}, false, true},
        {"restore nothing", {"restore"}, true, true},
        {"fetch refused", {"fetch", "--service", refused}, false, true},
        {"update refused", {"update", "--base", refused}, false, true},
        {"update bad source", {"update", "--source", "other"}},
        {"recommend bad option", {"recommend", "--jsn"}},
        {"unknown command", {"frobnicate"}},
        {"no command", {}},
    };
}

// The command lines that do not depend on a pool.
QList<QStringList> plainCommandLines() {
    return {{"--help"}, {"--version"}, {"--game", "other", "list"}, {"--bogus"}};
}

// What a run shows, as the record keeps it: the store folder, the test data
// folder, the random number and the machine's installation id replaced by
// markers.
QString shown(const CliRun& run, const QString& dir) {
    QString text =
        QStringLiteral("status %1\n--- out\n%2--- err\n%3").arg(run.status).arg(run.out, run.err);
    if (!dir.isEmpty())
        text.replace(dir, QStringLiteral("<DIR>"));
    text.replace(Data, QStringLiteral("<DATA>"));
    static const QRegularExpression randomJson(
        QStringLiteral("\"random\": (\"[0-9]*\"|\\{\"front\": \"[0-9]*\", \"back\": [0-9]+\\})"));
    static const QRegularExpression randomText(QStringLiteral("随机号码：\t[0-9+]*"));
    text.replace(randomJson, QStringLiteral("\"random\": \"<RANDOM>\""));
    text.replace(randomText, QStringLiteral("随机号码：\t<RANDOM>"));
    // The installation's id is derived from the machine.
    static const QRegularExpression id(QStringLiteral("install.id  [0-9A-F]{32}"));
    text.replace(id, QStringLiteral("install.id  <ID>"));
    return text;
}

QString recordPath() {
    return Data + QStringLiteral("/cli-golden.txt");
}

// The whole record, made now.
QString makeRecord() {
    QString record;
    for (const QStringList& args : plainCommandLines())
        record += QStringLiteral("=== %1\n").arg(args.join(' ')) + shown(runCli(args), {});
    const RefusingPort refusing;
    for (const GameEntries& entries : Games) {
        const QString game = QString::fromLatin1(entries.game);
        for (const GoldenCase& c : cases(entries, QString::fromLatin1(refusing.url()))) {
            QTemporaryDir dir;
            const QStringList base{"--dir", dir.path(), "--game", game};
            if (!c.empty) {
                const CliRun imported =
                    runCli(base + QStringList{"import",
                                              Data + QStringLiteral("/golden-%1.csv").arg(game)});
                if (imported.status != 0)
                    qFatal("the fixed pool could not be imported: %s", qPrintable(imported.err));
            }
            record += QStringLiteral("=== %1: %2\n").arg(game, QString::fromUtf8(c.name)) +
                      shown(runCli(base + c.args), dir.path());
            if (c.after)
                record += QStringLiteral("--- after\n") +
                          shown(runCli(base + QStringList{"check"}), dir.path());
        }
    }
    return record;
}

// The record split at its "=== " headings, by heading.
QMap<QString, QString> sections(const QString& record) {
    QMap<QString, QString> out;
    QString heading;
    for (const QString& line : record.split('\n')) {
        if (line.startsWith(QLatin1String("=== "))) {
            heading = line.mid(4);
            out[heading];
            continue;
        }
        out[heading] += line + '\n';
    }
    return out;
}

} // namespace

class GoldenTest : public QObject {
    Q_OBJECT
private slots:
    void everyCommandAsRecorded();
    void classicHistoryAsRecorded_data();
    void classicHistoryAsRecorded();
};

void GoldenTest::everyCommandAsRecorded() {
    const QString now = makeRecord();
    if (qEnvironmentVariableIsSet("ZV_RECORD_GOLDEN")) {
        QFile file(recordPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(now.toUtf8());
        QSKIP("recorded anew");
    }
    QFile file(recordPath());
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(recordPath()));
    const QMap<QString, QString> expected = sections(QString::fromUtf8(file.readAll()));
    const QMap<QString, QString> actual = sections(now);
    QCOMPARE(actual.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(actual.value(it.key()) == it.value(),
                 qPrintable(QStringLiteral("%1:\n--- recorded\n%2--- now\n%3")
                                .arg(it.key(), it.value(), actual.value(it.key()))));
}

void GoldenTest::classicHistoryAsRecorded_data() {
    QTest::addColumn<QString>("command");
    for (const char* command : {"recommend", "omission", "backtest"})
        QTest::newRow(command) << QString::fromLatin1(command);
}

void GoldenTest::classicHistoryAsRecorded() {
    // The whole classic history (2,496 draws), as recorded when the engine
    // was first checked against it: the same figures to the last digit.
    QFETCH(QString, command);
    QTemporaryDir dir;
    QCOMPARE(runCli({"--dir", dir.path(), "import", "--builtin"}).status, 0);
    const CliRun run = runCli({"--dir", dir.path(), command, "--json"});
    QCOMPARE(run.status, 0);
    QFile file(Data + QStringLiteral("/classic-history-%1.json").arg(command));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonObject recorded = QJsonDocument::fromJson(file.readAll()).object();
    QJsonObject now = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QVERIFY(!recorded.isEmpty() && !now.isEmpty());
    recorded.remove(QStringLiteral("random"));
    now.remove(QStringLiteral("random"));
    QCOMPARE(now, recorded);
}

QTEST_GUILESS_MAIN(GoldenTest)
#include "test_golden.moc"
