#pragma once

#include "FetchRequest.h"
#include "ManagedObject.h"

#include <QDateTime>

class VistrelRecord;
struct VistrelDraft;
class Asset;

// One vistrel of the user's library: downloaded, created in the editor, or the seeded default.
class Vistrel : public ManagedObject {
public:
    static QString entityName() { return QStringLiteral("Vistrel"); }
    static FetchRequest fetchRequest() { return FetchRequest::of(entityName()); }
    static QList<AttributeDescription> attributeDescriptions();

    // The identifier; one that has none (or an empty one) gets a new UUID here, kept in `identifier`.
    QString id();

    // Copies a published record; every attribute is set, also from empty fields.
    void fill(const VistrelRecord& record);
    // Copies an editor draft with its asset and thumbnail description.
    void fill(const VistrelDraft& draft, const Asset& asset, double thumbnailTimestamp);

    std::optional<QString> appVersion() const { return stringValue(QStringLiteral("appVersion")); }
    void setAppVersion(const std::optional<QString>& value)
    {
        setStringValue(QStringLiteral("appVersion"), value);
    }
    qint64 bitrate() const { return int64Value(QStringLiteral("bitrate")); }
    void setBitrate(qint64 value) { setInt64Value(QStringLiteral("bitrate"), value); }
    std::optional<QString> categoryIdentifier() const
    {
        return stringValue(QStringLiteral("categoryIdentifier"));
    }
    void setCategoryIdentifier(const std::optional<QString>& value)
    {
        setStringValue(QStringLiteral("categoryIdentifier"), value);
    }
    std::optional<QString> checksum() const { return stringValue(QStringLiteral("checksum")); }
    void setChecksum(const std::optional<QString>& value)
    {
        setStringValue(QStringLiteral("checksum"), value);
    }
    std::optional<QString> contentRating() const { return stringValue(QStringLiteral("contentRating")); }
    void setContentRating(const std::optional<QString>& value)
    {
        setStringValue(QStringLiteral("contentRating"), value);
    }
    std::optional<QDateTime> createdAt() const { return dateValue(QStringLiteral("createdAt")); }
    void setCreatedAt(const std::optional<QDateTime>& value)
    {
        setDateValue(QStringLiteral("createdAt"), value);
    }
    std::optional<QString> details() const { return stringValue(QStringLiteral("details")); }
    void setDetails(const std::optional<QString>& value) { setStringValue(QStringLiteral("details"), value); }
    std::optional<QByteArray> dominantColors() const { return dataValue(QStringLiteral("dominantColors")); }
    void setDominantColors(const std::optional<QByteArray>& value)
    {
        setDataValue(QStringLiteral("dominantColors"), value);
    }
    double duration() const { return doubleValue(QStringLiteral("duration")); }
    void setDuration(double value) { setDoubleValue(QStringLiteral("duration"), value); }
    qint64 fileSize() const { return int64Value(QStringLiteral("fileSize")); }
    void setFileSize(qint64 value) { setInt64Value(QStringLiteral("fileSize"), value); }
    qint64 height() const { return int64Value(QStringLiteral("height")); }
    void setHeight(qint64 value) { setInt64Value(QStringLiteral("height"), value); }
    std::optional<QString> identifier() const { return stringValue(QStringLiteral("identifier")); }
    void setIdentifier(const std::optional<QString>& value)
    {
        setStringValue(QStringLiteral("identifier"), value);
    }
    std::optional<QDateTime> insertedAt() const { return dateValue(QStringLiteral("insertedAt")); }
    void setInsertedAt(const std::optional<QDateTime>& value)
    {
        setDateValue(QStringLiteral("insertedAt"), value);
    }
    std::optional<QString> keywords() const { return stringValue(QStringLiteral("keywords")); }
    void setKeywords(const std::optional<QString>& value)
    {
        setStringValue(QStringLiteral("keywords"), value);
    }
    std::optional<QString> linkTitle() const { return stringValue(QStringLiteral("linkTitle")); }
    void setLinkTitle(const std::optional<QString>& value)
    {
        setStringValue(QStringLiteral("linkTitle"), value);
    }
    std::optional<QString> linkURL() const { return stringValue(QStringLiteral("linkURL")); }
    void setLinkURL(const std::optional<QString>& value) { setStringValue(QStringLiteral("linkURL"), value); }
    std::optional<QDateTime> modifiedAt() const { return dateValue(QStringLiteral("modifiedAt")); }
    void setModifiedAt(const std::optional<QDateTime>& value)
    {
        setDateValue(QStringLiteral("modifiedAt"), value);
    }
    std::optional<QString> recordID() const { return stringValue(QStringLiteral("recordID")); }
    void setRecordID(const std::optional<QString>& value)
    {
        setStringValue(QStringLiteral("recordID"), value);
    }
    std::optional<QString> sourceChecksum() const { return stringValue(QStringLiteral("sourceChecksum")); }
    void setSourceChecksum(const std::optional<QString>& value)
    {
        setStringValue(QStringLiteral("sourceChecksum"), value);
    }
    std::optional<QString> submissionID() const { return stringValue(QStringLiteral("submissionID")); }
    void setSubmissionID(const std::optional<QString>& value)
    {
        setStringValue(QStringLiteral("submissionID"), value);
    }
    std::optional<QString> tags() const { return stringValue(QStringLiteral("tags")); }
    void setTags(const std::optional<QString>& value) { setStringValue(QStringLiteral("tags"), value); }
    double thumbnailTimestamp() const { return doubleValue(QStringLiteral("thumbnailTimestamp")); }
    void setThumbnailTimestamp(double value) { setDoubleValue(QStringLiteral("thumbnailTimestamp"), value); }
    std::optional<QString> title() const { return stringValue(QStringLiteral("title")); }
    void setTitle(const std::optional<QString>& value) { setStringValue(QStringLiteral("title"), value); }
    std::optional<QString> type() const { return stringValue(QStringLiteral("type")); }
    void setType(const std::optional<QString>& value) { setStringValue(QStringLiteral("type"), value); }
    qint64 version() const { return int64Value(QStringLiteral("version")); }
    void setVersion(qint64 value) { setInt64Value(QStringLiteral("version"), value); }
    qint64 width() const { return int64Value(QStringLiteral("width")); }
    void setWidth(qint64 value) { setInt64Value(QStringLiteral("width"), value); }

protected:
    void awakeFromInsert() override;
    void validateForInsert() override;
    void validateForUpdate() override;

private:
    void assignIdentifierIfMissing();
};
