// Start-up end to end: the program built against a maker's site on loopback,
// run under a virtual X display. The site serves the version file and the
// product page and sees both requests; a newer version is offered, an equal
// one is not; Esc on the showcase and on the main window ends with code 0.
#include "loopback_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <condition_variable>

namespace {

// What xdotool prints. It is waited for to the end: a step that gave up
// early would read as "no window".
QString xdotool(const QStringList& args) {
    QProcess p;
    p.start("xdotool", args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
        qFatal("xdotool %s did not finish", qPrintable(args.join(' ')));
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Waits for a window of that exact title; its id, or empty.
// The main window at a first start: in the game drawn today.
const QString FirstStartCaption = QStringLiteral("Zanvelo v3.2 (新规则)");

QString waitForWindow(const QString& title, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        const QString id =
            xdotool({"search", "--name", "^" + QRegularExpression::escape(title) + "$"})
                .section('\n', 0, 0);
        if (!id.isEmpty())
            return id;
        QTest::qWait(100);
    }
    return {};
}

// Focuses the window and presses Esc there as a keyboard would (press and
// release; a key sent to a window that closes on the press would stay down).
void pressEscape(const QString& window) {
    xdotool({"windowfocus", "--sync", window});
    xdotool({"key", "Escape"});
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void startsAndEnds_data();
    void startsAndEnds();
    void usableWhileTheVersionFileIsSlow();

private:
    // A copy of the program in a folder of its own, on the virtual display,
    // against the loopback site.
    void startProgram(QProcess& program, const QTemporaryDir& dir);

    QProcess m_display;
    QString m_displayName;
    LoopbackServer m_site;
    std::mutex m_lock;
    QStringList m_requests;
    QByteArray m_versionFile;
    // A held version file is answered only when released (the test does, at
    // the latest in its cleanup).
    bool m_holdVersion = false;
    bool m_versionServed = false;
    std::condition_variable m_released;
};

void StartupTest::initTestCase() {
    // A display of our own: Xvfb picks a free number and writes it once it
    // takes connections. Without -noreset it starts anew whenever its last
    // client goes, and a program that connects just then finds no display.
    m_display.setStandardErrorFile(QProcess::nullDevice());
    m_display.start(
        "Xvfb", {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"});
    QVERIFY(m_display.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(m_display.canReadLine(), 30'000);
    m_displayName = ":" + QString::fromLatin1(m_display.readLine()).trimmed();
    qputenv("DISPLAY", m_displayName.toLatin1());

    auto& r = m_site.routes();
    r.Get(R"(/soft/qbtrwmex/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        std::unique_lock<std::mutex> g(m_lock);
        m_requests << QString::fromStdString(req.path);
        if (req.path == "/soft/qbtrwmex/bbxx.txt") {
            m_released.wait(g, [this] { return !m_holdVersion; });
            m_versionServed = true;
            res.set_content(m_versionFile.toStdString(), "text/plain");
        } else
            res.set_content("<html><body>Zanvelo 3.2</body></html>", "text/html");
    });
    m_site.start();
}

void StartupTest::startProgram(QProcess& program, const QTemporaryDir& dir) {
    QVERIFY(QFile::copy(ZV_LOOPBACK_PROGRAM, dir.filePath("zanvelo")));
    QFile::setPermissions(dir.filePath("zanvelo"),
                          QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
    program.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.insert("DISPLAY", m_displayName);
    env.insert("ZANVELO_LOOPBACK_SITE", QString::fromLatin1(m_site.url("")));
    // A player of its own, who has chosen no game yet.
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(dir.filePath("zanvelo"), {});
}

void StartupTest::cleanup() {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_holdVersion = false;
    }
    m_released.notify_all();
}

void StartupTest::cleanupTestCase() {
    m_site.stop();
    m_display.terminate();
    m_display.waitForFinished();
}

void StartupTest::init() {
    std::lock_guard<std::mutex> g(m_lock);
    m_requests.clear();
}

void StartupTest::startsAndEnds_data() {
    QTest::addColumn<QByteArray>("versionFile");
    QTest::addColumn<bool>("offered");
    QTest::newRow("the same version: silent") << QByteArray("Zanvelov3.2\r\n") << false;
    QTest::newRow("a newer version: offered")
        << QByteArray("Zanvelov3.3\r\nhttp://127.0.0.1/new.exe\r\n") << true;
}

void StartupTest::startsAndEnds() {
    QFETCH(QByteArray, versionFile);
    QFETCH(bool, offered);
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_versionFile = versionFile;
    }
    QTemporaryDir dir;
    QProcess program;
    startProgram(program, dir);
    QVERIFY(program.waitForStarted());

    const QString showcase = waitForWindow("Zanvelov3.2", 60'000);
    QVERIFY2(!showcase.isEmpty(), program.readAll().constData());
    QVERIFY(waitForWindow(FirstStartCaption, 300).isEmpty()); // not before the showcase is closed
    {
        std::lock_guard<std::mutex> g(m_lock);
        QVERIFY(m_requests.isEmpty()); // nothing is fetched while the showcase is up
    }
    pressEscape(showcase);
    const QString main = waitForWindow(FirstStartCaption, 60'000);
    QVERIFY(!main.isEmpty());

    if (offered) {
        const QString offer = waitForWindow("检测到新版本：", 30'000);
        QVERIFY(!offer.isEmpty());
        pressEscape(offer); // No
        QTRY_VERIFY_WITH_TIMEOUT(waitForWindow("检测到新版本：", 200).isEmpty(), 10'000);
    } else {
        // Once the program has the version file, no offer comes.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                std::lock_guard<std::mutex> g(m_lock);
                return m_versionServed;
            }(),
            30'000);
        QVERIFY(waitForWindow("检测到新版本：", 2'000).isEmpty());
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            std::lock_guard<std::mutex> g(m_lock);
            return m_requests.contains("/soft/qbtrwmex/bbxx.txt") &&
                   m_requests.contains("/soft/qbtrwmex/qbtrwmex3.2.html");
        }(),
        20'000);
    {
        std::lock_guard<std::mutex> g(m_lock);
        QCOMPARE(m_requests.count("/soft/qbtrwmex/bbxx.txt"), 1); // fetched once
    }
    QVERIFY(program.state() == QProcess::Running);
    for (int tries = 0; program.state() == QProcess::Running && tries < 100; ++tries) {
        pressEscape(main);
        program.waitForFinished(300);
    }
    QCOMPARE(program.state(), QProcess::NotRunning);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

void StartupTest::usableWhileTheVersionFileIsSlow() {
    // The version file takes its time: meanwhile the main window takes Esc
    // and the program ends.
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_versionFile = "Zanvelov3.3\r\nhttp://127.0.0.1/new.exe\r\n";
        m_holdVersion = true;
        m_versionServed = false;
    }
    QTemporaryDir dir;
    QProcess program;
    startProgram(program, dir);
    const QString showcase = waitForWindow("Zanvelov3.2", 60'000);
    QVERIFY2(!showcase.isEmpty(), program.readAll().constData());
    pressEscape(showcase);
    const QString main = waitForWindow(FirstStartCaption, 60'000);
    QVERIFY(!main.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            std::lock_guard<std::mutex> g(m_lock);
            return m_requests.contains("/soft/qbtrwmex/bbxx.txt");
        }(),
        20'000);
    // The version file is held until the test releases it, after this.
    for (int tries = 0; program.state() == QProcess::Running && tries < 100; ++tries) {
        pressEscape(main);
        program.waitForFinished(300);
    }
    bool served;
    {
        std::lock_guard<std::mutex> g(m_lock);
        served = m_versionServed;
        m_holdVersion = false;
    }
    m_released.notify_all();
    QCOMPARE(program.state(), QProcess::NotRunning);
    QVERIFY(!served); // it ended before the version file came
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(StartupTest)
#include "test_startup.moc"
