#include "FeedbackBoardModel.h"

#include "AppLogger.h"
#include "Clock.h"
#include "FeedbackManager.h"

#include <QPointer>

namespace {

FeedbackBoardModel::UrlOpener& urlOpener()
{
    static FeedbackBoardModel::UrlOpener opener = [](const QUrl& url) {
        AppLogger::warning(QStringLiteral("No opener for ") + url.toString());
    };
    return opener;
}

} // namespace

FeedbackBoardModel::FeedbackBoardModel(QObject* parent)
    : FeedbackBoardModel(FeedbackManager::shared(), Clock::system(), parent)
{
}

FeedbackBoardModel::FeedbackBoardModel(FeedbackManager& manager, Clock& clock, QObject* parent)
    : FeedbackTopicsMirror(manager, parent), clock_(clock)
{
}

FeedbackBoardModel::~FeedbackBoardModel() = default;

QString FeedbackBoardModel::defaultTitle(const QString& productName)
{
    return QStringLiteral("Be part of shaping your ") + productName + QStringLiteral(" experience.");
}

QStringList FeedbackBoardModel::defaultDescription()
{
    return {QStringLiteral("Submit your own ideas, and vote for the features that matter most to you.")};
}

QUrl FeedbackBoardModel::communityUrl()
{
    return QUrl(QStringLiteral(VISTREL_WEBSITE_URL) +
                QStringLiteral("/discord?utm_source=app&utm_medium=in_app&utm_campaign=feedback"));
}

void FeedbackBoardModel::setUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

void FeedbackBoardModel::openCommunityPage() const
{
    urlOpener()(communityUrl());
}

QString FeedbackBoardModel::openTopicId() const
{
    return overlayMode_ == OverlayMode::detail ? overlayTopic_.id : QString();
}

void FeedbackBoardModel::appear()
{
    follow();
    QCoro::connect(manager().fetchTopics(std::nullopt), this, [] {});
}

void FeedbackBoardModel::disappear()
{
    stopPolling();
    unfollow();
}

void FeedbackBoardModel::openDetail(const QString& topicId)
{
    if (const std::optional<FeedbackTopic> found = topic(topicId)) {
        setOverlay(OverlayMode::detail, *found);
    }
}

void FeedbackBoardModel::openCreateSheet()
{
    setOverlay(OverlayMode::create, {});
}

void FeedbackBoardModel::dismissOverlay()
{
    setOverlay(OverlayMode::none, {});
}

void FeedbackBoardModel::setOverlay(OverlayMode mode, const FeedbackTopic& topic)
{
    if (mode == overlayMode_ && topic == overlayTopic_) {
        return;
    }
    overlayMode_ = mode;
    overlayTopic_ = topic;
    refreshRows();
    emit overlayModeChanged();
}

void FeedbackBoardModel::setRowHovered(const QString& topicId, bool hovered)
{
    const QString next = hovered ? topicId : QString();
    if (next == hoveredTopicId_) {
        return;
    }
    hoveredTopicId_ = next;
    refreshRows();
    emit hoveredTopicIdChanged();
}

bool FeedbackBoardModel::keeps(FeedbackFilter filter, FeedbackStatus status) const
{
    if (filter == FeedbackFilter::completed) {
        return status == FeedbackStatus::completed;
    }
    return status == FeedbackStatus::pending || status == FeedbackStatus::open;
}

QStringList FeedbackBoardModel::labels() const
{
    return {QStringLiteral("Active"), QStringLiteral("Complete")};
}

QVariantMap FeedbackBoardModel::decorated(QVariantMap row) const
{
    const QString id = row.value(QStringLiteral("id")).toString();
    const bool open = overlayMode_ == OverlayMode::detail && overlayTopic_.id == id;
    row.insert(QStringLiteral("isOpen"), open);
    row.insert(QStringLiteral("isRaised"), open || (!hoveredTopicId_.isEmpty() && hoveredTopicId_ == id));
    return row;
}

void FeedbackBoardModel::topicsReplaced(const QList<FeedbackTopic>& topics)
{
    updatePolling(topics);
}

bool FeedbackBoardModel::hasPending(const QList<FeedbackTopic>& topics)
{
    return std::any_of(topics.begin(), topics.end(),
                       [](const FeedbackTopic& topic) { return topic.status == FeedbackStatus::pending; });
}

void FeedbackBoardModel::updatePolling(const QList<FeedbackTopic>& topics)
{
    if (hasPending(topics)) {
        if (pollGeneration_ == 0) {
            pollGeneration_ = ++lastGeneration_;
            scheduleFetch(pollGeneration_);
            emit isPollingChanged();
        }
        return;
    }
    stopPolling();
}

void FeedbackBoardModel::stopPolling()
{
    pollCall_.reset();
    if (pollGeneration_ != 0) {
        pollGeneration_ = 0;
        emit isPollingChanged();
    }
}

void FeedbackBoardModel::scheduleFetch(quint64 generation)
{
    pollCall_ = clock_.schedule(pollIntervalMilliseconds, this,
                                [this, generation] { QCoro::connect(pollOnce(generation), this, [] {}); });
}

QCoro::Task<void> FeedbackBoardModel::pollOnce(const quint64& generationArgument)
{
    const quint64 generation = generationArgument;
    if (generation != pollGeneration_) {
        co_return;
    }
    const QPointer<FeedbackBoardModel> self(this);
    FeedbackManager& feedback = manager();
    co_await feedback.fetchTopics(std::nullopt);
    if (!self || generation != pollGeneration_ || !hasPending(feedback.state().topics)) {
        co_return;
    }
    scheduleFetch(generation);
}
