#include "FeedbackItem.h"

FeedbackItem::FeedbackItem(QString id, QString productId, std::optional<QString> topicId, QString title,
                           QString description, FeedbackStatus status, qint64 votes,
                           std::optional<QString> creatorEmail, std::optional<FeedbackCategory> category,
                           QDateTime createdAt, QDateTime updatedAt)
    : id(std::move(id)), productId(std::move(productId)), topicId(std::move(topicId)),
      title(std::move(title)), description(std::move(description)), status(status), votes(votes),
      creatorEmail(std::move(creatorEmail)), category(category), createdAt(std::move(createdAt)),
      updatedAt(std::move(updatedAt))
{
}

QJsonObject FeedbackItem::toJson(FeedbackDateForm form) const
{
    QJsonObject object;
    encodeField(object, QStringLiteral("id"), id);
    encodeField(object, QStringLiteral("productId"), productId);
    encodeField(object, QStringLiteral("topicId"), topicId);
    encodeField(object, QStringLiteral("title"), title);
    encodeField(object, QStringLiteral("description"), description);
    encodeField(object, QStringLiteral("status"), status);
    encodeField(object, QStringLiteral("votes"), votes);
    encodeField(object, QStringLiteral("creatorEmail"), creatorEmail);
    encodeField(object, QStringLiteral("category"), category);
    object.insert(QStringLiteral("createdAt"), FeedbackCoding::encodeDate(createdAt, form));
    object.insert(QStringLiteral("updatedAt"), FeedbackCoding::encodeDate(updatedAt, form));
    return object;
}

FeedbackItem FeedbackItem::fromJson(const QJsonValue& json, const QString& codingPath, FeedbackDateForm form)
{
    using namespace FeedbackCoding;
    const QJsonObject object = decodeObject(json, codingPath);
    return FeedbackItem(
        decodeField<QString>(object, QStringLiteral("id"), codingPath),
        decodeField<QString>(object, QStringLiteral("productId"), codingPath),
        decodeField<std::optional<QString>>(object, QStringLiteral("topicId"), codingPath),
        decodeField<QString>(object, QStringLiteral("title"), codingPath),
        decodeField<QString>(object, QStringLiteral("description"), codingPath),
        decodeField<FeedbackStatus>(object, QStringLiteral("status"), codingPath),
        decodeField<qint64>(object, QStringLiteral("votes"), codingPath),
        decodeField<std::optional<QString>>(object, QStringLiteral("creatorEmail"), codingPath),
        decodeField<std::optional<FeedbackCategory>>(object, QStringLiteral("category"), codingPath),
        decodeDateField(object, QStringLiteral("createdAt"), codingPath, form),
        decodeDateField(object, QStringLiteral("updatedAt"), codingPath, form));
}

size_t qHash(const FeedbackItem& item, size_t seed) noexcept
{
    return FeedbackCoding::FieldHasher{seed}
        .add(item.id)
        .add(item.productId)
        .add(item.topicId)
        .add(item.title)
        .add(item.description)
        .add(item.status)
        .add(item.votes)
        .add(item.creatorEmail)
        .add(item.category)
        .add(item.createdAt)
        .add(item.updatedAt)
        .seed;
}
