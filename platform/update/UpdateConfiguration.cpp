#include "UpdateConfiguration.h"

#include "BundleInfoPlist.h"
#include "Ed25519.h"
#include "Preferences.h"

UpdateConfiguration UpdateConfiguration::fromBundle(const QString& bundlePath, const QString& feedUrlKey,
                                                    const QString& publicKeyKey,
                                                    const Preferences& preferences,
                                                    const QString& downloadFolder)
{
    const BundleInfoPlist info(bundlePath);
    UpdateConfiguration configuration;
    configuration.bundlePath = bundlePath;
    configuration.downloadFolder = downloadFolder;
    const QString version = info.text(QStringLiteral("CFBundleShortVersionString"));
    const QString build = info.text(QStringLiteral("CFBundleVersion"));
    configuration.version = version.isEmpty() ? QStringLiteral("0") : version;
    configuration.build = build.isEmpty() ? QStringLiteral("0") : build;
    const QVariant overridden = preferences.value(feedUrlOverrideKey);
    const QString feed =
        overridden.typeId() == QMetaType::QString ? overridden.toString() : info.text(feedUrlKey);
    configuration.feedUrl = QUrl(feed, QUrl::StrictMode);
    const QVariant deadline = preferences.value(fetchDeadlineKey);
    const bool isNumber = deadline.typeId() == QMetaType::Double || deadline.typeId() == QMetaType::LongLong;
    if (isNumber && deadline.toDouble() > 0 && deadline.toDouble() <= 24 * 60 * 60) {
        configuration.fetchDeadlineMilliseconds = int(deadline.toDouble() * 1000);
    }
    const auto key = QByteArray::fromBase64Encoding(info.text(publicKeyKey).toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (key && (*key).size() == Ed25519::keySize) {
        configuration.publicKey = *key;
    }
    return configuration;
}
