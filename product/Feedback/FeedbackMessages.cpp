#include "FeedbackMessages.h"

namespace {

using FeedbackCoding::decodeOptionalRecordsField;
using FeedbackCoding::decodeRecordsField;
using FeedbackCoding::encodeRecords;

template <typename T>
void encodeOptionalRecords(QJsonObject& object, const QString& key, const std::optional<QList<T>>& records,
                           FeedbackDateForm form)
{
    if (records) {
        object.insert(key, encodeRecords(*records, form));
    }
}

} // namespace

QJsonObject ListFeedbackTopicsRequest::toJson() const
{
    QJsonObject object;
    encodeField(object, QStringLiteral("productId"), productId);
    encodeField(object, QStringLiteral("status"), status);
    encodeField(object, QStringLiteral("limit"), limit);
    encodeField(object, QStringLiteral("sort"), sort);
    encodeField(object, QStringLiteral("userId"), userId);
    return object;
}

ListFeedbackTopicsRequest ListFeedbackTopicsRequest::fromJson(const QJsonObject& object)
{
    return {decodeField<std::optional<QString>>(object, QStringLiteral("productId")),
            decodeField<std::optional<FeedbackStatus>>(object, QStringLiteral("status")),
            decodeField<std::optional<qint64>>(object, QStringLiteral("limit")),
            decodeField<std::optional<QString>>(object, QStringLiteral("sort")),
            decodeField<std::optional<QString>>(object, QStringLiteral("userId"))};
}

QJsonObject ListFeedbackTopicsResponse::toJson(FeedbackDateForm form) const
{
    QJsonObject object;
    object.insert(QStringLiteral("topics"), encodeRecords(topics, form));
    encodeOptionalRecords(object, QStringLiteral("items"), items, form);
    encodeField(object, QStringLiteral("votedTopicIds"), votedTopicIds);
    encodeField(object, QStringLiteral("votedItemIds"), votedItemIds);
    return object;
}

ListFeedbackTopicsResponse ListFeedbackTopicsResponse::fromJson(const QJsonObject& object,
                                                                FeedbackDateForm form)
{
    return {decodeRecordsField<FeedbackTopic>(object, QStringLiteral("topics"), {}, form),
            decodeOptionalRecordsField<FeedbackItem>(object, QStringLiteral("items"), {}, form),
            decodeField<std::optional<QStringList>>(object, QStringLiteral("votedTopicIds")),
            decodeField<std::optional<QStringList>>(object, QStringLiteral("votedItemIds"))};
}

QJsonObject ListFeedbackItemsRequest::toJson() const
{
    QJsonObject object;
    encodeField(object, QStringLiteral("productId"), productId);
    encodeField(object, QStringLiteral("topicId"), topicId);
    encodeField(object, QStringLiteral("limit"), limit);
    encodeField(object, QStringLiteral("sort"), sort);
    encodeField(object, QStringLiteral("userId"), userId);
    return object;
}

ListFeedbackItemsRequest ListFeedbackItemsRequest::fromJson(const QJsonObject& object)
{
    return {decodeField<QString>(object, QStringLiteral("productId")),
            decodeField<std::optional<QString>>(object, QStringLiteral("topicId")),
            decodeField<std::optional<qint64>>(object, QStringLiteral("limit")),
            decodeField<std::optional<QString>>(object, QStringLiteral("sort")),
            decodeField<std::optional<QString>>(object, QStringLiteral("userId"))};
}

QJsonObject ListFeedbackItemsResponse::toJson(FeedbackDateForm form) const
{
    QJsonObject object;
    object.insert(QStringLiteral("items"), encodeRecords(items, form));
    encodeField(object, QStringLiteral("votedItemIds"), votedItemIds);
    return object;
}

ListFeedbackItemsResponse ListFeedbackItemsResponse::fromJson(const QJsonObject& object,
                                                              FeedbackDateForm form)
{
    return {decodeRecordsField<FeedbackItem>(object, QStringLiteral("items"), {}, form),
            decodeField<std::optional<QStringList>>(object, QStringLiteral("votedItemIds"))};
}

QJsonObject VoteFeedbackTopicRequest::toJson() const
{
    return {{QStringLiteral("topicId"), topicId}, {QStringLiteral("userId"), userId}};
}

VoteFeedbackTopicRequest VoteFeedbackTopicRequest::fromJson(const QJsonObject& object)
{
    return {decodeField<QString>(object, QStringLiteral("topicId")),
            decodeField<QString>(object, QStringLiteral("userId"))};
}

QJsonObject VoteFeedbackTopicResponse::toJson() const
{
    return {{QStringLiteral("voted"), voted}, {QStringLiteral("voteCount"), voteCount}};
}

VoteFeedbackTopicResponse VoteFeedbackTopicResponse::fromJson(const QJsonObject& object)
{
    return {decodeField<bool>(object, QStringLiteral("voted")),
            decodeField<qint64>(object, QStringLiteral("voteCount"))};
}

QJsonObject VoteFeedbackItemRequest::toJson() const
{
    return {{QStringLiteral("itemId"), itemId}, {QStringLiteral("userId"), userId}};
}

VoteFeedbackItemRequest VoteFeedbackItemRequest::fromJson(const QJsonObject& object)
{
    return {decodeField<QString>(object, QStringLiteral("itemId")),
            decodeField<QString>(object, QStringLiteral("userId"))};
}

QJsonObject VoteFeedbackItemResponse::toJson() const
{
    return {{QStringLiteral("voted"), voted}, {QStringLiteral("votes"), votes}};
}

VoteFeedbackItemResponse VoteFeedbackItemResponse::fromJson(const QJsonObject& object)
{
    return {decodeField<bool>(object, QStringLiteral("voted")),
            decodeField<qint64>(object, QStringLiteral("votes"))};
}

QJsonObject CreateFeedbackRequest::toJson() const
{
    QJsonObject object;
    encodeField(object, QStringLiteral("productId"), productId);
    encodeField(object, QStringLiteral("title"), title);
    encodeField(object, QStringLiteral("description"), description);
    encodeField(object, QStringLiteral("creatorEmail"), creatorEmail);
    encodeField(object, QStringLiteral("userId"), userId);
    encodeField(object, QStringLiteral("topicId"), topicId);
    encodeField(object, QStringLiteral("category"), category);
    encodeOptionalRecords(object, QStringLiteral("attachments"), attachments,
                          FeedbackDateForm::referenceSeconds);
    return object;
}

CreateFeedbackRequest CreateFeedbackRequest::fromJson(const QJsonObject& object)
{
    return {decodeField<QString>(object, QStringLiteral("productId")),
            decodeField<QString>(object, QStringLiteral("title")),
            decodeField<std::optional<QString>>(object, QStringLiteral("description")),
            decodeField<std::optional<QString>>(object, QStringLiteral("creatorEmail")),
            decodeField<QString>(object, QStringLiteral("userId")),
            decodeField<std::optional<QString>>(object, QStringLiteral("topicId")),
            decodeField<std::optional<FeedbackCategory>>(object, QStringLiteral("category")),
            decodeOptionalRecordsField<FeedbackUploadAttachment>(object, QStringLiteral("attachments"), {},
                                                                 FeedbackDateForm::referenceSeconds)};
}

QJsonObject CreateFeedbackResponse::toJson(FeedbackDateForm form) const
{
    return {{QStringLiteral("item"), item.toJson(form)}};
}

CreateFeedbackResponse CreateFeedbackResponse::fromJson(const QJsonObject& object, FeedbackDateForm form)
{
    return {FeedbackItem::fromJson(FeedbackCoding::requiredMember(object, QStringLiteral("item"), {}),
                                   QStringLiteral("item"), form)};
}
