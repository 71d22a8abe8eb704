#include "core/store/messages.h"

#include "core/base/files.h"

#include <QDir>

namespace zv::store {

QString saveErrorMessage() {
    return QStringLiteral("号码保存失败：请检查程序所在目录是否可写！");
}

QString readErrorMessage() {
    return QStringLiteral("号库文件读取失败：号库未作任何改动，请检查程序所在目录！");
}

QString busyMessage() {
    return QStringLiteral("号库正被另一个程序使用：号库未作任何改动，请稍后重试！");
}

namespace {

// "（3.dll：不是本安装的号库文件，或已损坏）": the file and what is wrong with it.
QString detail(const QString& file, const QString& reason) {
    if (file.isEmpty())
        return {};
    const QString why =
        reason == ForeignFileReason ? QStringLiteral("不是本安装的号库文件，或已损坏") : reason;
    return QStringLiteral("（%1%2%3）")
        .arg(shownPath(file), why.isEmpty() ? QString() : QStringLiteral("："), why);
}

} // namespace

namespace {

// The folder in use, as the messages name it.
QString folderShown(const QString& dir) {
    return QStringLiteral("“%1”").arg(shownPath(dir));
}

} // namespace

QString updateErrorMessage(const UpdateResult& result) {
    switch (result.status) {
    case UpdateResult::Busy:
        return busyMessage();
    case UpdateResult::Unreadable:
        return (result.dir.isEmpty()
                    ? readErrorMessage()
                    : QStringLiteral("号库文件读取失败：号库未作任何改动，请检查号库文件夹%1！")
                          .arg(folderShown(result.dir))) +
               detail(result.file, result.reason);
    case UpdateResult::Unfinished:
        return QStringLiteral("号库更新未能全部完成") + detail(result.file, result.reason) +
               QStringLiteral("：新号库已经提交，下次打开号库时会自动完成。");
    case UpdateResult::Declined:
        return result.reason;
    case UpdateResult::Invalid:
        return QStringLiteral("号码未保存") + detail(result.file, result.reason) +
               QStringLiteral("：号库未作任何改动。");
    case UpdateResult::Written:
    case UpdateResult::Unwritten:
        break;
    }
    return (result.dir.isEmpty() ? saveErrorMessage()
                                 : QStringLiteral("号码保存失败：请检查号库文件夹%1是否可写！")
                                       .arg(folderShown(result.dir))) +
           detail(result.file, result.reason);
}

QString bookUpdateErrorMessage(const UpdateResult& result) {
    const QString folder = result.dir.isEmpty() ? QString() : folderShown(result.dir);
    switch (result.status) {
    case UpdateResult::Busy:
        return QStringLiteral("号库文件夹正被另一个程序使用：投注未作任何改动，请稍后重试！");
    case UpdateResult::Unfinished:
        return QStringLiteral("投注的修改未能全部完成") + detail(result.file, result.reason) +
               QStringLiteral("：新的投注已经提交，下次打开时会自动完成。");
    case UpdateResult::Declined:
        return result.reason;
    case UpdateResult::Unreadable:
    case UpdateResult::Invalid:
    case UpdateResult::Written:
    case UpdateResult::Unwritten:
        break;
    }
    return QStringLiteral("投注保存失败：请检查号库文件夹%1是否可写！").arg(folder) +
           detail(result.file, result.reason) + QStringLiteral("没有作任何改动。");
}

QString readErrorMessage(const PoolRead& read) {
    if (read.status == PoolRead::Busy)
        return busyMessage();
    return QStringLiteral("号库文件读取失败") + detail(read.file, read.reason) +
           QStringLiteral("：号库未作任何改动。可以用“恢复上一个号库”找回备份，或重新导入号码。");
}

} // namespace zv::store
