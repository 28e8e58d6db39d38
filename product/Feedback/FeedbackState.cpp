/*
 * Converts the board to and from JSON and makes a copy of it without e-mail addresses. Topics and
 * items go through the FeedbackCoding helpers with the caller's date form, which must be the same
 * for writing and reading. The id sets travel as arrays and become sets again on reading.
 */
#include "FeedbackState.h"

namespace {

QJsonArray sortedIds(const QSet<QString>& ids)
{
    // A QSet has no stable order, so sorting is what makes equal boards encode alike.
    QStringList list(ids.begin(), ids.end());
    list.sort();
    return QJsonArray::fromStringList(list);
}

QSet<QString> idSet(const QJsonObject& object, const QString& key)
{
    // The result is unused: the call is there to insist that the key is present. Repeated ids in
    // the array collapse into one.
    FeedbackCoding::requiredMember(object, key, {});
    const QStringList ids = decodeField<QStringList>(object, key);
    return QSet<QString>(ids.begin(), ids.end());
}

} // namespace

QJsonObject FeedbackState::toJson(FeedbackDateForm form) const
{
    QJsonObject items;
    for (auto it = topicItems.begin(); it != topicItems.end(); ++it) {
        items.insert(it.key(), FeedbackCoding::encodeRecords(it.value(), form));
    }
    return {{QStringLiteral("topics"), FeedbackCoding::encodeRecords(topics, form)},
            {QStringLiteral("topicItems"), items},
            {QStringLiteral("votedTopicIds"), sortedIds(votedTopicIds)},
            {QStringLiteral("votedItemIds"), sortedIds(votedItemIds)}};
}

FeedbackState FeedbackState::fromJson(const QJsonObject& object, FeedbackDateForm form)
{
    using namespace FeedbackCoding;
    FeedbackState state;
    state.topics = decodeRecordsField<FeedbackTopic>(object, QStringLiteral("topics"), {}, form);
    const QJsonObject items =
        decodeObject(requiredMember(object, QStringLiteral("topicItems"), {}), QStringLiteral("topicItems"));
    for (auto it = items.begin(); it != items.end(); ++it) {
        state.topicItems.insert(
            it.key(), decodeRecords<FeedbackItem>(it.value(),
                                                  memberPath(QStringLiteral("topicItems"), it.key()), form));
    }
    state.votedTopicIds = idSet(object, QStringLiteral("votedTopicIds"));
    state.votedItemIds = idSet(object, QStringLiteral("votedItemIds"));
    return state;
}

FeedbackState FeedbackState::withoutEmailAddresses() const
{
    FeedbackState copy = *this;
    // The non-const references detach the copy's shared data, so the addresses in this object stay
    // as they are.
    for (QList<FeedbackItem>& items : copy.topicItems) {
        for (FeedbackItem& item : items) {
            item.creatorEmail.reset();
        }
    }
    return copy;
}
