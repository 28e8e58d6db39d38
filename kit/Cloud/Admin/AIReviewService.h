#pragma once

#include "AIReviewError.h"
#include "AIReviewResult.h"
#include "AIReviewSubmissionSnapshot.h"
#include "AdminReviewMediaCache.h"
#include "NetworkTransportError.h"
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
class CloudAsyncDatabase;
class QNetworkAccessManager;

// The AI-assisted review of a submission. Advice only: it writes no record. Its heuristics are pure; its
// requests go to the configured services with the key in a header, and a source page is fetched only from
// public addresses, each redirect checked again.
class AIReviewService {
public:
    // The addresses of a host name.
    using Resolver = std::function<QCoro::Task<QList<QHostAddress>>(const QString& host)>;
    // Waits between network attempts; tests pass one that records the wait.
    using Sleeper = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
    struct GeminiResult {
        std::optional<QString> title;
        std::optional<VistrelCategory> category;
        QStringList tags;
        std::optional<QString> description;
        bool hasWatermark = false;
    };
    struct WebDetection {
        QList<SourceMatch> matches;
        QStringList entities;
        QStringList bestGuessLabels;
        std::optional<QString> error;
    };

    static constexpr qint64 maximumAnswerBytes = 4 * 1024 * 1024;
    static constexpr qint64 maximumPageBytes = 1024 * 1024;
    static constexpr qint64 maximumThumbnailBytes = 32 * 1024 * 1024;
    static constexpr int maximumRedirects = 5;
    static constexpr int pageCharacters = 20000;
    // Hosts of sites the picture of a submission is likely to come from.
    static const QStringList knownSourceHosts;

    // Without a resolver, names are looked up with the system's resolver.
    AIReviewService(QNetworkAccessManager& network, const AIReviewSettings& settings,
                    AdminReviewMediaCache& cache, Resolver resolver = {});
    void setSleeper(Sleeper sleeper) { sleeper_ = std::move(sleeper); }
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
    static qint64 qualityScore(qint64 width, qint64 height, double bitsPerPixelSecond, double motion);

    // The review: heuristics and the two gates first, the outside services only for what passes them.
    QCoro::Task<AIReviewResult> review(const SubmissionRecord& submission, CloudAsyncDatabase& database);
    // Asks the outside services again, keeping the findings of an earlier review.
    QCoro::Task<AIReviewResult> refreshSuggestions(const SubmissionRecord& submission,
                                                   CloudAsyncDatabase& database,
                                                   const std::optional<AIReviewResult>& previousResult);
    static qint64 effectiveBitrate(const SubmissionRecord& submission);

    // Runs `operation` up to `maxAttempts` times while it fails with a NetworkTransportError, waiting
    // 0.5 s, then twice as long each time, and printing a line per failure.
    template <typename T>
    QCoro::Task<T> withNetworkRetry(int maxAttempts, const QString& label,
                                    std::function<QCoro::Task<T>()> operation);

    // The model's title, category, tags, description and watermark verdict for the picture.
    QCoro::Task<GeminiResult> generateSuggestion(const QString& imageBase64,
                                                 const std::optional<QString>& pageHTML,
                                                 const QStringList& entities, const QStringList& labels,
                                                 const QStringList& pageTitles, const QString& title,
                                                 const QStringList& tags, const QString& key);
    static QString instructionText(const std::optional<QString>& pageHTML, const QStringList& entities,
                                   const QStringList& labels, const QStringList& pageTitles,
                                   const QString& title, const QStringList& tags);
    // The model's answer text; AIReviewError::apiError when it is no JSON object.
    static GeminiResult readSuggestion(const QString& text);

    // The thumbnail as JPEG at the highest quality (the file's own bytes when it is no picture).
    QCoro::Task<QByteArray> thumbnailJPEGData(const AIReviewAssetReference& reference,
                                              CloudAsyncDatabase& database);
    static QByteArray jpegData(const QByteArray& bytes);
    // The preview's motion, 0.5 when there is none to measure.
    QCoro::Task<double> estimateMotion(const std::optional<AIReviewAssetReference>& reference,
                                       CloudAsyncDatabase& database);
    // The same for a submission's preview reference as stored in its record.
    QCoro::Task<double> estimateMotion(const std::optional<CloudReference>& previewReference,
                                       CloudAsyncDatabase& database);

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
    QCoro::Task<QString> assetFile(CloudAsyncDatabase& database, const AIReviewAssetReference& reference,
                                   const QString& field, AIReviewError::Case missing);
    QCoro::Task<AIReviewResult> suggestions(const AIReviewSubmissionSnapshot& snapshot,
                                            CloudAsyncDatabase& database, const QString& visionKey,
                                            const QString& geminiKey, const QString& visionFailure);
    // The review's "[AIReviewService] " lines go to standard output.
    static void print(const QString& line);
    // The address the request may go to, or AIReviewError::invalidURL.
    QCoro::Task<QHostAddress> publicAddress(const QUrl& url);
    // Whether a service endpoint may be used: https, or a listed stand-in.
    bool isUsableEndpoint(const QUrl& url) const;

    QNetworkAccessManager& network_;
    const AIReviewSettings& settings_;
    AdminReviewMediaCache& cache_;
    Resolver resolver_;
    Sleeper sleeper_;
    std::chrono::milliseconds serviceTimeout_{60000};
    std::chrono::milliseconds sourcePageTimeout_{10000};
};

template <typename T>
QCoro::Task<T> AIReviewService::withNetworkRetry(int maxAttempts, const QString& label,
                                                 std::function<QCoro::Task<T>()> operation)
{
    const int limit = std::max(maxAttempts, 1);
    const QString name = label;
    const std::function<QCoro::Task<T>()> run = operation;
    std::chrono::milliseconds delay(500);
    for (int attempt = 1;; ++attempt) {
        try {
            auto running = run();
            co_return co_await running;
        } catch (const NetworkTransportError& error) {
            print(QStringLiteral("[AIReviewService] %1 network error on attempt %2/%3: %4")
                      .arg(name)
                      .arg(attempt)
                      .arg(maxAttempts)
                      .arg(error.localizedDescription()));
            if (attempt >= limit) {
                throw;
            }
        }
        auto waiting = sleeper_(delay);
        co_await waiting;
        delay *= 2;
    }
}
