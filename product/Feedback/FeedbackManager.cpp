#include "FeedbackManager.h"

#include "ApiError.h"
#include "AppLogger.h"
#include "Bundle.h"
#include "DeviceInfo.h"
#include "FeedbackApi.h"
#include "FeedbackIdentity.h"
#include "FeedbackLogFitting.h"
#include "Preferences.h"
#include "StandardPreferences.h"

#include <algorithm>
#include <QCoroFuture>
#include <QJsonDocument>
#include <QUuid>
#include <QtConcurrent>

namespace {

QString describe(const std::exception& error)
{
    const auto* ours = dynamic_cast<const Error*>(&error);
    return ours ? ours->localizedDescription() : QString::fromUtf8(error.what());
}

// Removes the id from the set on every way out of a vote.
class InFlight {
public:
    InFlight(QSet<QString>& ids, QString id) : ids_(ids), id_(std::move(id)) { ids_.insert(id_); }
    ~InFlight() { ids_.remove(id_); }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

private:
    QSet<QString>& ids_;
    QString id_;
};

void setMember(QSet<QString>& ids, const QString& id, bool member)
{
    if (member) {
        ids.insert(id);
    } else {
        ids.remove(id);
    }
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

FeedbackManager& FeedbackManager::shared()
{
    static FeedbackManager* const instance = new FeedbackManager(standardPreferences(), Clock::system());
    return *instance;
}

FeedbackManager::FeedbackManager(Preferences& preferences, Clock& clock, const QString& cachePath,
                                 QObject* parent)
    : QObject(parent), preferences_(preferences), clock_(clock), cache_(cachePath),
      exporter_([](const QString& predicate, int hours, int maxLines, bool unlimited) {
          return AppLogger::exportLogs(predicate, hours, maxLines, unlimited);
      }),
      deviceIdentifier_([]() -> std::optional<QString> {
          if (const std::optional<DeviceInfo> device = DeviceInfo::current()) {
              return device->uuid;
          }
          return std::nullopt;
      }),
      secretPath_(FeedbackIdentity::secretPath())
{
    AppLogger::setEmoji(QStringLiteral("💬"), QString::fromUtf8(std::source_location::current().file_name()));
    loadCache();
    for (const QString& key : legacyKeys) {
        try {
            preferences_.removeValue(key);
        } catch (const Error& error) {
            AppLogger::warning(
                QStringLiteral("Unable to remove %1: %2").arg(key, error.localizedDescription()));
        }
    }
    // The first value is the state just loaded: it is not written back.
    auto skipped = std::make_shared<bool>(false);
    saver_ = statePublisher().sink([this, skipped](const FeedbackState& state) {
        if (!std::exchange(*skipped, true)) {
            return;
        }
        pendingSave_ = clock_.schedule(saveDelayMilliseconds, this, [this, state] { save(state); });
    });
}

FeedbackManager::~FeedbackManager() = default;

void FeedbackManager::loadCache()
{
    std::optional<FeedbackState> cached = cache_.read();
    // Earlier versions kept the board in the settings, where a large one pushed the whole domain past
    // what its reader accepts: it is moved to the cache once.
    const QVariant stored = preferences_.value(stateKey);
    if (stored.isValid()) {
        if (!cached && stored.typeId() == QMetaType::QByteArray) {
            cached = FeedbackStateCache::decode(stored.toByteArray());
            if (cached) {
                save(*cached);
            }
        }
        try {
            preferences_.removeValue(stateKey);
        } catch (const Error& error) {
            AppLogger::warning(
                QStringLiteral("Unable to remove %1: %2").arg(stateKey, error.localizedDescription()));
        }
    }
    if (!cached) {
        return;
    }
    state_ = *cached;
    AppLogger::info(QStringLiteral("Loaded cached feedback state (%1 topics)").arg(state_.topics.size()));
}

void FeedbackManager::save(const FeedbackState& state)
{
    try {
        cache_.write(state);
    } catch (const EncodingError&) {
        return;
    } catch (const Error& error) {
        AppLogger::warning(QStringLiteral("Unable to save the feedback state: ") +
                           error.localizedDescription());
    }
}

Publisher<FeedbackState> FeedbackManager::statePublisher() const
{
    QPointer<const FeedbackManager> guarded(this);
    return Publisher<FeedbackState>([guarded](Publisher<FeedbackState>::Subscriber subscriber) {
        if (!guarded) {
            subscriber.receiveFinished();
            return Cancellable();
        }
        subscriber.receiveValue(guarded->state_);
        return Publisher<FeedbackState>::fromSignal(guarded.data(), &FeedbackManager::stateChanged)
            .subscribe(subscriber);
    });
}

void FeedbackManager::changeState(const std::function<void(FeedbackState&)>& change)
{
    change(state_);
    emit stateChanged(state_);
}

void FeedbackManager::setState(const FeedbackState& state)
{
    changeState([&state](FeedbackState& current) { current = state; });
}

void FeedbackManager::setTopics(const QList<FeedbackTopic>& topics)
{
    changeState([&topics](FeedbackState& state) { state.topics = topics; });
}

void FeedbackManager::setVotedTopicIds(const QSet<QString>& ids)
{
    changeState([&ids](FeedbackState& state) { state.votedTopicIds = ids; });
}

void FeedbackManager::setVotedItemIds(const QSet<QString>& ids)
{
    changeState([&ids](FeedbackState& state) { state.votedItemIds = ids; });
}

void FeedbackManager::setIsLoading(bool loading)
{
    if (isLoading_ != loading) {
        isLoading_ = loading;
        emit isLoadingChanged();
    }
}

void FeedbackManager::setUserId(const std::optional<QString>& hostId)
{
    if (!hostId || hostId->isEmpty()) {
        userId_ = hostId;
        return;
    }
    const std::optional<QByteArray> secret = FeedbackIdentity::secret(secretPath_);
    if (!secret) {
        AppLogger::warning(QStringLiteral("Unable to keep a feedback identity at ") + secretPath_);
        userId_.reset();
        return;
    }
    userId_ = FeedbackIdentity::derivedId(*hostId, *secret);
}

void FeedbackManager::configure(const FeedbackManagerConfig& config)
{
    config_ = config;
    if (config.userId) {
        setUserId(config.userId);
    } else if (!userId_) {
        // Already specific to this application, so it is sent as it is.
        userId_ = deviceIdentifier_();
    }
    AppLogger::info(QStringLiteral("FeedbackManager configured for %1, userId: %2")
                        .arg(config.productId, userId_.value_or(QStringLiteral("nil"))));
}

void FeedbackManager::setLogExporter(LogExporter exporter)
{
    exporter_ = std::move(exporter);
}

void FeedbackManager::setDeviceIdentifier(std::function<std::optional<QString>()> identifier)
{
    deviceIdentifier_ = std::move(identifier);
}

void FeedbackManager::setIdentitySecretPath(const QString& path)
{
    secretPath_ = path;
}

void FeedbackManager::setScrubber(const FeedbackScrubber& scrubber)
{
    scrubber_ = scrubber;
}

FeedbackManagerConfig FeedbackManager::requireConfig() const
{
    if (!config_) {
        throw ApiError(notConfiguredMessage);
    }
    return *config_;
}

QString FeedbackManager::requireUserId() const
{
    if (!userId_ || userId_->isEmpty()) {
        throw ApiError(noUserMessage);
    }
    return *userId_;
}

QCoro::Task<std::optional<FeedbackUploadAttachment>> FeedbackManager::collectLogAttachment()
{
    if (!config_) {
        co_return std::nullopt;
    }
    const FeedbackManagerConfig config = *config_;
    std::optional<QString> predicate = config.logPredicate;
    if (!predicate) {
        const std::optional<QString> identifier = Bundle::main().bundleIdentifier();
        if (!identifier) {
            co_return std::nullopt;
        }
        predicate = QStringLiteral("subsystem BEGINSWITH \"%1\"").arg(*identifier);
    }
    QStringList lines;
    try {
        auto exporting = exporter_(*predicate, config.logHours, config.maxLogEntries, false);
        lines = co_await std::move(exporting);
    } catch (const std::exception& error) {
        AppLogger::warning(QStringLiteral("Unable to collect feedback logs: ") + describe(error));
        co_return std::nullopt;
    }
    if (lines.isEmpty()) {
        co_return std::nullopt;
    }
    const QString name = QStringLiteral("logs-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                         QStringLiteral(".log");
    // Scrubbed before fitting, so the limit holds for what is sent.
    for (QString& line : lines) {
        line = scrubber_.scrubText(line);
    }
    const std::optional<QByteArray> fitted = FeedbackLogFitting::fit(lines, config.maxLogAttachmentBytes);
    if (!fitted) {
        co_return std::nullopt;
    }
    co_return FeedbackUploadAttachment(name, QStringLiteral("text/plain"), *fitted);
}

QCoro::Task<QList<FeedbackUploadAttachment>> FeedbackManager::collectAutomaticAttachments()
{
    QList<FeedbackUploadAttachment> attachments;
    if (!config_) {
        co_return attachments;
    }
    const QList<FeedbackManagerConfig::AttachmentProvider> providers = config_->automaticAttachmentProviders;
    const FeedbackScrubber scrubber = scrubber_;
    for (const FeedbackManagerConfig::AttachmentProvider& provider : providers) {
        try {
            auto providing = provider();
            const std::optional<FeedbackUploadAttachment> provided = co_await std::move(providing);
            if (!provided) {
                continue;
            }
            // The error travels back as a value: QFuture would wrap it.
            struct Outcome {
                std::optional<FeedbackUploadAttachment> attachment;
                QString failure;
            };
            QFuture<Outcome> scrubbing = QtConcurrent::run([scrubber, attachment = *provided]() -> Outcome {
                try {
                    return {scrubber.scrub(attachment), {}};
                } catch (const Error& error) {
                    return {std::nullopt, error.localizedDescription()};
                }
            });
            const Outcome outcome = co_await scrubbing;
            if (!outcome.attachment) {
                AppLogger::warning(QStringLiteral("Unable to collect automatic feedback attachment: ") +
                                   outcome.failure);
                continue;
            }
            attachments.append(*outcome.attachment);
        } catch (const std::exception& error) {
            AppLogger::warning(QStringLiteral("Unable to collect automatic feedback attachment: ") +
                               describe(error));
        }
    }
    co_return attachments;
}

QCoro::Task<void> FeedbackManager::fetchTopics(const std::optional<FeedbackStatus>& status,
                                               const std::optional<CancellationToken>& cancellation)
{
    const std::optional<FeedbackStatus> wanted = status;
    const std::optional<CancellationToken> token = cancellation;
    if (!config_) {
        AppLogger::warning(notConfiguredMessage);
        co_return;
    }
    ++topicFetches_;
    setIsLoading(true);
    try {
        auto loading = loadTopics(wanted, token);
        co_await std::move(loading);
    } catch (const std::exception& error) {
        AppLogger::error(error);
    }
    if (--topicFetches_ == 0) {
        setIsLoading(false);
    }
}

QCoro::Task<void> FeedbackManager::loadTopics(const std::optional<FeedbackStatus>& status,
                                              const std::optional<CancellationToken>& cancellation)
{
    const std::optional<FeedbackStatus> wanted = status;
    const std::optional<CancellationToken> token = cancellation;
    const FeedbackManagerConfig config = requireConfig();
    const std::optional<QString> user = userId_;
    const quint64 ticket = ++topicsRequested_;
    auto listing = listFeedbackTopics(config.api, config.productId, wanted, user, preferences_, token);
    const ListFeedbackTopicsResponse response = co_await std::move(listing);
    // A later request was merged already: this older answer would roll the board back.
    if (ticket < topicsMerged_) {
        AppLogger::debug(QStringLiteral("Dropped a topics answer older than the one shown"));
        co_return;
    }
    topicsMerged_ = ticket;
    mergeTopics(response);
}

void FeedbackManager::mergeTopics(const ListFeedbackTopicsResponse& response)
{
    QList<FeedbackTopic> topics;
    for (const FeedbackTopic& topic : response.topics) {
        if (!topic.mergedInto && topic.status != FeedbackStatus::rejected) {
            topics.append(topic);
        }
    }
    changeState([&topics](FeedbackState& state) { state.topics = topics; });
    if (response.votedTopicIds) {
        const QStringList& ids = *response.votedTopicIds;
        changeState(
            [&ids](FeedbackState& state) { state.votedTopicIds = QSet<QString>(ids.begin(), ids.end()); });
    }
    if (response.items) {
        QSet<QString> topicIds;
        for (const FeedbackTopic& topic : std::as_const(topics)) {
            topicIds.insert(topic.id);
        }
        QStringList orphans;
        for (const FeedbackItem& item : *response.items) {
            if (!item.topicId && item.status == FeedbackStatus::pending) {
                orphans.append(QStringLiteral("\"%1:%2\"").arg(item.id, item.title));
            }
        }
        if (!orphans.isEmpty()) {
            AppLogger::info(QStringLiteral("Found %1 pending items without topicId: [%2]")
                                .arg(orphans.size())
                                .arg(orphans.join(QStringLiteral(", "))));
        }
        QMap<QString, QList<FeedbackItem>> itemsByTopic;
        QList<FeedbackTopic> placeholders;
        for (const FeedbackItem& item : *response.items) {
            if (item.status == FeedbackStatus::rejected) {
                continue;
            }
            if (item.topicId) {
                itemsByTopic[*item.topicId].append(item);
            } else if (item.status == FeedbackStatus::pending &&
                       !topicIds.contains(FeedbackTopic::placeholderId(item.id))) {
                const FeedbackTopic placeholder = FeedbackTopic::placeholder(item);
                placeholders.append(placeholder);
                itemsByTopic.insert(placeholder.id, {item});
            }
        }
        changeState([&itemsByTopic](FeedbackState& state) { state.topicItems = itemsByTopic; });
        changeState([&placeholders](FeedbackState& state) { state.topics.append(placeholders); });
    }
    if (response.votedItemIds) {
        const QStringList& ids = *response.votedItemIds;
        changeState(
            [&ids](FeedbackState& state) { state.votedItemIds = QSet<QString>(ids.begin(), ids.end()); });
    }
    AppLogger::info(QStringLiteral("Fetched %1 topics, %2 items")
                        .arg(state_.topics.size())
                        .arg(response.items ? response.items->size() : 0));
}

QList<FeedbackItem> FeedbackManager::items(const QString& topicId) const
{
    return state_.topicItems.value(topicId);
}

QCoro::Task<void> FeedbackManager::fetchItems(const QString& topicId)
{
    const QString topic = topicId;
    if (!config_) {
        co_return;
    }
    try {
        auto loading = loadItems(topic);
        co_await std::move(loading);
    } catch (const std::exception& error) {
        AppLogger::error(error);
    }
}

QCoro::Task<void> FeedbackManager::loadItems(const QString& topicId)
{
    const QString topic = topicId;
    const FeedbackManagerConfig config = requireConfig();
    const std::optional<QString> user = userId_;
    const quint64 ticket = ++itemsRequested_[topic];
    auto listing = listFeedbackItems(config.api, config.productId, topic, user, preferences_);
    const ListFeedbackItemsResponse response = co_await std::move(listing);
    if (ticket < itemsMerged_.value(topic)) {
        AppLogger::debug(QStringLiteral("Dropped an items answer older than the one shown for ") + topic);
        co_return;
    }
    itemsMerged_.insert(topic, ticket);
    QList<FeedbackItem> kept;
    for (const FeedbackItem& item : response.items) {
        if (item.status != FeedbackStatus::rejected) {
            kept.append(item);
        }
    }
    // A comment still on its way, and one stored after the request went out, are not in the answer: they
    // stay on top, as they were.
    QList<FeedbackItem> added;
    for (const FeedbackItem& item : state_.topicItems.value(topic)) {
        const auto at = addedAtRequest_.constFind(item.id);
        if (at != addedAtRequest_.cend() && (item.status == FeedbackStatus::pending || *at >= ticket) &&
            std::none_of(kept.cbegin(), kept.cend(), [&item](const FeedbackItem& answered) {
                return answered.id == item.id;
            })) {
            added.append(item);
        }
    }
    kept = added + kept;
    changeState([&topic, &kept](FeedbackState& state) { state.topicItems.insert(topic, kept); });
    if (response.votedItemIds) {
        const QStringList& ids = *response.votedItemIds;
        changeState([&ids](FeedbackState& state) {
            for (const QString& id : ids) {
                state.votedItemIds.insert(id);
            }
        });
    }
}

void FeedbackManager::updateTopicVoteCount(const QString& topicId, qint64 voteCount)
{
    for (qsizetype i = 0; i < state_.topics.size(); ++i) {
        if (state_.topics.at(i).id == topicId) {
            changeState([i, voteCount](FeedbackState& state) { state.topics[i].voteCount = voteCount; });
            return;
        }
    }
}

void FeedbackManager::updateItemVotes(const QString& itemId, qint64 votes)
{
    for (auto it = state_.topicItems.cbegin(); it != state_.topicItems.cend(); ++it) {
        for (qsizetype i = 0; i < it.value().size(); ++i) {
            if (it.value().at(i).id == itemId) {
                const QString topic = it.key();
                changeState(
                    [&topic, i, votes](FeedbackState& state) { state.topicItems[topic][i].votes = votes; });
                return;
            }
        }
    }
}

std::pair<FeedbackManagerConfig, QString> FeedbackManager::voteContext(const QSet<QString>& inFlight,
                                                                       const QString& id) const
{
    FeedbackManagerConfig config = requireConfig();
    QString user = requireUserId();
    if (inFlight.contains(id)) {
        throw ApiError(voteInFlightMessage);
    }
    return {std::move(config), std::move(user)};
}

QCoro::Task<VoteFeedbackTopicResponse> FeedbackManager::voteTopic(const QString& topicId)
{
    const QString topic = topicId;
    const auto [config, user] = voteContext(topicVotesInFlight_, topic);
    const InFlight inFlight(topicVotesInFlight_, topic);
    auto voting = voteFeedbackTopic(config.api, topic, user, preferences_);
    const VoteFeedbackTopicResponse response = co_await std::move(voting);
    updateTopicVoteCount(topic, response.voteCount);
    changeState(
        [&topic, &response](FeedbackState& state) { setMember(state.votedTopicIds, topic, response.voted); });
    AppLogger::info(QStringLiteral("Vote on topic %1: voted=%2, count=%3")
                        .arg(topic, booleanText(response.voted))
                        .arg(response.voteCount));
    co_return response;
}

QCoro::Task<VoteFeedbackItemResponse> FeedbackManager::voteItem(const QString& itemId)
{
    const QString item = itemId;
    const auto [config, user] = voteContext(itemVotesInFlight_, item);
    const InFlight inFlight(itemVotesInFlight_, item);
    auto voting = voteFeedbackItem(config.api, item, user, preferences_);
    const VoteFeedbackItemResponse response = co_await std::move(voting);
    changeState(
        [&item, &response](FeedbackState& state) { setMember(state.votedItemIds, item, response.voted); });
    updateItemVotes(item, response.votes);
    AppLogger::info(QStringLiteral("Vote on item %1: voted=%2, votes=%3")
                        .arg(item, booleanText(response.voted))
                        .arg(response.votes));
    co_return response;
}

void FeedbackManager::removeItem(const QString& topicId, const QString& itemId)
{
    if (!state_.topicItems.contains(topicId)) {
        return;
    }
    changeState([&topicId, &itemId](FeedbackState& state) {
        state.topicItems[topicId].removeIf([&itemId](const FeedbackItem& item) { return item.id == itemId; });
    });
}

QCoro::Task<FeedbackItem> FeedbackManager::createFeedback(
    const QString& title, const QString& description, const std::optional<QString>& email,
    const std::optional<QString>& topicId, const std::optional<FeedbackCategory>& category,
    const QList<FeedbackUploadAttachment>& attachments, const std::optional<CancellationToken>& cancellation)
{
    const QString itemTitle = title;
    const QString text = description;
    const std::optional<QString> address = email;
    const std::optional<QString> topic = topicId;
    const std::optional<FeedbackCategory> kind = category;
    const QList<FeedbackUploadAttachment> files = attachments;
    const std::optional<CancellationToken> token = cancellation;
    const FeedbackManagerConfig config = requireConfig();
    const QString user = requireUserId();

    const QString pendingId =
        QStringLiteral("pending-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (topic) {
        const QDateTime createdAt = QDateTime::currentDateTimeUtc();
        const FeedbackItem pending(pendingId, config.productId, topic, itemTitle, text,
                                   FeedbackStatus::pending, 0, address, kind, createdAt,
                                   QDateTime::currentDateTimeUtc());
        addedAtRequest_.insert(pendingId, itemsRequested_.value(*topic));
        changeState([&topic, &pending](FeedbackState& state) { state.topicItems[*topic].prepend(pending); });
    }
    const CreateFeedbackRequest request{config.productId,
                                        itemTitle,
                                        text,
                                        address,
                                        user,
                                        topic,
                                        kind,
                                        files.isEmpty() ? std::nullopt : std::optional(files)};
    FeedbackItem created;
    try {
        auto creating = ::createFeedback(config.api, request, preferences_, token);
        created = (co_await std::move(creating)).item;
    } catch (...) {
        if (topic) {
            addedAtRequest_.remove(pendingId);
            removeItem(*topic, pendingId);
        }
        throw;
    }
    if (topic) {
        addedAtRequest_.remove(pendingId);
        removeItem(*topic, pendingId);
        const QString key = created.topicId.value_or(*topic);
        addedAtRequest_.insert(created.id, itemsRequested_.value(key));
        changeState([&key, &created](FeedbackState& state) { state.topicItems[key].prepend(created); });
    } else if (created.topicId) {
        addedAtRequest_.insert(created.id, itemsRequested_.value(*created.topicId));
        changeState(
            [&created](FeedbackState& state) { state.topicItems[*created.topicId].prepend(created); });
    } else {
        const FeedbackTopic placeholder = FeedbackTopic::placeholder(created);
        changeState([&placeholder](FeedbackState& state) { state.topics.prepend(placeholder); });
        changeState([&placeholder, &created](FeedbackState& state) {
            state.topicItems.insert(placeholder.id, {created});
        });
    }
    AppLogger::info(QStringLiteral("Created feedback: ") + itemTitle);
    co_return created;
}
