#include "gui/help/updatecheck.h"

#include "core/base/globals.h"
#include "core/base/interaction.h"
#include "core/base/net.h"
#include "core/base/number.h"
#include "core/help/links.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>

namespace zv::help {

void tellVersionFinding(const Text& versionText, bool asked) {
    const VersionNotice notice = readVersionText(versionText);
    switch (notice.finding) {
    case VersionFinding::Newer:
        // The version file's own bytes (GBK), as the maker wrote them.
        if (messageBox(fromGbk(versionText) + QStringLiteral("\r\n\r\n是否更新？"),
                       MbYesNo | MbIconInformation, QStringLiteral("检测到新版本：")) == AnswerYes)
            for (const Text& address : updateAddresses(notice))
                openUrl(address);
        return;
    case VersionFinding::UpToDate:
        if (asked)
            messageBox(QStringLiteral("\"%1v%2\" 已是最新版本，不需要升级。")
                           .arg(fromGbk(ProductName), fromGbk(zv::productVersionText())),
                       MbIconInformation, QStringLiteral("软件更新："));
        return;
    case VersionFinding::Unreadable:
        // Not a success: nothing is known of a newer version.
        if (asked)
            messageBox(QStringLiteral("无法读取版本文件（没有连接到网站，或文件中没有版本号），"
                                      "不能确定是否有新版本。请检查网络连接后再试。"),
                       MbIconStop, QStringLiteral("软件更新："));
        return;
    }
}

void checkVersionAsked(QObject* context, std::function<Bytes()> fetch) {
    if (readVersionText(VersionText).finding != VersionFinding::Unreadable) {
        tellVersionFinding(VersionText, true);
        return;
    }
    static QPointer<QFutureWatcher<Bytes>> underWay;
    if (underWay)
        return; // the answer of the fetch under way is told when it comes
    if (!fetch)
        fetch = [address = versionFileAddress()] { return fetchUrl(address); };
    auto* watcher = new QFutureWatcher<Bytes>(context);
    underWay = watcher;
    QObject::connect(watcher, &QFutureWatcher<Bytes>::finished, context, [watcher] {
        watcher->deleteLater();
        VersionText = bytesToText(watcher->result());
        tellVersionFinding(VersionText, true);
    });
    watcher->setFuture(QtConcurrent::run(std::move(fetch)));
}

} // namespace zv::help
