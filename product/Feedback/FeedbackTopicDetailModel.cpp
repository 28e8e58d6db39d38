/*
 * Backs the view of a single topic, combining the topic it was opened with and the manager's live
 * state. Title, status and category come from the opened topic, while votes, voting rights and
 * items are looked up by its id in the manager. Each state change runs refreshBoard, which
 * rebuilds the item rows and announces the live values. A comment passes through submitComment
 * into a coroutine that may outlive the model, and its failure returns as an error message.
 */
#include "FeedbackTopicDetailModel.h"

#include "AlertPresenter.h"
#include "AppLogger.h"
#include "FeedbackManager.h"
#include "FeedbackRowsModel.h"
#include "FeedbackText.h"
#include "FeedbackVoteController.h"

FeedbackTopicDetailModel::FeedbackTopicDetailModel(QObject* parent)
    : FeedbackTopicDetailModel(FeedbackManager::shared(), *FeedbackVoteController::create(nullptr, nullptr),
                               parent)
{
}

FeedbackTopicDetailModel::FeedbackTopicDetailModel(FeedbackManager& manager, FeedbackVoteController& votes,
                                                   QObject* parent)
    : QObject(parent), manager_(&manager), votes_(&votes),
      items_(new FeedbackRowsModel({"id", "title", "description", "votes", "canVote"}, this))
{
    connect(&manager, &FeedbackManager::stateChanged, this, &FeedbackTopicDetailModel::refreshBoard);
}

void FeedbackTopicDetailModel::setTopic(const FeedbackTopic& topic)
{
    // Compares all fields, not just the id, so the same topic with a newer title still gets
    // through.
    if (topic == topic_) {
        return;
    }
    topic_ = topic;
    emit topicChanged();
    refreshBoard();
}

QString FeedbackTopicDetailModel::status() const
{
    return toRaw(topic_.status);
}

QString FeedbackTopicDetailModel::category() const
{
    return topic_.category ? toRaw(*topic_.category) : QString();
}

bool FeedbackTopicDetailModel::showsCategoryBadge() const
{
    // Spam gets no badge, though category() still returns its raw text.
    return topic_.category && *topic_.category != FeedbackCategory::spam;
}

FeedbackTopic FeedbackTopicDetailModel::currentTopic() const
{
    if (manager_) {
        // Prefers the live copy, so a changed vote count or status shows without setTopic being
        // called again.
        for (const FeedbackTopic& topic : manager_->state().topics) {
            if (topic.id == topic_.id) {
                return topic;
            }
        }
    }
    return topic_;
}

bool FeedbackTopicDetailModel::canVote() const
{
    return currentTopic().status == FeedbackStatus::open;
}

bool FeedbackTopicDetailModel::isVoted() const
{
    return manager_ && manager_->state().votedTopicIds.contains(topic_.id);
}

int FeedbackTopicDetailModel::requestCount() const
{
    return manager_ ? int(manager_->items(topic_.id).size()) : 0;
}

QString FeedbackTopicDetailModel::requestCountText() const
{
    return FeedbackText::requestCount(requestCount());
}

void FeedbackTopicDetailModel::setCommentText(const QString& text)
{
    const QString capped = FeedbackText::capped(text);
    // Taken before the text changes, so that canSubmitChanged is emitted only when the answer
    // flips.
    const bool couldSubmit = canSubmit();
    if (capped != commentText_) {
        commentText_ = capped;
    }
    // Written back even when unchanged, so a field that took more shows the capped text.
    emit commentTextChanged();
    if (canSubmit() != couldSubmit) {
        emit canSubmitChanged();
    }
}

bool FeedbackTopicDetailModel::canSubmit() const
{
    // Trimming here also removes line breaks, and length counts grapheme clusters: "  too short  "
    // leaves 9, one below the minimum of 10, so it can't be sent.
    return !isSubmitting_ && FeedbackText::graphemeCount(commentText_.trimmed()) >= minimumCommentLength;
}

void FeedbackTopicDetailModel::appear()
{
    if (manager_ && !topic_.id.isEmpty()) {
        // The callback is empty because the rows are rebuilt on stateChanged.
        QCoro::connect(manager_->fetchItems(topic_.id), this, [] {});
    }
}

void FeedbackTopicDetailModel::vote()
{
    if (votes_ && canVote()) {
        votes_->toggleTopicVote(topic_.id, currentTopic().voteCount, AppLogger::Location::current());
    }
}

void FeedbackTopicDetailModel::submitComment()
{
    if (!canSubmit() || !manager_) {
        return;
    }
    // Set before anything else: canSubmit() is false from here on, which stops a second submission
    // while this one is out.
    setSubmitting(true);
    setErrorMessage({});
    // Copied before the next line empties the field.
    const QString comment = commentText_.trimmed();
    setCommentText({});
    // A failure is logged as this action's, not the task's.
    QCoro::connect(sendComment(comment, AppLogger::Location::current()), this, [] {});
}

QCoro::Task<void> FeedbackTopicDetailModel::sendComment(const QString& commentArgument,
                                                        const AppLogger::Location& actionArgument)
{
    // The parameters are references to a local and a temporary of submitComment, which are gone
    // once it returns. The coroutine starts running at the call, so these copies are made before
    // its first suspension.
    const QString comment = commentArgument;
    const AppLogger::Location action = actionArgument;
    const QString topicId = topic_.id;
    // The model or the manager may be destroyed during the wait; a QPointer turns null then, where
    // a plain `this` would dangle.
    const QPointer<FeedbackTopicDetailModel> self(this);
    const QPointer<FeedbackManager> manager = manager_;
    std::optional<QString> failure;
    try {
        co_await manager->createFeedback(QString(), comment, std::nullopt, topicId, std::nullopt, {});
    } catch (const std::exception& error) {
        AppLogger::error(error, action);
        failure = AlertPresenter::message(error);
    }
    // No member may be touched between the wait and this check. A failure has been logged by now
    // even if the model is gone.
    if (!self) {
        co_return;
    }
    if (failure) {
        setErrorMessage(*failure);
        // Text typed during the request wins over the failed comment. The restore comes before
        // setSubmitting(false), so canSubmitChanged fires once, when the flag drops.
        if (commentText_.isEmpty()) {
            setCommentText(comment);
        }
    }
    setSubmitting(false);
    emit commentFinished(!failure);
}

void FeedbackTopicDetailModel::refreshBoard()
{
    QList<QVariantMap> rows;
    if (manager_) {
        for (const FeedbackItem& item : manager_->items(topic_.id)) {
            // The keys must match the roles named in the constructor. An item's canVote follows
            // the item's own status, not the topic's.
            rows.append({{"id", item.id},
                         {"title", item.title},
                         {"description", item.description},
                         {"votes", item.votes},
                         {"canVote", item.status == FeedbackStatus::open}});
        }
    }
    // Rows are replaced before the signal, so listeners find the new items.
    items_->setRows(rows);
    emit boardChanged();
}

void FeedbackTopicDetailModel::setSubmitting(bool submitting)
{
    if (submitting == isSubmitting_) {
        return;
    }
    const bool couldSubmit = canSubmit();
    isSubmitting_ = submitting;
    emit isSubmittingChanged();
    if (canSubmit() != couldSubmit) {
        emit canSubmitChanged();
    }
}

void FeedbackTopicDetailModel::setErrorMessage(const QString& message)
{
    if (message != errorMessage_) {
        errorMessage_ = message;
        emit errorMessageChanged();
    }
}
