/*
 * Declares a request and a response struct each for listing topics, listing items, voting on a
 * topic, voting on an item and creating feedback. One side fills a struct and calls toJson; the
 * other rebuilds it with the static fromJson of the same type. Messages that hold a FeedbackTopic
 * or FeedbackItem take a FeedbackDateForm both ways, and decoding needs the form that encoding
 * used.
 */
#pragma once

#include "FeedbackCategory.h"
#include "FeedbackCoding.h"
#include "FeedbackItem.h"
#include "FeedbackStatus.h"
#include "FeedbackTopic.h"
#include "FeedbackUploadAttachment.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The request and response bodies of the five feedback functions. Every message encodes and decodes
// by the records' rules: absent optionals are left out, never null; decoding is strict; unknown keys
// are ignored. Only answers that carry topics or items hold dates.

struct ListFeedbackTopicsRequest {
    std::optional<QString> productId;
    std::optional<FeedbackStatus> status;
    // No value and 0 differ here: an unset limit is left out of the body, while 0 is a value that
    // is sent.
    std::optional<qint64> limit;
    std::optional<QString> sort;
    std::optional<QString> userId;

    QJsonObject toJson() const;
    static ListFeedbackTopicsRequest fromJson(const QJsonObject& object);
};

struct ListFeedbackTopicsResponse {
    QList<FeedbackTopic> topics;
    std::optional<QList<FeedbackItem>> items;
    // An unset list is distinct from an empty one, so test the optional before using the ids.
    std::optional<QStringList> votedTopicIds;
    std::optional<QStringList> votedItemIds;

    QJsonObject toJson(FeedbackDateForm form) const;
    static ListFeedbackTopicsResponse fromJson(const QJsonObject& object, FeedbackDateForm form);
};

struct ListFeedbackItemsRequest {
    // Required, unlike in the topics request. An unfilled QString is merely empty and nothing
    // marks it as missing, so the caller must set it.
    QString productId;
    std::optional<QString> topicId;
    std::optional<qint64> limit;
    std::optional<QString> sort;
    std::optional<QString> userId;

    QJsonObject toJson() const;
    static ListFeedbackItemsRequest fromJson(const QJsonObject& object);
};

struct ListFeedbackItemsResponse {
    QList<FeedbackItem> items;
    std::optional<QStringList> votedItemIds;

    QJsonObject toJson(FeedbackDateForm form) const;
    static ListFeedbackItemsResponse fromJson(const QJsonObject& object, FeedbackDateForm form);
};

struct VoteFeedbackTopicRequest {
    QString topicId;
    QString userId;

    QJsonObject toJson() const;
    static VoteFeedbackTopicRequest fromJson(const QJsonObject& object);
};

struct VoteFeedbackTopicResponse {
    // Without the initialisers a default-constructed answer would hold indeterminate values.
    bool voted = false;
    qint64 voteCount = 0;

    QJsonObject toJson() const;
    static VoteFeedbackTopicResponse fromJson(const QJsonObject& object);
};

struct VoteFeedbackItemRequest {
    QString itemId;
    QString userId;

    QJsonObject toJson() const;
    static VoteFeedbackItemRequest fromJson(const QJsonObject& object);
};

struct VoteFeedbackItemResponse {
    bool voted = false;
    // The topic answer calls its count voteCount, so code written for one answer does not fit the
    // other unchanged.
    qint64 votes = 0;

    QJsonObject toJson() const;
    static VoteFeedbackItemResponse fromJson(const QJsonObject& object);
};

struct CreateFeedbackRequest {
    QString productId;
    QString title;
    std::optional<QString> description;
    std::optional<QString> creatorEmail;
    QString userId;
    std::optional<QString> topicId;
    std::optional<FeedbackCategory> category;
    std::optional<QList<FeedbackUploadAttachment>> attachments;

    QJsonObject toJson() const;
    static CreateFeedbackRequest fromJson(const QJsonObject& object);
};

struct CreateFeedbackResponse {
    FeedbackItem item;

    QJsonObject toJson(FeedbackDateForm form) const;
    static CreateFeedbackResponse fromJson(const QJsonObject& object, FeedbackDateForm form);
};
