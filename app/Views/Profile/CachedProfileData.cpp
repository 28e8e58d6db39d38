/*
 * Turns a profile snapshot into compact JSON and back, and into a record to show before the
 * fetched one arrives. Reading is all or nothing: one number or flag that is missing or of the
 * wrong type rejects the whole snapshot, so no half-filled one gets out. The same key names must
 * be used on both sides.
 */
#include "CachedProfileData.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

const QString displayNameKey = QStringLiteral("displayName");
const QString bioKey = QStringLiteral("bio");
const QString websiteKey = QStringLiteral("website");

// A missing key gives an undefined value, which is not a double, so it fails like a wrong type.
// 12.0 is accepted as 12, while 12.5 is refused.
std::optional<qint64> integer(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // Whole numbers only, within what a double holds exactly.
    if (number != std::trunc(number) || std::abs(number) > 9007199254740992.0) {
        return std::nullopt;
    }
    // The range check above also keeps this conversion from overflowing.
    return qint64(number);
}

// Nothing when the key is missing; false in `valid` when it holds something other than a string.
std::optional<QString> optionalString(const QJsonObject& object, const QString& key, bool& valid)
{
    const QJsonValue value = object.value(key);
    // An explicit null counts as missing, not as a wrong type.
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (!value.isString()) {
        // Only ever lowered, so one flag can gather the outcome of several calls.
        valid = false;
        return std::nullopt;
    }
    return value.toString();
}

} // namespace

QByteArray CachedProfileData::toJson() const
{
    QJsonObject object;
    // Pairs of references, so no text is copied; they refer to the constants above and to this
    // object's own members.
    const std::pair<const QString&, const std::optional<QString>&> texts[] = {
        {displayNameKey, displayName}, {bioKey, bio}, {websiteKey, website}};
    for (const auto& [key, text] : texts) {
        // A text that is set but empty is still written, so it reads back as set rather than as
        // missing.
        if (text) {
            object.insert(key, *text);
        }
    }
    object.insert(QStringLiteral("isPublic"), isPublic);
    object.insert(QStringLiteral("submissionCount"), submissionCount);
    object.insert(QStringLiteral("points"), points);
    object.insert(QStringLiteral("totalLikes"), totalLikes);
    object.insert(QStringLiteral("totalDownloads"), totalDownloads);
    object.insert(QStringLiteral("libraryCount"), libraryCount);
    object.insert(QStringLiteral("favoritesCount"), favoritesCount);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<CachedProfileData> CachedProfileData::fromJson(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    CachedProfileData data;
    bool valid = true;
    data.displayName = optionalString(object, displayNameKey, valid);
    data.bio = optionalString(object, bioKey, valid);
    data.website = optionalString(object, websiteKey, valid);
    const QJsonValue isPublic = object.value(QStringLiteral("isPublic"));
    // Checked after all three texts, as `valid` may have been lowered by any one of them.
    if (!valid || !isPublic.isBool()) {
        return std::nullopt;
    }
    data.isPublic = isPublic.toBool();
    // Pairs each key with the field it fills, so a new number needs an entry here as well as a
    // line in toJson.
    const std::pair<QString, qint64*> numbers[] = {
        {QStringLiteral("submissionCount"), &data.submissionCount},
        {QStringLiteral("points"), &data.points},
        {QStringLiteral("totalLikes"), &data.totalLikes},
        {QStringLiteral("totalDownloads"), &data.totalDownloads},
        {QStringLiteral("libraryCount"), &data.libraryCount},
        {QStringLiteral("favoritesCount"), &data.favoritesCount}};
    for (const auto& [key, target] : numbers) {
        const std::optional<qint64> number = integer(object, key);
        if (!number) {
            // Fields already filled are dropped with `data`.
            return std::nullopt;
        }
        *target = *number;
    }
    return data;
}

// Points, likes, downloads, library and favourites are not put into the record, so they have to be
// read from the snapshot itself.
UserProfileRecord CachedProfileData::provisionalRecord(const QString& userId) const
{
    UserProfileRecord record(CloudRecord(UserProfileRecord::recordType(),
                                         UserProfileRecord::recordID(CloudRecordID{userId})));
    record.setDisplayName(displayName);
    record.setBio(bio);
    record.setWebsite(website);
    record.setIsPublic(isPublic);
    record.setSubmissionCount(submissionCount);
    return record;
}
