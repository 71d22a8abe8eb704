#include "core/base/globals.h"

#include "core/base/number.h"
#include "zanvelo_config.h"

#include <QCryptographicHash>
#include <QSysInfo>

namespace zv {

float ProductVersion = 0.0f;
Text ProductName;
Text SiteCode;
Text SitePath;
Text InstallationId;
Text DataFileExtension;
Text VersionText;

void setProductGlobals() {
    ProductVersion = QByteArray(ZANVELO_VERSION).toFloat();
    ProductName = "Zanvelo";
    SiteCode = "qbtrwmex";
    SitePath = "/soft/qbtrwmex/";
    DataFileExtension = ".dll";
}

void releaseGlobals() {
    ProductVersion = 0.0f;
    ProductName.clear();
    SiteCode.clear();
    SitePath.clear();
    InstallationId.clear();
    DataFileExtension.clear();
    VersionText.clear();
}

Text installationIdFor(const QByteArray& machineId) {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray("Zanvelo") + machineId, QCryptographicHash::Sha256);
    return digest.toHex().toUpper().left(32);
}

Text deriveInstallationId() {
    return installationIdFor(QSysInfo::machineUniqueId());
}

Text productVersionText() {
    return toText(ProductVersion);
}

} // namespace zv
