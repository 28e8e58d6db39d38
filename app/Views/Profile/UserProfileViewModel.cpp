/*
 * Drives one user's profile page. loadProfileAndWait() shows the stored snapshot when no profile
 * is held yet, then fetch() replaces it with the fetched record and picture and, for a public
 * profile, counts the submissions, loads a grid page, calculates the statistics and updates the
 * snapshot. Private setters write the state and then emit its signal, which is how the view learns
 * of it. The favourites and uploads grids load on their own calls, and a saved edit starts the
 * profile load again.
 */
#include "UserProfileViewModel.h"
#include "WhenFinished.h"

#include "CloudKitError.h"
#include "ErrorDescriptions.h"
#include "Preferences.h"
#include "ProfileManager.h"
#include "ProfileTier.h"
#include "SubmissionService.h"

#include "ImageDataUrl.h"

#include <qcoro/qcorofuture.h>

// services_ and userId_ are declared before the members built from them, so they are ready when
// the loader, the calculator and the sources need them. The userId parameter has been moved from
// by then, which is why the later initializers read userId_.
UserProfileViewModel::UserProfileViewModel(Services services, QString userId, QObject* parent)
    : QObject(parent), services_(std::move(services)), userId_(std::move(userId)),
      loader_(services_.preferences, services_.avatarFolder), calculator_(services_.database, services_.statsCache),
      dataSource_(std::make_unique<UserProfileDataSource>(services_.database, userId_)),
      favoritesDataSource_(std::make_unique<UserFavoritesDataSource>(
          services_.database,
          [this](QString userId) -> QCoro::Task<QList<CloudReference>> {
              // Used when the favourites source has no list handed to it, as in its reload(): the
              // references then come from a newly fetched profile.
              co_await accountChecked();
              const UserProfileRecord profile = co_await services_.profiles.fetchProfile(userId);
              co_return profile.favorites();
          },
          userId_)),
      uploadsDataSource_(std::make_unique<UserUploadsDataSource>([this]() -> QCoro::Task<QList<SubmissionRecord>> {
          co_await accountChecked();
          const QList<SubmissionRecord> submissions = co_await services_.submissions.fetchMySubmissions();
          co_return submissions;
      })),
      editModel_(std::make_unique<EditProfileModel>(
          [profiles = &services_.profiles](ProfileEdits edits) { return profiles->applyProfileEdits(edits); }))
{
    // The array has no initial value, so the springs are made here, before applyStatistics() can
    // use them. This object is their parent and deletes them.
    for (DampedSpring*& spring : springs_) {
        spring = new DampedSpring(0.8, 0.75, this);
    }
    // Ownership is judged against the profile the manager holds, which can change while this page
    // is open.
    connect(&services_.profiles, &ProfileManager::profileChanged, this, &UserProfileViewModel::ownershipChanged);
    connect(editModel_.get(), &EditProfileModel::saved, this, [this] {
        setEditingProfile(false);
        loadProfile();
    });
}

QString UserProfileViewModel::tabLabel(ProfileTab tab)
{
    switch (tab) {
    case submissions:
        return QStringLiteral("Submissions");
    case favorites:
        return QStringLiteral("Favorites");
    case uploads:
        return QStringLiteral("My Uploads");
    }
    return {};
}

QString UserProfileViewModel::displayName() const
{
    return profile_ ? profile_->displayName().value_or(QString()) : QString();
}

// Falls back to the generic name when the profile isn't loaded, is private or has no name.
QString UserProfileViewModel::headerDisplayName() const
{
    const QString name = displayName();
    return isPublic() && !name.isEmpty() ? name : QStringLiteral("Vistrel User");
}

QString UserProfileViewModel::bio() const
{
    return profile_ ? profile_->bio().value_or(QString()) : QString();
}

int UserProfileViewModel::tier() const
{
    return int(ProfileTier::tier(statistics_.points));
}

bool UserProfileViewModel::isOwnProfile() const
{
    const std::optional<UserProfileRecord> own = services_.profiles.profile();
    return own && own->userRecordName() == userId_;
}

// The labels stand in the order of ProfileTab, so a position in the list is also the value for
// setSelectedTab(): 0 submissions, 1 favorites, 2 uploads. The optional tab is last, so leaving it
// out shifts no other.
QStringList UserProfileViewModel::visibleTabs() const
{
    QStringList tabs{tabLabel(submissions), tabLabel(favorites)};
    if (isOwnProfile()) {
        tabs.append(tabLabel(uploads));
    }
    return tabs;
}

void UserProfileViewModel::setSelectedTab(int tab)
{
    if (tab == selectedTab_ || tab < submissions || tab > uploads) {
        return;
    }
    selectedTab_ = tab;
    emit selectedTabChanged();
    // The new grid starts at its top.
    if (showToolbarProfile_) {
        showToolbarProfile_ = false;
        emit showToolbarProfileChanged();
    }
}

bool UserProfileViewModel::compactHeaderVisible() const
{
    return showToolbarProfile_ && isPublic() && !displayName().isEmpty();
}

void UserProfileViewModel::scrolled(double offset)
{
    // Signals crossings alone: going from 100 to 130 turns the flag on, from 130 to 200 changes
    // nothing, and exactly 120 counts as not yet past.
    const bool show = offset > compactHeaderOffset;
    if (show != showToolbarProfile_) {
        showToolbarProfile_ = show;
        emit showToolbarProfileChanged();
    }
}

void UserProfileViewModel::setEditingProfile(bool editing)
{
    if (editing != isEditingProfile_) {
        isEditingProfile_ = editing;
        emit isEditingProfileChanged();
    }
}

void UserProfileViewModel::openEditor()
{
    if (!canEditProfile()) {
        return;
    }
    // profile_ holds a value here: canEditProfile() needs fetchedThisVisit_, and fetch() sets that
    // together with the profile.
    editModel_->prefill(*profile_, avatarImage_);
    setEditingProfile(true);
}

QVariantMap UserProfileViewModel::card(int tab, int index) const
{
    // Bound by reference, so reading one card doesn't copy the list. An index outside it, such as
    // one kept from before a reload, gives an empty map.
    const QList<VistrelRecord>& records =
        tab == favorites ? favoritesDataSource_->records() : dataSource_->records();
    if (index < 0 || index >= records.size()) {
        return {};
    }
    const VistrelRecord& record = records[index];
    const auto name = [](const std::optional<CloudReference>& reference) {
        return reference ? reference->recordID.recordName : QString();
    };
    return {{QStringLiteral("id"), record.recordID().recordName},
            {QStringLiteral("title"), record.title().value_or(QString())},
            {QStringLiteral("thumbnailId"), name(record.thumbnail())},
            {QStringLiteral("previewId"), name(record.preview())}};
}

// Looks the record up by ID rather than position, so a list that has grown or been reordered still
// gives the right one. An unknown ID, or an empty openVistrel callback, does nothing.
void UserProfileViewModel::openRecord(int tab, const QString& id)
{
    const QList<VistrelRecord>& records =
        tab == favorites ? favoritesDataSource_->records() : dataSource_->records();
    for (const VistrelRecord& record : records) {
        if (record.recordID().recordName == id && services_.openVistrel) {
            services_.openVistrel(record);
            return;
        }
    }
}

QList<QColor> UserProfileViewModel::tierColors(const QString& list) const
{
    const ProfileTier::Tier current = ProfileTier::tier(statistics_.points);
    if (list == QLatin1String("accent")) {
        return ProfileTier::accentColors(current);
    }
    if (list == QLatin1String("aurora")) {
        return ProfileTier::auroraColors(current);
    }
    if (list == QLatin1String("ring")) {
        return ProfileTier::ringColors(current);
    }
    // The name "colors" ends up here, as does a name not tested above.
    return ProfileTier::colors(current);
}

void UserProfileViewModel::loadFavorites()
{
    if (profile_) {
        // The profile already holds the references, so the source needs no profile fetch of its
        // own. The empty callback lets the task run with nobody waiting for it.
        QCoro::connect(favoritesDataSource_->loadInitial(profile_->favorites()), this, [] {});
    }
}

void UserProfileViewModel::loadUploads()
{
    QCoro::connect(uploadsDataSource_->loadInitial(), this, [] {});
}

QCoro::Task<> UserProfileViewModel::accountChecked() const
{
    // The grids may ask before the cloud's first account check has ended.
    if (services_.accountChecked) {
        co_await services_.accountChecked();
    }
}

void UserProfileViewModel::setLoading(bool loading, bool loadingStats)
{
    // Both flags are written before the one signal they share, so a listener doesn't see a
    // half-changed pair.
    if (loading != isLoading_ || loadingStats != isLoadingStats_) {
        isLoading_ = loading;
        isLoadingStats_ = loadingStats;
        emit loadingChanged();
    }
}

void UserProfileViewModel::setProfile(const UserProfileRecord& profile)
{
    profile_ = profile;
    emit profileChanged();
    // canEditProfile() also depends on fetchedThisVisit_, which fetch() sets just before this
    // call; the signal makes the view read it again.
    emit ownershipChanged();
}

void UserProfileViewModel::setAvatar(const QImage& image)
{
    avatarImage_ = image;
    avatarSource_ = imageDataUrl(image);
    emit avatarChanged();
}

void UserProfileViewModel::applyStatistics(const ProfileStatistics::Result& result, bool animated)
{
    statistics_ = result;
    emit statisticsChanged();
    // The order matches the indexes that displayPoints() to displayFavoritesCount() use on
    // springs_; a change here needs the same change there.
    const qint64 values[] = {result.points, result.likes, result.downloads, result.libraryCount,
                             result.favoritesCount};
    for (int i = 0; i < 5; ++i) {
        if (animated) {
            springs_[i]->setTarget(double(values[i]));
        } else {
            // Setting value and target together places the counter without a run, as for a
            // snapshot. If the snapshot gave 40 and the fetch gives 55, the animated branch then
            // sets the target alone, and the counter moves from 40 to 55.
            springs_[i]->setValue(double(values[i]));
            springs_[i]->setTarget(double(values[i]));
        }
    }
}

// Leaves the points and counters unset; for a public profile fetch() fills them from a complete
// result or from the stored snapshot.
CachedProfileData UserProfileViewModel::snapshotOf(const UserProfileRecord& profile) const
{
    CachedProfileData data;
    data.displayName = profile.displayName();
    data.bio = profile.bio();
    data.website = profile.website();
    data.isPublic = profile.isPublic();
    data.submissionCount = profile.submissionCount();
    return data;
}

void UserProfileViewModel::showSnapshot()
{
    const std::optional<CachedProfileData> snapshot = loader_.loadCachedProfile(userId_);
    if (!snapshot) {
        setLoading(true, true);
    } else {
        profile_ = snapshot->provisionalRecord(userId_);
        emit profileChanged();
        applyStatistics({snapshot->points, snapshot->totalLikes, snapshot->totalDownloads, snapshot->libraryCount,
                         snapshot->favoritesCount, true},
                        false);
        setLoading(false, false);
    }
    whenFinished(loader_.readAvatar(userId_), this, [this](const QImage& image) {
        // A picture the fetch already showed wins over the file's older one.
        if (!image.isNull() && !fetchedAvatarShown_) {
            setAvatar(image);
        }
    });
}

void UserProfileViewModel::loadProfile()
{
    QCoro::connect(loadProfileAndWait(), this, [] {});
}

QCoro::Task<> UserProfileViewModel::loadProfileAndWait()
{
    if (!error_.isEmpty()) {
        error_.clear();
        emit errorChanged();
    }
    // A repeated load, such as the one after a saved edit, keeps the shown profile and numbers
    // instead of going back to the snapshot.
    if (!profile_) {
        showSnapshot();
    }
    co_await fetch();
}

QCoro::Task<> UserProfileViewModel::fetch()
{
    const QPointer<UserProfileViewModel> self(this);
    co_await accountChecked();
    if (!self) {
        co_return;
    }
    std::optional<UserProfileRecord> fetched;
    try {
        fetched = co_await services_.profiles.fetchProfile(userId_);
    } catch (const std::exception& failure) {
        if (!self) {
            co_return;
        }
        // With a profile already on screen, from the snapshot or an earlier fetch, a failure
        // leaves it there and shows no error.
        if (!profile_) {
            error_ = localizedDescription(failure);
            emit errorChanged();
        }
        setLoading(false, false);
        co_return;
    }
    std::optional<QImage> avatar;
    if (fetched->isPublic()) {
        // A static call on the local record, so the page itself isn't touched before the test of
        // self below.
        avatar = co_await ProfileManager::loadLargeAvatar(*fetched);
    }
    if (!self) {
        co_return;
    }
    fetchedThisVisit_ = true;
    setProfile(*fetched);
    // Set even when the fetch brought no picture, so a slower file read can't bring back an old
    // one.
    fetchedAvatarShown_ = true;
    setAvatar(avatar.value_or(QImage()));
    // A private profile has no statistics to wait for. For a public one the flag keeps its value:
    // true on a first load without a snapshot, so the shimmer runs, and false when snapshot
    // numbers are already shown.
    setLoading(false, fetched->isPublic() && isLoadingStats_);
    if (avatar) {
        loader_.writeAvatar(*avatar, userId_);
    }
    if (!fetched->isPublic()) {
        loader_.saveCachedProfile(snapshotOf(*fetched), userId_);
        co_return;
    }

    co_await dataSource_->loadTotalCount();
    if (!self) {
        co_return;
    }
    ProfileStatistics::Inputs inputs;
    inputs.submissionCount = fetched->submissionCount();
    for (const CloudRecordID& id : dataSource_->allVistrelIDs()) {
        inputs.vistrelIDs.append(id.recordName);
    }
    inputs.libraryCount = fetched->library().size();
    inputs.favoritesCount = fetched->favorites().size();
    // A QCoro task starts running when it is called, so the grid's page and the statistics load
    // side by side; the awaits below collect their ends.
    QCoro::Task<> page = dataSource_->loadMore();
    QCoro::Task<ProfileStatistics::Result> calculating = calculator_.calculate(inputs);
    const ProfileStatistics::Result result = co_await calculating;
    if (!self) {
        co_return;
    }
    applyStatistics(result, true);
    // The numbers roll in at once; the loading state and the snapshot wait for the grid's page too.
    co_await page;
    if (!self) {
        co_return;
    }
    setLoading(false, false);

    CachedProfileData snapshot = snapshotOf(*fetched);
    // The new numbers are stored when the result is complete; otherwise they are shown for this
    // visit but not kept.
    if (result.complete) {
        snapshot.points = result.points;
        snapshot.totalLikes = result.likes;
        snapshot.totalDownloads = result.downloads;
        snapshot.libraryCount = result.libraryCount;
        snapshot.favoritesCount = result.favoritesCount;
        loader_.saveCachedProfile(snapshot, userId_);
        // The callback stores the signed-in user's points, so those of another user's page must
        // not reach it.
        if (isOwnProfile()) {
            services_.storeOwnPoints(result.points);
        }
    } else if (const std::optional<CachedProfileData> stored = loader_.loadCachedProfile(userId_)) {
        // A fallback is not the user's own numbers: the stored ones stay.
        snapshot.points = stored->points;
        snapshot.totalLikes = stored->totalLikes;
        snapshot.totalDownloads = stored->totalDownloads;
        snapshot.libraryCount = stored->libraryCount;
        snapshot.favoritesCount = stored->favoritesCount;
        // Saves the newly fetched name, bio and other profile fields beside the old numbers. With
        // no stored snapshot to take numbers from, nothing is saved.
        loader_.saveCachedProfile(snapshot, userId_);
    }
}
