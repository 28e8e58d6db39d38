#include "UpdateDownloader.h"

#include "BoundedReplyReader.h"
#include "Ed25519.h"
#include "SaveFileCommit.h"
#include "UpdateError.h"
#include "UpdateFeed.h"

#include <QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <memory>
#include <openssl/evp.h>

namespace {

constexpr qint64 downloadBufferSize = 4 * 1024 * 1024;

// The coroutine resumes inside the reply's own signals and may end there: the reply is released later,
// and nothing it still emits reaches the ended coroutine's locals.
struct ReleaseLater {
    void operator()(QNetworkReply* reply) const
    {
        reply->disconnect();
        reply->deleteLater();
    }
};
using ReplyPointer = std::unique_ptr<QNetworkReply, ReleaseLater>;

ReplyPointer startGet(QNetworkAccessManager& network, const QUrl& url)
{
    QNetworkRequest request(url);
    // Redirects could lead to an address the feed rules do not allow.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(60000);
    return ReplyPointer(network.get(request));
}

void checkReply(QNetworkReply& reply, const QUrl& url)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool success = status >= 200 && status <= 299;
    // A cut, undecodable or malformed answer still has its status: the network's reason is the cause.
    if (reply.error() != QNetworkReply::NoError && (status == 0 || success)) {
        throw UpdateError(QStringLiteral("%1: %2").arg(url.toString(), reply.errorString()));
    }
    if (!success) {
        throw UpdateError(QStringLiteral("%1 answered with status %2.").arg(url.toString()).arg(status));
    }
    // Qt reads a body with a length it cannot use to the connection's end, as if it had none.
    const QByteArray length = reply.rawHeader(QByteArrayLiteral("Content-Length"));
    bool isNumber = false;
    if (!length.isNull() && (length.trimmed().toLongLong(&isNumber) < 0 || !isNumber)) {
        throw UpdateError(QStringLiteral("%1 gave an invalid Content-Length: %2")
                              .arg(url.toString(), QString::fromLatin1(length)));
    }
}

// A write that stops short is taken up again, so that a full disk or a size limit is met by a write
// that fails with its reason.
bool writeWhole(QSaveFile& file, const QByteArray& data)
{
    qint64 written = 0;
    while (written < data.size()) {
        const qint64 count = file.write(data.constData() + written, data.size() - written);
        if (count <= 0) {
            return false;
        }
        written += count;
    }
    return true;
}

UpdateError cannotWrite(const QString& path, const QString& reason)
{
    return UpdateError(QStringLiteral("The update cannot be written to %1: %2").arg(path, reason));
}

} // namespace

UpdateDownloader::UpdateDownloader(QObject* networkOwner, int fetchDeadlineMilliseconds)
    : network_(new QNetworkAccessManager(networkOwner)), fetchDeadlineMilliseconds_(fetchDeadlineMilliseconds)
{
}

QCoro::Task<QByteArray> UpdateDownloader::fetch(const QUrl& url, qint64 maximumSize)
{
    const QUrl target = url;
    const qint64 limit = maximumSize;
    const int deadlineMilliseconds = fetchDeadlineMilliseconds_;
    ReplyPointer reply = startGet(*network_, target);
    QNetworkReply* const watched = reply.get();
    const BoundedReplyReader reader(*watched, limit, std::chrono::milliseconds(deadlineMilliseconds));
    co_await watched;
    if (reader.isLate()) {
        throw UpdateError(QStringLiteral("%1 did not arrive within %2 seconds.")
                              .arg(target.toString())
                              .arg(deadlineMilliseconds / 1000.0));
    }
    if (reader.isTooLarge()) {
        throw UpdateError(QStringLiteral("%1 is larger than allowed.").arg(target.toString()));
    }
    checkReply(*reply, target);
    co_return reader.body();
}

QCoro::Task<QString> UpdateDownloader::download(const UpdateItem& item, const QByteArray& publicKey,
                                                const QString& folder)
{
    const UpdateItem expected = item;
    const QByteArray key = publicKey;
    const QString downloadFolder = folder;
    if (!UpdateFeed::isAllowedAddress(expected.url) || expected.length <= 0 ||
        expected.length > maximumArchiveSize) {
        throw UpdateError(QStringLiteral("The update archive is not allowed: ") + expected.url.toString());
    }
    if (!QDir().mkpath(downloadFolder) ||
        !QFile::setPermissions(downloadFolder,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        throw UpdateError(QStringLiteral("The download folder cannot be made: ") + downloadFolder);
    }
    const QString path = QDir(downloadFolder)
                             .filePath(QStringLiteral("update-%1-%2.tar.xz")
                                           .arg(expected.version, expected.build)
                                           .replace(QLatin1Char('/'), QLatin1Char('_')));
    auto file = std::make_unique<QSaveFile>(path);
    // Unbuffered: the archive comes in large pieces, and a failed write then says why at once.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        throw cannotWrite(path, file->errorString());
    }
    // libcrypto's SHA-256 uses the processor's SHA instructions where it has them.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> hash(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!hash || EVP_DigestInit_ex(hash.get(), EVP_sha256(), nullptr) != 1) {
        throw UpdateError(QStringLiteral("SHA-256 is not available."));
    }
    qint64 received = 0;
    bool tooLong = false;
    QString writeError;
    ReplyPointer reply = startGet(*network_, expected.url);
    // Back-pressure: the network thread holds at most this much until we have written it.
    reply->setReadBufferSize(downloadBufferSize);
    QNetworkReply* const watched = reply.get();
    QSaveFile* const output = file.get();
    QObject::connect(watched, &QNetworkReply::readyRead, watched, [&, watched, output] {
        if (tooLong || !writeError.isEmpty()) {
            return;
        }
        const QByteArray chunk = watched->readAll();
        received += chunk.size();
        if (received > expected.length) {
            tooLong = true;
            watched->abort();
            return;
        }
        EVP_DigestUpdate(hash.get(), chunk.constData(), size_t(chunk.size()));
        if (!writeWhole(*output, chunk)) {
            writeError = output->errorString();
            watched->abort();
        }
    });
    co_await watched;
    if (!writeError.isEmpty()) {
        file->cancelWriting();
        throw cannotWrite(path, writeError);
    }
    if (tooLong) {
        file->cancelWriting();
        throw UpdateError(QStringLiteral("The update archive is larger than announced."));
    }
    checkReply(*reply, expected.url);
    QByteArray digest(EVP_MAX_MD_SIZE, '\0');
    unsigned int digestLength = 0;
    EVP_DigestFinal_ex(hash.get(), reinterpret_cast<unsigned char*>(digest.data()), &digestLength);
    digest.resize(int(digestLength));
    if (received != expected.length || digest != expected.sha256) {
        file->cancelWriting();
        throw UpdateError(QStringLiteral("The update archive does not match its checksum."));
    }
    if (!Ed25519::verify(key, digest, expected.signature)) {
        file->cancelWriting();
        throw UpdateError(QStringLiteral("The update archive's signature does not verify."));
    }
    if (!commitSaveFile(*file)) {
        throw cannotWrite(path, file->errorString());
    }
    co_return path;
}
