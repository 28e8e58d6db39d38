#include "FeedbackTopic.h"

#include "FeedbackItem.h"

// Neighbouring parameters share types: four strings, two counts, three dates. Swapped arguments
// compile without complaint, so callers must keep this order. Inside each pair of parentheses the
// name means the parameter, not the member.
FeedbackTopic::FeedbackTopic(QString id, QString productId, QString title, QString summary,
                             FeedbackStatus status, std::optional<FeedbackCategory> category,
                             qint64 itemCount, qint64 voteCount, QDateTime lastActivityAt,
                             QDateTime createdAt, QDateTime updatedAt, std::optional<QString> mergedInto)
    : id(std::move(id)), productId(std::move(productId)), title(std::move(title)),
      summary(std::move(summary)), status(status), category(category), itemCount(itemCount),
      voteCount(voteCount), lastActivityAt(std::move(lastActivityAt)), createdAt(std::move(createdAt)),
      updatedAt(std::move(updatedAt)), mergedInto(std::move(mergedInto))
{
}

QString FeedbackTopic::placeholderId(const QString& itemId)
{
    // The prefix keeps the placeholder's id apart from the item's own: item "42" gives
    // "pending-42".
    return QStringLiteral("pending-") + itemId;
}

FeedbackTopic FeedbackTopic::placeholder(const FeedbackItem& item)
{
    // The status is pending whatever the item's own status is. The 1 is the item itself, the 0 its
    // votes, and the creation date also serves as the last activity.
    return FeedbackTopic(placeholderId(item.id), item.productId, item.title, item.description,
                         FeedbackStatus::pending, item.category, 1, 0, item.createdAt, item.createdAt,
                         item.updatedAt, std::nullopt);
}

QJsonObject FeedbackTopic::toJson(FeedbackDateForm form) const
{
    QJsonObject object;
    encodeField(object, QStringLiteral("id"), id);
    encodeField(object, QStringLiteral("productId"), productId);
    encodeField(object, QStringLiteral("title"), title);
    encodeField(object, QStringLiteral("summary"), summary);
    encodeField(object, QStringLiteral("status"), status);
    encodeField(object, QStringLiteral("category"), category);
    encodeField(object, QStringLiteral("itemCount"), itemCount);
    encodeField(object, QStringLiteral("voteCount"), voteCount);
    // Dates bypass encodeField because their JSON depends on the form, which that call has no
    // argument for.
    object.insert(QStringLiteral("lastActivityAt"), FeedbackCoding::encodeDate(lastActivityAt, form));
    object.insert(QStringLiteral("createdAt"), FeedbackCoding::encodeDate(createdAt, form));
    object.insert(QStringLiteral("updatedAt"), FeedbackCoding::encodeDate(updatedAt, form));
    encodeField(object, QStringLiteral("mergedInto"), mergedInto);
    return object;
}

FeedbackTopic FeedbackTopic::fromJson(const QJsonValue& json, const QString& codingPath,
                                      FeedbackDateForm form)
{
    using namespace FeedbackCoding;
    const QJsonObject object = decodeObject(json, codingPath);
    // C++ does not fix the order in which these arguments are evaluated, so when several fields
    // are bad, which one is reported first may vary between compilers. The argument order must
    // follow the constructor's.
    return FeedbackTopic(
        decodeField<QString>(object, QStringLiteral("id"), codingPath),
        decodeField<QString>(object, QStringLiteral("productId"), codingPath),
        decodeField<QString>(object, QStringLiteral("title"), codingPath),
        decodeField<QString>(object, QStringLiteral("summary"), codingPath),
        decodeField<FeedbackStatus>(object, QStringLiteral("status"), codingPath),
        decodeField<std::optional<FeedbackCategory>>(object, QStringLiteral("category"), codingPath),
        decodeField<qint64>(object, QStringLiteral("itemCount"), codingPath),
        decodeField<qint64>(object, QStringLiteral("voteCount"), codingPath),
        decodeDateField(object, QStringLiteral("lastActivityAt"), codingPath, form),
        decodeDateField(object, QStringLiteral("createdAt"), codingPath, form),
        decodeDateField(object, QStringLiteral("updatedAt"), codingPath, form),
        decodeField<std::optional<QString>>(object, QStringLiteral("mergedInto"), codingPath));
}

size_t qHash(const FeedbackTopic& topic, size_t seed) noexcept
{
    // Equality is defaulted and compares every member. A new field should be added here as well;
    // one that equality ignored must stay out, since equal topics must hash alike.
    return FeedbackCoding::FieldHasher{seed}
        .add(topic.id)
        .add(topic.productId)
        .add(topic.title)
        .add(topic.summary)
        .add(topic.status)
        .add(topic.category)
        .add(topic.itemCount)
        .add(topic.voteCount)
        .add(topic.lastActivityAt)
        .add(topic.createdAt)
        .add(topic.updatedAt)
        .add(topic.mergedInto)
        .seed;
}
