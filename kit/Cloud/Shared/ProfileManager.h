#pragma once

#include "CloudKitManager.h"
#include "ProfileEdits.h"
#include "UserProfileMigration.h"
#include "UserProfileRecord.h"
#include "VistrelInterest.h"

#include <QImage>
#include <QObject>
#include <QSet>
#include <functional>

// The signed-in user's public profile: one "UserProfile" record named "profile-" and the user's record
// name. It caches the record, changes it by fetch, modify and save (retrying a changed server record),
// and publishes it for the views. Database errors pass on unchanged; only the fetch of another user's
// profile maps them to CloudKitError.
class ProfileManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList favorites READ favorites NOTIFY favoritesChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY profileChanged)

public:
    // Edits the record in place; the second form tells whether it changed anything.
    using Change = std::function<void(CloudRecord&)>;
    using ConditionalChange = std::function<bool(CloudRecord&)>;

    // The longest website link accepted.
    static constexpr int maximumWebsiteLength = 2048;
    static constexpr QSize smallAvatarSize{64, 64};
    static constexpr QSize largeAvatarSize{320, 320};

    explicit ProfileManager(CloudKitManager& manager = CloudKitManager::shared(),
                            UserProfileMigration& migration = UserProfileMigration::shared(),
                            QObject* parent = nullptr);

    std::optional<UserProfileRecord> profile() const { return profile_; }
    bool hasProfile() const { return profile_.has_value(); }
    QStringList favorites() const { return favorites_; }
    QSet<VistrelInterest> interests() const { return interests_; }
    bool isLoading() const { return isLoading_; }

    // The cached record, or the user's record looked up (after the migration) and cached.
    QCoro::Task<CloudRecord> fetchProfileRecord();
    QCoro::Task<> updateProfile(Change change);
    // Saves only when the change reports that it altered the record; returns whether it did.
    QCoro::Task<bool> updateProfileIfChanged(ConditionalChange change);
    void refreshPublishedProfile();
    static QSet<VistrelInterest> interests(const QStringList& rawValues);

    QCoro::Task<> updateDisplayName(QString name);
    QCoro::Task<> removeAvatar();
    QCoro::Task<> updateIsPublic(bool isPublic);
    // The empty text removes the field.
    QCoro::Task<> updateBio(QString bio);
    // The empty text removes the field; anything else must be an http or https address.
    QCoro::Task<> updateWebsite(QString website);
    static bool isAcceptableWebsite(const QString& website);

    // Every value of the edit in one save of the record; the avatar is made and written only when the edit
    // replaces or removes it. A website that is not acceptable fails before any cloud call.
    QCoro::Task<> applyProfileEdits(ProfileEdits edits);

    void setInterests(const QSet<VistrelInterest>& interests);
    QCoro::Task<> loadProfile();
    QCoro::Task<> addFavorite(QString vistrelID);
    QCoro::Task<> removeFavorite(QString vistrelID);
    QCoro::Task<> toggleFavorite(QString vistrelID);
    // Adds or removes as asked, whatever the list held when the caller decided.
    QCoro::Task<> setFavorite(const QString& vistrelID, bool favorite);
    bool isFavorite(const QString& vistrelID) const { return favorites_.contains(vistrelID); }
    // Moves the favourites at the offsets before the one at `destination`, published at once.
    QCoro::Task<> moveFavorites(QList<int> offsets, int destination);
    static QStringList moved(const QStringList& list, const QList<int>& offsets, int destination);
    QCoro::Task<> addToLibrary(QString vistrelID);
    QCoro::Task<> removeFromLibrary(QString vistrelID);
    bool isInLibrary(const QString& vistrelID) const;
    QCoro::Task<> updateInterests(QSet<VistrelInterest> interests);

    QCoro::Task<> uploadAvatar(QImage image);
    // The source scaled to cover the size, centred, the overflow cut off.
    static QImage resizedImage(const QImage& image, QSize size);
    // JPEG at a compression factor from 0 to 1; nothing when it cannot be encoded.
    static std::optional<QByteArray> jpegData(const QImage& image, double compressionQuality);
    static QCoro::Task<std::optional<QImage>> loadSmallAvatar(UserProfileRecord profile);
    static QCoro::Task<std::optional<QImage>> loadLargeAvatar(UserProfileRecord profile);

    // Another user's profile; nothing is cached or published. Errors are CloudKitError.
    QCoro::Task<UserProfileRecord> fetchProfile(QString userRecordName);
    QCoro::Task<UserProfileRecord> fetchProfile(CloudReference user);

signals:
    void profileChanged();
    void favoritesChanged(const QStringList& favorites);
    void interestsChanged();
    void isLoadingChanged(bool isLoading);

private:
    void requireAccount() const;
    // invalidWebsite unless the text is empty or acceptable.
    static void checkWebsite(const QString& website);
    void setFavorites(const QStringList& favorites);
    void setLoading(bool loading);
    // Writes the two avatar JPEGs of `image` into `folder`; the change that sets them on the record.
    static Change avatarChange(const QImage& image, const QString& folder);
    // Caches the stored record again after a save of avatar files that are about to be removed.
    QCoro::Task<> recacheSavedAvatar();
    // A field update: availability, the routine, then republishing.
    QCoro::Task<> updateField(Change change);

    CloudKitManager& manager_;
    UserProfileMigration& migration_;
    std::optional<UserProfileRecord> profile_;
    QStringList favorites_;
    QSet<VistrelInterest> interests_;
    bool isLoading_ = false;
    std::optional<CloudRecord> cachedProfile_;
};
