#include "Vistrel.h"

#include "VideoAsset.h"
#include "VistrelDraft.h"
#include "VistrelRecord.h"

#include <QUuid>

QList<AttributeDescription> Vistrel::attributeDescriptions()
{
    return {{QStringLiteral("appVersion"), AttributeType::string},
            {QStringLiteral("bitrate"), AttributeType::int64},
            {QStringLiteral("categoryIdentifier"), AttributeType::string},
            {QStringLiteral("checksum"), AttributeType::string},
            {QStringLiteral("contentRating"), AttributeType::string},
            {QStringLiteral("createdAt"), AttributeType::date},
            {QStringLiteral("details"), AttributeType::string},
            {QStringLiteral("dominantColors"), AttributeType::binary},
            {QStringLiteral("duration"), AttributeType::real},
            {QStringLiteral("fileSize"), AttributeType::int64},
            {QStringLiteral("height"), AttributeType::int64},
            {QStringLiteral("identifier"), AttributeType::string},
            {QStringLiteral("insertedAt"), AttributeType::date},
            {QStringLiteral("keywords"), AttributeType::string},
            {QStringLiteral("linkTitle"), AttributeType::string},
            {QStringLiteral("linkURL"), AttributeType::string},
            {QStringLiteral("modifiedAt"), AttributeType::date},
            {QStringLiteral("recordID"), AttributeType::string},
            {QStringLiteral("sourceChecksum"), AttributeType::string},
            {QStringLiteral("submissionID"), AttributeType::string},
            {QStringLiteral("tags"), AttributeType::string},
            {QStringLiteral("thumbnailTimestamp"), AttributeType::real},
            {QStringLiteral("title"), AttributeType::string},
            {QStringLiteral("type"), AttributeType::string},
            {QStringLiteral("version"), AttributeType::int64},
            {QStringLiteral("width"), AttributeType::int64}};
}

namespace {

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

void Vistrel::assignIdentifierIfMissing()
{
    if (identifier().value_or(QString()).isEmpty()) {
        setIdentifier(newIdentifier());
    }
}

QString Vistrel::id()
{
    assignIdentifierIfMissing();
    return *identifier();
}

void Vistrel::awakeFromInsert()
{
    assignIdentifierIfMissing();
    if (!insertedAt()) {
        setInsertedAt(QDateTime::currentDateTimeUtc());
    }
}

void Vistrel::validateForInsert()
{
    assignIdentifierIfMissing();
}

void Vistrel::validateForUpdate()
{
    assignIdentifierIfMissing();
}

void Vistrel::fill(const VistrelRecord& record)
{
    const QString name = record.recordID().recordName;
    setRecordID(name);
    setIdentifier(name);
    setAppVersion(record.appVersion());
    setVersion(record.version());
    setBitrate(record.bitrate());
    setChecksum(record.checksum());
    setDetails(record.details());
    setDuration(record.duration());
    setFileSize(record.fileSize());
    setSourceChecksum(record.sourceChecksum());
    setType(record.type());
    setWidth(record.width());
    setHeight(record.height());
    setThumbnailTimestamp(record.thumbnailTimestamp());
    setCategoryIdentifier(record.categoryIdentifier());
    setTitle(record.title());
    setLinkURL(record.linkURL());
    setLinkTitle(record.linkTitle());
    setTags(QStringList(record.tags()).join(QLatin1Char(',')));
    setCreatedAt(record.creationDate());
    setModifiedAt(record.modificationDate());
    const std::optional<CloudReference> submission = record.submission();
    setSubmissionID(submission ? std::optional<QString>(submission->recordID.recordName) : std::nullopt);
}

void Vistrel::fill(const VistrelDraft& draft, const Asset& asset, double thumbnailTimestamp)
{
    setCategoryIdentifier(draft.category ? std::optional<QString>(toRaw(*draft.category).toLower())
                                         : std::nullopt);
    setIdentifier(draft.identifier);
    setTitle(draft.title);
    setDetails(draft.details);
    setTags(draft.tags);
    setLinkTitle(draft.linkTitle);
    setLinkURL(draft.linkURL);
    if (const auto* video = dynamic_cast<const VideoAsset*>(&asset)) {
        setBitrate(video->info().bitrate);
        setWidth(video->info().width);
        setHeight(video->info().height);
        setDuration(video->info().duration);
        setFileSize(video->info().fileSize);
        setSourceChecksum(video->sourceChecksum());
        setType(QStringLiteral("video"));
    }
    setChecksum(asset.checksum());
    setThumbnailTimestamp(thumbnailTimestamp);
    setAppVersion(QStringLiteral("3"));
}
