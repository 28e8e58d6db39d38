#pragma once

#include <QString>
#include <QtGlobal>

class FeedbackVoteController;

// The vote action of one topic card: it toggles the card's topic through the shared vote controller, so
// that a failed vote is logged as the card's own.
class FeedbackTopicRow {
public:
    FeedbackTopicRow(FeedbackVoteController& votes, const QString& topicId, qint64 voteCount);

    // False when the tap was ignored because the topic's vote is still out.
    bool vote();

private:
    FeedbackVoteController& votes_;
    QString topicId_;
    qint64 voteCount_;
};
