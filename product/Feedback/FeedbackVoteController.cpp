/*
 * Toggles votes on topics and items ahead of the backend's answer. toggle() remembers the old
 * vote, changes the manager's voted set and count, and starts runVote() through send(). That
 * coroutine waits for the manager's request, frees the id and, on failure, writes the old values
 * back. The ids in flight are kept here, one set per kind, so a topic and an item with equal ids
 * don't block each other.
 */
#include "FeedbackVoteController.h"

#include "AppLogger.h"
#include "FeedbackItemRow.h"
#include "FeedbackManager.h"
#include "FeedbackTopicRow.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QJSEngine>

FeedbackVoteController::FeedbackVoteController(FeedbackManager& manager, QObject* parent)
    : QObject(parent), manager_(&manager)
{
    connect(&manager, &FeedbackManager::stateChanged, this, [this] {
        ++revision_;
        emit revisionChanged();
    });
}

FeedbackVoteController* FeedbackVoteController::create(QQmlEngine*, QJSEngine*)
{
    // The static is built once, so each engine that asks gets this same object. qApp is its
    // parent, and the C++ ownership set below keeps a QML engine from deleting it.
    static FeedbackVoteController* const controller =
        new FeedbackVoteController(FeedbackManager::shared(), qApp);
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}

bool FeedbackVoteController::isTopicVoted(const QString& topicId) const
{
    return manager_ && manager_->state().votedTopicIds.contains(topicId);
}

bool FeedbackVoteController::isItemVoted(const QString& itemId) const
{
    return manager_ && manager_->state().votedItemIds.contains(itemId);
}

bool FeedbackVoteController::isTopicVoteInFlight(const QString& topicId) const
{
    return topicsInFlight_.contains(topicId);
}

bool FeedbackVoteController::isItemVoteInFlight(const QString& itemId) const
{
    return itemsInFlight_.contains(itemId);
}

bool FeedbackVoteController::toggleTopicVote(const QString& topicId, qint64 count)
{
    return FeedbackTopicRow(*this, topicId, count).vote();
}

bool FeedbackVoteController::toggleItemVote(const QString& itemId, qint64 count)
{
    return FeedbackItemRow(*this, itemId, count).vote();
}

bool FeedbackVoteController::toggleItemVote(const QString& itemId, qint64 count,
                                            const AppLogger::Location& failureSite)
{
    return toggle(Kind::item, itemId, count, failureSite);
}

bool FeedbackVoteController::toggleTopicVote(const QString& topicId, qint64 count,
                                             const AppLogger::Location& failureSite)
{
    return toggle(Kind::topic, topicId, count, failureSite);
}

bool FeedbackVoteController::toggle(Kind kind, const QString& id, qint64 count,
                                    const AppLogger::Location& failureSite)
{
    QSet<QString>& inFlight = kind == Kind::topic ? topicsInFlight_ : itemsInFlight_;
    if (!manager_ || inFlight.contains(id)) {
        return false;
    }
    // Read before setVoted() flips it, since the new count and a later undo both depend on the old
    // vote: with 5 shown, an unvoted id goes to 6, a voted one to 4, and a failure restores 5.
    const bool wasVoted = kind == Kind::topic ? isTopicVoted(id) : isItemVoted(id);
    inFlight.insert(id);
    setVoted(kind, id, !wasVoted);
    setCount(kind, id, wasVoted ? count - 1 : count + 1);
    send(kind, id, wasVoted, count, failureSite);
    return true;
}

void FeedbackVoteController::send(Kind kind, const QString& id, bool wasVoted, qint64 count,
                                  const AppLogger::Location& failureSite)
{
    QCoro::connect(runVote(kind, id, wasVoted, count, failureSite), this, [] {});
}

QCoro::Task<void> FeedbackVoteController::runVote(const Kind& kindArgument, const QString& idArgument,
                                                  const bool& wasVotedArgument, const qint64& countArgument,
                                                  const AppLogger::Location& failureSiteArgument)
{
    // The parameters are references, which a coroutine keeps as references. They are copied before
    // the first co_await, because the caller's variables may be gone when it resumes.
    const Kind kind = kindArgument;
    const QString id = idArgument;
    const bool wasVoted = wasVotedArgument;
    const qint64 count = countArgument;
    const AppLogger::Location failureSite = failureSiteArgument;
    // The controller can be destroyed during the wait; this pointer then turns null, and the code
    // after the wait leaves the members alone.
    const QPointer<FeedbackVoteController> self(this);
    const QPointer<FeedbackManager> manager = manager_;
    bool succeeded = true;
    try {
        if (kind == Kind::topic) {
            co_await manager->voteTopic(id);
        } else {
            co_await manager->voteItem(id);
        }
    } catch (const std::exception& error) {
        succeeded = false;
        AppLogger::error(error, failureSite);
    }
    if (!self) {
        co_return;
    }
    (kind == Kind::topic ? topicsInFlight_ : itemsInFlight_).remove(id);
    if (!succeeded) {
        setVoted(kind, id, wasVoted);
        setCount(kind, id, count);
    }
    // Sent last, so a listener already finds the id free and any undo done.
    emit voteFinished(id, succeeded);
}

void FeedbackVoteController::setVoted(Kind kind, const QString& id, bool voted)
{
    if (!manager_) {
        return;
    }
    if (kind == Kind::topic) {
        // Works on a copy of the current set and hands it back whole. An undo therefore touches
        // this one id and keeps votes made on others meanwhile. The void casts give both branches
        // one type, as insert and remove return different ones.
        QSet<QString> ids = manager_->votedTopicIds();
        voted ? void(ids.insert(id)) : void(ids.remove(id));
        manager_->setVotedTopicIds(ids);
    } else {
        QSet<QString> ids = manager_->votedItemIds();
        voted ? void(ids.insert(id)) : void(ids.remove(id));
        manager_->setVotedItemIds(ids);
    }
}

void FeedbackVoteController::setCount(Kind kind, const QString& id, qint64 count)
{
    if (!manager_) {
        return;
    }
    if (kind == Kind::topic) {
        manager_->updateTopicVoteCount(id, count);
    } else {
        manager_->updateItemVotes(id, count);
    }
}
