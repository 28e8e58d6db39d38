#include "FeedbackItemRow.h"

#include "AppLogger.h"
#include "FeedbackVoteController.h"

FeedbackItemRow::FeedbackItemRow(FeedbackVoteController& votes, const QString& itemId, qint64 count)
    : votes_(votes), itemId_(itemId), count_(count)
{
}

bool FeedbackItemRow::vote()
{
    return votes_.toggleItemVote(itemId_, count_, AppLogger::Location::current());
}
