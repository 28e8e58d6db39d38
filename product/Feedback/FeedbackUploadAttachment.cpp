/*
 * Turns one attachment into a JSON object and back, and hashes it for Qt's hashed containers.
 * Writing and reading name the same three keys, so a key renamed on one side alone would break the
 * round trip. The reader hands its coding path to each decode call, while the date form is left
 * unnamed and ignored on both sides.
 */
#include "FeedbackUploadAttachment.h"

FeedbackUploadAttachment::FeedbackUploadAttachment(QString filename, std::optional<QString> contentType,
                                                   QByteArray data)
    : filename(std::move(filename)), contentType(std::move(contentType)), data(std::move(data))
{
}

QJsonObject FeedbackUploadAttachment::toJson(FeedbackDateForm) const
{
    QJsonObject object;
    encodeField(object, QStringLiteral("filename"), filename);
    encodeField(object, QStringLiteral("contentType"), contentType);
    encodeField(object, QStringLiteral("dataBase64"), data);
    return object;
}

FeedbackUploadAttachment FeedbackUploadAttachment::fromJson(const QJsonValue& json, const QString& codingPath,
                                                            FeedbackDateForm)
{
    const QJsonObject object = FeedbackCoding::decodeObject(json, codingPath);
    // An invalid text fails rather than arriving as an empty file.
    return FeedbackUploadAttachment(
        decodeField<QString>(object, QStringLiteral("filename"), codingPath),
        decodeField<std::optional<QString>>(object, QStringLiteral("contentType"), codingPath),
        decodeField<QByteArray>(object, QStringLiteral("dataBase64"), codingPath));
}

size_t qHash(const FeedbackUploadAttachment& attachment, size_t seed) noexcept
{
    // Covers the same three fields as the defaulted operator==, so equal attachments get equal
    // hashes.
    return FeedbackCoding::FieldHasher{seed}
        .add(attachment.filename)
        .add(attachment.contentType)
        .add(attachment.data)
        .seed;
}
