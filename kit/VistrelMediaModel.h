#pragma once

#include "CKModel.h"

// The media fields that a published vistrel and a submission share, with the same key, wrapper
// and default in both. Each record class lists the fields in its own declaration order.
class VistrelMediaModel : public CKModel {
public:
    using CKModel::CKModel;

    struct Fields {
        static inline const RecordValue<QString> appVersion{QStringLiteral("appVersion"), QString()};
        static inline const RecordValue<qint64> version{QStringLiteral("version"), 1};
        static inline const OptionalRecordValue<CloudReference> asset{QStringLiteral("asset")};
        static inline const OptionalRecordValue<CloudReference> author{QStringLiteral("author")};
        static inline const RecordValue<qint64> bitrate{QStringLiteral("bitrate"), 0};
        static inline const OptionalRecordValue<QString> categoryIdentifier{
            QStringLiteral("categoryIdentifier")};
        static inline const RecordValue<QString> checksum{QStringLiteral("checksum"), QString()};
        static inline const RecordValue<QString> contentRating{QStringLiteral("contentRating"), QString()};
        static inline const RecordValue<QString> details{QStringLiteral("details"), QString()};
        static inline const RecordValue<double> duration{QStringLiteral("duration"), 0};
        static inline const RecordValue<qint64> fileSize{QStringLiteral("fileSize"), 0};
        static inline const RecordValue<qint64> height{QStringLiteral("height"), 0};
        static inline const RecordValue<QString> sourceChecksum{QStringLiteral("sourceChecksum"), QString()};
        static inline const RecordValue<QList<QString>> tags{QStringLiteral("tags"), {}};
        static inline const OptionalRecordValue<CloudReference> thumbnail{QStringLiteral("thumbnail")};
        static inline const OptionalRecordValue<CloudReference> largeThumbnail{
            QStringLiteral("largeThumbnail")};
        static inline const OptionalRecordValue<CloudReference> preview{QStringLiteral("preview")};
        static inline const OptionalRecordValue<CloudReference> largePreview{QStringLiteral("largePreview")};
        static inline const RecordValue<QString> type{QStringLiteral("type"), QString()};
        static inline const RecordValue<qint64> width{QStringLiteral("width"), 0};
        static inline const RecordValue<double> thumbnailTimestamp{QStringLiteral("thumbnailTimestamp"), 0};
        static inline const OptionalRecordValue<QString> linkURL{QStringLiteral("linkURL")};
        static inline const OptionalRecordValue<QString> linkTitle{QStringLiteral("linkTitle")};
    };

    // Version text of the file format the media were made in; it tells whether the file is scrambled.
    QString appVersion() const { return get(Fields::appVersion); }
    void setAppVersion(const QString& value) { set(Fields::appVersion, value); }
    qint64 version() const { return get(Fields::version); }
    void setVersion(qint64 value) { set(Fields::version, value); }
    // The "Asset" record that holds the video file.
    std::optional<CloudReference> asset() const { return get(Fields::asset); }
    void setAsset(const std::optional<CloudReference>& value) { set(Fields::asset, value); }
    std::optional<CloudReference> author() const { return get(Fields::author); }
    void setAuthor(const std::optional<CloudReference>& value) { set(Fields::author, value); }
    // Bits per second.
    qint64 bitrate() const { return get(Fields::bitrate); }
    void setBitrate(qint64 value) { set(Fields::bitrate, value); }
    // A raw `VistrelCategory` string.
    std::optional<QString> categoryIdentifier() const { return get(Fields::categoryIdentifier); }
    void setCategoryIdentifier(const std::optional<QString>& value)
    {
        set(Fields::categoryIdentifier, value);
    }
    // Lower-case hexadecimal SHA-256 of the video file before scrambling.
    QString checksum() const { return get(Fields::checksum); }
    void setChecksum(const QString& value) { set(Fields::checksum, value); }
    // A raw `ContentRating` string; empty when no rating was given.
    QString contentRating() const { return get(Fields::contentRating); }
    void setContentRating(const QString& value) { set(Fields::contentRating, value); }
    QString details() const { return get(Fields::details); }
    void setDetails(const QString& value) { set(Fields::details, value); }
    // Seconds.
    double duration() const { return get(Fields::duration); }
    void setDuration(double value) { set(Fields::duration, value); }
    // Bytes.
    qint64 fileSize() const { return get(Fields::fileSize); }
    void setFileSize(qint64 value) { set(Fields::fileSize, value); }
    qint64 height() const { return get(Fields::height); }
    void setHeight(qint64 value) { set(Fields::height, value); }
    // Lower-case hexadecimal SHA-256 of the source movie.
    QString sourceChecksum() const { return get(Fields::sourceChecksum); }
    void setSourceChecksum(const QString& value) { set(Fields::sourceChecksum, value); }
    QList<QString> tags() const { return get(Fields::tags); }
    void setTags(const QList<QString>& value) { set(Fields::tags, value); }
    // "Thumbnail" records.
    std::optional<CloudReference> thumbnail() const { return get(Fields::thumbnail); }
    void setThumbnail(const std::optional<CloudReference>& value) { set(Fields::thumbnail, value); }
    std::optional<CloudReference> largeThumbnail() const { return get(Fields::largeThumbnail); }
    void setLargeThumbnail(const std::optional<CloudReference>& value) { set(Fields::largeThumbnail, value); }
    // "Asset" records of the preview clips.
    std::optional<CloudReference> preview() const { return get(Fields::preview); }
    void setPreview(const std::optional<CloudReference>& value) { set(Fields::preview, value); }
    std::optional<CloudReference> largePreview() const { return get(Fields::largePreview); }
    void setLargePreview(const std::optional<CloudReference>& value) { set(Fields::largePreview, value); }
    // Kind of medium; our own publishing writes "video".
    QString type() const { return get(Fields::type); }
    void setType(const QString& value) { set(Fields::type, value); }
    qint64 width() const { return get(Fields::width); }
    void setWidth(qint64 value) { set(Fields::width, value); }
    // Seconds into the video of the thumbnail frame.
    double thumbnailTimestamp() const { return get(Fields::thumbnailTimestamp); }
    void setThumbnailTimestamp(double value) { set(Fields::thumbnailTimestamp, value); }
    std::optional<QString> linkURL() const { return get(Fields::linkURL); }
    void setLinkURL(const std::optional<QString>& value) { set(Fields::linkURL, value); }
    std::optional<QString> linkTitle() const { return get(Fields::linkTitle); }
    void setLinkTitle(const std::optional<QString>& value) { set(Fields::linkTitle, value); }
};
