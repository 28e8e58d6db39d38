#pragma once

#include <QString>
#include <QtGlobal>

class FeedbackVoteController;

// The vote action of one item row: it toggles the row's item through the shared vote controller, so that
// a failed vote is logged as the row's own.
class FeedbackItemRow {
public:
    FeedbackItemRow(FeedbackVoteController& votes, const QString& itemId, qint64 count);

    // False when the tap was ignored because the item's vote is still out.
    bool vote();

private:
    FeedbackVoteController& votes_;
    QString itemId_;
    qint64 count_;
};
