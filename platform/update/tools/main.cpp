// vistrel-update: makes and checks signed update feeds.
//   vistrel-update generate-key KEY                      writes a new private key, prints the public key
//   vistrel-update sign-archive KEY ARCHIVE VERSION BUILD URL   prints the feed item of an archive
//   vistrel-update sign-feed KEY FEED                    writes FEED.sig
//   vistrel-update check --feed URL --public-key B64     fetches and verifies a feed, lists its items
//   vistrel-update fetch URL LENGTH SHA256 SIGNATURE PUBLIC-KEY DIR   downloads and verifies an archive
#include "Ed25519.h"
#include "SaveFileCommit.h"
#include "UpdateDownloader.h"
#include "UpdateError.h"
#include "UpdateFeed.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

// Returns exit code 2, so that a caller can tell a malformed command line from an operation that
// failed, which ends with 1.
int usage()
{
    std::fprintf(stderr, "usage: vistrel-update generate-key KEY\n"
                         "       vistrel-update sign-archive KEY ARCHIVE VERSION BUILD URL\n"
                         "       vistrel-update sign-feed KEY FEED\n"
                         "       vistrel-update check --feed URL --public-key BASE64\n"
                         "       vistrel-update fetch URL LENGTH SHA256 SIGNATURE PUBLIC-KEY DIR\n");
    return 2;
}

// Reads back what generate-key wrote: one line of Base64 that decodes to exactly Ed25519::keySize
// bytes. The file's newline is trimmed first, because the strict decoding would otherwise refuse
// it.
QByteArray readPrivateKey(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw UpdateError(QStringLiteral("Cannot read ") + path);
    }
    const auto key =
        QByteArray::fromBase64Encoding(file.readAll().trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    // The decoding result must be tested before it is dereferenced; the size test then refuses
    // valid Base64 of the wrong length.
    if (!key || (*key).size() != Ed25519::keySize) {
        throw UpdateError(path + QStringLiteral(" does not hold a Base64 Ed25519 private key."));
    }
    return *key;
}

// Writes through QSaveFile, which fills a temporary file and replaces the target only on commit,
// so a failure on the way leaves an existing file at `path` as it was.
void writePrivately(const QString& path, const QByteArray& contents)
{
    QSaveFile file(path);
    // The order matters: the permissions are narrowed to the owner before any content is written,
    // and a short write stops the chain before the commit.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(contents) != contents.size() || !commitSaveFile(file)) {
        throw UpdateError(QStringLiteral("Cannot write ") + path);
    }
}

// Unlike readPrivateKey(), this does not trim: the key comes from the command line, and a stray
// space or newline in it is an error.
QByteArray publicKeyFrom(const QString& text)
{
    const auto key = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!key || (*key).size() != Ed25519::keySize) {
        throw UpdateError(QStringLiteral("The public key is not 32 bytes of Base64."));
    }
    return *key;
}

// A coroutine that takes references, so its caller must keep the arguments alive until it ends.
// run() does so by blocking in runInLoop() while they are on its stack.
QCoro::Task<void> check(const QUrl& feedUrl, const QByteArray& publicKey, int* status)
{
    UpdateDownloader downloader(QCoreApplication::instance());
    try {
        if (!UpdateFeed::isAllowedAddress(feedUrl)) {
            throw UpdateError(QStringLiteral("The update feed address is not allowed: ") +
                              feedUrl.toString());
        }
        auto feedTask = downloader.fetch(feedUrl, UpdateFeed::maximumFeedSize);
        const QByteArray feed = co_await std::move(feedTask);
        // The signature is requested only once the feed has arrived, at an address derived from
        // the feed's and under its own size limit.
        auto signatureTask =
            downloader.fetch(UpdateFeed::signatureUrl(feedUrl), UpdateFeed::maximumSignatureSize);
        const QByteArray signature = co_await std::move(signatureTask);
        // Throws unless the feed verifies, so nothing from an unverified feed is printed.
        const QList<UpdateItem> items = UpdateFeed::verifiedItems(feed, signature, publicKey, feedUrl);
        std::printf("Feed verified: %lld items\n", static_cast<long long>(items.size()));
        for (const UpdateItem& item : items) {
            std::printf("%s (%s) %lld bytes %s\n", qPrintable(item.version), qPrintable(item.build),
                        static_cast<long long>(item.length), qPrintable(item.url.toString()));
        }
        *status = 0;
    } catch (const Error& error) {
        // Handled here and not in main(), because the coroutine runs from the event loop and must
        // still reach quit() below; without that, exec() would go on waiting.
        std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
        *status = 1;
    }
    // Comes after the status is written, since runInLoop() reads it as soon as exec() returns.
    QCoreApplication::quit();
}

// Has the same shape and lifetime rules as check(): the references must outlive the coroutine, and
// both outcomes set the status before quitting.
QCoro::Task<void> fetchArchive(const UpdateItem& item, const QByteArray& publicKey, const QString& folder,
                               int* status)
{
    UpdateDownloader downloader(QCoreApplication::instance());
    try {
        auto downloading = downloader.download(item, publicKey, folder);
        const QString path = co_await std::move(downloading);
        std::printf("Verified %s\n", qPrintable(path));
        *status = 0;
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
        *status = 1;
    }
    QCoreApplication::quit();
}

// Runs `task` inside the event loop and returns its status.
int runInLoop(const std::function<QCoro::Task<void>(int*)>& task)
{
    // Starts as a failure, so a loop that ends before the task has written its result does not
    // count as success.
    int status = 1;
    // Started by a timer and not directly: a task that finished without suspending would call
    // quit() before exec() had begun, where it has no effect, and the loop would then never end.
    QTimer::singleShot(0, QCoreApplication::instance(), [&] { task(&status); });
    QCoreApplication::exec();
    return status;
}

// Picks the command by its name and the exact number of arguments, which includes the program and
// the command: sign-archive takes five operands, so it needs 7. A wrong count falls through to
// usage().
int run(const QStringList& arguments)
{
    // value() gives an empty string when no command was typed, where at() would be out of range.
    const QString command = arguments.value(1);
    if (command == QLatin1String("generate-key") && arguments.size() == 3) {
        const QByteArray key = Ed25519::generatePrivateKey();
        // Saved before the public key is printed, so a failed write does not leave the user with
        // the public half of a lost key.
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
        // Reads the archive through the device in pieces, so a large one need not fit in memory.
        hash.addData(&archive);
        // The signature covers the raw 32-byte digest, not the hexadecimal text in "sha256".
        // QJsonObject sorts its keys, so "build" is printed first whatever the order here.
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
        // The limit is the one check() downloads with, so a feed too large to be fetched is not
        // signed either.
        if (!feed.open(QIODevice::ReadOnly) || feed.size() > UpdateFeed::maximumFeedSize) {
            throw UpdateError(QStringLiteral("Cannot read ") + feed.fileName());
        }
        // Read once, so the bytes that are checked are the very bytes that are signed.
        const QByteArray bytes = feed.readAll();
        // Check that the feed reads before signing it.
        UpdateFeed::verifiedItems(bytes, Ed25519::sign(key, bytes).toBase64(), Ed25519::publicKey(key),
                                  QUrl());
        writePrivately(feed.fileName() + QStringLiteral(".sig"), Ed25519::sign(key, bytes).toBase64() + '\n');
        return 0;
    }
    // The options are positional: --feed has to come before --public-key.
    if (command == QLatin1String("check") && arguments.size() == 6 &&
        arguments.at(2) == QLatin1String("--feed") && arguments.at(4) == QLatin1String("--public-key")) {
        const QUrl feedUrl(arguments.at(3), QUrl::StrictMode);
        const QByteArray publicKey = publicKeyFrom(arguments.at(5));
        return runInLoop([&](int* status) { return check(feedUrl, publicKey, status); });
    }
    if (command == QLatin1String("fetch") && arguments.size() == 8) {
        // Stands in for a feed's item, filled from the command line. The command takes no version
        // or build, so those two get fixed texts.
        UpdateItem item;
        item.url = QUrl(arguments.at(2), QUrl::StrictMode);
        item.length = arguments.at(3).toLongLong();
        item.sha256 = QByteArray::fromHex(arguments.at(4).toLatin1());
        item.signature = QByteArray::fromBase64(arguments.at(5).toLatin1());
        item.version = QStringLiteral("fetched");
        item.build = QStringLiteral("0");
        const QByteArray publicKey = publicKeyFrom(arguments.at(6));
        const QString folder = arguments.at(7);
        return runInLoop([&](int* status) { return fetchArchive(item, publicKey, folder, status); });
    }
    return usage();
}

} // namespace

// The application object has to exist before run(), which uses its instance and its event loop.
// The exit code is 0 for success, 1 for an error and 2 for wrong usage.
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
