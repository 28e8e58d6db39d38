#pragma once

#include "ApiError.h"
#include "BackendReply.h"
#include "CancellationToken.h"
#include "Preferences.h"

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>
#include <QUrl>
#include <optional>

class QNetworkAccessManager;

// Every backend call's one shape: a POST with one header, a 60-second time-out, an overall deadline,
// no redirect and no retry, on one network access manager of the main thread.
class BackendTransport {
public:
    static constexpr int transferTimeoutMilliseconds = 60000;
    // Larger answers are refused rather than buffered.
    static constexpr qint64 maximumBodySize = 8 * 1024 * 1024;
    // Seconds a call may take in all, however steadily its answer trickles in (standard domain).
    static inline const Preferences::Key<double> deadlineKey{QStringLiteral("NorvaneProduct.backendDeadline"),
                                                             180.0};

    static BackendTransport& shared();

    // The request as sent: Content-Type is the only header set.
    static QNetworkRequest makeRequest(const QUrl& url, const QByteArray& contentType);

    // Throws ApiError("Invalid response") for an answer without a status, ApiError("Server error: <code>
    // - <body>") for a status outside 200 to 299 ("Unknown error" for a body that is not UTF-8),
    // ApiError("Response too large") past the size limit, ApiError("Redirect not followed: <code>") for
    // a redirect, BackendTransportError for a failure below HTTP or past the deadline or
    // the transfer time-out ("The backend did not answer within N seconds").
    QCoro::Task<BackendReply> post(const QUrl& url, const QByteArray& body,
                                   const QByteArray& contentType = QByteArrayLiteral("application/json"));

    // The same request, answered with any HTTP status and its body, for callers that read failed
    // answers themselves. A cancelled token aborts the request, which then throws CancellationError.
    QCoro::Task<BackendReply> send(const QNetworkRequest& request, const QByteArray& body,
                                   const std::optional<CancellationToken>& cancellation = std::nullopt);

    // ApiError("Server error: <code> - <body>"), "Unknown error" standing for a body that is not UTF-8.
    static ApiError serverError(const BackendReply& reply);
    static bool isSuccess(int status) { return status >= 200 && status <= 299; }

private:
    BackendTransport();

    QNetworkAccessManager* network_;
};
