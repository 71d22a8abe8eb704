// The store: the cipher, the envelope, the eight files and their updates.
#include "core/base/files.h"
#include "core/base/globals.h"
#include "core/store/cipher.h"
#include "core/store/historystore.h"
#include "store_site.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <optional>
#include <thread>

#include "folder_files.h"
#include "held_lock.h"

using namespace zv;
using namespace zv::store;

namespace {

const Text Key = "Borquet"
                 "00112233445566778899AABBCCDDEEFF";
const Text OtherKey = "Borquet"
                      "FFEEDDCCBBAA99887766554433221100";

// Whether a folder's permissions stop this test from writing into it: not
// for root, and not on Windows, where they are no POSIX permissions.
bool permissionsBind() {
#ifdef Q_OS_WIN
    return false;
#else
    return ::geteuid() != 0;
#endif
}

Bytes hex(const char* h) {
    return QByteArray::fromHex(h);
}

// Envelope bytes for a chosen plain block (any length prefix).
Bytes enciphered(const Bytes& plain) {
    return desEcb(plain, prepareKey(Key), true);
}

Bytes plainBlock(qint32 n, int length) {
    Bytes p(length, '\0');
    for (int i = 0; i < 4; ++i)
        p[i] = char((quint32(n) >> (8 * i)) & 0xFF);
    for (int i = 4; i < length; ++i)
        p[i] = char('a' + i % 26);
    return p;
}

// The eight files of an update staged, as a writer leaves them before it
// writes its journal; the journal's entries for them, or nothing when a write
// failed.
std::optional<Journal> stageUpdate(const StoreSite& site, const StoreTexts& texts) {
    Journal journal;
    for (int k = 0; k < 8; ++k) {
        const Bytes content = encryptData(texts[size_t(k)], Key);
        journal[site.fileName(k)] = journalEntryOf(content);
        if (writeFile(site.stagedPath(k), content) != 1)
            return std::nullopt;
    }
    return journal;
}

} // namespace

class StoreTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void knownAnswer();
    void envelopeExample();
    void envelopeSizes_data();
    void envelopeSizes();
    void envelopeChecks_data();
    void envelopeChecks();
    void topBitsOfTheKeyDoNotMatter();
    void emptyStore();
    void appendAndRemove();
    void removeOnEmptyStoreWritesEnvelopes();
    void filesOfAnotherKeyStopReadsAndChanges();
    void replacementsKeepTheBackupSet();
    void installationIdLivesBesideTheStore();
    void heldLockGivesUp();
    void readersLockBeforeTheyLook();
    void linksAreNeverFollowed();
    void repairNeverMakesThingsWorse();
    void failedWritesChangeNothing();
    void atomicReplace();
    void journalTexts();
    void cutOffUpdatesAreSettled_data();
    void cutOffUpdatesAreSettled();
    void damagedCommitIsLeftAlone();
    void unreadableFileStopsUpdates();
    void checkAndTrim();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void StoreTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    setRunDirectory(m_dir->path());
    InstallationId = "00112233445566778899AABBCCDDEEFF";
    DataFileExtension = ".dll";
}

void StoreTest::cleanup() {
    setRunDirectory({});
    m_dir.reset();
}

void StoreTest::knownAnswer() {
    // FIPS 46-3 known answer, with the key given directly.
    DesKey key;
    const Bytes k = hex("133457799BBCDFF1");
    std::copy(k.begin(), k.end(), key.begin());
    QCOMPARE(desEcb(hex("0123456789ABCDEF"), key, true).toHex().toUpper(),
             QByteArray("85E813540F0AB405"));
    QCOMPARE(desEcb(hex("85E813540F0AB405"), key, false), hex("0123456789ABCDEF"));
    // Single DES from the legacy provider (Debian ships it) and the triple-DES
    // stand-in give the same bytes, both ways.
    QVERIFY(singleDesAvailable());
    const Bytes blocks = QByteArray::fromHex("0123456789ABCDEF00112233445566778899AABBCCDDEEFF");
    QCOMPARE(desEcb(blocks, key, true, true), desEcb(blocks, key, true));
    QCOMPARE(desEcb(desEcb(blocks, key, true), key, false, true), blocks);
    // The same through the key preparation: the bytes of a key text are
    // bit-reversed before use, so this key text gives that DES key.
    const Text keyText = hex("c82cea9ed93dfb8f");
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(prepareKey(keyText).data()), 8), k);
    QCOMPARE(desEcb(hex("0123456789ABCDEF"), prepareKey(keyText), true), hex("85E813540F0AB405"));
    // Longer key texts fold onto 8 bytes by XOR and end at a zero byte.
    QCOMPARE(prepareKey(keyText + keyText), prepareKey(QByteArray(8, '\0')));
    QCOMPARE(prepareKey(keyText + QByteArray("\0xyz", 4)), prepareKey(keyText));
}

void StoreTest::envelopeExample() {
    const Bytes file = encryptData("#15066", Key);
    QCOMPARE(file.size(), 16);
    QCOMPARE(desEcb(file, prepareKey(Key), false),
             hex("0600000023313530363600000000000000").left(16));
    QCOMPARE(decryptData(file, Key), Bytes("#15066"));
}

void StoreTest::envelopeSizes_data() {
    QTest::addColumn<int>("textLength");
    QTest::addColumn<int>("fileLength");
    QTest::newRow("0") << 0 << 8;
    QTest::newRow("4") << 4 << 8;
    QTest::newRow("5") << 5 << 16;
    QTest::newRow("12") << 12 << 16;
    QTest::newRow("13") << 13 << 24;
    QTest::newRow("1680") << 1680 << 1688;
}

void StoreTest::envelopeSizes() {
    QFETCH(int, textLength);
    QFETCH(int, fileLength);
    const Bytes text(textLength, '7');
    const Bytes file = encryptData(text, Key);
    QCOMPARE(file.size(), fileLength);
    QCOMPARE(decryptData(file, Key), text);
    QVERIFY(openEnvelope(file, Key).has_value());
}

void StoreTest::envelopeChecks_data() {
    QTest::addColumn<Bytes>("file");
    QTest::addColumn<Bytes>("expected");
    QTest::addColumn<bool>("isEnvelope");
    QTest::newRow("7 bytes") << Bytes(7, 'x') << Bytes() << false;
    QTest::newRow("9 bytes") << encryptData("abcdefgh", Key).left(9) << Bytes() << false;
    QTest::newRow("no bytes") << Bytes() << Bytes() << false;
    QTest::newRow("prefix 0 in 16 bytes") << enciphered(plainBlock(0, 16)) << Bytes() << false;
    QTest::newRow("prefix beyond the file") << enciphered(plainBlock(13, 16)) << Bytes() << false;
    QTest::newRow("prefix 8 below") << enciphered(plainBlock(4, 16)) << Bytes() << false;
    QTest::newRow("prefix 7 below") << enciphered(plainBlock(5, 16)) << Bytes("efghi") << true;
    QTest::newRow("prefix exactly fits")
        << enciphered(plainBlock(12, 16)) << Bytes("efghijklmnop") << true;
    QTest::newRow("negative prefix") << enciphered(plainBlock(-1, 16)) << Bytes() << false;
    QTest::newRow("empty text") << enciphered(plainBlock(0, 8)) << Bytes() << true;
    QTest::newRow("another key") << encryptData("#15066#15067", OtherKey) << Bytes() << false;
}

void StoreTest::envelopeChecks() {
    QFETCH(Bytes, file);
    QFETCH(Bytes, expected);
    QFETCH(bool, isEnvelope);
    QCOMPARE(decryptData(file, Key), expected);
    QCOMPARE(openEnvelope(file, Key).has_value(), isEnvelope);
}

void StoreTest::topBitsOfTheKeyDoNotMatter() {
    Text flipped = Key;
    for (char& c : flipped)
        c = char(c ^ 0x80);
    QCOMPARE(encryptData("#15066#15067", flipped), encryptData("#15066#15067", Key));
    Text other = Key;
    other[3] = char(other[3] ^ 0x01);
    QVERIFY(encryptData("#15066", other) != encryptData("#15066", Key));
}

void StoreTest::emptyStore() {
    QCOMPARE(poolSize(testSite()), 0);
    const DrawRecord last = lastDraw(testSite());
    QCOMPARE(last.period, Text());
    QCOMPARE(last.digits, Text());
    QCOMPARE(testSite().filePath(3), m_dir->path() + "/3.dll");
    QCOMPARE(testSite().key, Key);
    QCOMPARE(deleteStoreFile(testSite(), 4), 1); // a missing file is no error
}

void StoreTest::appendAndRemove() {
    QCOMPARE(appendDraw(testSite(), {"15066", "1234567"}), UpdateResult::Written);
    QCOMPARE(poolSize(testSite()), 1);
    QCOMPARE(readStoreText(testSite(), 0), Text("#15066"));
    for (int k = 1; k <= 7; ++k)
        QCOMPARE(readStoreText(testSite(), k), Text(1, char('0' + k)));
    QCOMPARE(QFileInfo(testSite().filePath(0)).size(), 16);
    QCOMPARE(QFileInfo(testSite().filePath(7)).size(), 8);
    // The files are exactly the envelopes of their texts.
    QCOMPARE(readFile(testSite().filePath(0)), encryptData("#15066", Key));

    QCOMPARE(appendDraw(testSite(), {"15067", "1752033"}), UpdateResult::Written);
    QCOMPARE(readStoreText(testSite(), 0), Text("#15066#15067"));
    QCOMPARE(readStoreText(testSite(), 2), Text("27"));
    QCOMPARE(lastDraw(testSite()).period, Text("15067"));
    QCOMPARE(lastDraw(testSite()).digits, Text("1752033"));

    QCOMPARE(removeLastDraw(testSite()), UpdateResult::Written);
    QCOMPARE(readStoreText(testSite(), 0), Text("#15066"));
    QCOMPARE(lastDraw(testSite()).digits, Text("1234567"));
    // Texts that a read would refuse are never written: the files stay as they were.
    const Bytes before = readFile(testSite().filePath(0));
    for (const auto& [file, text] : {std::pair{0, Text("15066")},
                                     {0, Text("#15066#1506")},
                                     {0, Text("#15a66")},
                                     {3, Text("3x")},
                                     {3, Text("3\0", 2)}}) {
        const UpdateResult refused = writeStoreText(testSite(), file, text);
        QCOMPARE(refused.status, UpdateResult::Invalid);
        QCOMPARE(refused.file, testSite().fileName(file));
    }
    QCOMPARE(readFile(testSite().filePath(0)), before);
    QCOMPARE(readStoreText(testSite(), 3), Text("3"));
}

void StoreTest::removeOnEmptyStoreWritesEnvelopes() {
    QCOMPARE(removeLastDraw(testSite()), UpdateResult::Written);
    for (int k = 0; k < 8; ++k) {
        QCOMPARE(QFileInfo(testSite().filePath(k)).size(), 8);
        QCOMPARE(readStoreText(testSite(), k), Text());
    }
    // An empty text's envelope is a valid file: it is not kept as damage.
    QCOMPARE(appendDraw(testSite(), {"15066", "1234567"}), UpdateResult::Written);
    QVERIFY(QDir(m_dir->path()).entryList({"*.bak*"}).isEmpty());
}

void StoreTest::filesOfAnotherKeyStopReadsAndChanges() {
    QCOMPARE(appendDraw(testSite(), {"15066", "1234567"}), UpdateResult::Written);
    const Bytes foreign = encryptData("#11111#22222", OtherKey);
    QCOMPARE(writeFile(testSite().filePath(0), foreign), 1);
    QCOMPARE(writeFile(testSite().filePath(1), "damaged"), 1);
    const QMap<QString, Bytes> before = filesIn(m_dir->path());
    // A read says which file it could not read; it never gives an empty pool.
    const PoolRead read = readPool(testSite());
    QCOMPARE(read.status, PoolRead::Unreadable);
    QCOMPARE(read.file, testSite().filePath(0));
    QCOMPARE(read.reason, ForeignFileReason);
    QCOMPARE(read.history.records(), StoreTexts{});
    // A change built on the old texts would tear the pool: it is refused.
    const UpdateResult added = appendDraw(testSite(), {"15067", "7654321"});
    QCOMPARE(added.status, UpdateResult::Unreadable);
    QCOMPARE(added.file, QStringLiteral("0.dll"));
    QCOMPARE(removeLastDraw(testSite()).status, UpdateResult::Unreadable);
    QCOMPARE(filesIn(m_dir->path()), before);
    // A replacement of the whole pool goes ahead: the foreign files are kept as
    // .bak and, with the others, as the backup set.
    QCOMPARE(writeStoreTexts(testSite(), withDrawAppended({}, {"15070", "1111111"})),
             UpdateResult::Written);
    QCOMPARE(readFile(testSite().filePath(0) + ".bak"), foreign);
    QCOMPARE(readFile(testSite().filePath(1) + ".bak"), Bytes("damaged"));
    QVERIFY(!QFile::exists(testSite().filePath(2) + ".bak"));
    QCOMPARE(readFile(testSite().filePath(0) + ".prev"), foreign);
    QCOMPARE(readFile(testSite().filePath(2) + ".prev"), before.value("2.dll"));
    QCOMPARE(readStoreText(testSite(), 0), Text("#15070"));
    // A later foreign file does not replace the kept one.
    QCOMPARE(writeFile(testSite().filePath(0), "other damage!!!!"), 1);
    QCOMPARE(writeStoreTexts(testSite(), {}), UpdateResult::Written);
    QCOMPARE(readFile(testSite().filePath(0) + ".bak"), foreign);
    QCOMPARE(readFile(testSite().filePath(0) + ".bak.2"), Bytes("other damage!!!!"));
    // Deleting a foreign file keeps it as well.
    QCOMPARE(writeFile(testSite().filePath(5), "damage"), 1);
    QCOMPARE(deleteStoreFile(testSite(), 5), 1);
    QCOMPARE(readFile(testSite().filePath(5) + ".bak"), Bytes("damage"));
}

void StoreTest::replacementsKeepTheBackupSet() {
    // No backup set yet: nothing to restore, nothing changed.
    QCOMPARE(appendDraw(testSite(), {"15066", "1234567"}), UpdateResult::Written);
    QCOMPARE(backupSet(testSite()).present, false);
    QCOMPARE(swapWithBackup(testSite()).status, UpdateResult::Unwritten);
    QCOMPARE(readStoreText(testSite(), 0), Text("#15066"));
    QCOMPARE(appendDraw(testSite(), {"15067", "7654321"}), UpdateResult::Written);
    const QMap<QString, Bytes> twoDraws = filesIn(m_dir->path());

    // A replacement keeps the pool it replaces as the backup set, byte for byte.
    QCOMPARE(writeStoreTexts(testSite(), withDrawAppended({}, {"20001", "0000000"})),
             UpdateResult::Written);
    QCOMPARE(poolSize(testSite()), 1);
    for (int k = 0; k < 8; ++k)
        QCOMPARE(readFile(testSite().filePath(k) + ".prev"),
                 twoDraws.value(QString("%1.dll").arg(k)));
    QCOMPARE(backupSet(testSite()).draws, 2);
    const QMap<QString, Bytes> replaced = filesIn(m_dir->path());

    // Restore swaps the two: the pool before the replacement is back, and the
    // one it replaced is the backup set, so the restore can itself be undone.
    QCOMPARE(swapWithBackup(testSite()), UpdateResult::Written);
    QCOMPARE(readStoreText(testSite(), 0), Text("#15066#15067"));
    for (int k = 0; k < 8; ++k) {
        const QString name = QString("%1.dll").arg(k);
        QCOMPARE(readFile(testSite().filePath(k)), twoDraws.value(name));
        QCOMPARE(readFile(testSite().filePath(k) + ".prev"), replaced.value(name));
    }
    QCOMPARE(swapWithBackup(testSite()), UpdateResult::Written);
    QCOMPARE(filesIn(m_dir->path()), replaced);

    // Each new replacement takes the place of the previous backup set;
    // adds and removals leave it alone.
    QCOMPARE(appendDraw(testSite(), {"20002", "2222222"}), UpdateResult::Written);
    QCOMPARE(backupSet(testSite()).draws, 2);
    QCOMPARE(writeStoreTexts(testSite(), {}), UpdateResult::Written);
    QCOMPARE(backupSet(testSite()).draws, 2);
    QCOMPARE(readStoreText(testSite(), 0), Text());
    QCOMPARE(swapWithBackup(testSite()), UpdateResult::Written);
    QCOMPARE(readStoreText(testSite(), 0), Text("#20001#20002"));
    // Missing store files count as empty texts on either side.
    for (int k = 0; k < 8; ++k)
        QVERIFY(QFile::remove(testSite().filePath(k) + ".prev"));
    QVERIFY(QFile::copy(testSite().filePath(1), testSite().filePath(1) + ".prev"));
    QCOMPARE(swapWithBackup(testSite()), UpdateResult::Written);
    QCOMPARE(readStoreText(testSite(), 1), Text("02"));
    QCOMPARE(readStoreText(testSite(), 0), Text());
}

void StoreTest::installationIdLivesBesideTheStore() {
    const QString dir = m_dir->path();
    // An empty folder: the id is derived and kept with the first update.
    QCOMPARE(establishInstallationId(dir), deriveInstallationId());
    QVERIFY(!QFile::exists(dir + "/install.id"));
    InstallationId = deriveInstallationId();
    QCOMPARE(appendDraw(testSite(), {"15066", "1234567"}), UpdateResult::Written);
    QCOMPARE(readFile(dir + "/install.id"), deriveInstallationId());

    // A folder of an earlier version (pool files, no install.id) is given
    // the id its files were written with, and goes on reading.
    QVERIFY(QFile::remove(dir + "/install.id"));
    QCOMPARE(establishInstallationId(dir), deriveInstallationId());
    QCOMPARE(readFile(dir + "/install.id"), deriveInstallationId());
    QCOMPARE(readStoreText(testSite(), 0), Text("#15066"));
    // ... but only an id that opens its files: files of another key (or a
    // machine id that could not be read this once) leave it without one.
    QVERIFY(QFile::remove(dir + "/install.id"));
    for (int k = 0; k < 8; ++k)
        QCOMPARE(writeFile(testSite().filePath(k), encryptData("#1", OtherKey)), 1);
    QCOMPARE(establishInstallationId(dir), deriveInstallationId());
    QVERIFY(!QFile::exists(dir + "/install.id"));

    // A folder carried over from another computer, or kept over a new system:
    // its install.id names the key, whatever this machine's id is.
    QTemporaryDir carried;
    setRunDirectory(carried.path());
    InstallationId = "00112233445566778899AABBCCDDEEFF";
    QCOMPARE(appendDraw(testSite(), {"15001", "7777777"}), UpdateResult::Written);
    InstallationId = deriveInstallationId();
    QCOMPARE(readPool(testSite()).status, PoolRead::Unreadable); // under this machine's key
    InstallationId = establishInstallationId(carried.path());
    QCOMPARE(InstallationId, Text("00112233445566778899AABBCCDDEEFF"));
    QCOMPARE(readStoreText(testSite(), 0), Text("#15001"));

    // A damaged install.id is no id: the derived one stands in, and the file
    // is left for a person to look at.
    QCOMPARE(writeFile(carried.filePath("install.id"), "not an id"), 1);
    QCOMPARE(readInstallationId(carried.path()), std::optional<Text>(Text()));
    QCOMPARE(establishInstallationId(carried.path()), deriveInstallationId());
    QCOMPARE(readFile(carried.filePath("install.id")), Bytes("not an id"));
    // A folder that cannot be written keeps working under the derived id.
    QVERIFY(QFile::remove(carried.filePath("install.id")));
    QVERIFY(QFile::setPermissions(carried.path(), QFile::ReadOwner | QFile::ExeOwner));
    if (permissionsBind()) {
        QCOMPARE(establishInstallationId(carried.path()), deriveInstallationId());
        QVERIFY(!QFile::exists(carried.filePath("install.id")));
    }
    QVERIFY(QFile::setPermissions(carried.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void StoreTest::heldLockGivesUp() {
    QCOMPARE(appendDraw(testSite(), {"15066", "1234567"}), UpdateResult::Written);
    const QMap<QString, Bytes> before = filesIn(m_dir->path());
    // Another program holds the store (a lock of its own on the folder).
    HeldStoreLock other(m_dir->path());
    QVERIFY(other.held());
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(appendDraw(testSite(), {"15067", "7654321"}).status, UpdateResult::Busy);
    QVERIFY(waited.elapsed() >= LockWaitMs - 100);
    QCOMPARE(readPool(testSite()).status, PoolRead::Busy);
    other.release();
    QCOMPARE(filesIn(m_dir->path()), before);
    QCOMPARE(appendDraw(testSite(), {"15067", "7654321"}), UpdateResult::Written);
}

void StoreTest::readersLockBeforeTheyLook() {
    QCOMPARE(appendDraw(testSite(), {"15066", "1234567"}), UpdateResult::Written);
    const StoreTexts newTexts = withDrawAppended(readStoreTexts(testSite()), {"15067", "7654321"});
    // A writer holds the store; a reader waits for it.
    HeldStoreLock writer(m_dir->path());
    QVERIFY(writer.held());
    std::atomic<bool> done = false;
    PoolRead read;
    const int retries = FolderLock::busyRetries();
    std::thread reader([&] {
        read = readPool(testSite());
        done = true;
    });
    // The reader has found the store taken and waits: it has not looked.
    QTRY_VERIFY(FolderLock::busyRetries() > retries);
    QVERIFY(!done);
    // Meanwhile the writer commits and dies half way through its renames.
    const StoreSite site = testSite();
    const std::optional<Journal> journal = stageUpdate(site, newTexts);
    QVERIFY(journal);
    QCOMPARE(writeFile(site.journalPath(), journalText(*journal)), 1);
    for (int k = 0; k < 4; ++k)
        QCOMPARE(renameFile(site.stagedPath(k), site.filePath(k)), 1);
    writer.release();
    reader.join();
    // The reader finished the update before it read: the new pool, whole.
    QVERIFY(read.ok());
    QCOMPARE(read.history.records(), newTexts);
    QVERIFY(!QFile::exists(site.journalPath()));
}

void StoreTest::linksAreNeverFollowed() {
#ifdef Q_OS_WIN
    QSKIP("symbolic links are the Linux build's to test (CREATE_NEW refuses any name taken)");
#else
    QCOMPARE(appendDraw(testSite(), {"15066", "1234567"}), UpdateResult::Written);
    // Links planted where the store makes its files, pointing outside.
    QTemporaryDir outside;
    const QStringList planted{"0.dll.new", "pool.journal", "3.dll.prev.new", "install.id.new"};
    for (const QString& name : planted) {
        QCOMPARE(writeFile(outside.filePath(name), "keep me"), 1);
        QVERIFY(QFile::link(outside.filePath(name), m_dir->filePath(name)));
    }
    QCOMPARE(writeFile(testSite().filePath(2), "damaged"), 1);
    QVERIFY(QFile::link(outside.filePath("0.dll.new"), testSite().filePath(2) + ".bak"));
    QCOMPARE(writeStoreTexts(testSite(), withDrawAppended({}, {"15067", "7654321"})),
             UpdateResult::Written);
    for (const QString& name : planted)
        QCOMPARE(readFile(outside.filePath(name)), Bytes("keep me"));
    QCOMPARE(readStoreText(testSite(), 0), Text("#15067"));
    QCOMPARE(readFile(testSite().filePath(2) + ".bak.2"), Bytes("damaged"));
    // A link made in the middle of an update (after the leftovers are gone)
    // makes the update fail rather than write through it.
    QVERIFY(QFile::link(outside.filePath("0.dll.new"), m_dir->filePath("1.dll.new")));
    StoreWrites writes{{"1.dll", encryptData("1", Key)}};
    const StoreSite site = testSite();
    QCOMPARE(commitStoreWrites(site, writes).status, UpdateResult::Unwritten);
    QCOMPARE(readFile(outside.filePath("0.dll.new")), Bytes("keep me"));
#endif
}

void StoreTest::repairNeverMakesThingsWorse() {
    for (const auto& [period, digits] :
         {std::pair{"15066", "1111111"}, std::pair{"15067", "2222222"},
          std::pair{"15068", "3333333"}})
        QCOMPARE(appendDraw(testSite(), {period, digits}), UpdateResult::Written);
    QCOMPARE(writeStoreText(testSite(), 2, "12"), UpdateResult::Written);
    // A foreign file cannot be repaired: nothing changes.
    QCOMPARE(writeFile(testSite().filePath(6), encryptData("123", OtherKey)), 1);
    const QMap<QString, Bytes> before = filesIn(m_dir->path());
    const UpdateResult refused = repairStore(testSite());
    QCOMPARE(refused.status, UpdateResult::Unreadable);
    QCOMPARE(refused.file, QStringLiteral("6.dll"));
    QCOMPARE(filesIn(m_dir->path()), before);
    // A missing file is left out of the count: the others keep their draws
    // down to the shortest present one, and the pool before is the backup set.
    QVERIFY(QFile::remove(testSite().filePath(6)));
    RepairReport report;
    QCOMPARE(repairStore(testSite(), &report), UpdateResult::Written);
    for (int file = 0; file < 8; ++file)
        QCOMPARE(report[size_t(file)].missing, file == 6);
    QCOMPARE(report[2].kept, 2);
    QCOMPARE(report[1].kept, 2);
    QCOMPARE(report[1].dropped, 1);
    QCOMPARE(report[1].droppedText, Text("3"));
    QCOMPARE(readStoreText(testSite(), 1), Text("12"));
    QCOMPARE(readStoreText(testSite(), 0), Text("#15066#15067"));
    QVERIFY(!QFile::exists(testSite().filePath(6)));
    QCOMPARE(backupSet(testSite()).draws, 3);
}

void StoreTest::failedWritesChangeNothing() {
    QCOMPARE(appendDraw(testSite(), {"15066", "1234567"}), UpdateResult::Written);
    QMap<int, Bytes> before;
    for (int k = 0; k < 8; ++k)
        before[k] = readFile(testSite().filePath(k));
    // File 5 cannot be replaced: nothing of the update may land.
    QVERIFY(QFile::remove(testSite().filePath(5)));
    QVERIFY(QDir(m_dir->path()).mkdir("5.dll"));
    QCOMPARE(appendDraw(testSite(), {"15067", "7654321"}), UpdateResult::Unwritten);
    QCOMPARE(removeLastDraw(testSite()), UpdateResult::Unwritten);
    for (int k : {0, 1, 2, 3, 4, 6, 7})
        QCOMPARE(readFile(testSite().filePath(k)), before[k]);
    // No temporary file is left behind (7 store files and install.id).
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 8);
    // A store folder that does not exist.
    setRunDirectory(m_dir->path() + "/missing");
    QCOMPARE(appendDraw(testSite(), {"15067", "7654321"}), UpdateResult::Unwritten);
    QCOMPARE(writeStoreText(testSite(), 0, "#1"), UpdateResult::Unwritten);
}

void StoreTest::atomicReplace() {
#ifdef Q_OS_WIN
    QSKIP("hard links are the Linux build's to test");
#else
    QCOMPARE(writeStoreText(testSite(), 0, "#15066"), UpdateResult::Written);
    const QString path = testSite().filePath(0);
    // The new content is put in place by renaming: a link to the old file
    // keeps the old bytes, never a torn mixture.
    const QString hardLink = m_dir->filePath("old-0.dll");
    QVERIFY(::link(QFile::encodeName(path), QFile::encodeName(hardLink)) == 0);
    QCOMPARE(writeStoreText(testSite(), 0, "#15066#15067"), UpdateResult::Written);
    QCOMPARE(readFile(hardLink), encryptData("#15066", Key));
    QCOMPARE(readStoreText(testSite(), 0), Text("#15066#15067"));
#endif
}

void StoreTest::journalTexts() {
    const StoreSite site = testSite();
    const Journal journal{{"0.dll", journalEntryOf("abc")},
                          {"5.dll.prev", journalEntryOf(Bytes(24, 'x'))},
                          {"install.id", journalEntryOf("00112233445566778899AABBCCDDEEFF")}};
    const Bytes text = journalText(journal);
    QCOMPARE(parseJournal(text, site), std::optional<Journal>(journal));
    // A journal cut off anywhere is no commit.
    for (qsizetype n = 0; n < text.size(); ++n)
        QVERIFY2(!parseJournal(text.left(n), site), qPrintable(QString::number(n)));
    // Nor is one with any byte changed.
    for (qsizetype i = 0; i < text.size(); ++i) {
        Bytes damaged = text;
        damaged[i] = char(damaged[i] ^ 0x01);
        QVERIFY2(!parseJournal(damaged, site), qPrintable(QString::number(i)));
    }
    QVERIFY(!parseJournal(text + "x", site));
    // Only the store's own files, each once: never a path elsewhere.
    for (const char* name : {"8.dll", "notes.txt", "../0.dll", "/etc/passwd", "0.dll.new", "-1"})
        QVERIFY2(!parseJournal(journalText({{name, journalEntryOf("a")}}), site), name);
    // install.id is not one of them where it does not live (the new game's folder).
    StoreSite inner = site;
    inner.keepsId = false;
    QVERIFY(!parseJournal(journalText({{"install.id", journalEntryOf("a")}}), inner));
    // A journal of an earlier version named the store files by their numbers.
    QCOMPARE(parseJournal(journalText({{"3", journalEntryOf("a")}}), site),
             std::optional<Journal>(Journal{{"3.dll", journalEntryOf("a")}}));
    Bytes twice = journalText({{"1.dll", journalEntryOf("a")}});
    const qsizetype line = twice.indexOf("file 1");
    twice.insert(line, twice.mid(line, twice.indexOf('\n', line) - line + 1));
    twice = twice.left(twice.lastIndexOf("commit "));
    twice += "commit " + QCryptographicHash::hash(twice, QCryptographicHash::Sha256).toHex() + '\n';
    QVERIFY(!parseJournal(twice, site));
}

void StoreTest::cutOffUpdatesAreSettled_data() {
    QTest::addColumn<int>("renamed");  // new files already in place
    QTest::addColumn<int>("journal");  // 0 none, 1 torn, 2 whole
    QTest::addColumn<bool>("newPool"); // which pool must stand
    QTest::newRow("new files only") << 0 << 0 << false;
    QTest::newRow("torn journal") << 0 << 1 << false;
    QTest::newRow("committed, nothing renamed") << 0 << 2 << true;
    QTest::newRow("committed, three renamed") << 3 << 2 << true;
    QTest::newRow("committed, all renamed") << 8 << 2 << true;
}

void StoreTest::cutOffUpdatesAreSettled() {
    QFETCH(int, renamed);
    QFETCH(int, journal);
    QFETCH(bool, newPool);
    QCOMPARE(appendDraw(testSite(), {"15066", "1234567"}), UpdateResult::Written);
    const StoreTexts oldTexts = readStoreTexts(testSite());
    const StoreTexts newTexts = withDrawAppended(oldTexts, {"15067", "7654321"});
    // Files of the user's beside the store are never touched.
    const QStringList others{"notes.txt", "0.dll.bak", "9.dll.new", "pool.journal.old"};
    for (const QString& name : others)
        QCOMPARE(writeFile(m_dir->filePath(name), name.toLatin1()), 1);

    // An update cut off part way, as a kill leaves it.
    const StoreSite site = testSite();
    const std::optional<Journal> entries = stageUpdate(site, newTexts);
    QVERIFY(entries);
    for (int k = 0; k < renamed; ++k)
        QCOMPARE(renameFile(site.stagedPath(k), site.filePath(k)), 1);
    const Bytes text = journalText(*entries);
    if (journal > 0)
        QCOMPARE(writeFile(site.journalPath(), journal == 1 ? text.left(text.size() / 2) : text),
                 1);

    QCOMPARE(readStoreTexts(testSite()), newPool ? newTexts : oldTexts);
    QStringList expected = others;
    for (int k = 0; k < 8; ++k)
        expected << QString::number(k) + ".dll";
    expected << "install.id";
    expected.sort();
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), expected);
    for (const QString& name : others)
        QCOMPARE(readFile(m_dir->filePath(name)), name.toLatin1());
}

void StoreTest::damagedCommitIsLeftAlone() {
    // A whole journal whose new file is neither there nor in place (damage by
    // hand): nothing is renamed or dropped, and no update starts.
    QCOMPARE(appendDraw(testSite(), {"15066", "1234567"}), UpdateResult::Written);
    const StoreSite site = testSite();
    QCOMPARE(writeFile(site.journalPath(), journalText({{"2.dll", journalEntryOf("other bytes")}})),
             1);
    QCOMPARE(writeFile(site.stagedPath(2), "yet other bytes!"), 1);
    QCOMPARE(appendDraw(testSite(), {"15067", "7654321"}), UpdateResult::Unreadable);
    QVERIFY(QFile::exists(site.journalPath()));
    QVERIFY(QFile::exists(site.stagedPath(2)));
    // Nor is the pool read as if that commit were not there: which pool stands
    // is not known, and the read says so.
    const PoolRead read = readPool(testSite());
    QCOMPARE(read.status, PoolRead::Unreadable);
    QCOMPARE(read.file, QStringLiteral("2.dll"));
}

void StoreTest::unreadableFileStopsUpdates() {
#ifdef Q_OS_WIN
    QSKIP("a file that cannot be opened is made with a link to itself, on Linux");
#else
    QCOMPARE(appendDraw(testSite(), {"15066", "1234567"}), UpdateResult::Written);
    QMap<int, Bytes> before;
    for (int k = 0; k < 8; ++k)
        before[k] = readFile(testSite().filePath(k));
    // 3.dll is there but cannot be opened: a link to itself.
    QVERIFY(QFile::remove(testSite().filePath(3)));
    QVERIFY(QFile::link(testSite().filePath(3), testSite().filePath(3)));
    const PoolRead read = readPool(testSite()); // never taken for an empty pool
    QCOMPARE(read.status, PoolRead::Unreadable);
    QCOMPARE(read.file, testSite().filePath(3));
    QCOMPARE(read.reason, systemErrorText(ELOOP));
    QCOMPARE(appendDraw(testSite(), {"15067", "7654321"}), UpdateResult::Unreadable);
    QCOMPARE(removeLastDraw(testSite()), UpdateResult::Unreadable);
    QCOMPARE(writeStoreTexts(testSite(), StoreTexts{}), UpdateResult::Unreadable);
    for (int k : {0, 1, 2, 4, 5, 6, 7})
        QCOMPARE(readFile(testSite().filePath(k)), before[k]);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::System).size(), 9);
    const StoreCheck check = checkStore(testSite());
    QVERIFY(!check.agree);
    QCOMPARE(check.files[3].status, StoreFileState::Unreadable);
    QCOMPARE(check.files[3].error, ELOOP);
#endif
}

void StoreTest::checkAndTrim() {
    QVERIFY(checkStore(testSite()).agree); // no files: an empty pool
    for (const auto& [period, digits] :
         {std::pair{"15066", "1111111"}, std::pair{"15067", "2222222"},
          std::pair{"15068", "3333333"}})
        QCOMPARE(appendDraw(testSite(), {period, digits}), UpdateResult::Written);
    QVERIFY(checkStore(testSite()).agree);
    QCOMPARE(checkStore(testSite()).draws[4], 3);
    // Torn as an interrupted add left it: the period text one record ahead,
    // file 2 one digit behind, file 6 of another installation.
    QCOMPARE(writeStoreText(testSite(), 0, "#15066#15067#15068#15069"), UpdateResult::Written);
    QCOMPARE(writeStoreText(testSite(), 2, "12"), UpdateResult::Written);
    QCOMPARE(writeFile(testSite().filePath(6), encryptData("123", OtherKey)), 1);
    const StoreCheck torn = checkStore(testSite());
    QVERIFY(!torn.agree);
    QCOMPARE(torn.draws[0], 4);
    QCOMPARE(torn.draws[2], 2);
    QCOMPARE(torn.files[6].status, StoreFileState::NotEnvelope);
    QCOMPARE(torn.files[1].status, StoreFileState::Readable);

    StoreTexts texts{"#15066#15067#15068#15069", "123", "12", "123", "", "123", "123", "123"};
    const StoreTexts trimmed = trimmedToCommonDraws(texts);
    QCOMPARE(trimmed[0], Text());
    texts[4] = "123";
    QCOMPARE(trimmedToCommonDraws(texts),
             (StoreTexts{"#15066#15067", "12", "12", "12", "12", "12", "12", "12"}));
    // A period text that holds fewer records than the positions hold digits.
    QCOMPARE(trimmedToCommonDraws({"#15066", "123", "12", "123", "123", "123", "123", "123"})[3],
             Text("1"));
}

QTEST_GUILESS_MAIN(StoreTest)
#include "test_store.moc"
