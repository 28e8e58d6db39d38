#include "UpdateFeed.h"

#include "Ed25519.h"
#include "UpdateError.h"
#include "VersionComparator.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

UpdateError invalidFeed(const QString& reason)
{
    return UpdateError(QStringLiteral("The update feed is invalid: ") + reason);
}

QString requiredText(const QJsonObject& object, const QString& key, qsizetype index)
{
    const QJsonValue value = object.value(key);
    if (!value.isString()) {
        throw invalidFeed(QStringLiteral("items[%1].%2 is not text").arg(index).arg(key));
    }
    return value.toString();
}

} // namespace

bool UpdateFeed::isAllowedAddress(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) {
        return false;
    }
    if (url.scheme() == QLatin1String("https")) {
        return true;
    }
    const QHostAddress address(url.host());
    return url.scheme() == QLatin1String("http") && !address.isNull() && address.isLoopback();
}

QUrl UpdateFeed::signatureUrl(const QUrl& feedUrl)
{
    QUrl url = feedUrl;
    url.setPath(feedUrl.path() + QStringLiteral(".sig"));
    return url;
}

QList<UpdateItem> UpdateFeed::verifiedItems(const QByteArray& feed, const QByteArray& signature,
                                            const QByteArray& publicKey, const QUrl& feedUrl)
{
    const auto decodedSignature =
        QByteArray::fromBase64Encoding(signature.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decodedSignature || !Ed25519::verify(publicKey, feed, *decodedSignature)) {
        throw UpdateError(QStringLiteral("The update feed's signature does not verify."));
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(feed, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject() ||
        !document.object().value(QStringLiteral("items")).isArray()) {
        throw invalidFeed(QStringLiteral("no list of items"));
    }
    const QJsonArray array = document.object().value(QStringLiteral("items")).toArray();
    QList<UpdateItem> items;
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array.at(i).isObject()) {
            throw invalidFeed(QStringLiteral("items[%1] is not an object").arg(i));
        }
        const QJsonObject object = array.at(i).toObject();
        UpdateItem item;
        item.version = requiredText(object, QStringLiteral("version"), i);
        item.build = requiredText(object, QStringLiteral("build"), i);
        item.url = feedUrl.resolved(QUrl(requiredText(object, QStringLiteral("url"), i), QUrl::StrictMode));
        const QJsonValue length = object.value(QStringLiteral("length"));
        item.length = length.toInteger(-1);
        if (!length.isDouble() || item.length <= 0 || item.length != length.toInteger(-2)) {
            throw invalidFeed(QStringLiteral("items[%1].length is not a positive whole number").arg(i));
        }
        item.sha256 = QByteArray::fromHex(requiredText(object, QStringLiteral("sha256"), i).toLatin1());
        const auto itemSignature =
            QByteArray::fromBase64Encoding(requiredText(object, QStringLiteral("signature"), i).toLatin1(),
                                           QByteArray::AbortOnBase64DecodingErrors);
        if (item.sha256.size() != 32 || !itemSignature || (*itemSignature).size() != Ed25519::signatureSize) {
            throw invalidFeed(QStringLiteral("items[%1] has no usable digest or signature").arg(i));
        }
        item.signature = *itemSignature;
        item.notes = object.value(QStringLiteral("notes")).toString();
        if (!isAllowedAddress(item.url)) {
            throw invalidFeed(QStringLiteral("items[%1].url is not an allowed address").arg(i));
        }
        items.append(item);
    }
    return items;
}

std::optional<UpdateItem> UpdateFeed::newestNewerThan(const QList<UpdateItem>& items, const QString& version,
                                                      const QString& build)
{
    std::optional<UpdateItem> newest;
    for (const UpdateItem& item : items) {
        if (VersionComparator::isNewer(item.version, item.build, version, build) &&
            (!newest ||
             VersionComparator::isNewer(item.version, item.build, newest->version, newest->build))) {
            newest = item;
        }
    }
    return newest;
}
