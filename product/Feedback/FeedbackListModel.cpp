#include "FeedbackListModel.h"

#include "FeedbackManager.h"

FeedbackListModel::FeedbackListModel(QObject* parent) : FeedbackListModel(FeedbackManager::shared(), parent)
{
}

FeedbackListModel::FeedbackListModel(FeedbackManager& manager, QObject* parent)
    : FeedbackTopicsMirror(manager, parent)
{
}

void FeedbackListModel::setShowCreateSheet(bool shown)
{
    if (shown != showCreateSheet_) {
        showCreateSheet_ = shown;
        emit showCreateSheetChanged();
    }
}

void FeedbackListModel::appear()
{
    follow();
    if (manager().state().topics.isEmpty()) {
        firstLoad_ = CancellationToken();
        QCoro::connect(manager().fetchTopics(std::nullopt, firstLoad_), this, [] {});
    }
}

void FeedbackListModel::disappear()
{
    firstLoad_.cancel();
    unfollow();
}

void FeedbackListModel::refresh()
{
    QCoro::connect(manager().fetchTopics(std::nullopt), this, [] {});
}

void FeedbackListModel::selectTopic(const QString& topicId)
{
    if (const std::optional<FeedbackTopic> found = topic(topicId)) {
        selectedTopic_ = found;
        emit selectedTopicChanged();
    }
}

void FeedbackListModel::clearSelection()
{
    if (selectedTopic_) {
        selectedTopic_.reset();
        emit selectedTopicChanged();
    }
}

void FeedbackListModel::itemCreated()
{
    refresh();
}

bool FeedbackListModel::keeps(FeedbackFilter filter, FeedbackStatus status) const
{
    return status == (filter == FeedbackFilter::completed ? FeedbackStatus::completed : FeedbackStatus::open);
}

QStringList FeedbackListModel::labels() const
{
    return {QStringLiteral("Active"), QStringLiteral("Completed")};
}
