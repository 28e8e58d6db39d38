#pragma once

#include "CachedProfileData.h"
#include "DampedSpring.h"
#include "EditProfileModel.h"
#include "ProfileLoader.h"
#include "ProfileStatistics.h"
#include "UserFavoritesDataSource.h"
#include "UserProfileDataSource.h"
#include "UserUploadsDataSource.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <memory>

class CloudAsyncDatabase;
class Preferences;
class ProfileManager;
class SubmissionService;

// One user's profile page: the load (a snapshot at once, then the fetch), the points and counters, the
// tabs and their sources, the compact-header rule and the edit sheet. Tasks write the page's state only
// while the page lives. Main thread.
class UserProfileViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the profile destination")
    Q_PROPERTY(QString userId READ userId CONSTANT)
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY profileChanged)
    Q_PROPERTY(bool isPublic READ isPublic NOTIFY profileChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY profileChanged)
    Q_PROPERTY(QString headerDisplayName READ headerDisplayName NOTIFY profileChanged)
    Q_PROPERTY(QString bio READ bio NOTIFY profileChanged)
    Q_PROPERTY(qint64 submissionCount READ submissionCount NOTIFY profileChanged)
    Q_PROPERTY(bool hasAvatar READ hasAvatar NOTIFY avatarChanged)
    // The shown picture for an Image, or empty for the placeholder.
    Q_PROPERTY(QString avatarSource READ avatarSource NOTIFY avatarChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingStats READ isLoadingStats NOTIFY loadingChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(qint64 points READ points NOTIFY statisticsChanged)
    Q_PROPERTY(int tier READ tier NOTIFY statisticsChanged)
    Q_PROPERTY(bool showsStatistics READ showsStatistics NOTIFY profileChanged)
    Q_PROPERTY(bool showsShimmer READ showsShimmer NOTIFY loadingChanged)
    Q_PROPERTY(DampedSpring* displayPoints READ displayPoints CONSTANT)
    Q_PROPERTY(DampedSpring* displayLikes READ displayLikes CONSTANT)
    Q_PROPERTY(DampedSpring* displayDownloads READ displayDownloads CONSTANT)
    Q_PROPERTY(DampedSpring* displayLibraryCount READ displayLibraryCount CONSTANT)
    Q_PROPERTY(DampedSpring* displayFavoritesCount READ displayFavoritesCount CONSTANT)
    Q_PROPERTY(bool isOwnProfile READ isOwnProfile NOTIFY ownershipChanged)
    Q_PROPERTY(bool canEditProfile READ canEditProfile NOTIFY ownershipChanged)
    Q_PROPERTY(QStringList visibleTabs READ visibleTabs NOTIFY ownershipChanged)
    Q_PROPERTY(int selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(bool showToolbarProfile READ showToolbarProfile NOTIFY showToolbarProfileChanged)
    Q_PROPERTY(bool compactHeaderVisible READ compactHeaderVisible NOTIFY showToolbarProfileChanged)
    Q_PROPERTY(bool isEditingProfile READ isEditingProfile WRITE setEditingProfile NOTIFY isEditingProfileChanged)
    Q_PROPERTY(UserProfileDataSource* dataSource READ dataSource CONSTANT)
    Q_PROPERTY(UserFavoritesDataSource* favoritesDataSource READ favoritesDataSource CONSTANT)
    Q_PROPERTY(UserUploadsDataSource* uploadsDataSource READ uploadsDataSource CONSTANT)
    Q_PROPERTY(EditProfileModel* editModel READ editModel CONSTANT)

public:
    enum ProfileTab { submissions, favorites, uploads };
    Q_ENUM(ProfileTab)

    // The offset past which the compact header shows in the toolbar.
    static constexpr double compactHeaderOffset = 120;

    struct Services {
        ProfileManager& profiles;
        CloudAsyncDatabase& database;
        SubmissionService& submissions;
        Preferences& preferences; // the standard domain, where the snapshots are
        StatsPeriodCache& statsCache;
        QString avatarFolder;
        // Stores the signed-in user's points for the sidebar.
        std::function<void(qint64 points)> storeOwnPoints;
        // Awaited before each fetch: the cloud's first account check, without which a page opened at
        // launch would fail at once.
        std::function<QCoro::Task<>()> accountChecked = {};
        // Pushes a vistrel's detail page.
        std::function<void(const VistrelRecord& vistrel)> openVistrel = {};
    };

    UserProfileViewModel(Services services, QString userId, QObject* parent = nullptr);

    static QString tabLabel(ProfileTab tab);

    QString userId() const { return userId_; }
    const std::optional<UserProfileRecord>& profile() const { return profile_; }
    bool hasProfile() const { return profile_.has_value(); }
    bool isPublic() const { return profile_ && profile_->isPublic(); }
    QString displayName() const;
    QString headerDisplayName() const;
    QString bio() const;
    qint64 submissionCount() const { return profile_ ? profile_->submissionCount() : 0; }
    QImage avatarImage() const { return avatarImage_; }
    bool hasAvatar() const { return !avatarImage_.isNull(); }
    QString avatarSource() const { return isPublic() ? avatarSource_ : QString(); }
    bool isLoading() const { return isLoading_; }
    bool isLoadingStats() const { return isLoadingStats_; }
    QString error() const { return error_; }
    const ProfileStatistics::Result& statistics() const { return statistics_; }
    qint64 points() const { return statistics_.points; }
    int tier() const;
    // Numbers for a loaded public profile; "-" otherwise.
    bool showsStatistics() const { return isPublic(); }
    bool showsShimmer() const { return isLoadingStats_ && isPublic(); }
    DampedSpring* displayPoints() const { return springs_[0]; }
    DampedSpring* displayLikes() const { return springs_[1]; }
    DampedSpring* displayDownloads() const { return springs_[2]; }
    DampedSpring* displayLibraryCount() const { return springs_[3]; }
    DampedSpring* displayFavoritesCount() const { return springs_[4]; }
    bool isOwnProfile() const;
    // Only once this visit's fetch returned the record: a save over the snapshot's stand-in would empty it.
    bool canEditProfile() const { return isOwnProfile() && fetchedThisVisit_; }
    QStringList visibleTabs() const;
    int selectedTab() const { return selectedTab_; }
    void setSelectedTab(int tab);
    bool showToolbarProfile() const { return showToolbarProfile_; }
    bool compactHeaderVisible() const;
    bool isEditingProfile() const { return isEditingProfile_; }
    void setEditingProfile(bool editing);
    UserProfileDataSource* dataSource() const { return dataSource_.get(); }
    UserFavoritesDataSource* favoritesDataSource() const { return favoritesDataSource_.get(); }
    UserUploadsDataSource* uploadsDataSource() const { return uploadsDataSource_.get(); }
    EditProfileModel* editModel() const { return editModel_.get(); }

    // Shows the snapshot at once when nothing is shown yet, then fetches; returns at once.
    Q_INVOKABLE void loadProfile();
    // The same, for callers that wait for the whole load.
    QCoro::Task<> loadProfileAndWait();
    Q_INVOKABLE void scrolled(double offset);
    // The favourites grid's task: the list of the shown profile.
    Q_INVOKABLE void loadFavorites();
    Q_INVOKABLE void loadUploads();
    Q_INVOKABLE void openEditor();
    // A card of the submissions or favourites grid: id, title, thumbnailId, previewId.
    Q_INVOKABLE QVariantMap card(int tab, int index) const;
    Q_INVOKABLE void openRecord(int tab, const QString& id);
    // Colours for the views: the tier's lists by name ("colors", "accent", "aurora", "ring").
    Q_INVOKABLE QList<QColor> tierColors(const QString& list) const;

signals:
    void profileChanged();
    void avatarChanged();
    void loadingChanged();
    void errorChanged();
    void statisticsChanged();
    void ownershipChanged();
    void selectedTabChanged();
    void showToolbarProfileChanged();
    void isEditingProfileChanged();

private:
    QCoro::Task<> accountChecked() const;
    void showSnapshot();
    QCoro::Task<> fetch();
    void setLoading(bool loading, bool loadingStats);
    void setProfile(const UserProfileRecord& profile);
    void setAvatar(const QImage& image);
    void applyStatistics(const ProfileStatistics::Result& result, bool animated);
    CachedProfileData snapshotOf(const UserProfileRecord& profile) const;

    Services services_;
    QString userId_;
    ProfileLoader loader_;
    ProfileStatistics calculator_;
    std::optional<UserProfileRecord> profile_;
    QImage avatarImage_;
    QString avatarSource_;
    bool fetchedAvatarShown_ = false;
    bool fetchedThisVisit_ = false;
    bool isLoading_ = true;
    bool isLoadingStats_ = true;
    QString error_;
    ProfileStatistics::Result statistics_{0, 0, 0, 0, 0, true};
    DampedSpring* springs_[5];
    int selectedTab_ = submissions;
    bool showToolbarProfile_ = false;
    bool isEditingProfile_ = false;
    std::unique_ptr<UserProfileDataSource> dataSource_;
    std::unique_ptr<UserFavoritesDataSource> favoritesDataSource_;
    std::unique_ptr<UserUploadsDataSource> uploadsDataSource_;
    std::unique_ptr<EditProfileModel> editModel_;
};
