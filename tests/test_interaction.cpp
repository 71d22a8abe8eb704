// Message boxes, opened addresses, the skin and the fonts.
#include "core/base/net.h"
#include "core/base/program.h"
#include "gui/base/gui.h"
#include "scripted_interaction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace zv;

// Takes the addresses that the program hands to the system (QDesktopServices).
class AddressCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class InteractionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        m_systemStyle = QApplication::style()->name();
        useWindowInteraction(); // as the desktop program starts
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_addresses, "open");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
    void scriptedAnswersAndRecords();
    void quietWithoutWindows();
    void realBoxes_data();
    void realBoxes();
    void noBoxOnceTheProgramEnds();
    void skinStyles();
    void fileDialogsStartInDocuments();
    void cjkFaces_data();
    void cjkFaces();

private:
    QString m_systemStyle;
    AddressCatcher m_addresses;
};

void InteractionTest::quietWithoutWindows() {
    // A program without windows (zanvelo-cli) shows nothing: every box counts
    // as dismissed, and no address is opened.
    setDefaultInteraction(nullptr);
    QCOMPARE(int(messageBox("x", MessageFlags::fromInt(33), "y")), int(AnswerCancel));
    QCOMPARE(int(messageBox("x", MessageFlags::fromInt(68), "y")), int(AnswerNo));
    m_addresses.opened.clear();
    openUrl("http://127.0.0.1:9/");
    QVERIFY(m_addresses.opened.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
    // A script still takes over, and the default comes back after it.
    {
        ScriptedInteraction script;
        QCOMPARE(int(messageBox("x", MessageFlags::fromInt(68), "y")), int(AnswerYes));
        QCOMPARE(script.messages.size(), 1);
    }
    QCOMPARE(int(messageBox("x", MessageFlags::fromInt(68), "y")), int(AnswerNo));
    // With windows, the address goes to the system's handler.
    useWindowInteraction();
    openUrl("http://127.0.0.1:9/");
    QCOMPARE(m_addresses.opened, QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:9/"))});
}

void InteractionTest::scriptedAnswersAndRecords() {
    ScriptedInteraction script;
    script.answerNext(AnswerCancel);
    QCOMPARE(int(messageBox(QStringLiteral("您确定要删除吗？"), MessageFlags::fromInt(33), QStringLiteral("注意："))),
             int(AnswerCancel));
    QCOMPARE(int(messageBox("b", MessageFlags::fromInt(68), "c")), int(AnswerYes)); // unscripted: the first button
    QCOMPARE(int(messageBox("d", MessageFlags::fromInt(33), "e")), int(AnswerOk));
    openUrl("http://example.invalid/");
    QCOMPARE(script.messages.size(), 3);
    QCOMPARE(script.messages[0].text, QStringLiteral("您确定要删除吗？"));
    QCOMPARE(script.messages[0].caption, QStringLiteral("注意："));
    QCOMPARE(script.messages[0].flags, 33);
    QCOMPARE(script.openedUrls, QStringList{"http://example.invalid/"});
    {
        ScriptedInteraction inner; // nests: the inner one records while it lives
        messageBox("x", MessageFlags::fromInt(16), "y");
        QCOMPARE(inner.messages.size(), 1);
    }
    messageBox("z", MessageFlags::fromInt(64), "w");
    QCOMPARE(script.messages.size(), 4);
}

void InteractionTest::realBoxes_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("press"); // a QMessageBox::StandardButton
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("icon");
    QTest::newRow("16 OK") << 16 << int(QMessageBox::Ok) << 0 << int(QMessageBox::Critical);
    QTest::newRow("33 OK") << 33 << int(QMessageBox::Ok) << 0 << int(QMessageBox::Question);
    QTest::newRow("33 Cancel") << 33 << int(QMessageBox::Cancel) << 1 << int(QMessageBox::Question);
    QTest::newRow("64 OK") << 64 << int(QMessageBox::Ok) << 0 << int(QMessageBox::Information);
    QTest::newRow("68 Yes") << 68 << int(QMessageBox::Yes) << 5 << int(QMessageBox::Information);
    QTest::newRow("68 No") << 68 << int(QMessageBox::No) << 6 << int(QMessageBox::Information);
}

void InteractionTest::realBoxes() {
    QFETCH(int, flags);
    QFETCH(int, press);
    QFETCH(int, expected);
    QFETCH(int, icon);
    const Text markup = "<b>Zanvelov3.3</b> &amp; http://x/\r\n";
    bool seen = false;
    // The box is answered by a timer as soon as it is up; nothing waits on a person.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen = true;
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->text(), fromGbk(markup).replace("\r\n", "\n"));
        QCOMPARE(box->windowTitle(), QStringLiteral("检测到新版本："));
        QCOMPARE(int(box->icon()), icon);
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        box->button(QMessageBox::StandardButton(press))->click();
    });
    QTimer::singleShot(10'000, qApp, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close(); // never hang the suite
    });
    QCOMPARE(int(messageBox(markup, MessageFlags::fromInt(flags), QStringLiteral("检测到新版本："))), expected);
    QVERIFY(seen);
}

void InteractionTest::noBoxOnceTheProgramEnds() {
    int endedWith = -1;
    setProgramEndAction([&](int code) { endedWith = code; });
    ScriptedInteraction script;
    {
        ProgramEndGuard guard;
        endProcess(0);
        QCOMPARE(endedWith, -1); // waits for the guarded work
        QVERIFY(programEnding());
        QCOMPARE(int(messageBox("late", MessageFlags::fromInt(33), "x")), int(AnswerCancel));
        QCOMPARE(int(messageBox("late", MessageFlags::fromInt(68), "x")), int(AnswerNo));
        QCOMPARE(int(messageBox("late", MessageFlags::fromInt(64), "x")), int(AnswerOk));
        QVERIFY(script.messages.isEmpty());
    }
    QCOMPARE(endedWith, 0);
    resetProgramEnd();
    setProgramEndAction({});
}

void InteractionTest::skinStyles() {
    setSkinStyle(1);
    QCOMPARE(QApplication::style()->name().toLower(), QString("fusion"));
    setSkinStyle(2);
    QCOMPARE(QApplication::style()->name().toLower(), QString("windows"));
    setSkinStyle(0); // the system's own look, as the program found it
    QCOMPARE(QApplication::style()->name(), m_systemStyle);
    setSkinStyle(1);
}

void InteractionTest::cjkFaces_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("resolved");
    QTest::newRow("黑体") << "黑体"
                          << "Noto Sans CJK SC";
    QTest::newRow("微软雅黑") << "微软雅黑"
                              << "Noto Sans CJK SC";
    QTest::newRow("宋体") << "宋体"
                          << "Noto Serif CJK SC";
    QTest::newRow("楷体") << "楷体"
                          << "AR PL UKai CN";
    QTest::newRow("楷体_GB2312") << "楷体_GB2312"
                                 << "AR PL UKai CN";
}

void InteractionTest::cjkFaces() {
    QFETCH(QString, face);
    QFETCH(QString, resolved);
    installFontSubstitutions();
    QFont font(face);
    font.setPixelSize(21);
    font.setBold(true);
    QLabel label(QStringLiteral("号库"));
    label.setFont(font);
    const QFontInfo info(label.font());
    QCOMPARE(info.family(), resolved);
    QCOMPARE(info.pixelSize(), 21);
    QVERIFY(info.bold());
    QVERIFY(QFontMetrics(label.font()).inFont(QChar(0x53F7))); // 号 has a glyph
}

void InteractionTest::fileDialogsStartInDocuments() {
    // A file dialog opens in the user's Documents, not in the folder the
    // program runs in; then in the folder chosen last.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(!documents.isEmpty());
    QCOMPARE(fileDialogStart(QStringLiteral("我的投注.csv")),
             QDir(documents).filePath(QStringLiteral("我的投注.csv")));
    QVERIFY(!fileDialogStart().startsWith(QDir::currentPath() + '/') ||
            documents.startsWith(QDir::currentPath()));
    QTemporaryDir chosen;
    noteFileDialogChoice(chosen.filePath("选号方案.txt"));
    QCOMPARE(fileDialogStart(QStringLiteral("a.csv")), chosen.filePath("a.csv"));
    noteFileDialogChoice({}); // a cancelled dialog changes nothing
    QCOMPARE(fileDialogStart(), chosen.path());
}

QTEST_MAIN(InteractionTest)
#include "test_interaction.moc"
