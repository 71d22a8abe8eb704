#include "core/base/settings.h"

#include "core/base/files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <atomic>
#include <memory>
#include <mutex>

namespace zv::settings {

namespace {

// The organisation and the program, as the settings have always been named.
QString organisation() {
    return QStringLiteral("Korvane");
}
QString program() {
    return QStringLiteral("Zanvelo");
}

// A settings file is small; anything bigger is no file of ours.
constexpr qint64 MaxSettingsBytes = 1 << 20;

std::mutex& folderMutex() {
    static std::mutex mutex;
    return mutex;
}
QString& folderInUse() {
    static QString folder;
    return folder;
}
std::atomic<bool> problemSaid{false};

QString folder() {
    const std::lock_guard<std::mutex> guard(folderMutex());
    return folderInUse();
}

// The settings, or nullptr where their file is no regular file.
std::unique_ptr<QSettings> open() {
    if (!problem().isEmpty())
        return nullptr;
    const QString path = filePath();
    if (path.isEmpty()) // the registry
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           organisation(), program());
    // The file alone: no fallbacks to other files, each of which would be
    // read (and could hang) as well.
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

} // namespace

QString builtinOfferedKey(const QString& storeFolder, const QString& gameKey) {
    // The folder as a short digest: any path makes a valid key.
    const QByteArray digest = QCryptographicHash::hash(
        QDir::cleanPath(QFileInfo(storeFolder).absoluteFilePath()).toUtf8(),
        QCryptographicHash::Sha256);
    return QStringLiteral("builtinOffered/%1-%2")
        .arg(QString::fromLatin1(digest.toHex().left(16)), gameKey);
}

QString filePath() {
    const QString given = folder();
    if (!given.isEmpty())
        return given + QLatin1Char('/') + organisation() + QLatin1Char('/') + program() +
               QStringLiteral(".ini");
#ifdef Q_OS_WIN
    return {};
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + organisation() + QLatin1Char('/') + program() +
           QStringLiteral(".conf");
#endif
}

QString problem() {
    const QString path = filePath();
    if (path.isEmpty())
        return {};
    switch (pathKind(path)) {
    case PathKind::Missing:
        return {};
    case PathKind::Regular:
        if (QFileInfo(path).size() <= MaxSettingsBytes)
            return {};
        return QStringLiteral("设置文件“%1”过大，没有读取，使用默认设置")
            .arg(QDir::toNativeSeparators(path));
    case PathKind::Folder:
    case PathKind::Other:
        break;
    }
    return QStringLiteral("设置文件“%1”不是普通文件，没有读取，使用默认设置")
        .arg(QDir::toNativeSeparators(path));
}

QString problemOnce() {
    const QString found = problem();
    if (found.isEmpty() || problemSaid.exchange(true))
        return {};
    return found;
}

QVariant value(const QString& key, const QVariant& fallback) {
    const std::unique_ptr<QSettings> settings = open();
    return settings ? settings->value(key, fallback) : fallback;
}

QVariant value(const char* key, const QVariant& fallback) {
    return value(QString::fromLatin1(key), fallback);
}

void setValue(const QString& key, const QVariant& value) {
    if (const std::unique_ptr<QSettings> settings = open())
        settings->setValue(key, value);
}

void setValue(const char* key, const QVariant& value) {
    setValue(QString::fromLatin1(key), value);
}

void useFolder(const QString& given) {
    const std::lock_guard<std::mutex> guard(folderMutex());
    folderInUse() = given;
}

} // namespace zv::settings
