#pragma once

#include "FeedbackItem.h"
#include "FeedbackTopic.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QSet>
#include <QString>

// The feedback board as the manager holds and caches it.
struct FeedbackState {
    QList<FeedbackTopic> topics;
    // Each fetched or created topic's items, by topic id.
    QMap<QString, QList<FeedbackItem>> topicItems;
    QSet<QString> votedTopicIds;
    QSet<QString> votedItemIds;

    bool operator==(const FeedbackState&) const = default;

    // The four keys "topics", "topicItems", "votedTopicIds", "votedItemIds"; the id sets sorted.
    QJsonObject toJson(FeedbackDateForm form = FeedbackDateForm::referenceSeconds) const;
    // Strict: all four keys are required, and every topic and item must decode.
    static FeedbackState fromJson(const QJsonObject& object,
                                  FeedbackDateForm form = FeedbackDateForm::referenceSeconds);

    // The same board without the items' e-mail addresses, which the board never shows: what is cached.
    FeedbackState withoutEmailAddresses() const;
};

Q_DECLARE_METATYPE(FeedbackState)
