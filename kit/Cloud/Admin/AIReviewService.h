#pragma once

#include "AIReviewSubmissionSnapshot.h"
#include "QualityFlag.h"
#include "SourceMatch.h"
#include "SubmissionRecord.h"

#include <QHostAddress>
#include <QList>
#include <QNetworkRequest>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class AIReviewSettings;
class QNetworkAccessManager;

// The AI-assisted review of a submission. Advice only: it writes no record. Its heuristics are pure; its
// requests go to the configured services with the key in a header, and a source page is fetched only from
// public addresses, each redirect checked again.
class AIReviewService {
public:
    // The addresses of a host name.
    using Resolver = std::function<QCoro::Task<QList<QHostAddress>>(const QString& host)>;
    struct WebDetection {
        QList<SourceMatch> matches;
        QStringList entities;
        QStringList bestGuessLabels;
        std::optional<QString> error;
    };

    static constexpr qint64 maximumAnswerBytes = 4 * 1024 * 1024;
    static constexpr qint64 maximumPageBytes = 1024 * 1024;
    static constexpr int maximumRedirects = 5;
    static constexpr int pageCharacters = 20000;
    // Hosts of sites the picture of a submission is likely to come from.
    static const QStringList knownSourceHosts;

    // Without a resolver, names are looked up with the system's resolver.
    AIReviewService(QNetworkAccessManager& network, const AIReviewSettings& settings, Resolver resolver = {});
    void setServiceTimeout(std::chrono::milliseconds timeout) { serviceTimeout_ = timeout; }
    void setSourcePageTimeout(std::chrono::milliseconds timeout) { sourcePageTimeout_ = timeout; }

    static inline const QString visionKeyDefaultsKey = QStringLiteral("ai.googleVisionKey");
    static inline const QString geminiKeyDefaultsKey = QStringLiteral("ai.geminiKey");
    // The publish gate: the largest file and the smallest shorter side that pass.
    static constexpr qint64 maximumFileSize = 400'000'000;
    static constexpr qint64 minimumShortSide = 1080;

    static AIReviewSubmissionSnapshot makeSnapshot(const SubmissionRecord& submission);
    // Each flag at most once, in the order the rules run.
    static QList<QualityFlag> qualityFlags(const AIReviewSubmissionSnapshot& snapshot);
    static qint64 qualityScore(const AIReviewSubmissionSnapshot& snapshot, double motion,
                               double bitsPerPixelSecond);

    // Pages, entities and labels the image-annotation service knows for the picture (Base64).
    QCoro::Task<WebDetection> webDetectionRequest(const QString& imageBase64, const QString& key);
    // Whether the address's host is one of the known hosts or below one.
    static bool isKnownSourceSite(const QString& url);
    // The first match on a known site, else the first match.
    static std::optional<SourceMatch> canonicalSource(const QList<SourceMatch>& matches);
    // The page's text, at most pageCharacters characters of at most maximumPageBytes read, whatever its
    // status. Only http and https to public addresses; AIReviewError::invalidURL otherwise.
    QCoro::Task<QString> fetchSourcePage(const QString& url);

    // Whether no request may go to this address: loopback, private, link-local, shared, multicast,
    // unspecified or reserved, also in an IPv4-mapped form.
    static bool isNonPublicAddress(const QHostAddress& address);

private:
    struct Answer {
        int status = 0;
        QByteArray body;
        QByteArray location;
        bool cut = false; // more came than was read
    };
    // Sends the request and reads at most `limit` bytes of the answer; a transport failure throws
    // NetworkTransportError with `secret` removed from its text.
    QCoro::Task<Answer> send(const QNetworkRequest& request, const QByteArray& body, qint64 limit,
                             const QString& secret);
    // The address the request may go to, or AIReviewError::invalidURL.
    QCoro::Task<QHostAddress> publicAddress(const QUrl& url);
    // Whether a service endpoint may be used: https, or a listed stand-in.
    bool isUsableEndpoint(const QUrl& url) const;

    QNetworkAccessManager& network_;
    const AIReviewSettings& settings_;
    Resolver resolver_;
    std::chrono::milliseconds serviceTimeout_{60000};
    std::chrono::milliseconds sourcePageTimeout_{10000};
};
