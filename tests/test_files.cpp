// The file services and the names of temporary files.
#include "core/base/files.h"
#include "fifo_and_device.h"
#include "folder_files.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace zv;

class FilesTest : public QObject {
    Q_OBJECT
private slots:
    void directories();
    void tempNames();
    void readWriteDelete();
    void specialFilesNeitherReadNorReplaced_data();
    void specialFilesNeitherReadNorReplaced();
    void readsStopAtTheirCap();
};

void FilesTest::directories() {
    QVERIFY(!runDirectory().endsWith('/'));
    QCOMPARE(runDirectory(), QCoreApplication::applicationDirPath());
    setRunDirectory("/some/where/");
    QCOMPARE(runDirectory(), QString("/some/where"));
    setRunDirectory({});
    QVERIFY(tempDirectory().endsWith('/'));
    setTempDirectory("/elsewhere");
    QCOMPARE(tempDirectory(), QString("/elsewhere/"));
    setTempDirectory({});
}

void FilesTest::tempNames() {
    QTemporaryDir dir;
    const QString first = tempFileName(dir.path());
    const QRegularExpression form("^" + QRegularExpression::escape(dir.path()) +
                                  "/[0-9a-f]+\\.tmp$");
    QVERIFY2(form.match(first).hasMatch(), qPrintable(first));
    QVERIFY(!QFile::exists(first)); // the name only, no file
    QVERIFY(tempFileName(dir.path() + "/") != first);
    // Names already taken are passed over: occupy the next few candidates.
    const QString probe = tempFileName(dir.path());
    const uint base = QFileInfo(probe).completeBaseName().toUInt(nullptr, 16);
    for (uint n = base + 1; n < base + 200; ++n)
        QFile(dir.filePath(QString::number(n, 16) + ".tmp")).open(QIODevice::WriteOnly);
    const QString next = tempFileName(dir.path());
    QVERIFY(!QFile::exists(next));
    QVERIFY(form.match(next).hasMatch());
}

void FilesTest::readWriteDelete() {
    QTemporaryDir dir;
    const QString path = dir.filePath("f.bin");
    QCOMPARE(readFile(path), Bytes());
    const Bytes bytes("a\0b\xff", 4);
    QCOMPARE(writeFile(path, bytes), 1);
    QCOMPARE(readFile(path), bytes);
    QCOMPARE(writeFile(path, "x"), 1); // truncates
    QCOMPARE(readFile(path), Bytes("x"));
    QCOMPARE(writeFile(QString(), "x"), 0);
    QCOMPARE(writeFile(dir.filePath("missing/f.bin"), "x"), 0);
    QCOMPARE(readFile(QString()), Bytes());
    QCOMPARE(deleteFile(path), 1);
    QCOMPARE(deleteFile(path), 0);
    QVERIFY(!QFile::exists(path));
}

void FilesTest::specialFilesNeitherReadNorReplaced_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a device") << "device";
    QTest::newRow("a link to a FIFO") << "link to fifo";
    QTest::newRow("a folder") << "folder";
}

void FilesTest::specialFilesNeitherReadNorReplaced() {
    // A FIFO is never waited on and a device never read to its end; a save
    // never puts a file in the place of either (nor of a folder).
    QFETCH(QString, kind);
#ifdef Q_OS_WIN
    if (kind == "device") { // Windows' own, named anywhere
        QCOMPARE(readFileContent("NUL").error, NotRegularFileError);
        QCOMPARE(pathKind("NUL"), PathKind::Other);
        QVERIFY(!saveFileWhole("NUL", "1234567\n").isEmpty());
        return;
    }
#endif
    QTemporaryDir dir;
    const QString node = dir.filePath("node");
    QString path = node;
    if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("node"));
    } else {
        if (!makeSpecialNode(node, kind == "device" ? SpecialNode::Device : SpecialNode::Fifo))
            QSKIP("this system or user makes no such node");
        if (kind.startsWith("link")) {
            path = dir.filePath("link");
            QVERIFY(QFile::link(node, path));
        }
    }
    const FileContent read = readFileContent(path);
    QCOMPARE(read.status, FileContent::Failed);
    QCOMPARE(read.error, kind == "folder" ? EISDIR : NotRegularFileError);
    QCOMPARE(pathKind(path), kind == "folder" ? PathKind::Folder : PathKind::Other);
    QVERIFY(!saveFileWhole(path, "1234567\n").isEmpty());
    QVERIFY(kind == "folder" ? QFileInfo(node).isDir() : isSpecialNode(node));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             kind.startsWith("link") ? QStringList({"link", "node"}) : QStringList{"node"});
}

void FilesTest::readsStopAtTheirCap() {
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    QCOMPARE(writeFile(path, "1234"), 1);
    QCOMPARE(readFileContent(path, 4).bytes, Bytes("1234"));
    const FileContent over = readFileContent(path, 3);
    QCOMPARE(over.status, FileContent::Failed);
    QCOMPARE(over.error, FileTooLargeError);
#ifndef Q_OS_WIN
    // A save through a link writes the file it leads to; the link stays.
    QVERIFY(QFile::link(path, dir.filePath("link")));
    QCOMPARE(saveFileWhole(dir.filePath("link"), "new"), QString());
    QCOMPARE(readFile(path), Bytes("new"));
    QVERIFY(QFileInfo(dir.filePath("link")).isSymLink());
#endif
}

QTEST_GUILESS_MAIN(FilesTest)
#include "test_files.moc"
