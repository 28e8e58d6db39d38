#pragma once

#include "CKTypedModel.h"

// One user's profile, named "profile-" and the user's own record name.
class UserProfileRecord final : public CKTypedModel<UserProfileRecord> {
public:
    using CKTypedModel::CKTypedModel;

    static QString recordType() { return QStringLiteral("UserProfile"); }

    struct Fields {
        static inline const OptionalRecordValue<CloudReference> user{QStringLiteral("user")};
        static inline const RecordValue<QList<CloudReference>> library{QStringLiteral("library"), {}};
        static inline const RecordValue<QList<CloudReference>> favorites{QStringLiteral("favorites"), {}};
        static inline const OptionalRecordValue<QString> displayName{QStringLiteral("displayName")};
        static inline const OptionalRecordValue<CloudAsset> avatarSmall{QStringLiteral("avatarSmall")};
        static inline const OptionalRecordValue<CloudAsset> avatarLarge{QStringLiteral("avatarLarge")};
        // The one field stored under another key than its name.
        static inline const RecordValue<bool> isPublic{QStringLiteral("isPublic"), QStringLiteral("public"),
                                                       true};
        static inline const RecordValue<qint64> submissionCount{QStringLiteral("submissionCount"), 0};
        static inline const OptionalRecordValue<QString> bio{QStringLiteral("bio")};
        static inline const OptionalRecordValue<QString> website{QStringLiteral("website")};
        static inline const RecordValue<QList<QString>> interests{QStringLiteral("interests"), {}};
    };

    QList<const RecordField*> fields() const override;

    // The profile's record ID for a user's own record ID, always in the default zone.
    static CloudRecordID recordID(const CloudRecordID& forUser);
    using CKTypedModel::recordID;
    // The user's record name, read back from the profile's own name.
    QString userRecordName() const;

    std::optional<CloudReference> user() const { return get(Fields::user); }
    void setUser(const std::optional<CloudReference>& value) { set(Fields::user, value); }
    // "Vistrel" records in the user's library.
    QList<CloudReference> library() const { return get(Fields::library); }
    void setLibrary(const QList<CloudReference>& value) { set(Fields::library, value); }
    QList<CloudReference> favorites() const { return get(Fields::favorites); }
    void setFavorites(const QList<CloudReference>& value) { set(Fields::favorites, value); }
    std::optional<QString> displayName() const { return get(Fields::displayName); }
    void setDisplayName(const std::optional<QString>& value) { set(Fields::displayName, value); }
    std::optional<CloudAsset> avatarSmall() const { return get(Fields::avatarSmall); }
    void setAvatarSmall(const std::optional<CloudAsset>& value) { set(Fields::avatarSmall, value); }
    std::optional<CloudAsset> avatarLarge() const { return get(Fields::avatarLarge); }
    void setAvatarLarge(const std::optional<CloudAsset>& value) { set(Fields::avatarLarge, value); }
    // Stored under "public"; a profile without the key is public.
    bool isPublic() const { return get(Fields::isPublic); }
    void setIsPublic(bool value) { set(Fields::isPublic, value); }
    // Approved submissions, kept by moderation.
    qint64 submissionCount() const { return get(Fields::submissionCount); }
    void setSubmissionCount(qint64 value) { set(Fields::submissionCount, value); }
    std::optional<QString> bio() const { return get(Fields::bio); }
    void setBio(const std::optional<QString>& value) { set(Fields::bio, value); }
    std::optional<QString> website() const { return get(Fields::website); }
    void setWebsite(const std::optional<QString>& value) { set(Fields::website, value); }
    // Raw `VistrelInterest` strings.
    QList<QString> interests() const { return get(Fields::interests); }
    void setInterests(const QList<QString>& value) { set(Fields::interests, value); }
};
