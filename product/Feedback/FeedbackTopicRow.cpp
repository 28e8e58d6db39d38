/*
 * Hands one card's topic id and vote count, both fixed at construction, to a vote controller that
 * must outlive it.
 */
#include "FeedbackTopicRow.h"

#include "AppLogger.h"
#include "FeedbackVoteController.h"

FeedbackTopicRow::FeedbackTopicRow(FeedbackVoteController& votes, const QString& topicId, qint64 voteCount)
    : votes_(votes), topicId_(topicId), voteCount_(voteCount)
{
}

bool FeedbackTopicRow::vote()
{
    return votes_.toggleTopicVote(topicId_, voteCount_, AppLogger::Location::current());
}
