#pragma once

#include "Cancellable.h"
#include "CancellationToken.h"
#include "Clock.h"
#include "FeedbackManagerConfig.h"
#include "FeedbackMessages.h"
#include "FeedbackScrubber.h"
#include "FeedbackState.h"
#include "FeedbackStateCache.h"
#include "Publisher.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class Preferences;

// The feedback board's one state holder, on the main thread: the cached board, the user's votes, and
// the operations that read and write the backend and collect automatic attachments. Every change of
// the state is published and saved to its cache file 200 ms after the last one.
class FeedbackManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)

public:
    // The foundation logger's export: predicate, hours, maximum lines, unlimited.
    using LogExporter = std::function<QCoro::Task<QStringList>(const QString&, int, int, bool)>;

    // Where earlier versions kept the state in the standard domain; read once into the cache, then removed.
    static inline const QString stateKey = QStringLiteral("FeedbackManager.state");
    static inline const QStringList legacyKeys{QStringLiteral("FeedbackManager.topicsCache"),
                                               QStringLiteral("FeedbackManager.votedTopicIds"),
                                               QStringLiteral("FeedbackManager.votedItemIds")};
    static constexpr qint64 saveDelayMilliseconds = 200;
    static inline const QString notConfiguredMessage = QStringLiteral("FeedbackManager not configured");
    static inline const QString noUserMessage = QStringLiteral(
        "Unable to identify your device. Please ensure iCloud is enabled in System Settings to "
        "interact with feedback.");
    static inline const QString voteInFlightMessage = QStringLiteral("A vote for this is still being sent.");

    static FeedbackManager& shared();

    // Loads the cached state from the file at `cachePath` (or, once, from what earlier versions stored in
    // `preferences`) and removes the older keys.
    FeedbackManager(Preferences& preferences, Clock& clock,
                    const QString& cachePath = FeedbackStateCache::defaultPath(), QObject* parent = nullptr);
    ~FeedbackManager() override;

    const FeedbackState& state() const { return state_; }
    void setState(const FeedbackState& state);
    // The current state on subscription, then every new one.
    Publisher<FeedbackState> statePublisher() const;
    bool isLoading() const { return isLoading_; }

    // What the calls carry. An id the host sets is sent as its keyed hash; an empty one stays empty;
    // without the secret there is none. Writing it publishes and saves nothing.
    std::optional<QString> userId() const { return userId_; }
    void setUserId(const std::optional<QString>& hostId);

    QList<FeedbackTopic> topics() const { return state_.topics; }
    void setTopics(const QList<FeedbackTopic>& topics);
    QSet<QString> votedTopicIds() const { return state_.votedTopicIds; }
    void setVotedTopicIds(const QSet<QString>& ids);
    QSet<QString> votedItemIds() const { return state_.votedItemIds; }
    void setVotedItemIds(const QSet<QString>& ids);

    bool isConfigured() const { return config_.has_value(); }
    // Takes the configuration and chooses the user id: the configuration's, else the one set before,
    // else this machine's application-specific device id.
    void configure(const FeedbackManagerConfig& config);

    // The recent log lines of the configured filter, scrubbed and cut to the limit; none when not
    // configured, when the export fails (logged) or yields nothing.
    QCoro::Task<std::optional<FeedbackUploadAttachment>> collectLogAttachment();
    // The providers' attachments in their order, each scrubbed; a failure is logged and skipped.
    QCoro::Task<QList<FeedbackUploadAttachment>> collectAutomaticAttachments();

    // Never throw: failures are logged and leave the state. isLoading holds while any topics fetch runs.
    // A cancelled token aborts the topics request, which then changes nothing.
    QCoro::Task<void> fetchTopics(const std::optional<FeedbackStatus>& status = std::nullopt,
                                  const std::optional<CancellationToken>& cancellation = std::nullopt);
    QCoro::Task<void> fetchItems(const QString& topicId);
    // The same, throwing what fails (for tools); the not-configured case is an ApiError.
    QCoro::Task<void> loadTopics(const std::optional<FeedbackStatus>& status,
                                 const std::optional<CancellationToken>& cancellation = std::nullopt);
    QCoro::Task<void> loadItems(const QString& topicId);
    QList<FeedbackItem> items(const QString& topicId) const;
    // Takes a topics answer into the state as a fetch does, one change per step.
    void mergeTopics(const ListFeedbackTopicsResponse& response);

    void updateTopicVoteCount(const QString& topicId, qint64 voteCount);
    void updateItemVotes(const QString& itemId, qint64 votes);
    // One vote per id at a time: another while one is out fails at once.
    QCoro::Task<VoteFeedbackTopicResponse> voteTopic(const QString& topicId);
    QCoro::Task<VoteFeedbackItemResponse> voteItem(const QString& itemId);

    // A report (no topic) or a comment on a topic; returns the item the backend created. A cancelled
    // token aborts the request and fails the call.
    QCoro::Task<FeedbackItem>
    createFeedback(const QString& title, const QString& description, const std::optional<QString>& email,
                   const std::optional<QString>& topicId, const std::optional<FeedbackCategory>& category,
                   const QList<FeedbackUploadAttachment>& attachments,
                   const std::optional<CancellationToken>& cancellation = std::nullopt);

    // Replaceable sources, for tools and tests.
    void setLogExporter(LogExporter exporter);
    void setDeviceIdentifier(std::function<std::optional<QString>()> identifier);
    void setIdentitySecretPath(const QString& path);
    void setScrubber(const FeedbackScrubber& scrubber);

signals:
    void stateChanged(const FeedbackState& state);
    void isLoadingChanged();

private:
    void changeState(const std::function<void(FeedbackState&)>& change);
    void setIsLoading(bool loading);
    void loadCache();
    void save(const FeedbackState& state);
    FeedbackManagerConfig requireConfig() const;
    QString requireUserId() const;
    // The configuration and user id a vote goes out with; throws what stops it before any request.
    std::pair<FeedbackManagerConfig, QString> voteContext(const QSet<QString>& inFlight,
                                                          const QString& id) const;
    void removeItem(const QString& topicId, const QString& itemId);

    Preferences& preferences_;
    Clock& clock_;
    FeedbackStateCache cache_;
    FeedbackState state_;
    bool isLoading_ = false;
    std::optional<QString> userId_;
    std::optional<FeedbackManagerConfig> config_;
    Cancellable saver_;
    std::unique_ptr<ScheduledCall> pendingSave_;
    int topicFetches_ = 0;
    quint64 topicsRequested_ = 0;
    quint64 topicsMerged_ = 0;
    QHash<QString, quint64> itemsRequested_;
    QHash<QString, quint64> itemsMerged_;
    // The items this session put into a topic's list, with that topic's items request count then: an
    // answer to an earlier request does not hold them.
    QHash<QString, quint64> addedAtRequest_;
    QSet<QString> topicVotesInFlight_;
    QSet<QString> itemVotesInFlight_;
    LogExporter exporter_;
    std::function<std::optional<QString>()> deviceIdentifier_;
    QString secretPath_;
    FeedbackScrubber scrubber_;
};
