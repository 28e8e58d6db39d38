#include "BackendTransport.h"

#include "ApiError.h"
#include "BackendTransportError.h"
#include "BoundedReplyReader.h"
#include "StandardPreferences.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTimer>
#include <chrono>
#include <memory>

namespace {

constexpr int cancellationPollMilliseconds = 50;
constexpr double maximumDeadlineSeconds = 24 * 60 * 60;

// The coroutine resumes inside the reply's own signals and may end there: the reply is released later,
// and nothing it still emits reaches the ended coroutine's locals.
struct ReleaseLater {
    void operator()(QNetworkReply* reply) const
    {
        reply->disconnect();
        reply->deleteLater();
    }
};

BackendTransportError unansweredWithin(double seconds)
{
    return BackendTransportError(QNetworkReply::TimeoutError,
                                 QStringLiteral("The backend did not answer within %1 seconds").arg(seconds));
}

QString bodyText(const QByteArray& body)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    return decoder.hasError() ? QStringLiteral("Unknown error") : text;
}

} // namespace

BackendTransport& BackendTransport::shared()
{
    static BackendTransport* const instance = new BackendTransport();
    return *instance;
}

BackendTransport::BackendTransport() : network_(new QNetworkAccessManager()) {}

QNetworkRequest BackendTransport::makeRequest(const QUrl& url, const QByteArray& contentType)
{
    QNetworkRequest request(url);
    request.setRawHeader(QByteArrayLiteral("Content-Type"), contentType);
    request.setTransferTimeout(transferTimeoutMilliseconds);
    return request;
}

QCoro::Task<BackendReply> BackendTransport::post(const QUrl& url, const QByteArray& body,
                                                 const QByteArray& contentType)
{
    const QNetworkRequest request = makeRequest(url, contentType);
    auto sending = send(request, body);
    const BackendReply reply = co_await std::move(sending);
    if (!isSuccess(reply.status)) {
        throw serverError(reply);
    }
    co_return reply;
}

QCoro::Task<BackendReply> BackendTransport::send(const QNetworkRequest& request, const QByteArray& body,
                                                 const std::optional<CancellationToken>& cancellation)
{
    QNetworkRequest sent = request;
    // A redirect would carry the call, and what it holds, to a host nobody configured.
    sent.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const QByteArray payload = body;
    const std::optional<CancellationToken> token = cancellation;
    const double configured = standardPreferences().get(deadlineKey);
    const double deadlineSeconds =
        configured > 0 && configured <= maximumDeadlineSeconds ? configured : deadlineKey.defaultValue;
    std::unique_ptr<QNetworkReply, ReleaseLater> reply(network_->post(sent, payload));
    QNetworkReply* const watched = reply.get();
    const BoundedReplyReader reader(*watched, maximumBodySize,
                                    std::chrono::milliseconds(qint64(deadlineSeconds * 1000)));
    if (token) {
        // The token only holds a flag, so it is looked at while the request is out.
        auto* watch = new QTimer(watched);
        QObject::connect(watch, &QTimer::timeout, watched, [watched, token] {
            if (token->isCancelled()) {
                watched->abort();
            }
        });
        watch->start(cancellationPollMilliseconds);
        token->throwIfCancelled();
    }
    co_await watched;
    if (token) {
        token->throwIfCancelled();
    }
    if (reader.isLate()) {
        throw unansweredWithin(deadlineSeconds);
    }
    if (reader.isTooLarge()) {
        throw ApiError(QStringLiteral("Response too large"));
    }
    // Qt ends a transfer that stays silent past its time-out as if it had been aborted.
    if (reply->error() == QNetworkReply::OperationCanceledError && sent.transferTimeout() > 0) {
        throw unansweredWithin(sent.transferTimeout() / 1000.0);
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        if (reply->error() != QNetworkReply::NoError) {
            throw BackendTransportError(reply->error(), reply->errorString());
        }
        throw ApiError(QStringLiteral("Invalid response"));
    }
    const int code = status.toInt();
    if (reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid()) {
        throw ApiError(QStringLiteral("Redirect not followed: %1").arg(code));
    }
    if (isSuccess(code) && reply->error() != QNetworkReply::NoError) {
        throw BackendTransportError(reply->error(), reply->errorString());
    }
    co_return BackendReply{code, reader.body()};
}

ApiError BackendTransport::serverError(const BackendReply& reply)
{
    return ApiError(QStringLiteral("Server error: %1 - ").arg(reply.status) + bodyText(reply.body));
}
