#pragma once

#include "UpdateItem.h"

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <optional>

// The signed list of releases: "feed.json" and, beside it, "feed.json.sig" holding the Base64 Ed25519
// signature of the feed's bytes.
class UpdateFeed {
public:
    static constexpr qint64 maximumFeedSize = 1024 * 1024;
    static constexpr qint64 maximumSignatureSize = 1024;

    // Verifies `feed` against `signature` (Base64 text) and `publicKey`, then reads its items; item URLs
    // resolve against `feedUrl`. Throws UpdateError for a bad signature, a feed that does not read, or an
    // item address that is not allowed.
    static QList<UpdateItem> verifiedItems(const QByteArray& feed, const QByteArray& signature,
                                           const QByteArray& publicKey, const QUrl& feedUrl);
    // The newest (version, build) newer than the running one.
    static std::optional<UpdateItem> newestNewerThan(const QList<UpdateItem>& items, const QString& version,
                                                     const QString& build);
    // https anywhere, plain http only to a loopback address.
    static bool isAllowedAddress(const QUrl& url);
    // The address of the signature beside the feed.
    static QUrl signatureUrl(const QUrl& feedUrl);
};
