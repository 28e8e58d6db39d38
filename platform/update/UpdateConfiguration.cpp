#include "UpdateConfiguration.h"

#include "Ed25519.h"
#include "Preferences.h"
#include "PropertyList.h"

namespace {

QString infoText(const QVariantMap& info, const QString& key)
{
    const QVariant value = info.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

UpdateConfiguration UpdateConfiguration::fromBundle(const QString& bundlePath, const QString& feedUrlKey,
                                                    const QString& publicKeyKey,
                                                    const Preferences& preferences,
                                                    const QString& downloadFolder)
{
    QVariantMap info;
    try {
        info = PropertyList::readFile(bundlePath + QStringLiteral("/Contents/Info.plist")).toMap();
    } catch (const Error&) {
        // A bundle without a readable Info.plist runs as version "0" without a feed.
    }
    UpdateConfiguration configuration;
    configuration.bundlePath = bundlePath;
    configuration.downloadFolder = downloadFolder;
    const QString version = infoText(info, QStringLiteral("CFBundleShortVersionString"));
    const QString build = infoText(info, QStringLiteral("CFBundleVersion"));
    configuration.version = version.isEmpty() ? QStringLiteral("0") : version;
    configuration.build = build.isEmpty() ? QStringLiteral("0") : build;
    const QVariant overridden = preferences.value(feedUrlOverrideKey);
    const QString feed =
        overridden.typeId() == QMetaType::QString ? overridden.toString() : infoText(info, feedUrlKey);
    configuration.feedUrl = QUrl(feed, QUrl::StrictMode);
    const auto key = QByteArray::fromBase64Encoding(infoText(info, publicKeyKey).toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (key && (*key).size() == Ed25519::keySize) {
        configuration.publicKey = *key;
    }
    return configuration;
}
