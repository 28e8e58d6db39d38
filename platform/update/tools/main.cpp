// vistrel-update: makes and checks signed update feeds.
//   vistrel-update generate-key KEY                      writes a new private key, prints the public key
//   vistrel-update sign-archive KEY ARCHIVE VERSION BUILD URL   prints the feed item of an archive
//   vistrel-update sign-feed KEY FEED                    writes FEED.sig
//   vistrel-update check --feed URL --public-key B64     fetches and verifies a feed, lists its items
#include "Ed25519.h"
#include "UpdateError.h"
#include "UpdateFeed.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: vistrel-update generate-key KEY\n"
                         "       vistrel-update sign-archive KEY ARCHIVE VERSION BUILD URL\n"
                         "       vistrel-update sign-feed KEY FEED\n"
                         "       vistrel-update check --feed URL --public-key BASE64\n");
    return 2;
}

QByteArray readPrivateKey(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw UpdateError(QStringLiteral("Cannot read ") + path);
    }
    const auto key =
        QByteArray::fromBase64Encoding(file.readAll().trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!key || (*key).size() != Ed25519::keySize) {
        throw UpdateError(path + QStringLiteral(" does not hold a Base64 Ed25519 private key."));
    }
    return *key;
}

void writePrivately(const QString& path, const QByteArray& contents)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(contents) != contents.size() || !file.commit()) {
        throw UpdateError(QStringLiteral("Cannot write ") + path);
    }
}

QByteArray get(QNetworkAccessManager& network, const QUrl& url, qint64 limit)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(60000);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    if (reply->error() != QNetworkReply::NoError || body.size() > limit) {
        throw UpdateError(url.toString() + QStringLiteral(": ") + reply->errorString());
    }
    return body;
}

int run(const QStringList& arguments)
{
    const QString command = arguments.value(1);
    if (command == QLatin1String("generate-key") && arguments.size() == 3) {
        const QByteArray key = Ed25519::generatePrivateKey();
        writePrivately(arguments.at(2), key.toBase64() + '\n');
        std::printf("%s\n", Ed25519::publicKey(key).toBase64().constData());
        return 0;
    }
    if (command == QLatin1String("sign-archive") && arguments.size() == 7) {
        const QByteArray key = readPrivateKey(arguments.at(2));
        QFile archive(arguments.at(3));
        if (!archive.open(QIODevice::ReadOnly)) {
            throw UpdateError(QStringLiteral("Cannot read ") + archive.fileName());
        }
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&archive);
        const QJsonObject item{
            {QStringLiteral("version"), arguments.at(4)},
            {QStringLiteral("build"), arguments.at(5)},
            {QStringLiteral("url"), arguments.at(6)},
            {QStringLiteral("length"), archive.size()},
            {QStringLiteral("sha256"), QString::fromLatin1(hash.result().toHex())},
            {QStringLiteral("signature"), QString::fromLatin1(Ed25519::sign(key, hash.result()).toBase64())}};
        std::printf("%s\n", QJsonDocument(item).toJson(QJsonDocument::Indented).constData());
        return 0;
    }
    if (command == QLatin1String("sign-feed") && arguments.size() == 4) {
        const QByteArray key = readPrivateKey(arguments.at(2));
        QFile feed(arguments.at(3));
        if (!feed.open(QIODevice::ReadOnly) || feed.size() > UpdateFeed::maximumFeedSize) {
            throw UpdateError(QStringLiteral("Cannot read ") + feed.fileName());
        }
        const QByteArray bytes = feed.readAll();
        // Check that the feed reads before signing it.
        UpdateFeed::verifiedItems(bytes, Ed25519::sign(key, bytes).toBase64(), Ed25519::publicKey(key),
                                  QUrl());
        writePrivately(feed.fileName() + QStringLiteral(".sig"), Ed25519::sign(key, bytes).toBase64() + '\n');
        return 0;
    }
    if (command == QLatin1String("check") && arguments.size() == 6 &&
        arguments.at(2) == QLatin1String("--feed") && arguments.at(4) == QLatin1String("--public-key")) {
        const QUrl feedUrl(arguments.at(3), QUrl::StrictMode);
        const auto publicKey = QByteArray::fromBase64Encoding(arguments.at(5).toLatin1(),
                                                              QByteArray::AbortOnBase64DecodingErrors);
        if (!publicKey || (*publicKey).size() != Ed25519::keySize) {
            throw UpdateError(QStringLiteral("The public key is not 32 bytes of Base64."));
        }
        if (!UpdateFeed::isAllowedAddress(feedUrl)) {
            throw UpdateError(QStringLiteral("The update feed address is not allowed: ") +
                              feedUrl.toString());
        }
        QNetworkAccessManager network;
        const QByteArray feed = get(network, feedUrl, UpdateFeed::maximumFeedSize);
        const QByteArray signature =
            get(network, UpdateFeed::signatureUrl(feedUrl), UpdateFeed::maximumSignatureSize);
        const QList<UpdateItem> items = UpdateFeed::verifiedItems(feed, signature, *publicKey, feedUrl);
        std::printf("Feed verified: %lld items\n", static_cast<long long>(items.size()));
        for (const UpdateItem& item : items) {
            std::printf("%s (%s) %lld bytes %s\n", qPrintable(item.version), qPrintable(item.build),
                        static_cast<long long>(item.length), qPrintable(item.url.toString()));
        }
        return 0;
    }
    return usage();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        return run(app.arguments());
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
        return 1;
    }
}
