#pragma once

#include "UpdateDownloader.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

class Preferences;

// What the engine needs to know about the running bundle and where its updates come from.
struct UpdateConfiguration {
    QString bundlePath;
    // The running bundle's "CFBundleShortVersionString" and "CFBundleVersion"; "0" when missing.
    QString version = QStringLiteral("0");
    QString build = QStringLiteral("0");
    QUrl feedUrl;
    // The build's Ed25519 public key; without it nothing is ever offered.
    std::optional<QByteArray> publicKey;
    // Where archives are downloaded to (made with mode 0700).
    QString downloadFolder;
    // How long the feed and its signature may each take in all, however steadily they trickle in.
    int fetchDeadlineMilliseconds = UpdateDownloader::defaultFetchDeadlineMilliseconds;

    // The preference that may replace the feed address (never the key).
    static inline const QString feedUrlOverrideKey = QStringLiteral("UpdaterFeedURL");
    // The preference that may replace the fetch deadline: seconds, more than 0 and at most a day.
    static inline const QString fetchDeadlineKey = QStringLiteral("UpdaterFetchDeadline");

    // Reads the bundle's Info.plist: the feed address under `feedUrlKey`, the Base64 public key under
    // `publicKeyKey`; a key that is not 32 bytes counts as none.
    static UpdateConfiguration fromBundle(const QString& bundlePath, const QString& feedUrlKey,
                                          const QString& publicKeyKey, const Preferences& preferences,
                                          const QString& downloadFolder);
};
